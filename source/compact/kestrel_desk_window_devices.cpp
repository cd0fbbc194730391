// Devices and keypads on the bus: enumeration, the device list's rows, the selection and
// the release frame.
#include "compact/kestrel_desk_window.h"

#include "model/compact/maker_server.h"

#include "core/communication.h"
#include "foundation/product.h"
#include "foundation/trace.h"
#include "foundation/ui_utilities.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_grid.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <string>

namespace {

// Highest descriptor program version this program reads: 2.5.
constexpr int programVersionCode = 2 * 256 + 5;

void traceRule() { tracePrintf("%s\n", std::string(52, '=').c_str()); }

} // namespace

// Deletes the device objects and greys what acts on them. The list rows, the grid and the keypads
// are left to the caller.
void eKestrelDeskWindow::clearDevices()
{
    devices.clear();
    for (int id : {kdIdUserManual, kdIdUpgrade, kdIdSetComment, kdIdTools})
        if (wxButton* b = button(id))
            b->Disable();
    setProjectToolsEnabled(false, false);
}

// A keypad has no project to load or save, so with allowed set and isDevice clear only the restore
// tool is enabled.
void eKestrelDeskWindow::setProjectToolsEnabled(bool allowed, bool isDevice)
{
    projectTools->EnableTool(kdIdRestoreProject, allowed);
    projectTools->EnableTool(kdIdLoadProject, allowed && isDevice);
    projectTools->EnableTool(kdIdSaveProject, allowed && isDevice);
    projectTools->Realize();
}

void eKestrelDeskWindow::addDeviceRow(const eKDDevice& device, long index)
{
    // An index past the end appends, which is how the enumeration uses it with 0x7FFFFFFF.
    const long row = devicesList->InsertItem(std::min(index, long(devicesList->GetItemCount())), device.typeName, -1);
    devicesList->SetItem(row, 1, device.getHardwareRevisionText());
    devicesList->SetItem(row, 2, device.getSerialNumberText());
    devicesList->SetItem(row, 3, device.getFirmwareText());
    devicesList->SetItem(row, 4, device.getBootloaderText());
    devicesList->SetItem(row, 5, device.comment);
    devicesList->SetItem(row, 6, device.statusText);
    // An insertion in the middle shifts the rows below it, so the data of all rows is renumbered
    // to match their positions.
    for (long i = 0; i < devicesList->GetItemCount(); ++i)
        devicesList->SetItemData(i, i);
}

