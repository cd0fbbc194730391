#pragma once
// What the CAN database choosers do alike with the check boxes of their tree: a group row's
// mark from its children, ticking all rows or the selected ones, the first row selected when
// the tree gets the focus, and the shown names copied to the clipboard.
#include <wx/string.h>
#include <wx/treelist.h>

#include <vector>

// Expands the group row and checks it when all its children are, undetermined when some are.
void closeGroupRow(wxTreeListCtrl* tree, const wxTreeListItem& group);
// Every top-level row and its children.
void checkAllRows(wxTreeListCtrl* tree, bool checked);
// Among the selected rows: all checked when none was, else all unchecked (children too).
void toggleSelectedRows(wxTreeListCtrl* tree);
// The window is the tree or lies inside it.
bool isInsideTree(const wxTreeListCtrl* tree, const wxWindow* window);
// The first top-level row, when none is selected.
void selectFirstRowWhenNone(wxTreeListCtrl* tree);
// The lines, each ending with CR LF.
wxString crlfLines(const std::vector<wxString>& lines);
// The text on the clipboard; a busy clipboard is reported.
void copyTextToClipboard(const wxString& text);
