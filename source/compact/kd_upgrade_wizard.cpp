#include "compact/kd_upgrade_wizard.h"

#include "compact/kd_changelog_view.h"
#include "foundation/dialog_sizing.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "foundation/window_utilities.h"
#include "platform/folders.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

namespace {

bool lastSourceWeb = true;

} // namespace

bool eKDUpgradeWizard::rememberedWebSource() { return lastSourceWeb; }
void eKDUpgradeWizard::setRememberedWebSource(bool web) { lastSourceWeb = web; }

eKDUpgradeWizard::eKDUpgradeWizard(wxWindow* parent, const wxString& device, const wxString& folderAddress,
                                   const wxString& addressName, bool packages)
    : eKDUpgradeWizardBase(parent, wxID_ANY, "Upgrade wizard",
                           wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      packageMode(packages), deviceName(device), address(folderAddress),
      changelogName(kdChangelogFileName(device))
{
    if (wxButton* next = nextButton()) {
        nextLabel = next->GetLabel();
        next->SetDefault();
    }
    if (packageMode) {
        locationCaption->SetLabel("Select package location:");
        showExperimental->SetLabel("Show &experimental/beta packages");
    }
    if (!address.empty()) {
        webSource->SetLabel(wxString::Format("Download from %s (requires Internet connection)", addressName));
    } else {
        webSource->SetLabel("(Download from Internet not available for this device)");
        webSource->Disable();
    }
    setSource(lastSourceWeb && !address.empty());
    SetPageSize(wxSize(int(670 * dpiScaleX), int(390 * dpiScaleY)));
    addColumns();
    fileList->SetFocus();
    fillList();
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &eKDUpgradeWizard::onPageChanging, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &eKDUpgradeWizard::onPageChanged, this);
}

bool eKDUpgradeWizard::run() { return RunWizard(pages[0]); }

int eKDUpgradeWizard::ShowModal()
{
    // The toolkit's run lays the pages out and then shows the wizard modally: that part goes
    // through the prompt service, whose real form comes back here.
    if (inPrompt)
        return eKDUpgradeWizardBase::ShowModal();
    inPrompt = true;
    const int answer = thePrompt().showModal(*this, "upgradeWizard");
    inPrompt = false;
    return answer;
}

void eKDUpgradeWizard::addColumns()
{
    fileList->InsertColumn(0, "Name", wxLIST_FORMAT_LEFT, int(500 * dpiScaleX));
    fileList->InsertColumn(1, "File date", wxLIST_FORMAT_RIGHT, int(100 * dpiScaleX));
}

void eKDUpgradeWizard::setSource(bool web)
{
    if (web) {
        pages[0]->SetNext(pages[1]);
        pages[1]->SetPrev(pages[0]);
        pages[1]->SetNext(pages[2]);
        pages[2]->SetPrev(pages[1]);
    } else {
        pages[0]->SetNext(pages[2]);
        pages[2]->SetPrev(pages[0]);
    }
    if (webSource->GetValue() != web)
        webSource->SetValue(web);
    if (localSource->GetValue() == web)
        localSource->SetValue(!web);
}

void eKDUpgradeWizard::onWebSource(wxCommandEvent&)
{
    lastSourceWeb = true;
    setSource(true);
}

void eKDUpgradeWizard::onLocalSource(wxCommandEvent&)
{
    lastSourceWeb = false;
    setSource(false);
}

void eKDUpgradeWizard::onPageChanging(wxWizardEvent& event)
{
    if (!event.GetDirection())
        return;
    wxWizardPage* page = event.GetPage();
    if (page == pages[0] && webChosen()) {
        const bool listed = loadWebListing();
        if (downloadGuard.endIfCancelled(event))
            return;
        if (!listed)
            event.Veto();
        return;
    }
    if (page == pages[0]) {
        result = selectLocalFile();
    } else if (page == pages[1]) {
        result = downloadSelected();
        if (downloadGuard.endIfCancelled(event)) {
            result.clear();  // a file that arrived anyway is not used
            return;
        }
    } else {
        return;
    }
    if (result.empty())
        event.Veto();
    else
        showResult();
}

void eKDUpgradeWizard::onPageChanged(wxWizardEvent& event)
{
    wxWizardPage* page = event.GetPage();
    if (wxButton* next = nextButton()) {
        const wxString& label = page && page->GetNext() ? nextLabel : lastLabel;
        if (next->GetLabel() != label)
            next->SetLabel(label);
        next->Enable(!(page == pages[1] && rows.empty()));
    }
    if (page == pages[2])
        showResult();
}

