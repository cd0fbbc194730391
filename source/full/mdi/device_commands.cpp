#include "full/mdi/device_commands.h"

#include "full/childrenmanager/children_manager.h"
#include "model/memorymap/configuration_writes.h"
#include "full/deviceservices/connect_checks.h"
#include "full/deviceservices/device_images.h"
#include "full/deviceservices/device_selection.h"
#include "full/deviceservices/frame_connect_host.h"
#include "full/mdi/container_pane.h"
#include "full/mdi/firmware_sources_command.h"
#include "full/mdi/jqt_frame.h"
#include "full/mdi/main_menus.h"
#include "full/mdi/project_commands.h"
#include "full/servicedialogs/output_calibration_commands.h"
#include "full/servicedialogs/select_device_dialog.h"
#include "full/servicedialogs/sensor_zeroing_dialog.h"
#include "full/servicedialogs/set_meters_dialog.h"
#include "core/comm_thread.h"
#include "core/communication.h"
#include "core/device_access.h"
#include "core/device_maintenance.h"
#include "core/device_record.h"
#include "core/transport.h"
#include "foundation/build_settings.h"
#include "foundation/default_browser.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/ui_utilities.h"
#include "foundation/user_cipher.h"
#include "foundation/window_diagnostics.h"
#include "platform/clock.h"
#include "ui/keypads/keypad_emulator_dialog.h"

#include <wx/menuitem.h>
#include <wx/msgdlg.h>

namespace {

const char* const changeLogPattern = "https://www.zentravol.example/%s/changelog_%s.html";
const char* const testFolderAddress = "http://www.zentravol.example/test/kvq16/";

void notConnected() { showMessageBox("Not connected", wxOK | wxICON_EXCLAMATION); }

// Offline: "Not connected"; in the bootloader (state bit 0): the command's own refusal.
bool refusedOfflineOrInBootloader(const char* bootloaderRefusal)
{
    if (!theCommunication.isConnected()) {
        notConnected();
        return true;
    }
    if (theCommunication.flags & 0x01) {
        showMessageBox(bootloaderRefusal, wxOK | wxICON_EXCLAMATION);
        return true;
    }
    return false;
}

void setStreaming(bool on)
{
    if (eCommThread* thread = theCommunication.commThread())
        thread->streamingEnabled = on;
}

void writeAddress(const wxString& address) { writeCustomUrl(theTransport, address); }

} // namespace

wxString changeLogAddress() { return wxString::Format(changeLogPattern, productShortName, productShortName); }

void selectDevice(JqtFrame& frame, unsigned index)
{
    if (index >= unsigned(theCommunication.deviceCount()))
        return;
    // The current device keeps its configuration; the chosen one brings back its own.
    const int current = theCommunication.currentDeviceIndex();
    storeCurrentImage(theCommunication, current >= 0 && current < theCommunication.deviceCount() ? current : 0);
    eImageSwitchFrame hooks;
    hooks.storeDesktops = [&frame] { frame.storeDesktops(); };
    hooks.setConfigurationVersion = [&frame](uint16_t version) { return frame.setConfigurationVersion(version, 0xFF); };
    hooks.loadDesktops = [&frame] { frame.loadDesktops(); };
    hooks.rebuildAllPanes = [] { theChildrenManager.rebuildAllPanes(); };
    loadStoredImage(theCommunication, int(index), hooks);
    const bool answered = switchToDevice(theCommunication, int(index), 100, [&frame] { frame.updateTitle(); });
    frame.setToolbarDevice(int(index));
    if (answered) {
        // The chosen device's own version, not the configuration's "N.x".
        showVersionPanes(theCommunication, frame.getStatusBar());
        if (eCommTimer* timer = theCommunication.commTimer())
            timer->Start(eConnectChecks::connectedPeriodMs, wxTIMER_CONTINUOUS);
        return;
    }
    theCommunication.updateConnectionStatus(false);
    theChildrenManager.rebuildAllPanes();
    theChildrenManager.updateAllPanes(true);
}