// Rebuilds the list from the bus: devices first, then keypads. True means that a device answered,
// a keypad was found, or nobody answered but the bus gave no errors; build relies on the last case
// to accept a rate on an empty bus.
bool eKestrelDeskWindow::enumAllDevicesAndKeypads()
{
    // The three controls stay frozen until the end of the method, so an early return added in
    // between would have to thaw them.
    grid->Freeze();
    devicesList->Freeze();
    channelsList->Freeze();
    devicesList->DeleteAllItems();
    channelsList->DeleteAllItems();
    clearGrid();
    clearDevices();
    const uint64_t started = stopwatchNow();

    traceRule();
    tracePrintf("enum:\n");
    if (UsbInterface* adapter = comm.activeConnector())
        adapter->flush();
    std::vector<eKDFrame> answers;
    const uint16_t errors = protocol.enumerateDevices(answers);
    traceRule();
    tracePrintf("confim:\n");

    bool result = false;
    if (!answers.empty()) {
        result = true;
        tracePrintf("Detected: has KD_ENUM response: %i frame(s)\n", int(answers.size()));
        // Set once any device has answered, even if none of them can be read afterwards;
        // sendUnfinalize clears it.
        releasePending = true;
        for (const eKDFrame& answer : answers) {
            eKDIdentityRecord record;
            wxString error;
            if (!protocol.readDeviceInfo(record, answer, error)) {
                tracePrintf("failed to confirm the device\n");
                continue;
            }
            auto device = std::make_unique<eKDDevice>();
            device->setIdentity(record);
            wxString readError;  // collected, not shown
            // A device whose read fails is still listed, with whatever state the read left it in.
            device->readFromDevice(protocol, readError);
            // Showing it once gives its status text the identifiers it uses, for its Info cell.
            if (device->state == kdStateOkay)
                showDeviceProperties(*device);
            devices.push_back(std::move(device));
        }
    } else if (errors == 0) {
        // No answer and no error: the result is true although the list may stay empty.
        result = true;
        tracePrintf("Detected: has NO_ERRORs on CAN\n");
    }

    // Sorting has to come before the rows are added, because row n stands for devices[n]. Devices
    // of the same type keep the order in which they answered.
    std::stable_sort(devices.begin(), devices.end(),
                     [](const auto& a, const auto& b) { return eKDDevice::compareByTypeName(*a, *b); });
    int required = 0;
    int requiredMajor = 0, requiredMinor = 0;
    for (const auto& device : devices) {
        addDeviceRow(*device, 0x7FFFFFFF);
        if (device->descriptor.size() >= kdDescriptorHeaderSize) {
            const int major = device->header().requiredVersionMajor;
            const int minor = device->header().requiredVersionMinor;
            // Major and minor are joined so that they compare as versions: 2.10 gives 522 and
            // ranks above 2.5 with 517.
            if (major * 256 + minor > required) {
                required = major * 256 + minor;
                requiredMajor = major;
                requiredMinor = minor;
            }
        }
    }
    // Only the highest version asked for by any device is reported, and only stored here as the
    // notice text.
    if (required > programVersionCode)
        noticeText = wxString::Format("Kestrel Desk version %i.%i or higher is required.\nPlease download it from ",
                                      requiredMajor, requiredMinor) +
                     makerServerAddress();

    comm.setFilter(kdReplyId, kdReplyId2);
    keypadList.discover();
    if (!keypadList.keypads.empty()) {
        result = true;
        tracePrintf("Detected: found %i keypad(s)\n", int(keypadList.keypads.size()));
        keypadList.clearLeds();
        for (eKDKeypad& keypad : keypadList.keypads) {
            keypad.infoText = kdKeypadInOutText(keypad.nodeId);
            // Keypad k lands in row devices.size() + k: with three devices the first keypad is row
            // 3. selectDevice and updateKeypadInOutText count on this.
            const long row = devicesList->InsertItem(devicesList->GetItemCount(), keypad.getDisplayName(), -1);
            devicesList->SetItem(row, 1, keypad.hardwareRevision);
            devicesList->SetItem(row, 2, "N/A");
            devicesList->SetItem(row, 3, "FW " + keypad.firmwareRevision);
            devicesList->SetItem(row, 6, keypad.infoText);
            devicesList->SetItemData(row, row);
        }
    }

    // The Type column shows every type whole (beside the active icon).
    int typeWidth = devicesList->GetColumnWidth(0);
    // The widest text plus 32 pixels, and never less than the present width: a text of 100 pixels
    // needs a column of 132.
    for (long i = 0; i < devicesList->GetItemCount(); ++i)
        typeWidth = std::max(typeWidth, devicesList->GetTextExtent(devicesList->GetItemText(i, 0)).x + 16 + 16);
    if (typeWidth != devicesList->GetColumnWidth(0))
        devicesList->SetColumnWidth(0, typeWidth);

    traceRule();
    tracePrintf("enumAllDevicesAndKeypads took %.3f s\n", stopwatchSeconds(started));

    if (devicesList->GetItemCount() > 0) {
        for (long i = 0; i < devicesList->GetItemCount(); ++i)
            devicesList->SetItemState(i, i == 0 ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
        wxString status;
        // The devices have just been read, so no full read is asked for, and with both flags false
        // no message box can come up while the lists are frozen.
        selectDevice(0, false, false, status, 50);
    }
    updateTitle();
    channelsList->Thaw();
    devicesList->Thaw();
    grid->Thaw();
    return result;
}

void eKestrelDeskWindow::showActiveIcon(int row)
{
    for (long i = 0; i < devicesList->GetItemCount(); ++i)
        devicesList->SetItemImage(i, i == row ? 0 : -1);
}

// Makes a row the current one and sets the buttons by what it can do. A row outside devices and
// keypads, such as -1, empties the views, disables the buttons and returns false.
bool eKestrelDeskWindow::selectDevice(int row, bool readFull, bool firmwarePrompt, wxString& status, int timeoutMs)
{
    showActiveIcon(row);
    channelsList->DeleteAllItems();
    clearGrid();
    descriptor = eKDDescriptor();
    selectedRow = row;

    bool usable = false;
    bool isDevice = false;
    bool upgradable = false;
    bool hasTools = false;
    bool hasVariables = false;
    if (row >= 0 && row < int(devices.size())) {
        isDevice = true;
        eKDDevice& device = *devices[size_t(row)];
        usable = true;
        // A device that is not on the bus needs no selection there and is usable as it is.
        if (device.online) {
            // While the device is being selected only kdReplyId passes; the second reply
            // identifier is let in again afterwards, whether or not the selection worked.
            comm.setFilter(kdReplyId, kdReplyId);
            releasePending = protocol.sendSetDevice(device, status, timeoutMs);
            usable = releasePending;
            comm.setFilter(kdReplyId, kdReplyId2);
        }
        if (usable) {
            if (readFull && device.online) {
                device.readFromDevice(protocol, status);
                if (device.state == kdStateNewerProgram)
                    showMessageBox("Newer version of Kestrel Desk is required.", wxOK | wxCENTRE | wxICON_EXCLAMATION);
            }
            if (device.state != kdStateNoFirmware) {
                // Any state other than okay makes the row unusable, except missing firmware: such
                // a device stays usable so that the upgrade button below can be enabled for it.
                usable = device.state == kdStateOkay;
            } else if (firmwarePrompt) {
                if (showMessageBox("The device does not contain a firmware. Please install firmware.",
                                   wxOK | wxCANCEL | wxICON_EXCLAMATION) == wxOK &&
                    upgradeDevice(device, row, false, status))
                    return true;  // the upgrade selected the programmed device again
            }
            if (usable)
                showDeviceProperties(device);
            upgradable = device.isUpgradable();
            // Taken after the full read: a device just programmed from its bootloader has the
            // tools of its new descriptor.
            hasTools = device.online && device.descriptor.size() >= kdDescriptorHeaderSize &&
                       device.header().toolCount > 0;
            hasVariables = device.state == kdStateOkay && device.descriptor.size() >= kdDescriptorHeaderSize &&
                           device.header().variableCount > 0;
        }
        devicesList->SetItem(row, 6, device.statusText);
    } else if (row >= int(devices.size()) && row < int(devices.size() + keypadList.keypads.size())) {
        usable = selectKeypad(row - int(devices.size()));
        hasVariables = true;
    }

    if (wxButton* b = button(kdIdUserManual))
        b->Enable(usable && isDevice);
    if (wxButton* b = button(kdIdSetComment))
        b->Enable(usable && isDevice);
    if (wxButton* b = button(kdIdUpgrade))
        b->Enable(usable && upgradable);
    if (wxButton* b = button(kdIdTools))
        b->Enable(usable && hasTools);
    setProjectToolsEnabled(usable && hasVariables, isDevice);
    return usable;
}

// The grid and the models let go of the rows before the descriptors are deleted, since the window
// owns these and the grid would otherwise be left with dangling pointers.
void eKestrelDeskWindow::clearGrid()
{
    grid->clearProperties();
    properties.rows.clear();
    properties.views.clear();
    channels.clear();
    for (ePropertyDescriptor* d : propertyDescriptors)
        delete d;
    propertyDescriptors.clear();
}

bool eKestrelDeskWindow::selectKeypad(int index)
{
    descriptor = eKDDescriptor();
    clearGrid();
    if (index >= 0 && index < int(keypadList.keypads.size())) {
        // The grid row is bound to the address of this member, so the value must outlive the call;
        // a local variable would not do.
        keypadNodeId = keypadList.keypads[size_t(index)].nodeId;
        auto* row = new ePropertyDescriptor();
        row->initInt("CANopen node ID (hex)", &keypadNodeId, 0x10, 0x1F, 1, true);
        propertyDescriptors.push_back(row);
        grid->addProperty(row, *wxWHITE);
        // The label column shows the one label whole.
        const int labelWidth = grid->GetTextExtent(row->label).x + 2 * grid->GetMarginWidth() + 8;
        // The splitter is only ever moved to widen the label column, so a wider setting is kept.
        if (grid->GetSplitterPosition() < labelWidth)
            grid->SetSplitterPosition(labelWidth);
    }
    grid->Refresh();
    return true;
}

void eKestrelDeskWindow::sendUnfinalize()
{
    tracePrintf("sending unfinalize\n");
    if (!kdSendRelease(comm))
        tracePrintf("failed to send unfinalize\n");
    // Cleared even when sending failed, so a failed release is traced but no longer counts as
    // pending.
    releasePending = false;
}
