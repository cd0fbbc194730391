#pragma once
// Form of the log download dialogs: the list of logs, the Open, Download, Download All,
// Download Bin and Erase All buttons, the compression check box and OK. The dialogs derive
// from it and handle the events.
#include <wx/dialog.h>

class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxListCtrl;
class wxListEvent;
class wxStaticLine;
class wxStdDialogButtonSizer;

class eDownloadLogDialogBase : public wxDialog {
public:
    eDownloadLogDialogBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                           const wxSize& size, long style);
    ~eDownloadLogDialogBase() override;

    static constexpr int idDownload = 1000;
    static constexpr int idDownloadAll = 1001;
    static constexpr int idDownloadBin = 1002;

protected:
    virtual void onItemActivated(wxListEvent& event);
    virtual void onOpen(wxCommandEvent& event) { event.Skip(); }
    virtual void onDownload(wxCommandEvent& event) { event.Skip(); }
    virtual void onDownloadAll(wxCommandEvent& event) { event.Skip(); }
    virtual void onDownloadBin(wxCommandEvent& event) { event.Skip(); }
    virtual void onEraseAll(wxCommandEvent& event) { event.Skip(); }

    wxListCtrl* logList;
    wxButton* openButton;
    wxButton* downloadButton;
    wxButton* downloadAllButton;
    wxButton* downloadBinButton;
    wxButton* eraseAllButton;
    wxStaticLine* separatorLine;
    wxCheckBox* compressionCheck;
    wxStdDialogButtonSizer* buttonSizer;
    wxButton* okButton;

private:
    wxDECLARE_EVENT_TABLE();
};
