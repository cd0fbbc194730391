/*
 * Takes a freshly opened link through a row of tests and ends connected, waiting for another try,
 * or with the process closed. install() hangs afterConnect into the communication object; from
 * there key, boot mode, firmware version, layout and reported flash state are tested in that order
 * before any configuration moves in either direction. The model and the frame are reached through
 * the host interface, and questions go through thePrompt(). The timer passed in is stopped at the
 * start and restarted with a period that depends on the outcome, so a failed run is followed by
 * another.
 */
#include "full/deviceservices/connect_checks.h"

#include "core/comm_thread.h"
#include "core/communication.h"
#include "core/device_access.h"
#include "core/transport.h"
#include "foundation/process_exit.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "platform/clock.h"
#include "ui/dialogs/dialog_with_choices.h"

#include <wx/dialog.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>

#include <algorithm>
#include <exception>

namespace {

// The labels change what the buttons say, not what comes back: "Upgrade" is still wxOK and "Reset"
// still wxYES, and the callers compare with those.
int ask(const wxString& name, const wxString& message, long style, const wxArrayString& labels, wxWindow* parent)
{
    return thePrompt().labelledMessage(name, message, productTitle, style, labels, 0, parent);
}

// The texts are taken as UTF-8, which is why afterConnect hands over a device name as utf8_str().
wxArrayString labels(std::initializer_list<const char*> texts)
{
    wxArrayString out;
    for (const char* t : texts)
        out.Add(wxString::FromUTF8(t));
    return out;
}

// State 5 has no text here because afterConnect ends the process before this question. A code
// without a case, 7 for example, reads "unknown error 7".
wxString restoreQuestion(uint8_t state, const wxString& device)
{
    switch (state) {
    case 1: return wxString::Format("\nContents of %s is in factory state. Do you want to restore?", device);
    case 2: return wxString::Format("\nContents of %s FLASH memory is corrupted.\nDo you want to restore?", device);
    case 3:
        return wxString::Format(
            "\n%s FLASH memory contains data from different PROJECT_VERSION of firmware.\nDo you want to restore?",
            device);
    case 4:
        return wxString::Format(
            "\n%s FLASH memory contains data from different PROJECT_DEFINITION of firmware.\nDo you want to restore?",
            device);
    case 6: return wxString::Format("\nBroken project in %s memory. Try to RESET device.\nDo you want to restore?", device);
    default: return wxString::Format("\n%s has unknown error %i.\nDo you want to restore?", device, int(state));
    }
}

// The window a question of the checks belongs to: a modal dialog that is up (the welcome
// dialog, say), else the frame, so that the question never opens behind it.
wxWindow* questionParent(wxWindow* frame)
{
    // The cast passes over the main frame and other windows that are not dialogs; a modal dialog
    // that is hidden does not count either.
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(w); dialog && dialog->IsModal() && dialog->IsShown())
            return dialog;
    return frame;
}

} // namespace

void eConnectChecks::install()
{
    // The lambda holds a bare this, so uninstall() has to run before this object is destroyed.
    comm.connectChecks = [this](eCommTimer* timer, bool compare) { return afterConnect(timer, compare); };
}

void eConnectChecks::uninstall() { comm.connectChecks = nullptr; }

void eConnectChecks::restart(eCommTimer* timer, int periodMs)
{
    // A null timer is accepted; the checks then run once and schedule nothing.
    if (timer)
        timer->Start(periodMs, wxTIMER_CONTINUOUS);
}

// Ends a failed run except for the refresh, which is still off here: the caller has to return
// through end(false) to switch it on again.
void eConnectChecks::failure(eCommTimer* timer)
{
    restart(timer, failedPeriodMs);
    comm.updateConnectionStatus(false);
    host.postRefresh();
}

wxString eConnectChecks::findLatestQuickSave()
{
    const wxString folder = host.quickSaveFolder();
    if (folder.empty() || !wxDir::Exists(folder))
        return wxString();
    wxArrayString files;
    // wxDIR_FILES alone keeps the search out of subfolders, so the paths found differ in the file
    // name only.
    wxDir::GetAllFiles(folder, &files, "*.kvq", wxDIR_FILES);
    if (files.empty())
        return wxString();
    // The descending order is that of the path text, not of file times: 2024-05-02.kvq comes
    // before 2024-05-01.kvq. The first entry is the newest as long as the names sort by time.
    files.Sort(true);
    return files[0];
}

