#include "full/mdi/project_commands.h"

#include "full/childrenmanager/children_manager.h"
#include "full/deviceservices/configuration_transfer.h"
#include "model/memorymap/configuration_writes.h"
#include "full/deviceservices/firmware_advice.h"
#include "full/deviceservices/frame_connect_host.h"
#include "full/deviceservices/project_version_check.h"
#include "full/mdi/jqt_frame.h"
#include "full/mdi/main_tree_view.h"
#include "model/memorymap/memory_map.h"
#include "model/projectfiles/project_xml_document.h"
#include "model/projectitems/undo_history.h"
#include "full/mdi/status_bar.h"
#include "core/communication.h"
#include "core/transport.h"
#include "foundation/configuration.h"
#include "foundation/dialog_folder.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "foundation/ui_utilities.h"
#include "platform/clock.h"
#include "platform/folders.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

std::function<wxDateTime()> frameLocalTime = [] { return wxDateTime::UNow(); };

namespace {

const char* const extension = ".kvq";
constexpr int skipProjectSaveDialogOption = 11;

void clearUndo(JqtFrame& frame) { frame.getConnectChecks()->host().clearUndo(); }

void clearUndo()
{
    if (JqtFrame* frame = mainFrame())
        clearUndo(*frame);
}

void rebuildCatalogue(JqtFrame& frame)
{
    if (eMainTreeView* tree = frame.getTreeView())
        tree->rebuild();
}

int elapsedMs(uint64_t startedNs) { return int((clockNowNs() - startedNs + 999999) / 1000000); }

// The sends after an open or a restore: a device left with other data than the program shows
// must not pass unnoticed.
void reportFailedSend(bool sent)
{
    if (!sent && theCommunication.isConnected())
        showMessageBox("Sending the configuration to the device failed.", wxOK | wxICON_ERROR);
}

} // namespace

wxString projectWildcard()
{
    if (isCustomSolutionBuild() && supervisorMode)
        return "Project files (*.zdx-plumex;*.zdx)|*.zdx-plumex;*.zdx";
    return wxString("Project files (*") + extension + ")|*" + extension;
}

wxString quickSaveFileName(const wxString& folder, const wxDateTime& when)
{
    const wxDateTime::Tm t = when.GetTm();
    return eFolders::join(folder, wxString::Format("%d%02d%02d_%02d%02d_%02d", t.year, int(t.mon) + 1, int(t.mday),
                                                   int(t.hour), int(t.min), int(t.sec)) +
                                      extension);
}

bool openProjectDialog(JqtFrame& frame)
{
    // From the per-user folder (or the last one chosen): the program's folder is not the user's.
    const wxString path = thePrompt().fileDialog("Open Project", eDialogFolder::current(), wxString(),
                                                 projectWildcard(), wxFD_OPEN | wxFD_FILE_MUST_EXIST, &frame);
    if (path.empty())
        return false;
    eDialogFolder::follow(path);
    eProjectXmlDocument document;
    if (!g_memoryMap.loadProjectFile(document, path))
        return false;
    if (!checkProjectFirmwareConfiguration(theCommunication, document, &frame))
        return false;

    eStatusBar* bar = frame.getStatusBar();
    eStatusPane saved;
    if (bar) {
        saved = bar->pane(0);
        bar->setPane(0, "LOAD", *wxBLACK, *wxWHITE);
        bar->Refresh();
        bar->Update();
    }
    theChildrenManager.resetAllPanes();
    const bool applied = g_memoryMap.applyProjectDocument(document, false);
    wxString report;
    if (applied) {
        // Offline the report waits for the device that the project will be written to.
        if (theCommunication.isConnected())
            report = g_memoryMap.takeConversionReport();
        reportFailedSend(sendAllDataToJQT());
        clearUndo(frame);
        rebuildCatalogue(frame);
        theChildrenManager.rebuildAllPanes();
        theChildrenManager.updateAllPanes(true);
    }
    if (bar) {
        bar->setPane(0, saved.value, saved.textColour, saved.background);
        bar->Refresh();
    }
    if (!report.empty())
        showMessageBox(report, wxOK | wxICON_EXCLAMATION);
    return applied;
}

bool saveProjectDialog(wxWindow* parent, const wxString& folder, const wxString& fileName, bool sendName)
{
    const wxString chosen = thePrompt().fileDialog("Save Project", folder, fileName, projectWildcard(),
                                                   wxFD_SAVE | wxFD_OVERWRITE_PROMPT, parent);
    if (chosen.empty())
        return false;
    // The dialog asked about replacing the name as typed; the name with the extension added may
    // be another file that is there already.
    const wxString path = eDialogFolder::withWildcardExtension(chosen, projectWildcard());
    if (path != chosen && wxFileName::FileExists(path) &&
        showMessageBox(wxString::Format("The file '%s' already exists.\nDo you want to replace it?", path),
                       wxYES_NO | wxICON_EXCLAMATION) != wxYES)
        return false;
    eDialogFolder::follow(path);
    // Edits still open in panes belong in the file.
    theChildrenManager.commitAllPanes();
    if (!g_memoryMap.saveProjectFile(path, false))
        return false;
    clearUndo();
    g_memoryMap.setProjectName(wxFileName(path).GetName());
    if (sendName)
        g_memoryMap.sendProjectName(theTransport, theCommunication);
    return true;
}

bool saveProjectAs(wxWindow* parent, bool sendName) { return saveProjectDialog(parent, eDialogFolder::current(), wxString(), sendName); }

