#pragma once
// Driving a chooser's check-box tree as a user does: rows as text with their marks, a row by
// its text, a click on a row's check box, a key pressed in the tree.
#include <gtest/gtest.h>
#include <wx/dataview.h>
#include <wx/dialog.h>
#include <wx/treelist.h>

#include <string>
#include <vector>

// "[x] name", "[ ] name" or "[-] name", children indented; with columns, the other columns of
// rows that carry data follow as " | text".
inline std::vector<std::string> treeRows(wxTreeListCtrl* t, int columns = 1)
{
    std::vector<std::string> out;
    for (wxTreeListItem i = t->GetFirstItem(); i.IsOk(); i = t->GetNextItem(i)) {
        const bool child = t->GetItemParent(i) != t->GetRootItem();
        const char* mark = t->GetCheckedState(i) == wxCHK_CHECKED     ? "[x] "
                           : t->GetCheckedState(i) == wxCHK_UNCHECKED ? "[ ] "
                                                                      : "[-] ";
        std::string line = std::string(child ? "  " : "") + mark + t->GetItemText(i).utf8_string();
        if (t->GetItemData(i))
            for (int c = 1; c < columns; c++)
                line += " | " + t->GetItemText(i, unsigned(c)).utf8_string();
        out.push_back(line);
    }
    return out;
}

// The nth row (from 0) with the text.
inline wxTreeListItem treeItem(wxTreeListCtrl* t, const char* text, int nth = 0)
{
    for (wxTreeListItem i = t->GetFirstItem(); i.IsOk(); i = t->GetNextItem(i))
        if (t->GetItemText(i) == text && nth-- == 0)
            return i;
    ADD_FAILURE() << "no item " << text;
    return {};
}

// The user clicks the row's check box: the view's check renderer hands the new state to the
// tree's model, which tells the tree.
inline void tickTreeItem(wxTreeListCtrl* t, const char* text, bool on = true, int nth = 0)
{
    const wxTreeListItem i = treeItem(t, text, nth);
    wxVariant value;
    value << wxDataViewCheckIconText(text, wxBitmapBundle(), on ? wxCHK_CHECKED : wxCHK_UNCHECKED);
    wxDataViewCtrl* view = t->GetDataView();
    ASSERT_NE(view, nullptr);
    view->GetModel()->SetValue(value, wxDataViewItem(i.GetID()), 0);
}

// A key as the toolkit hands it to the dialog before the tree sees it.
inline void treeKey(wxDialog& d, wxTreeListCtrl* t, int code, bool ctrl)
{
    wxKeyEvent event(wxEVT_CHAR_HOOK);
    event.m_keyCode = code;
    event.m_controlDown = ctrl;
    event.SetEventObject(t->GetView());
    d.GetEventHandler()->ProcessEvent(event);
}
