// The main frame's command table: every command id to its handler, in the table's order.
// The project and device commands bind themselves (project_commands.cpp,
// device_commands.cpp).
#include "full/mdi/jqt_frame.h"

#include "full/dashboardpanes/page_editor_pane.h"
#include "model/candatabase/canx_export.h"
#include "ui/candatabase/canx_export_commands.h"
#include "model/candatabase/dbc_to_canx.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/texture_ids.h"
#include "foundation/prompt.h"
#include "foundation/ui_utilities.h"
#include "ui/dashboard/texture_selector_dialog.h"
#include "model/projectitems/pinout_report.h"
#include "full/projecttree/project_tree_window.h"
#include "full/tests/built_in_tests.h"

#include "full/mdi/device_tool_bar.h"
#include "full/mdi/general_options.h"
#include "full/mdi/main_tree_view.h"
#include "full/childrenmanager/children_manager.h"
#include "full/mdi/container_window.h"
#include "full/mdi/keys_wizard.h"
#include "core/comm_thread.h"
#include "core/communication.h"
#include "foundation/configuration.h"
#include "foundation/chm_help.h"

#include <wx/filedlg.h>

// Routes the frame's menu commands and window events to their handlers, and implements the ones
// that open tools, dialogs and fixed panes or reconnect the device. Most handlers here are thin:
// they collect a path, a selection or a page and pass it to a function elsewhere. Several ids
// share one handler, which tells them apart by the event's id, as with the desktop range and the
// fixed panes. An id bound to onNothing is still taken by this table. Two further methods pass
// device entries on to the device tool bar.
wxBEGIN_EVENT_TABLE(JqtFrame, eContainerWindow)
    EVT_MENU(wxID_ABOUT, JqtFrame::onAbout)
    EVT_MENU(cmdContributors, JqtFrame::onContributors)
    EVT_MENU(cmdHelp, JqtFrame::onHelp)
    EVT_MENU(cmdFullScreen, JqtFrame::onFullScreen)
    EVT_MENU(wxID_EXIT, JqtFrame::onExit)
    EVT_MENU(wxID_CLOSE_ALL, JqtFrame::onNothing)
    EVT_MENU(cmdUndoList, JqtFrame::onOpenFixedPane)
    EVT_MENU(cmdAddPane, JqtFrame::onAddPane)
    EVT_MENU(cmdReplacePane, JqtFrame::onReplacePane)
    EVT_MENU(cmdToggleLog, JqtFrame::onToggleLog)
    EVT_MENU(cmdUpgradeFirmware, JqtFrame::onUpgradeFirmware)
    EVT_MENU(cmdBuildPackage, JqtFrame::onBuildPackage)
    EVT_MENU(cmdRestoreDesktops, JqtFrame::onRestoreDesktops)
    EVT_MENU(cmdStoreDesktops, JqtFrame::onStoreDesktops)
    EVT_CLOSE(JqtFrame::onClose)
    EVT_INIT_DIALOG(JqtFrame::onInitDialog)
    EVT_CHAR(JqtFrame::onPassOnKey)
    EVT_MENU_RANGE(cmdDesktop1, cmdDesktop7, JqtFrame::onSelectDesktop)
    EVT_MENU(cmdNextDesktop, JqtFrame::onNextDesktop)
    EVT_MENU(cmdPreviousDesktop, JqtFrame::onPreviousDesktop)
    EVT_MENU(cmdNextWindow, JqtFrame::onNextWindow)
    EVT_MENU(cmdPreviousWindow, JqtFrame::onPreviousWindow)
    EVT_MENU(cmdOpenDesktopsTemplate, JqtFrame::onOpenDesktopsTemplate)
    EVT_MENU(cmdSaveDesktopsTemplate, JqtFrame::onSaveDesktopsTemplate)
    EVT_MENU(cmdCustomizeKeys, JqtFrame::onCustomizeKeys)
    EVT_MENU(cmdLoggedChannels, JqtFrame::onOpenFixedPane)
    EVT_MENU(cmdProjectTree, JqtFrame::onOpenFixedPane)
    EVT_MENU(cmdOutputMonitor, JqtFrame::onOpenFixedPane)
    EVT_MENU(cmdAnalogMonitor, JqtFrame::onOpenFixedPane)
    EVT_MENU(cmdVariablesInspector, JqtFrame::onOpenFixedPane)
    EVT_MENU(cmdEditor, JqtFrame::onOpenPageEditor)
    EVT_MENU(cmdUnitTests, JqtFrame::onUnitTests)
    EVT_MENU(cmdNothing8316, JqtFrame::onNothing)
    EVT_MENU(cmdReconnect, JqtFrame::onReconnect)
    EVT_MENU(cmdOptions, JqtFrame::onOptions)
    EVT_MENU(cmdReceiveLogFile, JqtFrame::onReceiveLogFile)
    EVT_MENU(cmdPinout, JqtFrame::onPinout)
    EVT_MENU(cmdRefresh, JqtFrame::onRefresh)
    EVT_MENU(cmdTextureManager, JqtFrame::onTextureManager)
    EVT_MENU(cmdDbcToCanx, JqtFrame::onDbcToCanx)
    EVT_MENU(cmdExportCanx, JqtFrame::onExportCanx)
    EVT_CHILD_FOCUS(JqtFrame::onPassOnFocus)
