#pragma once
// The device file browser: picks a device project archive from the maker's device-files
// folder on the web, downloads it into <per-user>/.cache and hands back its local path.
#include "compact/kd_file_browser_wizard_base.h"
#include "compact/web_downlaoder.h"

#include <vector>

class eKDFileBrowserWizard : public eKDFileBrowserWizardBase {
public:
    struct BrowserRow {
        wxString name;       // the link as the listing gives it
        wxString date;
        int number = 0;
        wxString localName;  // the file name kept on disk (file rows)
    };

    explicit eKDFileBrowserWizard(wxWindow* parent);

    // Runs the wizard from its first page; true when it finished with a downloaded file.
    bool run();
    const wxString& downloadedPath() const { return downloaded; }
    int ShowModal() override;

    bool loadDevices();
    bool loadFiles();
    wxString downloadSelectedFile();
    void showDownloadResult();

    const std::vector<BrowserRow>& deviceRows() const { return devices; }
    const std::vector<BrowserRow>& fileRows() const { return files; }
    wxButton* nextButton() const;

protected:
    void onListItemActivated(wxListEvent& event) override;

private:
    void onPageChanging(wxWizardEvent& event);
    void onPageChanged(wxWizardEvent& event);
    void fillList(wxListCtrl* list, const std::vector<BrowserRow>& rows);
    void traceLinks(const std::vector<LinkRow>& links);

    std::vector<BrowserRow> devices;
    std::vector<BrowserRow> files;
    wxString downloaded;
    wxString nextLabel;
    const wxString finishLabel = "Finish";
    wxString filesAddress;
    wxString selectedFolder;
    eWebDownlaoder downloader;
    eWizardDownloadGuard downloadGuard{*this, downloader};
    bool inPrompt = false;
};
