#pragma once
// What the CAN database choosers do alike with the check boxes of their tree: the tree itself,
// a group row's mark from its children, ticking all rows or the selected ones, the first row
// selected when the tree gets the focus, and the shown names copied to the clipboard.
#include "ui/wx/treelistctrl/tree_list_ctrl2.h"

#include <wx/string.h>

#include <vector>

// The data of a chooser's row, which gives the row's texts: a row costs no copy of them,
// so tens of thousands refill at every keystroke of a filter.
class eChooserRowData : public wxTreeItemData {
public:
    virtual wxString columnText(long column) const = 0;
};

// A tree of check-box rows under a hidden root, several rows selectable; rows with data
// show the texts their eChooserRowData gives, rows without (groups) their own.
class eChooserTree : public wxTreeListCtrl2 {
public:
    explicit eChooserTree(wxWindow* parent);
    wxString OnGetItemText(wxTreeItemData* data, long column) const override;
};
// Every row in display order, the hidden root left out: the row after `row`, the first for
// an invalid id.
wxTreeItemId nextRow(const wxTreeListCtrl2* tree, const wxTreeItemId& row = wxTreeItemId());
// Expands the group row and checks it when all its children are, undetermined when some are.
void closeGroupRow(wxTreeListCtrl2* tree, const wxTreeItemId& group);
// Every top-level row and its children.
void checkAllRows(wxTreeListCtrl2* tree, bool checked);
// Among the selected rows: all checked when none was, else all unchecked (children too).
void toggleSelectedRows(wxTreeListCtrl2* tree);
// The window is the tree or lies inside it.
bool isInsideTree(const wxTreeListCtrl2* tree, const wxWindow* window);
// The first top-level row, when none is selected.
void selectFirstRowWhenNone(wxTreeListCtrl2* tree);
// The lines, each ending with CR LF.
wxString crlfLines(const std::vector<wxString>& lines);
// The text on the clipboard; a busy clipboard is reported.
void copyTextToClipboard(const wxString& text);
