/*
 * Builds the shared element form once in the constructor and fits it to the screen on request.
 * Controls are stacked row by row in mainSizer, and the rows for quantity, unit and decimal places
 * are kept as members so that a derived dialog can hide them. Button and choice events pass
 * through private forwarders to virtual handlers. fitForm has to run after the derived dialog has
 * decided which rows show, because it measures what the sizer needs and shortens the operation
 * list when the work area is too low.
 */
#include "ui/elements/number_editor_dialog_base.h"

#include "foundation/dialog_sizing.h"
#include "ui/ui_services.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

// The entries point to non-virtual forwarders, each of which calls a protected virtual, so a
// derived class can change the behaviour by overriding alone. A table of its own would be searched
// first.
wxBEGIN_EVENT_TABLE(eNumberEditorDialogBase, wxDialog)
    EVT_CHOICE(wxID_ANY, eNumberEditorDialogBase::choiceSelected)
    EVT_BUTTON(operationDialogCancelId, eNumberEditorDialogBase::cancelClicked)
    EVT_BUTTON(operationDialogOkId, eNumberEditorDialogBase::okClicked)
wxEND_EVENT_TABLE()

eNumberEditorDialogBase::eNumberEditorDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                                 const wxPoint& position, const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style)
{
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    mainSizer = new wxBoxSizer(wxVERTICAL);

    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    auto* nameLabel = new wxStaticText(this, wxID_ANY, "Name:");
    // A shared minimum of 100 lines the controls up, and a longer text widens its label rather
    // than being cut.
    nameLabel->SetMinSize(wxSize(std::max(100, nameLabel->GetBestSize().x), -1));
    nameRow->Add(nameLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    nameText = new wxTextCtrl(this, wxID_ANY, wxEmptyString);
    // A starting limit; eNumberEditorDialog replaces it with maxChannelNameLength.
    nameText->SetMaxLength(16);
    nameText->SetMinSize(wxSize(150, -1));
    nameRow->Add(nameText, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    mainSizer->Add(nameRow, 0, wxEXPAND, 5);

    quantityUnitRow = new wxBoxSizer(wxHORIZONTAL);
    quantityLabel = new wxStaticText(this, wxID_ANY, "Quantity/Unit:");
    quantityLabel->SetMinSize(wxSize(std::max(100, quantityLabel->GetBestSize().x), -1));
    quantityUnitRow->Add(quantityLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // Initial entries only: the number dialog clears both lists and refills them, with matching
    // ids, when it shows this row.
    const wxString quantities[] = {"Distance", "Time"};
    quantityChoice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 2, quantities);
    quantityChoice->SetSelection(0);
    quantityChoice->SetMinSize(wxSize(100, -1));
    quantityUnitRow->Add(quantityChoice, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    const wxString units[] = {"km", "m", "mi"};
    unitChoice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 3, units);
    unitChoice->SetSelection(0);
    unitChoice->SetMinSize(wxSize(100, -1));
    quantityUnitRow->Add(unitChoice, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    mainSizer->Add(quantityUnitRow, 0, wxEXPAND, 5);

    unitRow = new wxBoxSizer(wxHORIZONTAL);
    unitLabel = new wxStaticText(this, wxID_ANY, "Unit:");
    unitLabel->Hide();
    unitRow->Add(unitLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    mainSizer->Add(unitRow, 0, wxEXPAND, 5);

    decimalPlacesRow = new wxBoxSizer(wxHORIZONTAL);
    auto* placesLabel = new wxStaticText(this, wxID_ANY, "Decimal places:");
    placesLabel->SetMinSize(wxSize(std::max(100, placesLabel->GetBestSize().x), -1));
    decimalPlacesRow->Add(placesLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    decimalPlacesSpin = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                       wxSP_ARROW_KEYS, 0, 3, 0);
    // Wide enough for the toolkit's spin buttons.
    decimalPlacesSpin->SetMinSize(wxSize(std::max(50, decimalPlacesSpin->GetBestSize().x), -1));
    decimalPlacesRow->Add(decimalPlacesSpin, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    mainSizer->Add(decimalPlacesRow, 0, wxEXPAND, 5);

    auto* listRow = new wxBoxSizer(wxHORIZONTAL);
    operationList = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE);
    // The minimum that fitForm cuts down when the screen is short.
    operationList->SetMinSize(wxSize(-1, 500));
    listRow->Add(operationList, 1, wxEXPAND | wxALL, 5);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    // Adds each button to the column as it is made, so the order of the calls below is the order
    // on screen.
    auto button = [&](const char* label) {
        auto* b = new wxButton(this, wxID_ANY, label);
        buttons->Add(b, 0, wxEXPAND | wxALL, 5);
        return b;
    };
    addButton = button("&Add");
    deleteButton = button("&Delete");
    editButton = button("&Edit");
    moveUpButton = button("Move &up");
    moveDownButton = button("Move d&own");
    // Two stretching spacers of equal weight set the last button apart: 60 spare pixels give 30
    // above it and 30 below.
    buttons->Add(0, 0, 1, wxEXPAND, 5);
    deleteAllButton = button("Dele&te all");
    buttons->Add(0, 0, 1, wxEXPAND, 5);
    listRow->Add(buttons, 0, wxEXPAND, 5);
    mainSizer->Add(listRow, 1, wxEXPAND, 5);

    mainSizer->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND | wxALL, 5);
    auto* dialogButtons = new wxStdDialogButtonSizer();
    // wxStdDialogButtonSizer recognises its buttons by their stock ids, so they are made with
    // those and get the form's ids only after Realize.
    okButton = new wxButton(this, wxID_OK);
    dialogButtons->AddButton(okButton);
    cancelButton = new wxButton(this, wxID_CANCEL);
    dialogButtons->AddButton(cancelButton);
    dialogButtons->Realize();
    // The stock labels and places, the form's own ids.
    okButton->SetId(operationDialogOkId);
    cancelButton->SetId(operationDialogCancelId);
    // With the stock ids gone, wxDialog must be told which buttons mean accept and cancel; Escape
    // and the close box follow the escape id.
    SetAffirmativeId(operationDialogOkId);
    SetEscapeId(operationDialogCancelId);
    mainSizer->Add(dialogButtons, 0, wxALIGN_RIGHT | wxALL, 5);

    SetSizer(mainSizer);
    Layout();
    Centre(wxBOTH);
}

eNumberEditorDialogBase::~eNumberEditorDialogBase() = default;

void eNumberEditorDialogBase::fitForm()
{
    uiLayoutGeneratedDialog(this, true);
    // The list takes the height the hidden rows leave.
    operationList->SetMaxSize(wxSize(-1, -1));
    Layout();
    // A short work area (a high DPI) takes the difference from the list's height.
    const int room = clampToWorkArea(wxSize(1, 100000), this).y - getCaptionHeight(this);
    // The room is the tallest client height the work area allows: an oversized request of 100000
    // is clamped to it, less the caption.
    const int needed = mainSizer->CalcMin().y;
    if (needed > room && room > 0) {
        // The shortfall comes off the list alone, down to 120. With room 700 and 760 needed, a
        // minimum of 500 becomes 440; with 1200 needed the sum gives 0, so 120 is used.
        const int listHeight = std::max(120, operationList->GetMinSize().y - (needed - room));
        // Equal minimum and maximum pin the height, so the fit below cannot stretch the list back.
        operationList->SetMinSize(wxSize(-1, listHeight));
        operationList->SetMaxSize(wxSize(-1, listHeight));
        fitDialogToSizer(this, true, -1);
    }
    Centre(wxBOTH);
}
