/*
 * Tells the user when firmware, program and project do not fit together, and carries out the
 * answer. Firmware versions are whole numbers in tenths, 523 being 52.3, while project
 * configurations are compared by their major number. For a connected device the path goes from an
 * upgrade offer to warnings by model; for a project it goes to an upgrade offer, an overwrite
 * question or a choice of definitions. The host's callbacks may be empty and are tested before
 * each call.
 */
#include "full/deviceservices/firmware_advice.h"

#include "model/memorymap/memory_map.h"
#include "core/communication.h"
#include "core/device_manager.h"
#include "core/device_record.h"
#include "core/shipped_firmware.h"
#include "foundation/default_browser.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/ui_utilities.h"
#include "ui/dialogs/dialog_with_choices3.h"

#include <wx/arrstr.h>
#include <wx/msgdlg.h>

#include <vector>

// Shared by all objects of the class and kept until the process ends: the index last chosen in
// selectOfflineConfiguration, preselected the next time.
int eFirmwareAdvice::lastOfflineChoice = 0;

namespace {

const wxSize choiceDialogSize(450, 250);

wxArrayString labelsOf(const wxString& ok, const wxString& cancel)
{
    wxArrayString out;
    out.Add(ok);
    out.Add(cancel);
    return out;
}

// The selected choice, -1 when cancelled.
int askChoice(wxWindow* parent, const wxString& heading, const wxString& text, const std::vector<eDialogChoice>& choices,
              int selection, const wxString& okLabel, const wxString& cancelLabel, const wxString& name)
{
    eDialogWithChoices3 dialog(parent, productTitle, heading, text, choices, selection, okLabel, cancelLabel,
                               choiceDialogSize, wxDEFAULT_DIALOG_STYLE);
    if (thePrompt().showModal(dialog, name) != wxID_OK)
        return -1;
    return dialog.getSelection();
}

} // namespace

// Both ends count: 0x90 and 0xFE pass, 0x8F and 0xFF do not.
bool hasSerialByteFrom0x90(const uint8_t identity[64]) { return identity[26] >= 0x90 && identity[26] <= 0xFE; }

// The order of the tests decides. Variant bit 0 wins over all flags; then flags 0x0A give (0x0A >>
// 2) & 7 = 2 and so 425, although bit 0x02 is set as well. Flags 0x06 give 1 there and fall
// through to 204, and flags 0 to 206.
int knownIssueThreshold(uint8_t flags, uint8_t variant)
{
    if (variant & 1)
        return 523;
    if (((flags >> 2) & 7) >= 2)
        return 425;
    return (flags & 2) ? 204 : 206;
}

eFirmwareAdvice::eFirmwareAdvice(eCommunication& comm, eMemoryMap& map, eFirmwareAdviceHost host,
                                 const eFamilyBuild& family)
    : comm(comm), map(map), host(std::move(host)), family(family)
{
}

// The upgrade is started with an empty path, unlike in offerFirmwareUpgrade, which names the file.
// "Continue anyway" just returns.
void eFirmwareAdvice::warn(const wxString& text)
{
    if (thePrompt().labelledMessage("firmwareWarning", text, productTitle, wxOK | wxCANCEL,
                                    labelsOf("Upgrade", "Continue anyway"), wxOK, host.frame) == wxOK &&
        host.startFirmwareUpgrade)
        host.startFirmwareUpgrade(wxString());
}

// True also when the user chose to stay at the current firmware, since that counts as an accepted
// offer; false when no offer was due, or it was cancelled or failed.
bool eFirmwareAdvice::offerUpgradeOnConnect()
{
    const int fw = comm.firmwareVersion;
    if (!comm.isConnected() || fw >= officialFirmwareTenths || !theDeviceManager.isUpgradePromptDue())
        return false;
    return offerFirmwareUpgrade("Firmware upgrade is available for your device:", "Firmware upgrade is available",
                                map.compareWithReference(), fw, false)
        .first;
}

