#pragma once
// Driving a chooser's check-box tree as a user does: rows as text with their marks, a row by
// its text, a click on a row's check box, rows added to the selection, a key pressed in the
// tree.
#include "ui/wx/treelistctrl/tree_list_ctrl2.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>

#include <string>
#include <vector>

// Every row below the hidden root, in display order.
inline std::vector<wxTreeItemId> treeAllRows(wxTreeListCtrl2* t)
{
    std::vector<wxTreeItemId> out;
    const wxTreeItemId root = t->GetRootItem();
    if (!root.IsOk())
        return out;
    for (wxTreeItemId i = t->GetNext(root); i.IsOk(); i = t->GetNext(i))
        out.push_back(i);
    return out;
}

// "[x] name", "[ ] name" or "[-] name", children indented; with columns, the other columns of
// rows that carry data follow as " | text".
inline std::vector<std::string> treeRows(wxTreeListCtrl2* t, int columns = 1)
{
    std::vector<std::string> out;
    for (const wxTreeItemId& i : treeAllRows(t)) {
        const bool child = t->GetItemParent(i) != t->GetRootItem();
        const char* mark = t->GetCheckedState(i) == wxCHK_CHECKED     ? "[x] "
                           : t->GetCheckedState(i) == wxCHK_UNCHECKED ? "[ ] "
                                                                      : "[-] ";
        std::string line = std::string(child ? "  " : "") + mark + t->GetItemText(i).utf8_string();
        if (t->GetItemData(i))
            for (int c = 1; c < columns; c++)
                line += " | " + t->GetItemText(i, c).utf8_string();
        out.push_back(line);
    }
    return out;
}

// The nth row (from 0) with the text.
inline wxTreeItemId treeItem(wxTreeListCtrl2* t, const char* text, int nth = 0)
{
    for (const wxTreeItemId& i : treeAllRows(t))
        if (t->GetItemText(i) == text && nth-- == 0)
            return i;
    ADD_FAILURE() << "no item " << text;
    return {};
}

// A left click where the item area shows the row's check box.
inline void clickTreeCheckBox(wxTreeListCtrl2* t, const wxTreeItemId& i)
{
    ASSERT_TRUE(i.IsOk());
    wxTreeListMainWindow2* area = t->GetMainWindow();
    t->EnsureVisible(i);
    wxRect row;
    ASSERT_TRUE(area->GetBoundingRect(i, row, false, -1));
    const int y = row.y + row.height / 2;
    int x = 0;
    for (; x < t->GetColumnWidth(0); ++x) {
        int flags = 0, column = 0;
        if (area->HitTest(wxPoint(x, y), flags, column) == i && (flags & wxTREE_HITTEST_ONITEMSTATEICON))
            break;
    }
    ASSERT_LT(x, t->GetColumnWidth(0)) << "no check box drawn in the row";
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent click(type);
        click.m_x = x + 2;
        click.m_y = y;
        click.m_leftDown = type == wxEVT_LEFT_DOWN;
        click.SetEventObject(area);
        area->GetEventHandler()->ProcessEvent(click);
    }
}

// The user clicks the row's check box until it shows the wanted mark (a click on an
// undetermined or unchecked box checks it, on a checked one unchecks it).
inline void tickTreeItem(wxTreeListCtrl2* t, const char* text, bool on = true, int nth = 0)
{
    const wxTreeItemId i = treeItem(t, text, nth);
    const wxCheckBoxState wanted = on ? wxCHK_CHECKED : wxCHK_UNCHECKED;
    for (int clicks = 0; clicks < 2 && t->GetCheckedState(i) != wanted; ++clicks)
        clickTreeCheckBox(t, i);
    ASSERT_EQ(t->GetCheckedState(i), wanted) << text;
}

// Ctrl+click: the row joins the selection.
inline void addTreeSelection(wxTreeListCtrl2* t, const wxTreeItemId& i)
{
    ASSERT_TRUE(i.IsOk());
    if (!t->IsSelected(i))
        t->SelectItem(i, wxTreeItemId(), false);
    ASSERT_TRUE(t->IsSelected(i));
}

// A double click on the row's text.
inline void doubleClickTreeRow(wxTreeListCtrl2* t, const wxTreeItemId& i)
{
    ASSERT_TRUE(i.IsOk());
    wxTreeListMainWindow2* area = t->GetMainWindow();
    t->EnsureVisible(i);
    wxRect text;
    ASSERT_TRUE(area->GetBoundingRect(i, text, true, 0));
    wxMouseEvent click(wxEVT_LEFT_DCLICK);
    click.m_x = text.x + 2;
    click.m_y = text.y + text.height / 2;
    click.SetEventObject(area);
    area->GetEventHandler()->ProcessEvent(click);
}

// A key as the toolkit hands it to the dialog before the tree sees it.
inline void treeKey(wxDialog& d, wxTreeListCtrl2* t, int code, bool ctrl)
{
    wxKeyEvent event(wxEVT_CHAR_HOOK);
    event.m_keyCode = code;
    event.m_controlDown = ctrl;
    event.SetEventObject(t->GetMainWindow());
    d.GetEventHandler()->ProcessEvent(event);
}