void rebootDevice(JqtFrame& frame)
{
    if (refusedOfflineOrInBootloader("Reboot is not supported in the Bootloader Mode."))
        return;
    if (showMessageBox("Reboot device?", wxOK | wxCANCEL | wxICON_QUESTION) != wxOK)
        return;
    const eFamilyBuild& build = frame.family();
    const bool answered = rebootAndReconnect(theCommunication, theTransport, build.jqt ? 1000 : build.zdx ? 400 : 200);
    if (answered) {
        if (eCommTimer* timer = theCommunication.commTimer())
            timer->Start(100, wxTIMER_CONTINUOUS);
        showVersionPanes(theCommunication, frame.getStatusBar());
    } else {
        thePrompt().messageBox("Connection lost", productTitle, wxOK | wxCENTRE, nullptr);
        if (eCommThread* thread = theCommunication.commThread())
            thread->requestExit();
    }
    setStreaming(true);
}

void setDeviceName(JqtFrame& frame)
{
    if (refusedOfflineOrInBootloader("Setting Device Name is not supported by Bootloader."))
        return;
    const eDeviceRecord* record = theCommunication.currentDeviceRecord();
    wxString name = record ? record->getNameText() : wxString();
    if (!showTextEntryDialog(name, "Set Device Name", "Zentravol Kestrel Desk", &frame))
        return;
    if (!writeDeviceName(theCommunication, theTransport, name))
        showMessageBox("Setting the device name failed.", wxOK | wxICON_ERROR);
    frame.getConnectChecks()->host().updateDeviceButtons();
}

void setRealTimeClock(JqtFrame&)
{
    // A clock set while offline or lost on the way would pass unnoticed: both are said.
    if (!theCommunication.isConnected()) {
        notConnected();
        return;
    }
    const wxDateTime now = frameLocalTime();
    const wxDateTime::Tm t = now.GetTm();
    const eDeviceClock when{uint16_t(t.year), uint8_t(int(t.mon) + 1), uint8_t(t.mday),  uint8_t(t.hour),
                            uint8_t(t.min),   uint8_t(t.sec),          uint16_t(t.msec)};
    if (!sendDeviceClock(theTransport, when))
        showMessageBox("Setting the device clock failed.", wxOK | wxICON_ERROR);
}

bool programKeyPhraseStep()
{
    if (programKeyPhrase(theCommunication, theTransport, g_userCipherContext.context)) {
        showMessageBox("The device has been encrypted.\n\nPLEASE NOTE: the lock icon at the status bar will indicate if "
                       "a device is encrypted.",
                       wxOK);
        return true;
    }
    showMessageBox("Not able to program encryption keyphrase.", wxOK | wxICON_ERROR);
    return false;
}

void encryptDevice(JqtFrame& frame)
{
    if (!theCommunication.isConnected()) {
        showMessageBox("Not connected to device.", wxOK | wxICON_ERROR);
        return;
    }
    if (theCommunication.bootloaderVersion < 10) {
        showMessageBox(wxString::Format("Bootloader version BL10 or later is required to program the encryption "
                                        "key.\nYour device has bootloader BL%i, that is not supported.",
                                        int(theCommunication.bootloaderVersion)),
                       wxOK | wxICON_ERROR);
        return;
    }
    if (theCommunication.firmwareVersion < 550) {
        showMessageBox("Firmware version 55.0 is required to program encryption.", wxOK | wxICON_ERROR);
        return;
    }
    const wxString text =
        "You are about to encrypt your ZDX device.\n\nREMEMBER:\nThis process is NOT easily reversible and you will "
        "NOT be able to do it by yourself.\nReverting the device to its factory default needs a hard reprogramming "
        "by ZENTRAVOL.\n\nAre you sure to continue?";
    wxArrayString labels;
    labels.Add("Yes, encrypt the device");
    labels.Add("No");
    if (thePrompt().labelledMessage("encryptDevice", text, productTitle, wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION,
                                    labels, 1, &frame) != wxYES)
        return;
    const wxString address = g_userCipherContext.updateUrl;
    const bool addressWritten = address.empty() ? writeDefaultUrl(theTransport) : writeCustomUrl(theTransport, address);
    if (!addressWritten) {
        showMessageBox("Not able to program update URL.", wxOK | wxICON_ERROR);
        return;
    }
    programKeyPhraseStep();
}

