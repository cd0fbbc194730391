#pragma once
// The logs in a data-logging device's own memory: lists them, downloads one into the device's
// Logs folder (and opens it), or erases them all. The caller keeps the device in receive-log
// mode for the dialog's life.
#include "full/logpanes/download_log_dialog_base.h"

#include <wx/string.h>

class eLogMemorySession;

class eDownloadLogDialogKVQ : public eDownloadLogDialogBase {
public:
    eDownloadLogDialogKVQ(wxWindow* parent, eLogMemorySession& session);
    ~eDownloadLogDialogKVQ() override;

    // Waits for the device, reads the directory and fills the list; the last status word.
    uint32_t readDirectory();
    // Fills the list from the directory the session read last.
    void showDirectory();
    wxString downloadLogFile(int slot);
    wxString downloadSelected();
    // The file to open after the dialog ended with wxID_OPEN.
    const wxString& chosenPath() const { return pathToOpen; }

    static constexpr const char* promptName = "downloadLogDialogKVQ";

protected:
    void onItemActivated(wxListEvent& event) override;
    void onOpen(wxCommandEvent& event) override;
    void onDownload(wxCommandEvent& event) override;
    void onDownloadAll(wxCommandEvent& event) override;
    void onDownloadBin(wxCommandEvent& event) override;
    void onEraseAll(wxCommandEvent& event) override;

private:
    void endWhenDeviceGone();

    eLogMemorySession& session;
    wxWindow* previousParent;
    wxString pathToOpen;
};
