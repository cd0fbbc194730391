/*
 * Builds the keypad form by hand and gives it its event wiring. The constructor stacks the rows,
 * the grid of cells and the export group in one vertical sizer, raises the designed widths to what
 * the controls need, lays the form out and then binds its events to virtual handlers, so that a
 * derived dialog reacts by overriding them. The control classes at the top exist to save toolkit
 * calls while the form is laid out again and again: two remember measured sizes until their font
 * changes, and one alters how the OK button moves.
 */
#include "ui/keypads/canbus_keyboard_dialog_base.h"

#include "foundation/dialog_sizing.h"

#include <wx/panel.h>
#include <wx/statbox.h>

#include <dlfcn.h>

#include <algorithm>
#include <map>
#include <utility>

namespace {
// A control measures as it shows only once the toolkit has realised it (a font set before
// then applies later), so sizes are remembered from then on.
bool realised(const wxWindow* w)
{
    using eFlag = int (*)(void*);
    // Looked up by name in the libraries already loaded, once per run. If the name is not found
    // the result is null and realised() stays false, so the classes below remember nothing and
    // measure each time.
    static const auto get = reinterpret_cast<eFlag>(dlsym(RTLD_DEFAULT, "gtk_widget_get_realized"));
    // The handle is null until the native control has been created, and must not reach the toolkit
    // function then.
    return get && w->GetHandle() && get(w->GetHandle()) != 0;
}

// The cells and the identifier show a few texts again and again as the type changes; each
// measure of a text is a round trip through the toolkit, so such a text keeps the size of each
// text it has shown (in its font).
class eRememberingText : public wxStaticText {
public:
    using wxStaticText::wxStaticText;
    bool SetFont(const wxFont& font) override
    {
        // Emptied before the base class applies the font, because it may measure the text while
        // doing so and would otherwise be given a size that belongs to the old font.
        measured.clear();
        return wxStaticText::SetFont(font);
    }

protected:
    // Looks the current label up first and asks the toolkit only for a text it has not met. The
    // text alone is the key, so whatever else changes the measured size has to empty the map, as
    // SetFont does. A label that alternates between two texts is measured once for each.
    wxSize DoGetBestSize() const override
    {
        const wxString& text = GetLabel();
        const auto known = measured.find(text);
        if (known != measured.end())
            return known->second;
        const wxSize size = wxStaticText::DoGetBestSize();
        // The size is still good enough to return, but storing it would keep a measure made before
        // the font took effect.
        if (!realised(this))
            return size;
        // Bounds the map, as names are free text. When a 65th text arrives the 64 stored sizes are
        // dropped and the map starts again with that one; the others cost one more measure when
        // they return.
        if (measured.size() >= 64)
            measured.clear();
        measured.emplace(text, size);
        return size;
    }

private:
    // Mutable because the toolkit binding asks for the best size through a const method.
    mutable std::map<wxString, wxSize> measured;
};

// A key button's size follows only the size of its icon, which is the same for most icons.
class eKeyButton : public wxBitmapButton {
public:
    using wxBitmapButton::wxBitmapButton;
    bool SetFont(const wxFont& font) override
    {
        measured.clear();
        return wxBitmapButton::SetFont(font);
    }

protected:
    // Same scheme as the text class, but keyed by the icon's width and height: two different 32 by
    // 32 icons share the entry (32, 32), so changing between them needs no new measure.
    wxSize DoGetBestSize() const override
    {
        const wxBitmap icon = GetBitmapLabel();
        // A key without an icon is filed under (-1, -1), which no real bitmap size can equal.
        const std::pair<int, int> key(icon.IsOk() ? icon.GetWidth() : -1, icon.IsOk() ? icon.GetHeight() : -1);
        const auto known = measured.find(key);
        if (known != measured.end())
            return known->second;
        const wxSize size = wxBitmapButton::DoGetBestSize();
        // Stored under the same condition as a text's size: not before the control is realised.
        if (realised(this))
            measured.emplace(key, size);
        return size;
    }

private:
    mutable std::map<std::pair<int, int>, wxSize> measured;
};

// Each time a default button moves, the toolkit binding asks its style for a border that the
// toolkit no longer draws (the answer is always none); after a type change that question
// restyles the whole dialog first. The OK button moves as an ordinary button, and stays the
// default.
class eOkButton : public wxButton {
public:
    using wxButton::wxButton;

protected:
    // Clears the can-default flag around the move and puts it back afterwards. If either toolkit
    // function is missing, or the button has no handle yet, this is a plain move.
    void DoSetSize(int x, int y, int width, int height, int flags) override
    {
        using eGetFlag = int (*)(void*);
        using eSetFlag = void (*)(void*, int);
        static const auto get = reinterpret_cast<eGetFlag>(dlsym(RTLD_DEFAULT, "gtk_widget_get_can_default"));
        static const auto set = reinterpret_cast<eSetFlag>(dlsym(RTLD_DEFAULT, "gtk_widget_set_can_default"));
        // Remembers whether the flag was set, so that a button that could not be the default is
        // not turned into one by being moved.
        const bool canDefault = get && set && GetHandle() && get(GetHandle()) != 0;
        if (canDefault)
            set(GetHandle(), 0);
        wxButton::DoSetSize(x, y, width, height, flags);
        if (canDefault)
            set(GetHandle(), 1);
    }
};
} // namespace