void resetTrackData()
{
    if (!theCommunication.isConnected()) {
        showMessageBox("Not connected", wxOK | wxCENTRE);
        return;
    }
    if (!sendResetTrackData(theTransport))
        showMessageBox("Resetting the track data failed: the device did not acknowledge it.", wxOK | wxICON_ERROR);
}

void enterSupervisorMode(JqtFrame& frame)
{
    theSupervisorMode.enter();
    if (!theSupervisorMode.isActive())
        return;
    theChildrenManager.rebuildAllPanes();
    if (wxMenuItem* item = frame.supervisorMenuItem())
        item->Enable(false);
}

void captureActivePane(JqtFrame& frame)
{
    if (eContainerPane* pane = theChildrenManager.findActivePane())
        exportWindowToPng(&frame, pane);
}

void openChangeLog() { openInDefaultBrowser(changeLogAddress()); }

void bindDeviceCommands(JqtFrame& frame)
{
    JqtFrame* f = &frame;
    frame.Bind(wxEVT_MENU, [f](wxCommandEvent& e) { selectDevice(*f, unsigned(e.GetId() - cmdSetDevice1)); },
               cmdSetDevice1, cmdSetDevice5);
    frame.Bind(wxEVT_MENU, [f](wxCommandEvent&) { runSelectDeviceDialog(*f); }, cmdDeviceSelector);
    frame.Bind(wxEVT_MENU, [f](wxCommandEvent&) { runSetMetersDialog(*f); }, cmdSetMeters);
    frame.Bind(wxEVT_MENU, [f](wxCommandEvent&) { runSensorZeroingDialog(*f); }, cmdSensorZeroing);
    frame.Bind(wxEVT_MENU, [](wxCommandEvent&) { readOutputCalibration(theCommunication, theTransport); },
               cmdReadCalibration);
    frame.Bind(wxEVT_MENU, [](wxCommandEvent&) { restoreOutputCalibration(theCommunication, theTransport); },
               cmdRestoreCalibration);
    frame.Bind(wxEVT_MENU, [f](wxCommandEvent&) { rebootDevice(*f); }, cmdRebootDevice);
    frame.Bind(wxEVT_MENU, [f](wxCommandEvent&) { generateFirmwareSources(*f); }, cmdGenerateSources);
    frame.Bind(wxEVT_MENU, [f](wxCommandEvent&) { setDeviceName(*f); }, cmdSetDeviceName);
    frame.Bind(wxEVT_MENU, [f](wxCommandEvent&) { setRealTimeClock(*f); }, cmdSetClock);
    frame.Bind(wxEVT_MENU, [f](wxCommandEvent&) { encryptDevice(*f); }, cmdEncryptDevice);
    frame.Bind(wxEVT_MENU, [](wxCommandEvent&) { programKeyPhraseStep(); }, cmdProgramKeyPhrase);
    frame.Bind(wxEVT_MENU, [](wxCommandEvent&) { writeAddress(testFolderAddress); }, cmdWriteTestAddress);
    frame.Bind(wxEVT_MENU, [](wxCommandEvent&) { writeAddress(wxString()); }, cmdClearAddress);
    frame.Bind(wxEVT_MENU, [](wxCommandEvent&) { writeAddress(wxString(wxUniChar(0))); }, cmdWriteZeroAddress);
    frame.Bind(wxEVT_MENU, [f](wxCommandEvent&) { captureActivePane(*f); }, cmdCaptureChild);
    frame.Bind(wxEVT_MENU, [](wxCommandEvent&) { resetTrackData(); }, cmdResetTrack);
    frame.Bind(wxEVT_MENU, [f](wxCommandEvent&) { enterSupervisorMode(*f); }, cmdSupervisor);
    frame.Bind(wxEVT_MENU, [](wxCommandEvent&) { openChangeLog(); }, cmdOnlineChangeLog);
    frame.Bind(wxEVT_MENU, [f](wxCommandEvent&) { openKeypadEmulator(f); }, cmdKeypadEmulator);
}