// Flag 0x40 tells that the device wants a key; without it the check passes at once. A refused key
// leaves the program offline with the adapter closed, and afterConnect then ends the run.
bool eConnectChecks::checkKeyProtection()
{
    if (!(comm.flags & 0x40)) {
        tracePrintf("No key protection\n");
        host.setPaneIcon(14, "");
        return true;
    }
    // The lock covers the handshake alone and is released before the message box, so it is not
    // held while the user reads.
    comm.lock();
    const bool ok = sendKeyHandshake(comm, transport);
    comm.unlock();
    if (ok) {
        tracePrintf("Key match\n");
    } else {
        ask("keyRefused",
            wxString::Format("The %s device is protected by an encryption key.\nPlease use the Kestrel Desk to "
                             "perform basic operations.",
                             host.deviceName()),
            wxOK | wxICON_EXCLAMATION, labels({"Work offline"}), host.frame());
        // Clearing the connected state first, then the connectors under the lock.
        comm.setConnected(false);
        // All three connectors are closed because this code does not ask which of them carried the
        // connection.
        comm.lock();
        comm.peakConnector().uninitialize();
        comm.koralinkConnector().uninitialize();
        comm.kvaserConnector().uninitialize();
        comm.setAdapterOpen(false);
        comm.unlock();
        comm.goOffline();
        tracePrintf("Wrong key\n");
    }
    host.setPaneIcon(14, "lock");
    return ok;
}

// True on a match, on a device without flag 0x20, or after a completed factory reset. A wrong
// password returns false, and the next timed run asks again; cancelling the entry leads to the
// offer of a reset.
bool eConnectChecks::checkPassword()
{
    // Cleared before the flag is looked at, so that a key left from an earlier connection is not
    // carried over to this device.
    comm.clearStreamKey();
    if (!(comm.flags & 0x20)) {
        tracePrintf("No password protection\n");
        comm.clearStreamKey();
        return true;
    }
    wxString copyright, contact;
    readCopyrightAndContact(comm, transport, copyright, contact);
    wxString entered;
    const wxString message = wxString::Format(
        "Connected device has password protection!\n\n     Copyright: %s\n Contact info: %s\n\n Please enter the password:",
        copyright, contact);
    wxWindow* parent = questionParent(host.frame());
    if (thePrompt().textEntry(message, "Password protection", entered, wxOK | wxCANCEL | wxCENTRE | wxTE_PASSWORD,
                              parent)) {
        const bool match = checkPasswordWithDevice(comm, transport, entered);
        entered.Clear();
        if (match) {
            tracePrintf("Password match\n");
            return true;
        }
        tracePrintf("Wrong password\n");
        clockSleepMs(100);
        // Said, so that the question coming back is not taken for a lost entry.
        thePrompt().messageBox(wxString::Format("Wrong password for %s.\nThe password is asked again.", host.deviceName()),
                               productTitle, wxOK | wxICON_ERROR, parent);
        return false;
    }
    const wxString device = host.deviceName();
    // Declining here ends the process, while declining the second question returns false and so
    // leads back to the password on the next run.
    if (ask("factoryReset", wxString::Format("Do you want to reset your %s device to factory defaults?", device),
            wxYES_NO | wxICON_QUESTION, labels({"Reset", "Quit"}), host.frame()) != wxYES)
        exitProcess(-1);
    if (ask("factoryResetSure", "All your data WILL BE LOST!\nAre you sure?", wxOK | wxCANCEL | wxICON_QUESTION,
            labels({"RESET"}), host.frame()) != wxOK)
        return false;
    // The working data has to be replaced before the send, since the send takes what is there.
    host.takeReferenceImage();
    const bool sent = host.sendAllDataToDevice();
    clockSleepMs(200);
    // The send result is tested first, so an image that arrived in part is not made permanent.
    const bool permanent = sent && host.makeMapsPermanent();
    clockSleepMs(1000);
    comm.updateConnectionStatus(comm.isConnected());
    // A reset that did not reach the device is not a success.
    return sent && permanent;
}

