/*
 * Builds a modal question with two radio buttons and an OK and Cancel pair. Either button ends the
 * dialog with its own id, so the caller tells OK from Cancel by the modal result and then reads
 * the answer from the public radio buttons. Those belong to the dialog, so they must be read
 * before it is destroyed.
 */
#include "ui/dialogs/dialog_with_choices.h"

#include "ui/ui_services.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

wxBEGIN_EVENT_TABLE(eDialogWithChoices, wxDialog)
    EVT_BUTTON(wxID_ANY, eDialogWithChoices::onButton)
wxEND_EVENT_TABLE()

eDialogWithChoices::eDialogWithChoices(wxWindow* parent, wxWindowID id, const wxString& title,
                                       const wxString& message, const wxString& firstLabel,
                                       const wxString& secondLabel, const wxString& okLabel,
                                       const wxString& cancelLabel, bool firstEnabled, bool firstSelected,
                                       const wxPoint& pos, const wxSize& designSize, long style)
    : wxDialog(parent, id, title, pos, designSize, style, "dialog")
{
    // The design size is scaled to the screen: 400 by 200 at a scale of 1.5 becomes 600 by 300.
    SetSize(wxSize(int(designSize.x * uiDpiScaleX()), int(designSize.y * uiDpiScaleY())));
    SetSizeHints(wxDefaultSize, wxDefaultSize);

    auto* mainSizer = new wxBoxSizer(wxVERTICAL);
    auto* textSizer = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxStaticText(this, wxID_ANY, message, wxDefaultPosition, wxDefaultSize, 0, "staticText");
    // A width of -1 turns wrapping off, so lines break only at newlines in the message.
    text->Wrap(-1);
    textSizer->Add(text, 2, wxEXPAND | wxALL, 5);
    mainSizer->Add(textSizer, 2, wxEXPAND, 5);

    auto* choiceSizer = new wxBoxSizer(wxVERTICAL);
    // wxRB_GROUP starts a new group and the second button joins it, so checking one clears the
    // other.
    firstChoice = new wxRadioButton(this, wxID_ANY, firstLabel, wxDefaultPosition, wxDefaultSize, wxRB_GROUP,
                                    wxDefaultValidator, "radioButton");
    secondChoice = new wxRadioButton(this, wxID_ANY, secondLabel, wxDefaultPosition, wxDefaultSize, 0,
                                     wxDefaultValidator, "radioButton");
    if (!firstEnabled) {
        firstChoice->Disable();
        // Dropping the request here makes the test below check the second option instead of a
        // disabled one.
        firstSelected = false;
    }
    if (firstSelected)
        firstChoice->SetValue(true);
    else
        secondChoice->SetValue(true);
    choiceSizer->Add(firstChoice, 0, wxALL, 5);
    choiceSizer->Add(secondChoice, 0, wxALL, 5);
    mainSizer->Add(choiceSizer, 4, wxEXPAND, 5);

    mainSizer->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL,
                                    "staticLine"),
                   0, wxEXPAND | wxALL, 5);

    auto* buttons = new wxStdDialogButtonSizer();
    auto* ok = new wxButton(this, wxID_OK, okLabel, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                            "button");
    ok->SetDefault();
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, cancelLabel, wxDefaultPosition, wxDefaultSize, 0,
                                    wxDefaultValidator, "button"));
    // Realize puts the added buttons in the platform's order; it must come after the last
    // AddButton.
    buttons->Realize();
    mainSizer->Add(buttons, 3, wxEXPAND, 5);

    SetSizer(mainSizer);
    Layout();
}

eDialogWithChoices::~eDialogWithChoices() = default;

// Serves every button in the dialog, because the event table binds it to wxID_ANY.
void eDialogWithChoices::onButton(wxCommandEvent& event) { uiEndModal(*this, event.GetId()); }
