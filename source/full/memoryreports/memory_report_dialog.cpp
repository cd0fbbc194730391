#include "full/memoryreports/memory_report_dialog.h"

#include "full/memoryreports/memory_report_rows.h"
#include "foundation/prompt.h"
#include "ui/ui_services.h"

#include <wx/display.h>
#include <wx/listctrl.h>

#include <algorithm>

namespace {
int scaled(int pixels) { return int(pixels * uiDpiScaleX() + 0.5f); }
} // namespace

eMemoryReportDialog::eMemoryReportDialog(wxWindow* parent, bool sizes)
    : eMemoryReportDialogBase(parent, "Memory report", wxSize(scaled(574), scaled(566))), showSizes(sizes)
{
    createColumns();
    fillReport();
    fitToRows();
}

void eMemoryReportDialog::fitToRows()
{
    // Each column as wide as its longest text ("CANbus Message Objects" in bold), the design's
    // widths the least; the dialog as tall as all rows (BUFFERS at the end included) where the
    // screen has room, else the screen's height with the list scrolling.
    wxFont bold = listCtrl->GetFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    const int padding = scaled(16);
    int total = 0;
    for (int c = 0; c < listCtrl->GetColumnCount(); ++c) {
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT);
        listCtrl->GetColumn(c, column);
        int width = std::max(listCtrl->GetColumnWidth(c), listCtrl->GetTextExtent(column.GetText()).x + 2 * padding);
        for (long row = 0; row < listCtrl->GetItemCount(); ++row) {
            const wxFont font = listCtrl->GetItemFont(row);
            const bool isBold = font.IsOk() && font.GetWeight() == wxFONTWEIGHT_BOLD;
            wxCoord w = 0, h = 0;
            listCtrl->GetTextExtent(listCtrl->GetItemText(row, c), &w, &h, nullptr, nullptr, isBold ? &bold : nullptr);
            width = std::max(width, int(w) + padding);
        }
        listCtrl->SetColumnWidth(c, width);
        total += width;
    }
    const int rowHeight = listCtrl->GetCharHeight() + scaled(10);
    const wxSize outside = GetSize() - listCtrl->GetSize();
    wxSize wanted(std::max(GetSize().x, total + scaled(24) + outside.x),
                  std::max(GetSize().y, int(listCtrl->GetItemCount() + 2) * rowHeight + outside.y));
    const int display = wxDisplay::GetFromWindow(GetParent() ? GetParent() : this);
    const wxRect screen = wxDisplay(unsigned(display == wxNOT_FOUND ? 0 : display)).GetClientArea();
    wanted.x = std::min(wanted.x, screen.width);
    wanted.y = std::min(wanted.y, screen.height);
    SetSize(wanted);
    CentreOnParent();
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
