/*
 * Leads the user from a web folder of devices to one downloaded archive. Each step does its work
 * while a page is left forwards: onPageChanging loads the devices, then the files of the chosen
 * device, then fetches the chosen file, and vetoes the move when that fails. List items carry an
 * index into devices or files, so the vectors are sorted before fillList shows them. The result
 * stays in downloaded, which is empty after a failed or cancelled download.
 */
#include "compact/kd_file_browser_wizard.h"

#include "model/compact/maker_server.h"
#include "foundation/dialog_sizing.h"
#include "foundation/number_functions.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "foundation/window_utilities.h"
#include "platform/folders.h"

#include <wx/button.h>

#include <algorithm>

eKDFileBrowserWizard::eKDFileBrowserWizard(wxWindow* parent)
    : eKDFileBrowserWizardBase(parent, wxID_ANY, "Browse for file", wxDefaultPosition,
                               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      filesAddress(deviceFilesAddress())
{
    // The toolkit's own label is kept because onPageChanged swaps it for Finish on the last page
    // and has to restore it when the user goes back.
    if (wxButton* next = nextButton()) {
        nextLabel = next->GetLabel();
        next->SetDefault();
    }
    setWindowIcon(this, applicationIconId);
    SetPageSize(wxSize(int(670 * dpiScaleX), int(390 * dpiScaleY)));
    for (wxListCtrl* list : {deviceList, fileList}) {
        list->AppendColumn("Id", wxLIST_FORMAT_LEFT, 0);
        list->AppendColumn("Name", wxLIST_FORMAT_LEFT, int(350 * dpiScaleX));
        list->AppendColumn("Date", wxLIST_FORMAT_RIGHT, int(100 * dpiScaleX));
    }
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &eKDFileBrowserWizard::onPageChanging, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &eKDFileBrowserWizard::onPageChanged, this);
}

wxButton* eKDFileBrowserWizard::nextButton() const { return wxDynamicCast(FindWindow(wxID_FORWARD), wxButton); }

bool eKDFileBrowserWizard::run() { return RunWizard(pages[0]); }

int eKDFileBrowserWizard::ShowModal()
{
    // The toolkit's run lays the pages out and then shows the wizard modally: that part goes
    // through the prompt service, whose real form comes back here.
    if (inPrompt)
        return eKDFileBrowserWizardBase::ShowModal();
    // Sends the nested call to the toolkit's ShowModal; without the flag the prompt service and
    // this method would call each other without end.
    inPrompt = true;
    const int result = thePrompt().showModal(*this, "fileBrowserWizard");
    inPrompt = false;
    return result;
}

void eKDFileBrowserWizard::onPageChanging(wxWizardEvent& event)
{
    if (!event.GetDirection())
        return;
    // In this event the page is the one being left, so leaving pages[0] loads the list that
    // pages[1] will show. Leaving pages[3] needs no work and ok stays true.
    wxWizardPage* page = event.GetPage();
    bool ok = true;
    if (page == pages[0])
        ok = loadDevices();
    else if (page == pages[1])
        ok = loadFiles();
    else if (page == pages[2])
        ok = !(downloaded = downloadSelectedFile()).empty();
    // Tested before ok, so that a cancel ends here and is neither vetoed below as a failed load
    // nor shown as a result.
    if (downloadGuard.endIfCancelled(event)) {
        downloaded.clear();  // a file that arrived anyway is not handed on
        return;
    }
    if (!ok)
        event.Veto();
    else if (page == pages[2])
        showDownloadResult();
}

void eKDFileBrowserWizard::onPageChanged(wxWizardEvent& event)
{
    wxWizardPage* page = event.GetPage();
    if (wxButton* next = nextButton()) {
        const wxString& label = page && page->GetNext() ? nextLabel : finishLabel;
        if (next->GetLabel() != label)
            next->SetLabel(label);
        // A device without matching files still opens the file page, since loadFiles reports
        // success; the empty list then leaves nothing to move on with.
        next->Enable(!(page == pages[2] && files.empty()));
    }
    if (page == pages[3])
        showDownloadResult();
}

void eKDFileBrowserWizard::traceLinks(const std::vector<LinkRow>& links)
{
    tracePrintf("%i links\n", int(links.size()));
    for (const LinkRow& link : links)
        tracePrintf("%s\n", static_cast<const char*>(link.link.utf8_str()));
}

