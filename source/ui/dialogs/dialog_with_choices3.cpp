/*
 * Builds a modal question from a list of choices, one radio button for each. The buttons and the
 * choices share their indexes, and the selection, the enabled state and the OK label all rely on
 * that. While the dialog is open, onChoice keeps the OK label in step with the checked button;
 * once it has ended, getSelection turns the buttons back into an index. It must be called before
 * the dialog is destroyed, since it reads the live controls.
 */
#include "ui/dialogs/dialog_with_choices3.h"

#include "ui/ui_services.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

wxBEGIN_EVENT_TABLE(eDialogWithChoices3, wxDialog)
    EVT_BUTTON(wxID_ANY, eDialogWithChoices3::onButton)
    EVT_RADIOBUTTON(wxID_ANY, eDialogWithChoices3::onChoice)
wxEND_EVENT_TABLE()

eDialogWithChoices3::eDialogWithChoices3(wxWindow* parent, const wxString& title, const wxString& heading,
                                         const wxString& message, const std::vector<eDialogChoice>& newChoices,
                                         int selection, const wxString& okLabel, const wxString& cancelLabel,
                                         const wxSize& designSize, long style)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, designSize, style, "dialog"),
      defaultOkLabel(okLabel),
      choices(newChoices)
{
    auto* mainSizer = new wxBoxSizer(wxVERTICAL);
    auto* textSizer = new wxBoxSizer(wxVERTICAL);
    auto* headingText = new wxStaticText(this, wxID_ANY, heading, wxDefaultPosition, wxDefaultSize, 0, "staticText");
    wxFont bold = headingText->GetFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    bold.SetPointSize(11);
    headingText->SetFont(bold);
    textSizer->Add(headingText, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 20);
    auto* messageText = new wxStaticText(this, wxID_ANY, message, wxDefaultPosition, wxDefaultSize, 0, "staticText");
    messageText->Wrap(-1);
    textSizer->Add(messageText, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 20);
    textSizer->Add(0, 10, 0, wxEXPAND, 0);
    mainSizer->Add(textSizer, 2, wxEXPAND, 5);

    // A start selection the user cannot choose gives way to the first one that can be chosen, as
    // getSelection answers, so that the OK label names the choice it will confirm.
    int start = selection;
    // With three choices, the first hidden and the second disabled, a selection of 1 becomes 2.
    // When no choice can be chosen, start keeps the value passed in.
    if (start < 0 || !selectable(size_t(start)))
        for (size_t i = 0; i < choices.size(); i++)
            if (selectable(i)) {
                start = int(i);
                break;
            }
    auto* choiceSizer = new wxBoxSizer(wxVERTICAL);
    // The label is settled in the loop because the OK button is created after it.
    wxString startLabel = defaultOkLabel;
    for (size_t i = 0; i < choices.size(); i++) {
        // The first button opens the group and the others join it, so one at most is checked.
        // wxID_ANY gives each button an id of its own, which onChoice needs to find its index.
        auto* radio = new wxRadioButton(this, wxID_ANY, choices[i].label, wxDefaultPosition, wxDefaultSize,
                                        i == 0 ? wxRB_GROUP : 0, wxDefaultValidator, "radioButton");
        if (int(i) == start) {
            radio->SetValue(true);
            if (!choices[i].okLabel.empty())
                startLabel = choices[i].okLabel;
        }
        radio->Enable(choices[i].enabled);
        radio->Show(choices[i].visible);
        choiceSizer->Add(radio, 0, wxTOP | wxBOTTOM, 5);
        // Disabled and hidden buttons are stored too; skipping one would shift the later indexes
        // away from choices.
        radioButtons.push_back(radio);
    }
    mainSizer->Add(choiceSizer, 4, wxEXPAND | wxLEFT | wxBOTTOM, 20);

    mainSizer->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL,
                                    "staticLine"),
                   0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    auto* buttons = new wxStdDialogButtonSizer();
    okButton = new wxButton(this, wxID_OK, startLabel, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                            "button");
    okButton->SetDefault();
    buttons->AddButton(okButton);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, cancelLabel, wxDefaultPosition, wxDefaultSize, 0,
                                    wxDefaultValidator, "button"));
    buttons->Realize();
    mainSizer->Add(buttons, 3, wxEXPAND | wxALL, 10);

    SetSizer(mainSizer);
    uiLayoutGeneratedDialog(this, false);
}

eDialogWithChoices3::~eDialogWithChoices3() = default;

// The single test for what counts as an answer, used for both the start selection and the result.
// The range check comes first, so an index past the end gives false.
bool eDialogWithChoices3::selectable(size_t index) const
{
    return index < choices.size() && choices[index].enabled && choices[index].visible;
}

int eDialogWithChoices3::getSelection() const
{
    for (size_t i = 0; i < radioButtons.size(); i++)
        if (radioButtons[i]->GetValue() && selectable(i))
            return int(i);
    // A checked button the user cannot see or choose is no answer: take the first one that can be chosen.
    for (size_t i = 0; i < radioButtons.size(); i++)
        if (selectable(i))
            return int(i);
    // The caller cannot tell this 0 from a real first choice; it is returned even for an empty
    // list.
    return 0;
}

void eDialogWithChoices3::onButton(wxCommandEvent& event) { uiEndModal(*this, event.GetId()); }

void eDialogWithChoices3::onChoice(wxCommandEvent& event)
{
    // Starting from the default restores it when the user moves from a choice with its own label
    // to one without.
    wxString label = defaultOkLabel;
    for (size_t i = 0; i < radioButtons.size(); i++) {
        if (radioButtons[i]->GetId() == event.GetId()) {
            if (!choices[i].okLabel.empty())
                label = choices[i].okLabel;
            break;
        }
    }
    // The label is set only when it differs, which spares a needless redraw.
    if (okButton->GetLabel() != label)
        okButton->SetLabel(label);
}
