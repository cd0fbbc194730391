/*
 * Selects a device of the list, settles its identity and folder, and supplies the texts for the
 * device buttons and version panes. switchToDevice drives the sequence: selection, identity,
 * title, then the remembered serial number. Names come from the device record or, failing that,
 * from the device manager.
 */
#include "full/deviceservices/device_selection.h"

#include "core/device_manager.h"
#include "full/mdi/status_bar.h"
#include "core/communication.h"
#include "core/current_device.h"
#include "core/device_record.h"
#include "foundation/configuration.h"
#include "foundation/ui_utilities.h"
#include "platform/folders.h"

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

void updateDeviceButtons(const eCommunication& comm, const eDeviceButtonSetter& setButton)
{
    if (!setButton)
        return;
    // Slots count from 0 and the texts from 1, so slot 0 reads "#1: ...". Empty slots are written
    // too, which clears the name of a device that has left the list.
    for (int i = 0; i < 5; ++i) {
        if (const eDeviceRecord* record = comm.deviceAt(i)) {
            // A device that carries no name shows the one the user gave it here.
            wxString name = record->getNameText();
            if (name.empty())
                name = theDeviceManager.getDeviceName(record->getSerialText());
            setButton(i, wxString::Format("#%i: %s", i + 1, name), true);
        } else {
            setButton(i, wxString::Format("#%i: -", i + 1), false);
        }
    }
}

void showVersionPanes(const eCommunication& comm, eStatusBar* bar)
{
    if (!bar)
        return;
    const wxColour black(0, 0, 0), grey(208, 208, 208);
    bar->setPane(14, comm.getVersionText(), black, grey);
    bar->setPane(15, comm.getVariantText(), black, grey);
    bar->Refresh();
}

wxString checkDeviceIdentity(const eCommunication& comm)
{
    if (comm.isConnected()) {
        const eDeviceRecord* record = comm.currentDeviceRecord();
        // A missing record gives a default serial number, which has to count as invalid: the valid
        // branch uses the record without testing it again.
        const eSerialNumber serial = record ? record->getSerialNumber() : eSerialNumber();
        if (serial.valid) {
            theDeviceManager.checkDevice(record->getSerialText());
        } else {
            theDeviceManager.clearCurrent();
            showMessageBox("Serial Number of this device is invalid.\nPlease contact ZENTRAVOL technical support.",
                           wxOK | wxCENTRE | wxICON_WARNING);
        }
    } else {
        theDeviceManager.clearCurrent();
    }
    // This runs after the refusals too, so the folder then follows whatever name the manager gives
    // with no current device.
    const wxString folder = eFolders::join(eFolders::join(eFolders::documentsFolder(), "KestrelDesk"),
                                           safeDeviceFolderName(theDeviceManager.getCurrentDeviceName()));
    if (!wxDirExists(folder))
        wxMkdir(folder, 0777);
    return folder;
}

bool switchToDevice(eCommunication& comm, int index, int timeoutMs, const std::function<void()>& updateTitle)
{
    // The lock covers the selection alone and is released before the identity check, which may
    // open a message box.
    comm.lock();
    const bool selected = comm.selectDevice(index, timeoutMs);
    comm.unlock();
    if (!selected)
        return false;
    comm.setPaused(true);
    checkDeviceIdentity(comm);
    comm.setPaused(false);
    if (updateTitle)
        updateTitle();
    if (const eDeviceRecord* record = comm.currentDeviceRecord()) {
        // Reached only after a successful selection, so a failed one keeps the device remembered
        // before. The flush writes the entry out at once.
        theConfiguration.regConfig().Write("lastUsedDevice", record->getSerialText());
        theConfiguration.regConfig().Flush();
    }
    return true;
}
