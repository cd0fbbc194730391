// The "More..." menu and the commands that move a device's settings between the bus and
// project files: load, save, restore defaults, and devices mounted from a file or the web.
#include "compact/kd_file_browser_wizard.h"
#include "compact/kestrel_desk_window.h"
#include "model/compact/maker_server.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/ui_utilities.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

namespace {

// The project folder may be missing; one level is made and a failure ignored
// (the dialog then starts where it can).
wxString projectFolderMade(const wxString& deviceName)
{
    const wxString folder = kdProjectFolder(deviceName);
    wxLogNull quiet;
    if (!wxDirExists(folder))
        wxMkdir(folder);
    return folder;
}

// The file dialog of a device's projects, in its project folder.
wxString askProjectPath(const eKDDevice& device, const char* title, long style, wxWindow* parent)
{
    return thePrompt().fileDialog(title, projectFolderMade(device.typeName), wxString(),
                                  kdProjectFileType(device.typeName), style, parent);
}

// The archive read into a new offline device; null after the reader's failure was shown.
std::unique_ptr<eKDDevice> readProject(const wxString& path)
{
    auto device = std::make_unique<eKDDevice>();
    wxString error;
    if (device->loadProject(path, error))
        return device;
    showMessageBox(wxString::Format("Failed to load file %s.\n(%s)", path, error), wxOK);
    return nullptr;
}

} // namespace

eKDDevice* eKestrelDeskWindow::usableSelectedDevice()
{
    if (selectedRow < 0 || selectedRow >= int(devices.size()))
        return nullptr;
    eKDDevice* device = devices[size_t(selectedRow)].get();
    return device->state == kdStateOkay ? device : nullptr;
}

std::vector<eKDMenuEntry> eKestrelDeskWindow::moreMenuEntries() const
{
    const wxButton* comment = button(kdIdSetComment);
    return kdMoreMenuEntries(makerSiteName(), comment && comment->IsEnabled());
}

std::unique_ptr<wxMenu> eKestrelDeskWindow::buildMoreMenu() const
{
    auto menu = std::make_unique<wxMenu>();
    for (const eKDMenuEntry& entry : moreMenuEntries()) {
        if (entry.id == 0) {
            menu->AppendSeparator();
            continue;
        }
        menu->Append(entry.id, entry.text);
        menu->Enable(entry.id, entry.enabled);
    }
    return menu;
}

void eKestrelDeskWindow::onMoreButton(wxCommandEvent&)
{
    std::unique_ptr<wxMenu> menu = buildMoreMenu();
    PopupMenu(menu.get());
}

void eKestrelDeskWindow::onLoadProject(wxCommandEvent&) { loadProject(); }
void eKestrelDeskWindow::onSaveProject(wxCommandEvent&) { saveProject(); }
void eKestrelDeskWindow::onRestoreDefaults(wxCommandEvent&) { restoreDefaults(); }
void eKestrelDeskWindow::onMountDeviceFromFile(wxCommandEvent&) { mountDeviceFromFile(); }
void eKestrelDeskWindow::onMountDeviceFromWeb(wxCommandEvent&) { mountDeviceFromWeb(); }

void eKestrelDeskWindow::loadProject()
{
    eKDDevice* device = usableSelectedDevice();
    if (!device)
        return;
    const wxString path = askProjectPath(*device, "Load project file", wxFD_OPEN | wxFD_FILE_MUST_EXIST, this);
    if (path.empty())
        return;
    const std::unique_ptr<eKDDevice> loaded = readProject(path);
    if (!loaded)
        return;
    const wxString question = kdVersionQuestion(loaded->getFirmwareVersion(), device->getFirmwareVersion());
    if (!question.empty()) {
        wxArrayString labels;
        labels.Add("Load anyway");
        if (thePrompt().labelledMessage("loadAnyway", question, productTitle, wxOK | wxCANCEL | wxICON_INFORMATION,
                                        labels, 0, this) != wxOK)
            return;
    }
    device->copyValuesByName(*loaded);
    showDeviceProperties(*device);
    sendVariables(*device);
}

void eKestrelDeskWindow::saveProject()
{
    eKDDevice* device = usableSelectedDevice();
    if (!device)
        return;
    const wxString path = kdPathWithExtension(
        askProjectPath(*device, "Save project file", wxFD_SAVE | wxFD_OVERWRITE_PROMPT, this),
        kdProjectFileType(device->typeName));
    if (!path.empty())
        device->saveProject(path, this);
}

void eKestrelDeskWindow::restoreDefaults()
{
    if (thePrompt().messageBox("You are about restoring all parameters to default values. Are you sure?", productTitle,
                               wxYES_NO | wxNO_DEFAULT | wxICON_WARNING, this) != wxYES)
        return;
    if (selectedRow < 0)
        return;
    if (selectedRow < int(devices.size())) {
        eKDDevice& device = *devices[size_t(selectedRow)];
        if (device.state != kdStateOkay)
            return;
        device.parseDescriptor(descriptor);
        device.applyDefaults();
        showDeviceProperties(device);
        sendVariables(device);
        return;
    }
    const int k = selectedRow - int(devices.size());
    if (k >= int(keypadList.keypads.size()))
        return;
    clearGrid();
    eKDKeypad& keypad = keypadList.keypads[size_t(k)];
    keypad.setNodeId(0x15);
    selectKeypad(k);
    updateKeypadInOutText(keypad);
}

void eKestrelDeskWindow::mountDeviceFromFile()
{
    const wxString path = thePrompt().fileDialog("Open project file", kdProductFolder(), wxString(), kdMountFileType(),
                                                 wxFD_OPEN | wxFD_FILE_MUST_EXIST, this);
    if (!path.empty())
        mountDevice(path);
}

void eKestrelDeskWindow::mountDeviceFromWeb()
{
    auto* wizard = new eKDFileBrowserWizard(this);
    if (wizard->run() && !wizard->downloadedPath().empty())
        mountDevice(wizard->downloadedPath());
    wizard->Destroy();
}

bool eKestrelDeskWindow::mountDevice(const wxString& path)
{
    std::unique_ptr<eKDDevice> device = readProject(path);
    if (!device)
        return false;
    const int index = int(devices.size());
    devices.push_back(std::move(device));
    eKDDevice& mounted = *devices.back();
    selectedRow = index;
    clearGrid();
    // The row first: showing the device writes its identifiers into its row's Info cell.
    addDeviceRow(mounted, index);
    showDeviceProperties(mounted);

    for (int id : {kdIdSetComment, kdIdUserManual})
        if (wxButton* b = button(id))
            b->Enable();
    for (int id : {kdIdUpgrade, kdIdTools})
        if (wxButton* b = button(id))
            b->Disable();
    for (int id : {kdIdRestoreProject, kdIdLoadProject, kdIdSaveProject})
        projectTools->EnableTool(id, true);
    projectTools->Realize();

    for (long i = 0; i < devicesList->GetItemCount(); ++i)
        devicesList->SetItemState(i, i == index ? wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED : 0,
                                  wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    markCurrentDevice(index);
    return true;
}

void eKestrelDeskWindow::markCurrentDevice(int row) { showActiveIcon(row); }