bool eKDFileBrowserWizard::loadDevices()
{
    devices.clear();
    std::vector<LinkRow> links;
    const bool ok = downloader.downloadLinks(links, filesAddress, this);
    if (ok) {
        traceLinks(links);
        // Only links ending in a slash are taken as device folders. The slash stays in the name,
        // so a file name can be appended to it directly.
        for (const LinkRow& link : links)
            if (link.link.Lower().EndsWith("/"))
                devices.push_back({link.link, link.date, 0, wxString()});
        std::stable_sort(devices.begin(), devices.end(), [](const BrowserRow& a, const BrowserRow& b) {
            return compareNatural(a.name, b.name) < 0;
        });
    }
    fillList(deviceList, devices);
    return ok;
}

bool eKDFileBrowserWizard::loadFiles()
{
    // Cleared before the selection is tested: after an early return old items may remain in the
    // list control, but with files empty their indexes fail the range test in
    // downloadSelectedFile.
    files.clear();
    selectedFolder.clear();
    const int item = getFirstSelectedListItem(deviceList);
    if (item < 0)
        return false;
    const size_t index = size_t(deviceList->GetItemData(item));
    if (index >= devices.size())
        return false;
    selectedFolder = devices[index].name;
    std::vector<LinkRow> links;
    const bool ok = downloader.downloadLinks(links, filesAddress + selectedFolder, this);
    if (ok) {
        traceLinks(links);
        for (const LinkRow& link : links) {
            const wxString lower = link.link.Lower();
            // The last dot decides, regardless of case: "Pad.2.VRN-3" ends in ".vrn-3" and is
            // taken, while "pad.vrn-3.txt" ends in ".txt" and is skipped.
            const int dot = lower.Find('.', true);
            if (dot == wxNOT_FOUND || !lower.Mid(size_t(dot)).StartsWith(".vrn-"))
                continue;
            // The listing names the file kept on disk: only a plain, safe name is taken.
            const wxString localName = localNameFromLink(link.link);
            if (localName.empty()) {
                tracePrintf("file name refused: %s\n", static_cast<const char*>(link.link.utf8_str()));
                continue;
            }
            files.push_back({link.link, link.date, 0, localName});
        }
        // Descending, unlike the devices, so the row that fillList selects first is the highest
        // name.
        std::stable_sort(files.begin(), files.end(), [](const BrowserRow& a, const BrowserRow& b) {
            return compareNatural(a.name, b.name) > 0;
        });
    }
    fillList(fileList, files);
    return ok;
}

wxString eKDFileBrowserWizard::downloadSelectedFile()
{
    const int item = getFirstSelectedListItem(fileList);
    if (item < 0)
        return wxString();
    const size_t index = size_t(fileList->GetItemData(item));
    if (index >= files.size())
        return wxString();
    const BrowserRow& row = files[index];
    // The address uses the link as listed, the target on disk uses localName. onPageChanging takes
    // an empty result as failure.
    const wxString address = filesAddress + selectedFolder + row.name;
    const wxString target = eFolders::join(eFolders::join(eFolders::perUserFolder(), ".cache"), row.localName);
    return downloader.download(target, address, this);
}

void eKDFileBrowserWizard::showDownloadResult()
{
    wxString shown = downloaded;
    const wxString documents = eFolders::documentsFolder();
    // Only the displayed text is shortened. The empty test matters because every string starts
    // with an empty one, which would put "Documents" in front of any path.
    if (!documents.empty() && shown.StartsWith(documents))
        shown = "Documents" + shown.Mid(documents.length());
    pathLabel->SetLabel(shown);
    resultHeading->SetLabel("The file has been downloaded to local computer and saved as:");
    pages[3]->Layout();
}

void eKDFileBrowserWizard::fillList(wxListCtrl* list, const std::vector<BrowserRow>& rows)
{
    list->Freeze();
    list->DeleteAllItems();
    for (size_t i = 0; i < rows.size(); ++i) {
        const long item = list->InsertItem(list->GetItemCount(), wxString::Format("%i", int(i + 1)));
        list->SetItem(item, 1, rows[i].name);
        list->SetItem(item, 2, rows[i].date);
        list->SetItemData(item, long(i));
    }
    if (!rows.empty())
        selectListItem(list, 0, false);
    list->Thaw();
}

void eKDFileBrowserWizard::onListItemActivated(wxListEvent&)
{
    // Activating a row acts as a press of Next and so passes the same checks in onPageChanging.
    // The toolkit's handler tells forward from back by the event object, which is why the button
    // is set.
    wxCommandEvent click(wxEVT_BUTTON, wxID_FORWARD);
    click.SetEventObject(nextButton());
    GetEventHandler()->ProcessEvent(click);
}
