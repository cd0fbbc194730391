#pragma once
// Answers the upgrade wizard through the scripted prompt: the wizard is shown for real, goes
// from its first page through the local file dialog to its last page and starts.
#include "compact/kd_upgrade_wizard.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <wx/app.h>

#include <string>

inline void pressWizardButton(wxWizard& wizard, int id)
{
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(wizard.FindWindow(id));
    if (wxWindow* button = wizard.FindWindow(id))
        button->GetEventHandler()->ProcessEvent(click);
    eTestEnv::pumpEvents(10);
}

inline void answerUpgradeWizardWith(const std::string& file)
{
    testPrompt().pushModal([](wxDialog& dialog) {
        auto& wizard = static_cast<eKDUpgradeWizard&>(dialog);
        wxTheApp->CallAfter([&wizard] {
            pressWizardButton(wizard, wxID_FORWARD);  // page 1 -> file dialog -> page 3
            pressWizardButton(wizard, wxID_FORWARD);  // Start
            if (wizard.IsModal())
                wizard.EndModal(wxID_ABORT);
        });
        return wizard.eKDUpgradeWizardBase::ShowModal();
    });
    testPrompt().pushText(wxString::FromUTF8(file));
}
