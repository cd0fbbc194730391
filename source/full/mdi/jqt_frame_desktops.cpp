// The main frame's desktops, their commands, and the configuration version with its panes.
#include "full/mdi/jqt_frame.h"

#include "full/childrenmanager/children_manager.h"
#include "full/mdi/main_tree_view.h"
#include "full/mdi/project_commands.h"
#include "ui/dialogs/welcome_dialog.h"
#include "core/communication.h"
#include "model/logview/log_channels_xml.h"
#include "full/mdi/user_folders.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/custom_adapter.h"
#include "model/projectitems/operation_tables.h"
#include "full/mdi/status_bar.h"
#include "core/communication_lifecycle.h"
#include "foundation/build_settings.h"
#include "foundation/product.h"
#include "foundation/serial_number.h"
#include "foundation/prompt.h"
#include "foundation/ui_utilities.h"
#include "platform/folders.h"
#include "full/childrenmanager/desktop_tab_strip.h"
#include "ui/tabs/tab_window.h"
#include "ui/wx/gridsplitterwindow/grid_splitter_window.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/xml/xml.h>

namespace {

// Loads, saves and switches the frame's desktops, and keeps the loaded definitions in step with
// the configuration version. Desktops are read through a chain of fallback files that ends in one
// empty desktop, and are stored to the file that chain tries first. A version change reloads the
// definitions, then what is built on them, and shows the version in the status bar. The last two
// methods show the element usage and run the connection attempt and welcome dialog at start-up.
const uint32_t paneBlack = 0x000000;
const uint32_t paneGrey = 0xD0D0D0;

// Shared by the open and save dialogs, so both offer the same file type.
wxString layoutWildcard() { return "Layout files (*.kvqlayout)|*.kvqlayout"; }

} // namespace

void JqtFrame::loadDesktops()
{
    wxLogStatus("Load desktops");
    // The device's own file comes first, then the user's default. If the chosen one cannot be
    // loaded, the program's default is tried.
    wxString path = deviceDesktopsPath();
    if (!wxFileName::Exists(path))
        path = userDefaultDesktopsPath();
    if (!theChildrenManager.loadDesktops(path))
        theChildrenManager.loadDesktops(programDefaultDesktopsPath());
    // Without any desktop every pane operation would act on none: one empty desktop, as for a
    // file that holds no desktops.
    if (splitter && splitter->layout().desktops.empty() && desktopStrip) {
        // An element without children stands in for a file that holds no desktops, so the reader
        // takes its usual path for that case. The node lives only for this call.
        wxXmlNode none(wxXML_ELEMENT_NODE, "desktops");
        readDesktopsElement(&none, splitter->layout(), *desktopStrip, nullptr);
    }
}

void JqtFrame::storeDesktops() { theChildrenManager.saveDesktops(deviceDesktopsPath()); }

void JqtFrame::onRestoreDesktops(wxCommandEvent&)
{
    // Cancel is the default button, so pressing Enter by habit does not discard unsaved desktop
    // changes.
    if (thePrompt().messageBox("Restoring desktop will revert all changes related to desktops.", productTitle,
                               wxOK | wxCANCEL | wxCANCEL_DEFAULT | wxICON_EXCLAMATION, this) == wxOK)
        loadDesktops();
}

void JqtFrame::onStoreDesktops(wxCommandEvent&) { storeDesktops(); }

void JqtFrame::onOpenDesktopsTemplate(wxCommandEvent&)
{
    const wxString path = thePrompt().fileDialog(wxGetTranslation("Open desktops layout"), userFolder(), "",
                                                 layoutWildcard(), wxFD_OPEN | wxFD_FILE_MUST_EXIST, this);
    if (!path.empty())
        theChildrenManager.loadDesktops(path);
}

void JqtFrame::onSaveDesktopsTemplate(wxCommandEvent&)
{
    const wxString path = thePrompt().fileDialog(wxGetTranslation("Save desktops layout"), userFolder(), "",
                                                 layoutWildcard(), wxFD_SAVE | wxFD_OVERWRITE_PROMPT, this);
    if (!path.empty())
        theChildrenManager.saveDesktops(path);
}

void JqtFrame::onSelectDesktop(wxCommandEvent& event)
{
    // The menu ids run in sequence, so the distance from cmdDesktop1 is the tab index. The menu
    // has seven ids whatever the number of tabs: with three tabs, cmdDesktop5 gives index 4 and is
    // ignored.
    const size_t index = size_t(event.GetId() - cmdDesktop1);
    if (index < desktopTabs->getTabs().size())
        desktopTabs->selectTabAt(unsigned(index), false);
}

