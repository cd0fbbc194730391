// Firmware upgrade of the selected device: the "&Upgrade" button and the upgrade sequence
// that the no-firmware question of a selection also runs.
#include "model/compact/firmware_upgrader_kestrel_desk.h"
#include "compact/kd_upgrade_wizard.h"
#include "compact/kestrel_desk_window.h"
#include "model/compact/maker_server.h"
#include "core/communication.h"
#include "foundation/trace.h"
#include "foundation/ui_utilities.h"

#include <wx/listctrl.h>

namespace {

constexpr int programMajor = 2;
constexpr int programMinor = 5;

} // namespace

void eKestrelDeskWindow::onUpgrade(wxCommandEvent&) { upgradeSelectedDevice(); }

void eKestrelDeskWindow::upgradeSelectedDevice()
{
    if (selectedRow < 0 || selectedRow >= int(devices.size()))
        return;
    eKDDevice& device = *devices[size_t(selectedRow)];
    if (device.state != kdStateNoFirmware && device.state != kdStateOkay)
        return;
    tracePrintf("\n");
    tracePrintf("Upgrading: %i / %i\n", 1, 1);
    const uint64_t started = stopwatchNow();
    comm.setFilter(kdReplyId, kdReplyId2);
    wxString errorText;
    if (!setCurrentDevice(device, errorText, 50)) {
        showMessageBox(wxString::Format("Device disconnected.\n(%s)", errorText), wxOK | wxICON_WARNING);
    } else if (!device.isUpgradable()) {
        showMessageBox("Firmware upgrade is NOT supported by this device.", wxOK | wxICON_ERROR);
    } else if (device.getBootloaderVersion() == 0xFF) {
        showMessageBox("Device does not contain the bootloader.\nPlease ask technical support for help.",
                       wxOK | wxICON_ERROR);
    } else if (!upgradeDevice(device, selectedRow, device.state != kdStateNoFirmware, errorText) &&
               !errorText.empty()) {
        showMessageBox(wxString::Format("Failed to upgrade the device.\n(%s)", errorText), wxOK | wxICON_ERROR);
    }
    comm.setFilter(0, 0xFFFFFFFFu);
    tracePrintf("upgrade took: %.2f s\n", stopwatchSeconds(started));
    tracePrintf("\n");
}

bool eKestrelDeskWindow::upgradeDevice(eKDDevice& device, int row, bool runsFirmware, wxString& errorText)
{
    if (device.descriptor.size() < kdDescriptorHeaderSize)
        return false;
    const bool packageMode = (device.descriptor[1] & 0x80) != 0;
    const wxString path =
        runUpgradeWizard(this, device.typeName, device.updateAddress, device.updateServerLabel, packageMode);
    if (path.empty())
        return false;

    eFirmwareUpgraderKestrelDesk upgrader(path);
    wxString checkError;
    if (!upgrader.loadFirmware(checkError, kdFirmwareTarget(device)))
        return false;
    if (!upgrader.enterBootloader(device, runsFirmware, protocol, errorText))
        return false;

    bool result = false;
    const int needMajor = device.descriptor.size() > 3 ? device.descriptor[2] : 0;
    const int needMinor = device.descriptor.size() > 3 ? device.descriptor[3] : 0;
    if (needMajor > programMajor || (needMajor == programMajor && needMinor > programMinor)) {
        showMessageBox(wxString::Format("Device requires Kestrel Desk version %i.%i or higher.\nPlease download it from ",
                                        needMajor, needMinor) +
                           makerServerAddress(),
                       wxOK);
        device.setState(kdStateNoFirmware);
    } else if (!device.checkDescriptor(errorText)) {
        result = false;
    } else if (!(device.descriptorFlags() & KD_DESC_NO_FIRMWARE)) {
        errorText = "Not connected to the Bootloader.";
        device.statusText = "Not connected to the Bootloader";
        tracePrintf("Not connected to the Bootloader.\n");
    } else {
        device.setState(kdStateNoFirmware);
        if (!upgrader.programFirmware(device.variablesSize(), protocol, errorText, this)) {
            device.statusText = "Upgrade failed";
        } else if (selectDevice(row, true, false, errorText, 500)) {
            result = true;
        } else {
            // Programmed, but the device did not come back.
            device.statusText = "Device disconnected";
        }
    }
    if (row >= 0 && row < devicesList->GetItemCount()) {
        devicesList->SetItem(row, 3, device.getFirmwareText());
        devicesList->SetItem(row, 4, device.getBootloaderText());
        devicesList->SetItem(row, 5, device.comment);
        devicesList->SetItem(row, 6, device.statusText);
    }
    return result;
}