wxEND_EVENT_TABLE()

// Only the display family's menus carry the command.
void JqtFrame::onTextureManager(wxCommandEvent&)
{
    // Prompts are switched off only while the selector runs. The earlier value is put back rather
    // than plain true, so a caller that had already disabled them finds them still disabled.
    const bool prompts = promptsEnabledFlag();
    setPromptsEnabledFlag(false);
    runTextureSelector(noTextureId, false, this);
    setPromptsEnabledFlag(prompts);
}

// "Editor": the page editor on the page it holds, else on the first page.
void JqtFrame::onOpenPageEditor(wxCommandEvent&)
{
    // A negative page index, as from an editor that holds no page, is raised to 0. Without an open
    // editor the first page is used too.
    const int32_t page = g_dashboardPageDialog ? std::max(g_dashboardPageDialog->model().pageIndex, 0) : 0;
    openPageEditor(page, false);
}
// No menu item or key reaches this: the built-in tests start from "-dev -unittests".
void JqtFrame::onUnitTests(wxCommandEvent&) { registerTestSuites(); }

void JqtFrame::onPinout(wxCommandEvent&) { openPinoutReport(); }

void JqtFrame::onDbcToCanx(wxCommandEvent&)
{
    // Cancelling yields an empty path, and then nothing is converted. The conversion is given the
    // definition version of the configuration now loaded.
    const wxString path = thePrompt().fileDialog("Open DBC to convert", wxString(), wxString(),
                                                 "DBC file (*.dbc)|*.dbc", wxFD_OPEN | wxFD_FILE_MUST_EXIST, this);
    if (!path.empty())
        convertDbcToCanx(path, g_memoryMap.definitionVersion);
}

// Works on the selection in the project tree at the moment of the command.
void JqtFrame::onExportCanx(wxCommandEvent&) { exportSelectedMessageObjects(this, getProjectTreeSelection()); }

void JqtFrame::onHelp(wxCommandEvent&) { showHelpTopic("Help"); }

void JqtFrame::onOptions(wxCommandEvent&)
{
    // The dialog is modal, so any new options are already stored when the layout is computed
    // again. This also happens after Cancel, where it merely repeats the old layout.
    showGeneralOptions(this, theConfiguration);
    layoutChildren();
    Refresh();
}

void JqtFrame::onCustomizeKeys(wxCommandEvent&) { showKeysWizard(this); }

// Shows the disconnected state, opens the adapter again and, when no device came back with it,
// tries once to enumerate and connect (else the timer retries every 500 ms).
void JqtFrame::onReconnect(wxCommandEvent&)
{
    // The lock covers only the status change. It is released before the adapter is opened, so
    // connectAdapter runs without this handler holding it.
    theCommunication.lock();
    theCommunication.updateConnectionStatus(false);
    theCommunication.unlock();
    theCommunication.connectAdapter();
    // Opening the adapter may already have brought a device back, and then no second attempt is
    // made. The timer can be null, in which case there is nothing to try with.
    if (!theCommunication.isConnected())
        if (eCommTimer* timer = theCommunication.commTimer())
            timer->tryConnect();
}

// The slot is passed on unchecked; the frame's entries are slots 0 to 4.
void JqtFrame::setToolbarDevice(int slot) { deviceToolBar->selectTool(slot); }

void JqtFrame::setToolbarDeviceEntry(int slot, const wxString& label, bool enabled)
{
    deviceToolBar->setTool(slot, label, enabled);
}

// The fixed pane openers: the pane of that kind in the current desktop, else a new one.
void JqtFrame::onOpenFixedPane(wxCommandEvent& event)
{
    // The kind is the name under which the pane is found or created, so it must match the names
    // the tree view knows. It need not resemble the command: cmdVariablesInspector opens
    // "ChannelsInspector".
    const char* kind = nullptr;
    switch (event.GetId()) {
        case cmdUndoList: kind = "UndoList"; break;
        case cmdLoggedChannels: kind = "LoggedChannels"; break;
        case cmdProjectTree: kind = "ProjectTree"; break;
        case cmdOutputMonitor: kind = "OutputMonitor"; break;
        case cmdAnalogMonitor: kind = "AnalogMonitor"; break;
        case cmdVariablesInspector: kind = "ChannelsInspector"; break;
        // An id that is added to the event table but not to this switch ends here and opens
        // nothing.
        default: return;
    }
    // These kinds need no further path, hence the empty string.
    if (getContainer())
        eMainTreeView::openPane(*getContainer(), theChildrenManager, kind, wxString());
}
