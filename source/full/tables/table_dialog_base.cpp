/*
 * Builds the form once, in the constructor: one vertical main sizer takes the name, quantity, unit
 * and decimals rows, then the definition part for both axes, the grid and the button row. Small
 * helpers give labels and fields fixed widths so that the rows line up, and a lambda builds the X
 * and Y blocks alike. The event table sends control events to virtual handlers, so a derived
 * dialog reacts by overriding them. The pointers to controls and sizers stay in members for that
 * derived class to fill, hide and read.
 */
#include "full/tables/table_dialog_base.h"

#include "ui/table3d/table3d.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {
constexpr int labelWidth = 120;
constexpr int border = 5;

// Minimum and maximum width are both pinned, so no sizer can shrink or stretch the label; with
// right alignment the texts end at the same edge and the fields after them start in one column.
wxStaticText* label(wxWindow* parent, const wxString& text)
{
    auto* l = new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxSize(labelWidth, -1), wxALIGN_RIGHT);
    l->SetMinSize(wxSize(labelWidth, -1));
    l->SetMaxSize(wxSize(labelWidth, -1));
    return l;
}

// Returns the window it was given, typed as passed in, so that creation and sizing fit in one
// expression. The -1 leaves the height to the toolkit.
template <typename W> W* fixedWidth(W* window, int width)
{
    window->SetMinSize(wxSize(width, -1));
    window->SetMaxSize(wxSize(width, -1));
    return window;
}

// The new sizer belongs to the one it is added to, so callers keep the pointer only to fill or
// hide the row and must not delete it.
wxBoxSizer* row(wxSizer* into)
{
    auto* r = new wxBoxSizer(wxHORIZONTAL);
    into->Add(r, 0, wxEXPAND, 0);
    return r;
}

