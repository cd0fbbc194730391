/*
 * Lays out the blinkers module form and connects its buttons and choices to routing methods,
 * leaving all behaviour to the derived dialog. Name, output pins, input channels and flash time
 * are stacked in a vertical sizer above the OK and Cancel buttons. Controls that repeat are kept
 * in arrays, and their index carries meaning for the derived code: 0 is left, 1 is right and, for
 * the inputs, 2 is hazard.
 */
#include "ui/elements/blinkers_module_dialog_base.h"

#include "ui/elements/number_editor_dialog_base.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// The wxID_ANY entry catches the three input type choices as well as the two pin choices, which is
// why onSideChoice looks at the event object.
wxBEGIN_EVENT_TABLE(eBlinkersModuleDialogBase, wxDialog)
    EVT_CHOICE(wxID_ANY, eBlinkersModuleDialogBase::sideChoiceRouted)
    EVT_BUTTON(idLeftSettings, eBlinkersModuleDialogBase::leftSettingsRouted)
    EVT_BUTTON(idRightSettings, eBlinkersModuleDialogBase::rightSettingsRouted)
    EVT_BUTTON(operationDialogOkId, eBlinkersModuleDialogBase::okRouted)
    // Ctrl+Enter of the element tool bar.
    EVT_BUTTON(wxID_OK, eBlinkersModuleDialogBase::okRouted)
wxEND_EVENT_TABLE()

namespace {
constexpr int gap = 4;

// GetFont returns a copy, so the bold weight takes effect through SetFont. That comes before the
// text is added to the sizer.
wxStaticText* heading(wxWindow* parent, wxSizer* sizer, const wxString& caption, bool bold)
{
    auto* t = new wxStaticText(parent, wxID_ANY, caption);
    if (bold) {
        wxFont font = t->GetFont();
        font.SetWeight(wxFONTWEIGHT_BOLD);
        t->SetFont(font);
    }
    sizer->Add(t, 0, wxLEFT | wxRIGHT | wxTOP, gap);
    return t;
}

void cell(wxFlexGridSizer* grid, wxWindow* w, int flags = 0)
{
    grid->Add(w, 0, wxALIGN_CENTER_VERTICAL | wxALL | flags, gap);
}
} // namespace

eBlinkersModuleDialogBase::eBlinkersModuleDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                                     const wxPoint& position, const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style)
{
    // Sets no minimum or maximum; loadModule picks the size once the controls have their content.
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    mainSizer = new wxBoxSizer(wxVERTICAL);

    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(new wxStaticText(this, wxID_ANY, "Name:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    nameText = new wxTextCtrl(this, wxID_ANY, wxEmptyString);
    nameText->SetMinSize(wxSize(220, -1));
    nameRow->Add(nameText, 1, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    mainSizer->Add(nameRow, 0, wxEXPAND);

    heading(this, mainSizer, "Output pins:", false);
    // The grid fills row by row, so each pass of the loop has to add exactly four cells, or the
    // later ones move to the wrong column. Spare width goes to column 3, the limits text.
    auto* pins = new wxFlexGridSizer(4, 0, 0);
    pins->AddGrowableCol(3, 1);
    const char* sides[2] = {"Left blinker:", "Right blinker:"};
    const int settingsIds[2] = {idLeftSettings, idRightSettings};
    for (int k = 0; k < 2; k++) {
        cell(pins, new wxStaticText(this, wxID_ANY, sides[k]), wxLEFT);
        pinChoice[k] = new wxChoice(this, wxID_ANY);
        pinChoice[k]->SetMinSize(wxSize(120, -1));
        cell(pins, pinChoice[k]);
        settingsButton[k] = new wxButton(this, settingsIds[k], "Settings");
        cell(pins, settingsButton[k]);
        // The label keeps its size when its text changes and cuts a long text with an ellipsis, so
        // new limits don't disturb the row.
        limitsText[k] = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                         wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
        pins->Add(limitsText[k], 1, wxALIGN_CENTER_VERTICAL | wxEXPAND | wxALL, gap);
    }
    mainSizer->Add(pins, 0, wxEXPAND | wxLEFT, 3 * gap);

    heading(this, mainSizer, "Input channels:      ", false);
    // Five cells per pass here, with the channel text in column 1 taking the spare width.
    auto* inputs = new wxFlexGridSizer(5, 0, 0);
    inputs->AddGrowableCol(1, 1);
    const char* inputCaptions[3] = {"Left blinker:", "Right blinker:", "Hazard lights:"};
    const int selectIds[3] = {idLeftSelect, idRightSelect, idHazardSelect};
    const int typeIds[3] = {idLeftType, idRightType, idHazardType};
    // The entry index is the raw value loadModule reads and saveModule writes: 0 for a rising
    // edge, 1 for a high level. Swapping the entries would change the meaning of stored modules.
    const wxString types[] = {"Rising edge", "High level"};
    for (int k = 0; k < 3; k++) {
        cell(inputs, new wxStaticText(this, wxID_ANY, inputCaptions[k]));
        inputText[k] = new wxTextCtrl(this, wxID_ANY, wxEmptyString);
        inputText[k]->SetMinSize(wxSize(160, -1));
        inputs->Add(inputText[k], 1, wxALIGN_CENTER_VERTICAL | wxEXPAND | wxALL, gap);
        selectButton[k] = new wxButton(this, selectIds[k], "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        cell(inputs, selectButton[k]);
        cell(inputs, new wxStaticText(this, wxID_ANY, "Input type:"));
        inputTypeChoice[k] = new wxChoice(this, typeIds[k], wxDefaultPosition, wxDefaultSize, 2, types);
        // Keeps a valid selection even if loadModule finds no member for this input and leaves the
        // choice alone.
        inputTypeChoice[k]->SetSelection(0);
        cell(inputs, inputTypeChoice[k]);
    }
    mainSizer->Add(inputs, 0, wxEXPAND | wxLEFT, 3 * gap);

    heading(this, mainSizer, "Settings:", true);
    auto* flashRow = new wxBoxSizer(wxHORIZONTAL);
    flashRow->Add(new wxStaticText(this, wxID_ANY, "Flash time [s]:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    // Accepts 0 to 600 in steps of 0.1, so one click takes 0.5 to 0.6. The derived dialog shows
    // two digits, which leaves room for a typed 0.25.
    flashTimeSpin = new wxSpinCtrlDouble(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                         wxSP_ARROW_KEYS, 0, 600, 0, 0.1);
    flashRow->Add(flashTimeSpin, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    mainSizer->Add(flashRow, 0, wxEXPAND | wxLEFT, 3 * gap);

    // Takes up spare height, keeping the line and the buttons at the bottom edge.
    mainSizer->AddStretchSpacer();
    mainSizer->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, gap);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->AddStretchSpacer();
    okButton = new wxButton(this, operationDialogOkId, "OK");
    bottom->Add(okButton, 0, wxALL, gap);
    cancelButton = new wxButton(this, operationDialogCancelId, "Cancel");
    bottom->Add(cancelButton, 0, wxALL, gap);
    mainSizer->Add(bottom, 0, wxEXPAND);
    // The buttons don't use the standard ids, so wxDialog has to be told which one accepts and
    // which one Escape or the close box stands for.
    SetAffirmativeId(operationDialogOkId);
    SetEscapeId(operationDialogCancelId);

    // The window owns the sizer tree from here on, so the destructor has nothing to release.
    SetSizer(mainSizer);
    Layout();
}

eBlinkersModuleDialogBase::~eBlinkersModuleDialogBase() = default;
