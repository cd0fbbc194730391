/*
 * Shows a session's log directory in the list and turns button presses into session calls. Each
 * row carries its log's slot number as item data, and a download goes from the selected row to
 * that slot and on to the session. Open ends the dialog with wxID_OPEN once a download has given a
 * path, which the caller then reads from chosenPath. After an exchange that did not end the
 * dialog, the button handlers check whether the session must abort and, if so, close with
 * wxID_ABORT.
 */
#include "full/logpanes/download_log_dialog_kvq.h"

#include "full/logpanes/download_log_dialog_sizing.h"
#include "model/logview/download_log_memory.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>

// The dialog keeps a reference to the session and writes to it again in the destructor, so the
// session must outlive the dialog.
eDownloadLogDialogKVQ::eDownloadLogDialogKVQ(wxWindow* parent, eLogMemorySession& s)
    : eDownloadLogDialogBase(parent, wxID_ANY, "Logs in KVQ-16DL Memory", wxDefaultPosition, wxSize(1070, 733),
                             wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxTAB_TRAVERSAL),
      session(s), previousParent(s.parent)
{
    // Messages and progress of the exchanges stand over the dialog while it lives.
    session.parent = this;
    struct eColumn {
        const char* heading;
        int align;
        int width;
    };
    // The order must match row.cells, since showDirectory uses one index for both. Widths 0 and 1
    // keep a column out of sight.
    const eColumn columns[logListColumns] = {
        {"", wxLIST_FORMAT_RIGHT, 0},        {"ID", wxLIST_FORMAT_RIGHT, 60},   {"File", wxLIST_FORMAT_RIGHT, 1},
        {"Date", wxLIST_FORMAT_RIGHT, 100},  {"Length", wxLIST_FORMAT_RIGHT, 70}, {"Size", wxLIST_FORMAT_RIGHT, 70},
        {"Flags", wxLIST_FORMAT_LEFT, 0},    {"Z", wxLIST_FORMAT_LEFT, 0},
    };
    for (int i = 0; i < logListColumns; ++i)
        logList->InsertColumn(i, columns[i].heading, columns[i].align, downloadColumnWidth(columns[i].width));
    downloadAllButton->Hide();
    downloadBinButton->Hide();
    openButton->SetDefault();
    finishDownloadLogDialogLayout(this);
}

eDownloadLogDialogKVQ::~eDownloadLogDialogKVQ() { session.parent = previousParent; }

void eDownloadLogDialogKVQ::showDirectory()
{
    logList->DeleteAllItems();
    const eLogListing& listing = session.listing();
    for (size_t r = 0; r < listing.rows.size(); ++r) {
        const eLogListRow& row = listing.rows[r];
        const long item = logList->InsertItem(long(r), row.cells[0]);
        for (int c = 1; c < logListColumns; ++c)
            logList->SetItem(item, c, row.cells[c]);
        // Downloads address a log by its slot, which need not equal the row number.
        logList->SetItemData(item, row.slot);
    }
    widenColumnToCells(logList, colDate);
}

uint32_t eDownloadLogDialogKVQ::readDirectory()
{
    const uint32_t status = session.readDirectory();
    // The list is refilled whatever the status says, so it shows the session's current listing
    // even after a failed read.
    showDirectory();
    return status;
}

wxString eDownloadLogDialogKVQ::downloadLogFile(int slot) { return session.downloadLogFile(slot, compressionCheck->GetValue()); }

wxString eDownloadLogDialogKVQ::downloadSelected()
{
    // Starting at -1 finds the first selected row; further selected rows are ignored. With no
    // selection the result is -1 and the returned path is empty.
    const long item = logList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (item < 0)
        return wxString();
    return downloadLogFile(int(logList->GetItemData(item)));
}

void eDownloadLogDialogKVQ::endWhenDeviceGone()
{
    // EndModal is valid only while the dialog runs modally, hence the second test.
    if (session.mustAbort() && IsModal())
        EndModal(wxID_ABORT);
}

void eDownloadLogDialogKVQ::onItemActivated(wxListEvent&)
{
    wxCommandEvent open(wxEVT_BUTTON, wxID_OPEN);
    onOpen(open);
}

void eDownloadLogDialogKVQ::onOpen(wxCommandEvent&)
{
    // Cleared first, so that a failed download cannot leave the path of an earlier one in
    // chosenPath.
    pathToOpen.clear();
    const wxString path = downloadSelected();
    if (!path.empty()) {
        pathToOpen = path;
        if (IsModal())
            EndModal(wxID_OPEN);
        return;
    }
    endWhenDeviceGone();
}

void eDownloadLogDialogKVQ::onDownload(wxCommandEvent&)
{
    downloadSelected();
    endWhenDeviceGone();
}

void eDownloadLogDialogKVQ::onDownloadAll(wxCommandEvent&) { endWhenDeviceGone(); }

void eDownloadLogDialogKVQ::onDownloadBin(wxCommandEvent&) {}

void eDownloadLogDialogKVQ::onEraseAll(wxCommandEvent&)
{
    session.eraseAll();
    showDirectory();
    endWhenDeviceGone();
}