void JqtFrame::onNextDesktop(wxCommandEvent&)
{
    const size_t n = desktopTabs->getTabs().size();
    // Wraps from the last tab to the first: with three tabs and index 2 selected, (2 + 1) % 3 = 0.
    // The check for zero tabs prevents a division by zero.
    if (n > 0)
        desktopTabs->selectTabAt(unsigned((desktopTabs->getSelectedIndex() + 1) % n), false);
}

void JqtFrame::onPreviousDesktop(wxCommandEvent&)
{
    const size_t n = desktopTabs->getTabs().size();
    // Adding n before subtracting 1 keeps the value from going below zero: with three tabs and
    // index 0 selected, (0 + 3 - 1) % 3 = 2.
    if (n > 0)
        desktopTabs->selectTabAt(unsigned((desktopTabs->getSelectedIndex() + n - 1) % n), false);
}

// Returns true only when the definitions were reloaded. The status text is updated in either case,
// since the minor version can change alone.
bool JqtFrame::setConfigurationVersion(uint16_t version, uint8_t minor)
{
    bool reloaded = false;
    if (version != configurationVersion) {
        // The order matters: the definitions come first, a custom solution's default project is
        // loaded over them, and the log channels and tree are rebuilt last, from the new state.
        g_memoryMap.loadFirmwareDefinitions(getDataFolders(), version);
        if (isCustomSolutionBuild())
            g_memoryMap.loadDefaultProject(getCustomSolutionDefaultPath());
        loadLogChannels();
        treeView->rebuild();
        configurationVersion = version;
        reloaded = true;
    }
    // Minor versions from 10 up are shown as "x": version 5 with minor 3 gives "5.3", with minor
    // 255 "5.x".
    const wxString text = minor >= 10 ? wxString::Format("%i.x", int(version))
                                      : wxString::Format("%i.%i", int(version), int(minor));
    setStatusPane(14, text, paneBlack, paneGrey);
    return reloaded;
}

void JqtFrame::showElementUsage()
{
    // Gives null for a kind beyond the table, an empty slot or an adapter that is not present. The
    // text then shows 0/0 for it.
    const auto kind = [](int k) -> const eCustomAdapter* {
        if (k >= g_adapterManager.adapters.getCount())
            return nullptr;
        const eCustomAdapter* a = g_adapterManager.adapters[k];
        return a && a->present ? a : nullptr;
    };
    const eCustomAdapter* functions = kind(functionKind);
    const eCustomAdapter* numbers = kind(numberKind);
    const wxString text = wxString::Format(
        "Functions: %i/%i, Numbers: %i/%i, Operations: %i/%i", functions ? int(functions->getCount()) : 0,
        functions ? int(functions->capacity) : 0, numbers ? int(numbers->getCount()) : 0,
        numbers ? int(numbers->capacity) : 0, int(g_operationTables.usedRows), int(g_operationTables.rowCapacity));
    // The refresh tick calls this: the pane is set only when its text changes.
    const eStatusBar* status = getStatusBar();
    if (!status || status->paneCount() <= 16 || status->pane(16).value != text)
        setStatusPane(16, text, paneBlack, paneGrey);
}

// The welcome dialog only in the power family's program, when start-up neither opened a
// project nor found a device.
void JqtFrame::offerWelcome(bool projectOnCommandLine)
{
    // The connection attempt comes before the checks, so it runs for all families and also when a
    // project was named. Its result decides whether the dialog is offered.
    establishConnection();
    if (!build.kvq || projectOnCommandLine || theCommunication.isConnected())
        return;
    eWelcomeDialog dialog(nullptr);
    dialog.setOpenProjectCommand([this] { return openProjectDialog(*this); });
    // OK with a new project sets the chosen type, and Cancel sets the project that is not
    // autosport. Any other outcome, such as OK without a new project choice, returns and leaves
    // project and panes as they are.
    const int answer = thePrompt().showModal(dialog, eWelcomeDialog::promptName);
    if (answer == wxID_OK && dialog.hasNewProjectChoice())
        g_memoryMap.setAutosportProject(dialog.isAutosportChoice());
    else if (answer == wxID_CANCEL)
        g_memoryMap.setAutosportProject(false);
    else
        return;
    // Reached only after the project was set above, so the panes are rebuilt to match it.
    theChildrenManager.rebuildAllPanes();
}
