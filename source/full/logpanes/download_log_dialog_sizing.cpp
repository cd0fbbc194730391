/*
 * Gives the download dialogs their icon, size and column widths at the screen's DPI. A width of 0
 * or 1 marks a column kept out of sight, so such widths are neither scaled nor widened to the
 * heading.
 */
#include "full/logpanes/download_log_dialog_sizing.h"

#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"

#include <wx/dialog.h>
#include <wx/listctrl.h>

#include <algorithm>

void finishDownloadLogDialogLayout(wxDialog* dialog)
{
    dialog->SetIcon(theIconRegistry.getIcon("log"));
    setSizeWithinWorkArea(dialog, int(1070 * dpiScaleX), int(733 * dpiScaleY));
    dialog->Layout();
}

int downloadColumnWidth(int designWidth) { return designWidth <= 1 ? designWidth : scaleByDpi(designWidth); }

// Starts from the present width, so the column never shrinks. At a scale of 1, a column of 100
// with a cell text of 110 becomes 122.
void widenColumnToCells(wxListCtrl* list, int column)
{
    int widest = list->GetColumnWidth(column);
    for (int item = 0; item < list->GetItemCount(); ++item) {
        int w = 0, h = 0;
        list->GetTextExtent(list->GetItemText(item, column), &w, &h);
        widest = std::max(widest, w + scaleByDpi(12));
    }
    list->SetColumnWidth(column, widest);
}

void widenColumnToHeading(wxListCtrl* list, int column)
{
    const int width = list->GetColumnWidth(column);
    if (width <= 1)
        return;  // a column kept out of sight
    wxListItem item;
    // GetColumn fills in only the fields named in the mask; without this the heading text would
    // stay empty.
    item.SetMask(wxLIST_MASK_TEXT);
    if (!list->GetColumn(column, item))
        return;
    int w = 0, h = 0;
    list->GetTextExtent(item.GetText(), &w, &h);
    list->SetColumnWidth(column, std::max(width, w + scaleByDpi(16)));
}