void addLabelled(wxBoxSizer* r, wxStaticText* l, wxWindow* control)
{
    r->Add(l, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    r->Add(control, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
}

// Starts at 0 with a range of 0 to 100, a step of 0.1 and one decimal. These limits are the same
// for both axes; other ranges have to be set on the field later.
wxSpinCtrlDouble* numberField(wxWindow* parent)
{
    auto* field = new wxSpinCtrlDouble(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                       wxSP_ARROW_KEYS | wxTE_PROCESS_ENTER, 0, 100, 0, 0.1);
    field->SetDigits(1);
    return fixedWidth(field, 170);
}
} // namespace

// The wxID_ANY entries catch events from any control of the form, so a handler has to find out the
// sender from the event. EVT_SPINCTRL covers only integer spin fields: wxSpinCtrlDouble sends
// another event type, so the axis fields need their own binding.
wxBEGIN_EVENT_TABLE(eTableDialogBase, wxDialog)
    EVT_CHOICE(wxID_ANY, eTableDialogBase::onChoice)
    EVT_CHOICE(wxID_ANY, eTableDialogBase::onChoice)
    EVT_SPINCTRL(wxID_ANY, eTableDialogBase::onSpin)
    EVT_TEXT(wxID_ANY, eTableDialogBase::onText)
    EVT_BUTTON(tableDialogCreateId, eTableDialogBase::onCreate)
    EVT_BUTTON(tableDialogCreateId, eTableDialogBase::onOk)
wxEND_EVENT_TABLE()

eTableDialogBase::eTableDialogBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                                   const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style)
{
    mainSizer = new wxBoxSizer(wxVERTICAL);
    mainSizer->Add(0, 5, 0, 0, 0);

    wxBoxSizer* r = row(mainSizer);
    nameText = fixedWidth(new wxTextCtrl(this, wxID_ANY), 152);
    // Limits what a user can type to nine characters.
    nameText->SetMaxLength(9);
    addLabelled(r, label(this, "&Name:"), nameText);

    quantityRow = row(mainSizer);
    quantityChoice = fixedWidth(new wxChoice(this, wxID_ANY), 100);
    quantityChoice->Append("Distance");
    quantityChoice->Append("Time");
    unitChoice = fixedWidth(new wxChoice(this, wxID_ANY), 100);
    unitChoice->Append("km");
    unitChoice->Append("m");
    unitChoice->Append("mi");
    addLabelled(quantityRow, label(this, "Quantity/Unit:"), quantityChoice);
    quantityRow->Add(unitChoice, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    unitRow = row(mainSizer);
    unitRow->Add(label(this, "Unit:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    // The row holds nothing but its label and starts hidden, which also takes its height out of
    // the layout. The unit choice itself sits in the quantity row, so showing this row alone
    // brings up no control to choose with.
    unitRow->ShowItems(false);

    decimalsRow = row(mainSizer);
    decimalsSpin = new wxSpinCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 3, 0);
    // 50 pixels, unless the toolkit's spin field needs more for its buttons.
    fixedWidth(decimalsSpin, std::max(50, decimalsSpin->GetBestSize().x));
    addLabelled(decimalsRow, label(this, "Decimal places:"), decimalsSpin);

    mainSizer->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, border);

    // Both axis blocks and the Create button go under this one sizer, so the whole definition can
    // be shown or hidden through it.
    definitionSizer = new wxBoxSizer(wxVERTICAL);
    mainSizer->Add(definitionSizer, 0, wxEXPAND, 0);
    // The controls come in as references to the member pointers, so one body fills the X members
    // on the first call and the Y members on the second. The captions, the chooser's id and the
    // note are what differ otherwise.
    const auto axis = [&](const wxString& caption, int chooserId, wxTextCtrl*& text, wxButton*& button,
                          wxStaticText*& minLabel, wxSpinCtrlDouble*& min, wxStaticText*& maxLabel,
                          wxSpinCtrlDouble*& max, wxStaticText*& stepLabel, wxSpinCtrlDouble*& step,
                          wxStaticText*& countLabel, wxStaticText*& count, const wxString& countCaption,
                          const wxString& note) {
        wxBoxSizer* a = row(definitionSizer);
        text = fixedWidth(new wxTextCtrl(this, wxID_ANY), 152);
        addLabelled(a, label(this, caption), text);
        // The three bytes are one character in UTF-8; without FromUTF8 they would be read in the
        // current locale's encoding.
        button = new wxButton(this, chooserId, wxString::FromUTF8("\xE2\x80\xA6"), wxDefaultPosition, wxSize(30, 23), wxBU_EXACTFIT);
        button->SetMinSize(wxSize(30, 23));
        a->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
        if (!note.empty())
            a->Add(new wxStaticText(this, wxID_ANY, note), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
        wxBoxSizer* b = row(definitionSizer);
        minLabel = label(this, "min:");
        min = numberField(this);
        addLabelled(b, minLabel, min);
        b = row(definitionSizer);
        maxLabel = label(this, "max:");
        max = numberField(this);
        addLabelled(b, maxLabel, max);
        b = row(definitionSizer);
        stepLabel = label(this, "step:");
        step = numberField(this);
        addLabelled(b, stepLabel, step);
        b = row(definitionSizer);
        countLabel = label(this, countCaption);
        // The 10 is only a starting text; nothing here works it out from the ranges.
        count = new wxStaticText(this, wxID_ANY, "10");
        b->Add(countLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
        b->Add(5, 0, 0, 0, 0);
        b->Add(count, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    };
    // The tab order follows the order in which controls are created, so X has to be built before
    // Y.
    axis("Axis &X: channel:", tableDialogXChooserId, xChannelText, xChannelButton, xMinLabel, xMin, xMaxLabel, xMax,
         xStepLabel, xStep, xCountLabel, xCount, "columns:", wxString());
    definitionSizer->Add(0, 10, 0, 0, 0);
    axis("Axis &Y: channel:", tableDialogYChooserId, yChannelText, yChannelButton, yMinLabel, yMin, yMaxLabel, yMax,
         yStepLabel, yStep, yCountLabel, yCount, "rows:", "(leave blank for 2D table)");
    definitionSizer->Add(0, 10, 0, 0, 0);
    r = new wxBoxSizer(wxHORIZONTAL);
    definitionSizer->Add(r, 0, wxEXPAND, 0);
    createButton = fixedWidth(new wxButton(this, tableDialogCreateId, "Create"), 152);
    // The empty label fills the label column, which puts the button under the fields.
    addLabelled(r, label(this, wxString()), createButton);
    definitionSizer->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, border);

    gridSizer = new wxBoxSizer(wxVERTICAL);
    // The proportion of 1 gives spare height to the grid; the other parts of the main sizer have 0
    // and keep their own height.
    mainSizer->Add(gridSizer, 1, wxEXPAND, 0);
    grid = new eTable3D(this, wxDefaultPosition, wxDefaultSize, nullptr);
    grid->SetMinSize(wxSize(-1, 300));
    grid->SetMaxSize(wxSize(-1, 600));
    gridSizer->Add(grid, 1, wxALIGN_CENTER_HORIZONTAL | wxALL, border);
    gridSizer->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, border);

    buttonSizer = new wxStdDialogButtonSizer();
    okButton = new wxButton(this, wxID_OK);
    cancelButton = new wxButton(this, wxID_CANCEL);
    buttonSizer->AddButton(okButton);
    buttonSizer->AddButton(cancelButton);
    // Realize arranges the buttons in the platform's order, so it has to follow the last
    // AddButton.
    buttonSizer->Realize();
    mainSizer->Add(buttonSizer, 0, wxALIGN_RIGHT | wxALL, border);

    // The dialog owns the sizer tree from here on. Layout and Centre come last because they need
    // the finished contents.
    SetSizer(mainSizer);
    Layout();
    Centre(wxBOTH);
}

// Nothing to delete by hand: wxWidgets destroys the child windows and the sizers with the dialog.
eTableDialogBase::~eTableDialogBase() = default;
