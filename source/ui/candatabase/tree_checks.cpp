#include "ui/candatabase/tree_checks.h"

#include "foundation/product.h"
#include "foundation/prompt.h"

#include <wx/clipbrd.h>

#include <algorithm>

void closeGroupRow(wxTreeListCtrl* tree, const wxTreeListItem& group)
{
    tree->Expand(group);
    bool any = false;
    bool all = true;
    for (wxTreeListItem c = tree->GetFirstChild(group); c.IsOk(); c = tree->GetNextSibling(c)) {
        const bool on = tree->GetCheckedState(c) == wxCHK_CHECKED;
        any = any || on;
        all = all && on;
    }
    const wxCheckBoxState state = all ? wxCHK_CHECKED : any ? wxCHK_UNDETERMINED : wxCHK_UNCHECKED;
    if (tree->GetCheckedState(group) != state)  // each change is sent to the view
        tree->CheckItem(group, state);
}

void checkAllRows(wxTreeListCtrl* tree, bool checked)
{
    const wxTreeListItem root = tree->GetRootItem();
    for (wxTreeListItem i = tree->GetFirstChild(root); i.IsOk(); i = tree->GetNextSibling(i))
        tree->CheckItemRecursively(i, checked ? wxCHK_CHECKED : wxCHK_UNCHECKED);
}

void toggleSelectedRows(wxTreeListCtrl* tree)
{
    wxTreeListItems selected;
    tree->GetSelections(selected);
    const bool anyChecked = std::any_of(selected.begin(), selected.end(), [&](const wxTreeListItem& i) {
        return tree->GetCheckedState(i) == wxCHK_CHECKED;
    });
    for (const wxTreeListItem& i : selected)
        tree->CheckItemRecursively(i, anyChecked ? wxCHK_UNCHECKED : wxCHK_CHECKED);
}

bool isInsideTree(const wxTreeListCtrl* tree, const wxWindow* w)
{
    for (; w; w = w->GetParent())
        if (w == tree)
            return true;
    return false;
}

void selectFirstRowWhenNone(wxTreeListCtrl* tree)
{
    wxTreeListItems selected;
    if (tree->GetSelections(selected) != 0)
        return;
    const wxTreeListItem first = tree->GetFirstChild(tree->GetRootItem());
    if (first.IsOk())
        tree->Select(first);
}

wxString crlfLines(const std::vector<wxString>& lines)
{
    wxString text;
    for (const wxString& n : lines)
        text += n + "\r\n";
    return text;
}

void copyTextToClipboard(const wxString& text)
{
    if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject(text));
        wxTheClipboard->Close();
    } else
        thePrompt().messageBox("Failed to copy text to Clipboard.", productTitle, wxOK | wxICON_WARNING, nullptr);
}
