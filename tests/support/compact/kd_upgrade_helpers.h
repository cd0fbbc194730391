#pragma once
// For the window's firmware upgrade tests: the bootloader device and its firmware file, and
// the upgrade wizard answered through the scripted prompt.
#include "compact/kd_upgrade_wizard.h"
#include "support/compact/kd_descriptor_builder.h"
#include "support/compact/sim_upgradable_device.h"
#include "support/core/firmware_file_builder.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <wx/app.h>

#include <string>

// A device of type "KVQ16" that can be upgraded (verification block of 16 bytes, pages of
// 256), and a firmware file for it: 53.2, program 2.0 or newer, architecture 1, imageBytes of
// a pattern.
inline void kdPrepareUpgrade(eSimUpgradableDevice& sim, eFirmwareFileBuilder& file, size_t imageBytes)
{
    sim.descriptor = kdSampleDescriptor(false).upgradable().verificationBlockSize(16).build();
    sim.variables = kdDefaultImage(sim.descriptor);
    sim.setTypeName("KVQ16");
    file.architecture = 0x01;
    file.requiredProgramMajor = 2;
    file.deviceType = 1;
    file.setDeviceName("KVQ16");
    file.image = eFirmwareFileBuilder::pattern(imageBytes);
}

// The wizard is shown for real, goes from its first page through the local file dialog to
// its last page and starts.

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
