#include "ui/candatabase/tree_checks.h"

#include "foundation/product.h"
#include "foundation/prompt.h"

#include <wx/clipbrd.h>


eChooserTree::eChooserTree(wxWindow* parent)
    : wxTreeListCtrl2(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                      wxTL2_HAS_BUTTONS | wxTL2_NO_LINES | wxTL2_HIDE_ROOT | wxTL2_MULTIPLE | wxTL2_CHECKBOX |
                          wxTL2_FULL_ROW_HIGHLIGHT | wxTL2_VIRTUAL | wxBORDER_SUNKEN | wxWANTS_CHARS)
{
}

wxString eChooserTree::OnGetItemText(wxTreeItemData* data, long column) const
{
    const auto* row = dynamic_cast<const eChooserRowData*>(data);
    return row ? row->columnText(column) : wxString();
}

wxTreeItemId nextRow(const wxTreeListCtrl2* tree, const wxTreeItemId& row)
{
    if (row.IsOk())
        return tree->GetNext(row);
    const wxTreeItemId root = tree->GetRootItem();
    return root.IsOk() ? tree->GetNext(root) : wxTreeItemId();
}

void closeGroupRow(wxTreeListCtrl2* tree, const wxTreeItemId& group)
{
    tree->Expand(group);
    bool any = false;
    bool all = true;
    for (wxTreeItemId c = tree->GetLastChild(group); c.IsOk(); c = tree->GetPrevSibling(c)) {
        const bool on = tree->GetCheckedState(c) == wxCHK_CHECKED;
        any = any || on;
        all = all && on;
    }
    tree->CheckItem(group, all ? wxCHK_CHECKED : any ? wxCHK_UNDETERMINED : wxCHK_UNCHECKED);
}

void checkAllRows(wxTreeListCtrl2* tree, bool checked)
{
    const wxTreeItemId root = tree->GetRootItem();
    if (root.IsOk())
        tree->CheckItemRecursively(root, checked ? wxCHK_CHECKED : wxCHK_UNCHECKED);
}

void toggleSelectedRows(wxTreeListCtrl2* tree)
{
    wxArrayTreeItemIds selected;
    tree->GetSelections(selected);
    bool anyChecked = false;
    for (size_t k = 0; k < selected.size(); ++k)
        anyChecked = anyChecked || tree->GetCheckedState(selected[k]) == wxCHK_CHECKED;
    for (size_t k = 0; k < selected.size(); ++k)
        tree->CheckItemRecursively(selected[k], anyChecked ? wxCHK_UNCHECKED : wxCHK_CHECKED);
}

bool isInsideTree(const wxTreeListCtrl2* tree, const wxWindow* w)
{
    for (; w; w = w->GetParent())
        if (w == tree)
            return true;
    return false;
}

void selectFirstRowWhenNone(wxTreeListCtrl2* tree)
{
    wxArrayTreeItemIds selected;
    if (tree->GetSelections(selected) != 0)
        return;
    const wxTreeItemId first = nextRow(tree);
    if (first.IsOk())
        tree->SelectItem(first);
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