void eFirmwareAdvice::adviseConnectedDeviceFirmware()
{
    if (!comm.isConnected())
        return;
    const int fw = comm.firmwareVersion;
    if (fw < officialFirmwareTenths && theDeviceManager.isUpgradePromptDue()) {
        const auto result = offerFirmwareUpgrade("Firmware upgrade is available for your device:",
                                                 "Firmware upgrade is available", map.compareWithReference(), fw, false);
        // After an upgrade the version read above is out of date, so the warnings based on it are
        // left out.
        if (result.second)
            return;
    }
    const wxString version = formatVersionNumber(fw);
    if (family.kvq) {
        const eDeviceRecord* record = comm.currentDeviceRecord();
        const bool as = comm.variant & 1;
        // This warning and the next can both appear: variant bit 0 with firmware 510 is below 522
        // and below the threshold of 523.
        if (record && hasSerialByteFrom0x90(record->identity) && fw < 522)
            warn(wxString::Format("Firmware %s is obsolete for %s.\nTo use all KVQ-16 AS features please upgrade to "
                                  "version %s or later.",
                                  version, "KVQ-16 AS", "52.2"));
        const int threshold = knownIssueThreshold(comm.flags, comm.variant);
        if (fw < threshold) {
            const char* model = as ? "KVQ-16 AS" : (comm.flags & 2) ? "KVQ-16 DL" : "KVQ-16";
            warn(wxString::Format("Firmware %s of your %s contains known issue.\nRefer to menu 'Help/Online "
                                  "ChangeLog' for details.\n\nPlease upgrade to version %s or later.",
                                  version, model, formatVersionNumber(threshold)));
        }
    } else if (family.zdx && fw < 500) {
        warn(wxString::Format("Firmware %s of your %s is obsolete.\nRefer to menu 'Help/Online ChangeLog' for "
                              "details.\n\nPlease upgrade to version %s or later.",
                              version, "ZDX", "50.0"));
    }
}

// The first value says that the caller may go on, the second that an upgrade ran. Staying gives
// {true, false}, a finished upgrade {true, true}, and cancelling or a failed upgrade {false,
// false}.
std::pair<bool, bool> eFirmwareAdvice::offerFirmwareUpgrade(const wxString& text, const wxString& heading,
                                                            bool preselectUpgrade, int fw, bool loadMode)
{
    const bool preRelease = isPreReleaseConfigured();
    std::vector<eDialogChoice> choices(3);
    // The three entries keep their places and one of the first two is hidden, so the index chosen
    // means the same in either setting. Tenths are split for display: 523 / 10 = 52 and 523 % 10 =
    // 3 give 52.3.
    choices[0].label = wxString::Format("Upgrade to the latest %s firmware %i.%i",
                                        latestIsExperimental ? "experimental" : "beta", latestFirmwareTenths / 10,
                                        latestFirmwareTenths % 10);
    choices[0].visible = preRelease;
    choices[1].label = wxString::Format("Upgrade to the latest official firmware %i.%i", officialFirmwareTenths / 10,
                                        officialFirmwareTenths % 10);
    choices[1].enabled = choices[1].visible = !preRelease;
    choices[2].label = wxString::Format("Thanks, stay at the current firmware %i.%i", fw / 10, fw % 10);
    choices[2].okLabel = loadMode ? "Load" : "Continue";
    const int preselected = preselectUpgrade ? (preRelease ? 0 : 1) : 2;
    const int chosen = askChoice(host.frame, heading, text, choices, preselected,
                                 loadMode ? "Upgrade and load" : "Upgrade", loadMode ? "" : "Later",
                                 "firmwareUpgradeOffer");
    if (chosen < 0)
        return {false, false};
    bool accepted = true;
    bool upgraded = false;
    if (chosen != 2) {
        // The device may have been unplugged while the offer was open. "Retry" looks at the
        // connection again; giving up returns before the prompt is marked as handled.
        while (!comm.isConnected())
            if (thePrompt().labelledMessage("reconnectForUpgrade",
                                            "To continue the upgrade process please connect the device again...",
                                            productTitle, wxOK | wxCANCEL | wxICON_INFORMATION, labelsOf("Retry", ""),
                                            wxOK, host.frame) != wxOK)
                return {false, false};
        const wxString file = chosen == 0 ? latestFirmwarePath() : officialFirmwarePath();
        // A host without an upgrade callback counts as a failed upgrade.
        upgraded = host.startFirmwareUpgrade && host.startFirmwareUpgrade(file);
        if (!upgraded) {
            showMessageBox("Firmware upgrade failed.", wxOK | wxCENTRE);
            accepted = false;
        }
    }
    // Staying at the current firmware settles the prompt as well; a failed upgrade does not.
    if (accepted)
        theDeviceManager.setUpgradePromptHandled();
    return {accepted, upgraded};
}