// The loop comes round only when the chosen copy cannot be opened. The folder is searched afresh
// each time, so the offer follows what is there now. A send that fails is not repeated here; its
// false goes back to afterConnect.
bool eConnectChecks::restore(uint8_t state)
{
    const wxString device = host.deviceName();
    for (;;) {
        const wxString latest = findLatestQuickSave();
        const bool haveCopy = !latest.empty();
        eDialogWithChoices dialog(
            host.frame(), wxID_ANY, productTitle, restoreQuestion(state, device),
            wxString::Format("Restore to last known good configuration (%s)",
                             haveCopy ? wxFileName(latest).GetFullName() : wxString("n/a")),
            "Restore to default", wxString(), "Quit", haveCopy, haveCopy, wxDefaultPosition, wxSize(500, 200),
            wxDEFAULT_DIALOG_STYLE);
        // The design size cuts the longer questions off: grow to what the content needs.
        wxSize size = dialog.GetSize();
        size.IncTo(dialog.GetBestSize());
        dialog.SetSize(size);
        dialog.Layout();
        dialog.Centre();
        if (thePrompt().showModal(dialog, "restoreChoice") != wxID_OK)
            exitProcess(0);
        // Without a copy the path is empty, so the first choice counts only together with
        // haveCopy; otherwise the default is restored.
        if (haveCopy && dialog.firstChoice->GetValue()) {
            if (!host.openProject(latest)) {
                thePrompt().messageBox(wxString::Format("Failed to open file '%s'.", latest), productTitle,
                                       wxOK | wxICON_WARNING, nullptr);
                continue;
            }
            host.rebuildAllPanes();
            return host.sendAllDataToDevice();
        }
        return host.restoreToDefault();
    }
}

