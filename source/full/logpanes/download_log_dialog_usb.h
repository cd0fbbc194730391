#pragma once
// The log files on the first removable drive that holds any, with the summary their headers
// carry; Open loads the chosen one.
#include "full/logpanes/download_log_dialog_base.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <functional>
#include <vector>

class eLogMap;

class eDownloadLogDialogUSB : public eDownloadLogDialogBase {
public:
    eDownloadLogDialogUSB(wxWindow* parent, const eLogMap& map);
    ~eDownloadLogDialogUSB() override;

    int findLogFiles();
    void refreshList();
    wxString getSelectedPath() const;
    const wxString& chosenPath() const { return pathToOpen; }
    const std::vector<wxString>& foundPaths() const { return paths; }

    // The date the "today" and current-year texts compare with.
    std::function<wxDateTime()> now;

    static constexpr const char* promptName = "downloadLogDialogUSB";

protected:
    void onItemActivated(wxListEvent& event) override;
    void onOpen(wxCommandEvent& event) override;
    void onDownload(wxCommandEvent& event) override {}
    void onDownloadAll(wxCommandEvent& event) override {}
    void onDownloadBin(wxCommandEvent& event) override {}
    void onEraseAll(wxCommandEvent& event) override {}

private:
    const eLogMap& logMap;
    std::vector<wxString> paths;
    wxString pathToOpen;
};