// Returns the configuration to load, or 0xFFFF when cancelled. With pv 48 the second choice
// returns 48. A cancelled dialog leaves the remembered choice alone.
uint16_t eFirmwareAdvice::selectOfflineConfiguration(uint16_t pv)
{
    std::vector<eDialogChoice> choices(2);
    choices[0].label = wxString::Format("Load with the latest firmware configuration %i.x", newestSupportedConfiguration);
    choices[1].label = wxString::Format("Load with the firmware configuration %i.x, which this project was created", pv);
    const int chosen = askChoice(
        host.frame, "Offline firmware configuration selection",
        wxString::Format("Project was created with older firmware configuration %i.x\nSelect firmware configuration to "
                         "use:",
                         pv),
        choices, lastOfflineChoice, "Load", "", "offlineConfiguration");
    if (chosen < 0)
        return 0xFFFF;
    lastOfflineChoice = chosen;
    return chosen == 0 ? newestSupportedConfiguration : pv;
}

bool eFirmwareAdvice::handleNewerProject(uint16_t pv)
{
    std::vector<eDialogChoice> choices(2);
    choices[0].label = "Browse the product web page to download the latest software";
    choices[0].okLabel = "Launch browser";
    choices[1].label = "Load this project using the current software";
    choices[1].okLabel = "Continue";
    const int chosen = askChoice(host.frame, "Project was created with newer firmware",
                                 wxString::Format("The opened project was created with firmware configuration %i.x,\n"
                                                  "that is newer then your Desk software can support.\nWe are "
                                                  "recommending to download the latest version of Desk software:",
                                                  pv),
                                 choices, 0, "", "", "newerProject");
    if (chosen < 0)
        return false;
    if (chosen == 1)
        return true;
    // Opening the web page also returns false, so the project is not loaded in that case.
    openInDefaultBrowser(makerWebAddress);
    return false;
}

// True lets the project be loaded. With an open adapter the device's definitions matter; offline
// the user may choose them.
bool eFirmwareAdvice::checkProjectFirmwareConfiguration(uint16_t projectVersion)
{
    const uint16_t cv = map.definitionVersion;
    // 0xFFFF stands for a project without a version, which is then treated as made for the loaded
    // definitions.
    const uint16_t pv = projectVersion == 0xFFFF ? cv : projectVersion;
    if (pv > newestSupportedConfiguration && !handleNewerProject(pv))
        return false;
    if (comm.isAdapterOpen()) {
        // With definitions 50 and project 52 the upgrade is offered, unless 50 is already the
        // newest supported. Staying at the current firmware still loads the project, because the
        // first value of the result is returned.
        if (pv > cv) {
            if (cv >= newestSupportedConfiguration)
                return true;
            return offerFirmwareUpgrade(
                       wxString::Format("Project was created with firmware configuration %i.x\nWe are recommending to "
                                        "upgrade the device before loading this project:",
                                        pv),
                       "Firmware upgrade is recommended", true, comm.firmwareVersion, true)
                .first;
        }
        // An open adapter without a connected device has nothing to overwrite, so no question is
        // needed.
        if (!comm.isConnected())
            return true;
        const wxString question =
            wxString::Format("The opened project will be written to connected %s device! Proceed?", productShortName);
        return thePrompt().messageBox(question, productTitle, wxYES_NO | wxICON_QUESTION, host.frame) == wxYES;
    }
    // A project beyond the newest configuration was already agreed to in handleNewerProject, so it
    // passes here without a second question.
    if (pv >= newestSupportedConfiguration)
        return true;
    const uint16_t chosen = selectOfflineConfiguration(pv);
    if (chosen == 0xFFFF)
        return false;
    // The desktops are reloaded only when other definitions were really loaded; choosing the ones
    // in use changes nothing and still returns true.
    if (host.setConfigurationVersion && host.setConfigurationVersion(chosen) && host.loadDesktops)
        host.loadDesktops();
    return true;
}