// With compare set, the user is asked whose data wins when device and program differ; without it
// the device's data is taken. True means that streaming was enabled and the fast timer period set.
bool eConnectChecks::afterConnect(eCommTimer* timer, bool compare)
{
    // Every return switches the refresh on again; so does an exit that unwinds through here
    // (a "Quit" where the process end is caught), lest the panes stay frozen.
    struct eRefreshOnUnwind {
        eIConnectHost& host;
        // The count at entry is compared with the count at destruction, so the guard acts only on
        // an exception raised inside this run, even if the run itself was started during another
        // unwinding.
        const int exceptions = std::uncaught_exceptions();
        ~eRefreshOnUnwind()
        {
            if (std::uncaught_exceptions() > exceptions)
                host.setRefreshEnabled(true);
        }
    } refreshOnUnwind{host};
    host.setRefreshEnabled(false);
    if (timer)
        timer->Stop();
    host.clearCurrentDevice();
    comm.setDevicesFound(false);
    // The state is set before the tests because they already talk to the device; a refused key or
    // failure() takes it back.
    comm.setConnected(true);
    host.setPane(0, "CONNECTED");
    host.updateTitle();
    const auto end = [&](bool result) {
        host.updateDeviceButtons();
        host.setRefreshEnabled(true);
        return result;
    };
    const auto succeed = [&] {
        // Forgetting the last message here lets the same unanswered request be reported again
        // after a good connection.
        lastUnanswered.clear();
        host.success();
        if (comm.commThread()) {
            // The stamp is reset before streaming is enabled, so the thread does not start with
            // one from an earlier connection.
            comm.commThread()->previousStamp = 255;
            comm.commThread()->streamingEnabled = true;
        }
        restart(timer, connectedPeriodMs);
        host.postRefresh();
        return end(true);
    };

    if (!checkKeyProtection()) {
        restart(timer, failedPeriodMs);
        comm.updateConnectionStatus(false);
        return end(false);
    }
    // These copies keep the tests below on the values as they stood before the identity check.
    const int16_t version = comm.firmwareVersion;
    const int16_t major = comm.firmwareMajor;
    const uint8_t flags = comm.flags;
    comm.setPaused(true);
    host.checkDeviceIdentity();
    comm.setPaused(false);
    host.updateTitle();
    const wxString device = host.deviceName();

    // Tested ahead of version and layout, so a device in bootloader mode is offered the upgrade
    // whatever version it reports. Unsaved changes are offered first, as both answers lead away
    // from the project.
    if (flags & 0x01) {
        host.offerSaveChanges();
        if (ask("bootloader",
                wxString::Format("%s is running in Bootloader mode.\nPlease upgrade Firmware of your %s.", device, device),
                wxOK | wxCANCEL, labels({"Upgrade", "Quit"}), host.frame()) != wxOK)
            exitProcess(0);
        host.startFirmwareUpgrade();
        restart(timer, failedPeriodMs);
        return end(false);
    }
    // Version 0 is treated as an invalid reply: no message, and the next try comes after 500 ms
    // instead of 191.
    if (version == 0) {
        comm.updateConnectionStatus(false);
        restart(timer, invalidReplyPeriodMs);
        return end(false);
    }
    // A negative major is passed over, because the cast would turn -1 into 65535 and ask for
    // definitions of that version.
    if (major >= 0 && uint16_t(major) != host.openConfigurationVersion()) {
        host.offerSaveChanges();
        if (host.setConfigurationVersion(uint16_t(major)))
            host.loadDesktops();
    }
    host.setPane(14, comm.getVersionText());
    host.setPane(15, comm.getVariantText());
    // Compared after the definitions were switched to the device's version, so that a mere version
    // difference is not reported as a layout mismatch.
    if (host.layoutCrc() != comm.firmwareCrc) {
        if (ask("layoutMismatch",
                wxString::Format("%s is running Firmware v%i, but data layout is inconsistent with Desk.\nPlease "
                                 "upgrade Firmware of your %s.",
                                 device, int(major), device),
                wxOK | wxCANCEL, labels({"Upgrade", "Quit"}), host.frame()) != wxOK)
            exitProcess(0);
        host.startFirmwareUpgrade();
        failure(timer);
        return end(false);
    }
    uint8_t state = comm.deviceState;
    if (state == 5) {
        ask("flashCorrupted", wxString::Format("%s FLASH memory is corrupted.", device), wxOK | wxICON_ERROR,
            labels({"Quit"}), host.frame());
        exitProcess(0);
    }
    // Only state 0 leads to reading the device; the remaining states go straight to the restore
    // question.
    if (state == 0) {
        if (!checkPassword()) {
            failure(timer);
            return end(false);
        }
        if (!host.readAllDataToTransfer()) {
            tracePrintf("readAllDataToTransfer FAILED\n");
            // Said once while the same request keeps going unanswered; the retries go on, so
            // the device connects as soon as it answers again.
            const std::string unanswered = transport.unanswered();
            // The part from " within" on is cut before comparing, so a text that differs only in
            // its waiting time counts as the same request. Without that word rfind gives npos and
            // the whole text is compared.
            if (!unanswered.empty() && unanswered.substr(0, unanswered.rfind(" within")) != lastUnanswered) {
                lastUnanswered = unanswered.substr(0, unanswered.rfind(" within"));
                thePrompt().messageBox(wxString::FromUTF8(unanswered) + "\n\nThe program keeps trying to connect.",
                                       productTitle, wxOK | wxICON_WARNING, host.frame());
            }
            failure(timer);
            return end(false);
        }
        // A working image equal to the reference holds no work of the user, so the device wins
        // without a question and the second comparison is not made.
        if (compare && !host.workingEqualsReference() && host.deviceDiffersFromWorking()) {
            const int answer =
                ask("deviceDiffers", wxString::Format("%s device data differs from Desk data.", device),
                    wxYES_NO | wxICON_WARNING,
                    labels({"Use Desk data", wxString::Format("Get data from %s", device).utf8_str().data()}),
                    host.frame());
            if (answer == wxYES) {
                // Fetched before the send but shown after it and after the panes are rebuilt, so
                // the message does not hold up the transfer.
                const wxString report = host.takeConversionReport();
                const bool sent = host.sendAllDataToDevice();
                host.rebuildAllPanes();
                if (!report.empty())
                    thePrompt().messageBox(report, productTitle, wxOK | wxICON_WARNING, host.frame());
                // A send that failed is not a connection.
                if (!sent) {
                    failure(timer);
                    return end(false);
                }
                return succeed();
            }
        }
        // The undo steps belong to the image being replaced and are dropped whether or not the
        // unpack succeeds. Data that does not unpack goes on to the restore question below.
        const bool unpacked = host.takeDeviceData();
        if (unpacked)
            host.rebuildAllPanes();
        host.clearUndo();
        if (unpacked)
            return succeed();
    }
    if (!restore(state)) {
        failure(timer);
        return end(false);
    }
    return succeed();
}
