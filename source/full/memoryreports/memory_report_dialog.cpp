#include "full/memoryreports/memory_report_dialog.h"

#include "full/memoryreports/memory_report_rows.h"
#include "foundation/prompt.h"
#include "ui/ui_services.h"

#include <wx/listctrl.h>

namespace {
int scaled(int pixels) { return int(pixels * uiDpiScaleX() + 0.5f); }
} // namespace

eMemoryReportDialog::eMemoryReportDialog(wxWindow* parent, bool sizes)
    : eMemoryReportDialogBase(parent, "Memory report", wxSize(scaled(574), scaled(566))), showSizes(sizes)
{
    createColumns();
    fillReport();
}

void eMemoryReportDialog::createColumns()
{
    listCtrl->InsertColumn(0, "Name", wxLIST_FORMAT_LEFT, scaled(150));
    listCtrl->InsertColumn(1, "Count", wxLIST_FORMAT_RIGHT, scaled(80));
    listCtrl->InsertColumn(2, "Max count", wxLIST_FORMAT_RIGHT, scaled(80));
    if (showSizes) {
        listCtrl->InsertColumn(3, "Element size", wxLIST_FORMAT_RIGHT, scaled(77));
        listCtrl->InsertColumn(4, "Free bytes", wxLIST_FORMAT_RIGHT, scaled(77));
    }
}

void eMemoryReportDialog::fillReport()
{
    listCtrl->Freeze();
    listCtrl->DeleteAllItems();
    const int columns = listCtrl->GetColumnCount();
    wxFont bold = listCtrl->GetFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    for (const eMemoryReportRow& row : memoryReportRows(showSizes)) {
        const long at = listCtrl->InsertItem(listCtrl->GetItemCount(), row.cells[0]);
        for (int c = 1; c < columns && c < int(row.cells.size()); c++)
            listCtrl->SetItem(at, c, row.cells[size_t(c)]);
        if (at % 2 == 0)
            listCtrl->SetItemBackgroundColour(at, wxColour(238, 238, 238));
        if (row.bold)
            listCtrl->SetItemFont(at, bold);
    }
    listCtrl->Thaw();
}

void openMemoryReport(wxWindow* parent)
{
    eMemoryReportDialog dialog(parent);
    thePrompt().showModal(dialog, "memoryReport");
}