bool saveProject(JqtFrame& frame)
{
    const wxString path = g_memoryMap.projectPath;
    if (!path.empty() && theConfiguration.getOption(skipProjectSaveDialogOption) != 0) {
        theChildrenManager.commitAllPanes();
        if (!g_memoryMap.saveProjectFile(path, false))
            return false;
        clearUndo(frame);
        return true;
    }
    return saveProjectDialog(&frame, eDialogFolder::current(), path, true);
}

void confirmSaveOnFirmwareChange(wxWindow* parent)
{
    if (g_memoryMap.compareWithReference())
        return;
    const wxString question = "The device with different firmware detected.\nDo you want to \"Save as\" your changes?";
    while (thePrompt().messageBox(question, productTitle, wxYES_NO | wxICON_EXCLAMATION | wxCENTRE, parent) != wxNO)
        if (saveProjectDialog(parent, eDialogFolder::current(), wxString(), false))
            return;
}

bool makePermanent(JqtFrame& frame)
{
    const bool connected = theCommunication.isConnected();
    // The command frame leaves even with no device to take it: only a connected device counts.
    const bool permanent = makeMapsPermanent(theCommunication) && connected;
    if (permanent)
        wxLogStatus("Tables made permanent!");
    else if (connected)
        wxLogStatus("Making tables permanent failed!");
    frame.storeDesktops();
    const wxString folder = frame.getConnectChecks()->host().quickSaveFolder();
    bool saved = false;
    if (!eFolders::ensureFolder(folder))
        showMessageBox(wxString::Format("Failed to create folder '%s'.", folder), wxOK | wxICON_ERROR);
    else
        saved = g_memoryMap.saveProjectFile(quickSaveFileName(folder, frameLocalTime()), true);
    clockSleepMs(500);
    theCommunication.updateConnectionStatus(theCommunication.isConnected());
    return permanent && saved;
}

void restoreToDefaults(JqtFrame& frame)
{
    const wxString question = "You are about restoring all parameters to default values. Are you sure?";
    if (thePrompt().messageBox(question, "Zentravol Kestrel Desk", wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION,
                               nullptr) != wxYES)
        return;
    g_memoryMap.clearProjectPath();
    clearUndo(frame);
    g_memoryMap.takeReferenceImage(false);
    reportFailedSend(sendAllDataToJQT());
    theChildrenManager.rebuildAllPanes();
    theChildrenManager.updateAllPanes(false);
    rebuildCatalogue(frame);
}

bool sendAllDataToJQT() { return sendAllDataToJQT(g_memoryMap, theCommunication, theTransport); }

void readDataFromJQT(JqtFrame& frame)
{
    if (!theCommunication.isConnected())
        return;
    const uint64_t started = clockNowNs();
    if (readAllDataToTransfer(g_memoryMap, theCommunication, theTransport, frame.family())) {
        g_memoryMap.restoreDeviceImage();
        if (!g_memoryMap.unpackImage())
            g_memoryMap.takeReferenceImage(true);
    }
    tracePrintf("readDataFromJQT took %i ms\n", elapsedMs(started));
    rebuildCatalogue(frame);
    theChildrenManager.rebuildAllPanes();
    theChildrenManager.updateAllPanes(false);
}

bool restoreReferenceAndSend(JqtFrame&)
{
    g_memoryMap.takeReferenceImage(false);
    const bool sent = sendAllDataToJQT();
    theChildrenManager.rebuildAllPanes();
    theChildrenManager.updateAllPanes(false);
    return sent;
}

void bindProjectCommands(JqtFrame& frame)
{
    JqtFrame* f = &frame;
    // The title names the project file, whoever changes the path.
    installTitleRefresh([f] { f->updateTitle(); });
    frame.Bind(wxEVT_MENU, [f](wxCommandEvent&) { openProjectDialog(*f); }, wxID_OPEN);
    frame.Bind(wxEVT_MENU, [f](wxCommandEvent&) { saveProject(*f); }, wxID_SAVE);
    frame.Bind(wxEVT_MENU, [f](wxCommandEvent&) { saveProjectAs(f, true); }, wxID_SAVEAS);
    frame.Bind(wxEVT_MENU, [f](wxCommandEvent&) { makePermanent(*f); }, cmdMakePermanent);
    frame.Bind(wxEVT_MENU, [f](wxCommandEvent&) { restoreToDefaults(*f); }, cmdRestoreDefaults);
    frame.Bind(wxEVT_MENU, [](wxCommandEvent&) { sendAllDataToJQT(); }, cmdSendAllData);
    frame.Bind(wxEVT_MENU, [f](wxCommandEvent&) { readDataFromJQT(*f); }, cmdReadData);
    // Queued by the checks after connecting, whatever their result.
    frame.Bind(wxEVT_MENU, [f](wxCommandEvent&) {
        eFirmwareAdvice(theCommunication, g_memoryMap, mainFrameAdviceHost(), f->family()).adviseConnectedDeviceFirmware();
    }, cmdFirmwareCheck);
    // Every pane hears of an undo or redo before it happens, even when the history is empty.
    frame.Bind(wxEVT_MENU, [](wxCommandEvent&) {
        theChildrenManager.notifyUndoRedo();
        g_undoManager.undo();
    }, wxID_UNDO);
    frame.Bind(wxEVT_MENU, [](wxCommandEvent&) {
        theChildrenManager.notifyUndoRedo();
        g_undoManager.redo();
    }, wxID_REDO);
}
