/*
 * Lists the log files found on USB memory and hands the chosen path back to the caller.
 * refreshList takes the paths and the row texts from one listing, and each row stores an index
 * into those paths as its item data. Open looks the path up through that index, keeps it for
 * chosenPath and ends the modal loop with wxID_OPEN. The log map decides which columns follow the
 * fixed ones, and it must outlive the dialog, which holds only a reference.
 */
#include "full/logpanes/download_log_dialog_usb.h"

#include "model/logmap/log_map.h"
#include "full/logpanes/download_log_dialog_sizing.h"
#include "model/logview/download_usb.h"
#include "foundation/trace.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>

eDownloadLogDialogUSB::eDownloadLogDialogUSB(wxWindow* parent, const eLogMap& map)
    : eDownloadLogDialogBase(parent, wxID_ANY, "Logs on USB Memory", wxDefaultPosition, wxSize(1070, 733),
                             wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxTAB_TRAVERSAL),
      now([] { return wxDateTime::Now(); }), logMap(map)
{
    downloadButton->Hide();
    downloadAllButton->Hide();
    downloadBinButton->Hide();
    eraseAllButton->Hide();
    compressionCheck->Hide();
    openButton->SetDefault();
    finishDownloadLogDialogLayout(this);
}

eDownloadLogDialogUSB::~eDownloadLogDialogUSB() = default;

int eDownloadLogDialogUSB::findLogFiles()
{
    wxString trace;
    // Replaces paths without touching the list. Rows already shown keep their old indices, so
    // refreshList has to run afterwards to bring both into step.
    paths = findUsbLogFiles(trace);
    // The text goes through "%s" so that a percent sign in it is not read as a format.
    tracePrintf("%s", trace.utf8_str().data());
    return int(paths.size());
}

void eDownloadLogDialogUSB::refreshList()
{
    const eUsbListing listing = listUsbLogs(logMap, now ? now() : wxDateTime::Now());
    tracePrintf("%s", listing.trace.utf8_str().data());
    paths = listing.paths;
    // ClearAll drops the columns as well as the rows; DeleteAllItems would leave the old columns
    // in place and the loops below would add a second set.
    logList->ClearAll();
    struct eColumn {
        const char* heading;
        int align;
        int width;
    };
    const eColumn fixed[usbFixedColumns] = {
        {"", wxLIST_FORMAT_RIGHT, 0},         {"ID", wxLIST_FORMAT_RIGHT, 60},      {"File", wxLIST_FORMAT_RIGHT, 1},
        {"Date", wxLIST_FORMAT_RIGHT, 100},   {"Duration", wxLIST_FORMAT_RIGHT, 70}, {"Firmware", wxLIST_FORMAT_RIGHT, 70},
        {"Size", wxLIST_FORMAT_RIGHT, 70},    {"Flags", wxLIST_FORMAT_LEFT, 1},
    };
    // "Flags" is kept 1 pixel wide, not 0: the list draws no column after a column of width 0
    // that is not the first, and the counters and header variables follow it.
    int column = 0;
    for (const eColumn& c : fixed)
        logList->InsertColumn(column++, c.heading, c.align, downloadColumnWidth(c.width));
    for (const eLogCounter& c : logMap.counters) {
        // column has not been incremented yet, so the first counter gives index 0. A counter
        // beyond the end of counterUsed counts as unused.
        const bool used = size_t(column - usbFixedColumns) < listing.counterUsed.size() &&
                          listing.counterUsed[size_t(column - usbFixedColumns)];
        // Design widths: 10 for an unused counter, 50 for a used one without bit names, 100 for
        // one with them. The heading pass at the end can still widen them.
        const int width = !used ? 10 : c.bitNames.empty() ? 50 : 100;
        logList->InsertColumn(column++, c.name, wxLIST_FORMAT_LEFT, downloadColumnWidth(width));
    }
    for (const eLogHeaderVariable& v : logMap.headerVariables)
        logList->InsertColumn(column++, v.name, wxLIST_FORMAT_RIGHT, downloadColumnWidth(50));
    for (size_t r = 0; r < listing.rows.size(); ++r) {
        const eUsbLogRow& row = listing.rows[r];
        const long item = logList->InsertItem(long(r), row.cells[0]);
        // Bounded by both the row's cells and the inserted columns, as either may be the smaller.
        for (size_t c = 1; c < row.cells.size() && int(c) < column; ++c)
            logList->SetItem(item, long(c), row.cells[c]);
        logList->SetItemData(item, row.index);
    }
    widenColumnToCells(logList, usbDate);
    for (int c = 0; c < column; ++c)
        widenColumnToHeading(logList, c);
}

wxString eDownloadLogDialogUSB::getSelectedPath() const
{
    const long item = logList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (item < 0)
        return wxString();
    const size_t index = size_t(logList->GetItemData(item));
    // No selection and an index outside paths both give an empty path, on which onOpen leaves the
    // dialog open.
    return index < paths.size() ? paths[index] : wxString();
}

void eDownloadLogDialogUSB::onItemActivated(wxListEvent&)
{
    wxCommandEvent open(wxEVT_BUTTON, wxID_OPEN);
    onOpen(open);
}

void eDownloadLogDialogUSB::onOpen(wxCommandEvent&)
{
    pathToOpen.clear();
    const wxString path = getSelectedPath();
    if (path.empty())
        return;
    pathToOpen = path;
    if (IsModal())
        EndModal(wxID_OPEN);
}