bool eKDUpgradeWizard::loadWebListing()
{
    rows.clear();
    std::vector<LinkRow> links;
    if (!downloader.downloadLinks(links, address, this)) {
        fillList();
        changelogView->showText("?");
        return false;
    }
    tracePrintf("%i links\n", int(links.size()));
    for (const LinkRow& link : links)
        tracePrintf("%s\n", static_cast<const char*>(link.link.utf8_str()));
    eKDUpgradeListing listing = kdUpgradeListing(links, deviceName, packageMode);
    rows = std::move(listing.rows);
    fillList();
    if (listing.hasChangelog) {
        if (downloader.downloadChangelog(*changelogView, address + changelogName, this))
            changelogView->render(showExperimental->GetValue());
        else
            changelogView->showText("Unable to download from server.");
    } else {
        changelogView->showText("Not available.");
    }
    bool anyExperimental = false;
    for (const eKDUpgradeFileRow& row : rows)
        anyExperimental = anyExperimental || row.experimental;
    showExperimental->Enable(anyExperimental);
    return true;
}

void eKDUpgradeWizard::fillList()
{
    fileList->Freeze();
    fileList->DeleteAllItems();
    for (size_t i : kdShownUpgradeRows(rows, showExperimental->GetValue())) {
        const long item = fileList->InsertItem(fileList->GetItemCount(), rows[i].name);
        fileList->SetItem(item, 1, rows[i].date);
        fileList->SetItemData(item, long(i));
    }
    if (fileList->GetItemCount() > 0)
        selectListItem(fileList, 0, false);
    fileList->Thaw();
}

void eKDUpgradeWizard::onShowExperimental(wxCommandEvent&)
{
    fillList();
    if (changelogView->hasChangelog())
        changelogView->render(showExperimental->GetValue());
}

void eKDUpgradeWizard::onListItemActivated(wxListEvent&)
{
    wxCommandEvent click(wxEVT_BUTTON, wxID_FORWARD);
    click.SetEventObject(nextButton());
    if (wxButton* next = nextButton())
        next->GetEventHandler()->ProcessEvent(click);
}

wxString eKDUpgradeWizard::deviceFolder() const
{
    const wxString name = kdDeviceFolderName(deviceName);
    if (name.empty())
        return wxString();
    return eFolders::join(eFolders::join(eFolders::documentsFolder(), "KestrelDesk"), name);
}

wxString eKDUpgradeWizard::selectLocalFile()
{
    const wxString folder = deviceFolder();
    return thePrompt().fileDialog(packageMode ? "Select package" : "Select firmware", folder, wxString(),
                                  packageMode ? "Package file (*.package)|*.package" : "Firmware file (*.bin)|*.bin",
                                  wxFD_OPEN | wxFD_FILE_MUST_EXIST, this);
}

wxString eKDUpgradeWizard::downloadSelected()
{
    const int item = getFirstSelectedListItem(fileList);
    if (item < 0)
        return wxString();
    const size_t index = size_t(fileList->GetItemData(item));
    if (index >= rows.size())
        return wxString();
    const wxString folder = deviceFolder();
    if (folder.empty()) {
        tracePrintf("device folder refused: %s\n", static_cast<const char*>(deviceName.utf8_str()));
        return wxString();
    }
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return downloader.download(eFolders::join(folder, rows[index].localName), address + rows[index].name, this);
}

wxString eKDUpgradeWizard::downloadFile(const wxString& fileName)
{
    const wxString localName = localNameFromLink(fileName);
    const wxString folder = deviceFolder();
    if (localName.empty() || folder.empty())
        return wxString();
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return downloader.download(eFolders::join(folder, localName), address + fileName, this);
}

void eKDUpgradeWizard::showResult()
{
    wxString shown = result;
    const wxString documents = eFolders::documentsFolder();
    if (!documents.empty() && shown.StartsWith(documents))
        shown = "Documents" + shown.Mid(documents.length());
    pathText->SetLabel(shown);
    if (webChosen())
        resultCaption->SetLabel(packageMode
                                    ? "The package file has been downloaded to local computer and saved as:"
                                    : "The firmware file has been downloaded to local computer and saved as:");
    else
        resultCaption->SetLabel(packageMode ? "Package file:" : "Firmware file:");
    pages[2]->Layout();
}

wxString runUpgradeWizard(wxWindow* parent, const wxString& deviceName, const wxString& address,
                          const wxString& addressName, bool packageMode)
{
    auto* wizard = new eKDUpgradeWizard(parent, deviceName, address, addressName, packageMode);
    const bool finished = wizard->run();
    const wxString path = finished ? wizard->resultPath() : wxString();
    wizard->Destroy();
    return path;
}
