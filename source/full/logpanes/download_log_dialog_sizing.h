#pragma once
// The download dialogs' size: their design size scaled by the DPI factors, within the work
// area, with the icon "log".
class wxDialog;

void finishDownloadLogDialogLayout(wxDialog* dialog);

class wxListCtrl;
// A design column width at the screen's DPI.
int downloadColumnWidth(int designWidth);
// Widens a column to its widest cell: GTK's fonts run wider than the design's.
void widenColumnToCells(wxListCtrl* list, int column);
// A visible column at least as wide as its heading, so that no heading is cut.
void widenColumnToHeading(wxListCtrl* list, int column);