// Windows belong to their parent window and nested sizers to the sizer they were added to, so the
// member pointers set here own nothing. Controls with the same parent are reached by Tab in the
// order they are created, so moving a creation changes the keyboard order too.
eCanbusKeyboardDialogBase::eCanbusKeyboardDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                                     const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* first = new wxBoxSizer(wxHORIZONTAL);
    first->Add(new wxStaticText(this, wxID_ANY, "Name:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // Without wxTE_PROCESS_ENTER the control sends no wxEVT_TEXT_ENTER, and onTextEnter would not
    // be called for it.
    nameText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(170, -1), wxTE_PROCESS_ENTER);
    first->Add(nameText, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    sizeLabel = new wxStaticText(this, wxID_ANY, "Size:");
    first->Add(sizeLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    typeChoice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(170, -1));
    first->Add(typeChoice, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    moreSettingsButton = new wxButton(this, moreSettingsId, "More settings...");
    first->Add(moreSettingsButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(first, 0, wxEXPAND, 0);

    auto* second = new wxBoxSizer(wxHORIZONTAL);
    // wxBU_EXACTFIT lets the button be narrower than the platform's standard button width.
    speedInfoButton = new wxButton(this, speedInfoId, "i", wxDefaultPosition, wxSize(25, 23), wxBU_EXACTFIT);
    speedInfoButton->SetForegroundColour(*wxRED);
    second->Add(speedInfoButton, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    canbusLabel = new wxStaticText(this, wxID_ANY, "CANbus:");
    second->Add(canbusLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    busChoice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(60, -1));
    busChoice->Append("CAN1");
    busChoice->Append("CAN2");
    second->Add(busChoice, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    nodeLabel = new wxStaticText(this, wxID_ANY, "CANopen node ID:");
    second->Add(nodeLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // 1 to 127 is the range of node IDs CANopen allows; 0 is not a node's address. The control
    // starts at 21.
    nodeSpin = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(70, -1), wxSP_ARROW_KEYS, 1,
                              127, 21);
    second->Add(nodeSpin, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    idLabel = new wxStaticText(this, wxID_ANY, "  ID (hex):");
    second->Add(idLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    idText = new eRememberingText(this, wxID_ANY, "0x000");
    idText->SetFont(idText->GetFont().Bold());
    second->Add(idText, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    idChoice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(90, -1));
    idChoice->Append("0x741 (v2.1)");
    idChoice->Append("0x751 (v2.2)");
    second->Add(idChoice, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(second, 0, wxEXPAND, 0);

    // Five rows of four hold the twenty cells, with a gap of 6 between rows. This is just the
    // starting shape: layoutButtonGrid sets columns, rows and gap again for the chosen type.
    buttonGrid = new wxFlexGridSizer(5, 4, 6, 0);
    for (int i = 0; i < cells; i++) {
        eCell& c = cell[i];
        // Each cell is a panel of its own: a type change shows, hides and moves the cell as
        // one, and the grid lays out twenty children instead of every control of every cell.
        c.panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
        c.row = new wxBoxSizer(wxHORIZONTAL);
        // The minimum width keeps a cell with empty texts as wide as its neighbours, so that the
        // grid columns do not shrink.
        c.row->SetMinSize(wxSize(185, -1));
        auto* left = new wxBoxSizer(wxVERTICAL);
        c.led = new eRememberingText(c.panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(-1, 13));
        left->Add(c.led, 0, wxALIGN_CENTER_HORIZONTAL, 0);
        // The identifiers run from 1002 to 1021, one per cell, and the handler gets the cell back
        // by subtracting firstKeyId. The next one, 1022, is the export check box, so a larger
        // number of cells needs the identifiers moved.
        c.key = new eKeyButton(c.panel, firstKeyId + i, wxNullBitmap, wxDefaultPosition, wxDefaultSize,
                               wxBU_AUTODRAW | wxBU_LEFT);
        left->Add(c.key, 0, wxALIGN_CENTER_HORIZONTAL, 0);
        // A line as high as the LEDs' under the key icon: a spacer, which shows and hides
        // without a round trip through the toolkit.
        c.blank = left->Add(1, 13, 0, wxALIGN_CENTER_HORIZONTAL, 0);
        c.row->Add(left, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
        auto* texts = new wxBoxSizer(wxVERTICAL);
        // The name keeps its width of 106 and a longer one ends in an ellipsis; with automatic
        // resizing a long name would widen its whole column.
        c.name = new eRememberingText(c.panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(106, -1),
                                      wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
        c.name->SetFont(c.name->GetFont().Bold());
        texts->Add(c.name, 0, 0, 0);
        c.mode = new eRememberingText(c.panel, wxID_ANY, wxEmptyString);
        texts->Add(c.mode, 0, 0, 0);
        c.states = new eRememberingText(c.panel, wxID_ANY, wxEmptyString);
        texts->Add(c.states, 0, 0, 0);
        c.image = new eRememberingText(c.panel, wxID_ANY, wxEmptyString);
        texts->Add(c.image, 0, 0, 0);
        // Proportion 1 gives the texts the cell width that the icon column leaves over.
        c.row->Add(texts, 1, wxALIGN_CENTER_VERTICAL | wxALL, 2);
        // The panel takes ownership of the row here; c.row remains usable as a plain pointer for
        // as long as the panel lives.
        c.panel->SetSizer(c.row);
        buttonGrid->Add(c.panel, 0, wxEXPAND, 0);
    }
    top->Add(buttonGrid, 0, wxEXPAND | wxALL, 5);

    auto* exportBox = new wxStaticBoxSizer(wxVERTICAL, this, wxEmptyString);
    // The group's controls are children of the static box itself, the parent wxWidgets recommends
    // for controls inside a wxStaticBoxSizer.
    wxWindow* box = exportBox->GetStaticBox();
    exportCheck = new wxCheckBox(box, exportEnabledId, "Export keyboard state and buttons to CAN");
    exportBox->Add(exportCheck, 0, wxALL, 5);
    auto* exportRow = new wxBoxSizer(wxHORIZONTAL);
    exportRow->Add(new wxStaticText(box, wxID_ANY, "CANbus:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    exportBusChoice = new wxChoice(box, wxID_ANY, wxDefaultPosition, wxSize(60, -1));
    exportBusChoice->Append("CAN1");
    exportBusChoice->Append("CAN2");
    exportRow->Add(exportBusChoice, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    exportRow->Add(new wxStaticText(box, wxID_ANY, "ID (hex):"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // 0 to 2047 (0x7FF) covers the 11-bit standard CAN identifiers.
    exportIdSpin = new wxSpinCtrl(box, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(70, -1), wxSP_ARROW_KEYS, 0,
                                  2047, 0);
    exportRow->Add(exportIdSpin, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    exportRow->Add(new wxStaticText(box, wxID_ANY, "Frequency [Hz]:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The lower limit of 1 keeps a frequency of zero from being entered.
    frequencySpin = new wxSpinCtrl(box, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(60, -1), wxSP_ARROW_KEYS, 1,
                                   100, 10);
    exportRow->Add(frequencySpin, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    saveCanxButton = new wxButton(box, saveCanxId, "Save .CANX File");
    exportRow->Add(saveCanxButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    exportBox->Add(exportRow, 0, wxEXPAND, 0);
    top->Add(exportBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    orderButtonsButton = new wxButton(this, orderButtonsId, "Order buttons");
    bottom->Add(orderButtonsButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    bottom->AddStretchSpacer(1);
    // This sizer recognises the buttons by their standard identifiers and places them in the
    // platform's usual order, which happens in Realize() and so has to follow both AddButton
    // calls.
    auto* buttons = new wxStdDialogButtonSizer();
    okButton = new eOkButton(this, wxID_OK);
    buttons->AddButton(okButton);
    cancelButton = new wxButton(this, wxID_CANCEL);
    buttons->AddButton(cancelButton);
    buttons->Realize();
    bottom->Add(buttons, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(bottom, 0, wxEXPAND, 0);

    SetSizer(top);
    // Has to come before Layout(), which reads the minimum widths set here.
    fitControlWidths();
    Layout();
    Centre(wxBOTH);

    // Bound without an identifier, so the choices of the whole form arrive at one handler, which
    // has to tell them apart by the event; the same goes for the spin, text and enter events
    // below. Command events travel up through the parents, which is how those from the static box
    // and the cell panels reach the dialog. The pointers name virtual methods, so an override is
    // what runs.
    Bind(wxEVT_CHOICE, &eCanbusKeyboardDialogBase::onChoice, this);
    Bind(wxEVT_BUTTON, &eCanbusKeyboardDialogBase::onMoreSettings, this, moreSettingsId);
    Bind(wxEVT_BUTTON, &eCanbusKeyboardDialogBase::onSpeedInfo, this, speedInfoId);
    Bind(wxEVT_SPINCTRL, &eCanbusKeyboardDialogBase::onSpin, this);
    Bind(wxEVT_TEXT, &eCanbusKeyboardDialogBase::onText, this);
    Bind(wxEVT_TEXT_ENTER, &eCanbusKeyboardDialogBase::onTextEnter, this);
    // One binding covers the whole range of key identifiers, both ends included.
    Bind(wxEVT_BUTTON, &eCanbusKeyboardDialogBase::onKeyButton, this, firstKeyId, firstKeyId + cells - 1);
    Bind(wxEVT_CHECKBOX, &eCanbusKeyboardDialogBase::onExportEnabled, this, exportEnabledId);
    Bind(wxEVT_BUTTON, &eCanbusKeyboardDialogBase::onSaveCanx, this, saveCanxId);
    Bind(wxEVT_BUTTON, &eCanbusKeyboardDialogBase::onOrderButtons, this, orderButtonsId);
    // The base handler skips the event, which lets wxDialog do its usual closing. An override that
    // does not skip it has to end the dialog itself.
    Bind(wxEVT_BUTTON, &eCanbusKeyboardDialogBase::onOk, this, wxID_OK);
}

eCanbusKeyboardDialogBase::~eCanbusKeyboardDialogBase() = default;

// Takes the larger of the scaled design width and the width the control asks for. A choice
// designed for 60 that needs 75 gets 75 at normal scale; at one and a half times the scale, 90
// wins if the control needs less.
void eCanbusKeyboardDialogBase::fitControlWidths()
{
    const struct {
        wxWindow* window;
        int width;
    } sized[] = {{nameText, 170},  {typeChoice, 170},    {speedInfoButton, 25}, {busChoice, 60},
                 {nodeSpin, 70},   {idChoice, 90},       {exportBusChoice, 60}, {exportIdSpin, 70},
                 {frequencySpin, 60}};
    for (const auto& s : sized) {
        // Drops the size wxWidgets has cached, so that the comparison uses the control's present
        // font and contents.
        s.window->InvalidateBestSize();
        const int width = std::max(scaleByDpi(s.width), s.window->GetBestSize().GetWidth());
        // A height of -1 leaves the height to the control's own best size.
        s.window->SetMinSize(wxSize(width, -1));
    }
}
