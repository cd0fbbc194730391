#pragma once
// A row of column captions: the header above the items, and with style 0x8000 the
// footer below them. Each row keeps its own columns.
#include "ui/wx/treelistctrl/tree_list_item2.h"

#include <wx/window.h>

#include <vector>

class wxTreeListMainWindow2;

class wxTreeListHeaderWindow2 : public wxWindow {
public:
    wxTreeListHeaderWindow2(wxWindow* parent, wxWindowID id, wxTreeListMainWindow2* owner,
                            const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                            long style = 0, const wxString& name = "wxTreeListCtrl2columntitles");
    ~wxTreeListHeaderWindow2() override;

    int GetColumnCount() const { return int(columns.size()); }
    bool IsValidColumn(int column) const { return column >= 0 && column < GetColumnCount(); }
    wxTreeListColumnInfo2& GetColumn(int column) { return columns[size_t(column)]; }
    const wxTreeListColumnInfo2& GetColumn(int column) const { return columns[size_t(column)]; }
    void AddColumn(const wxTreeListColumnInfo2& column);
    void InsertColumn(int before, const wxTreeListColumnInfo2& column);
    void RemoveColumn(int column);
    void SetColumn(int column, const wxTreeListColumnInfo2& info);
    void SetColumnWidth(int column, int width);
    int GetColumnWidth(int column) const { return IsValidColumn(column) ? columns[size_t(column)].GetWidth() : -1; }
    // Sum of the widths of the shown columns.
    int GetWidth() const { return totalWidth; }
    // Left edge of a column: the widths of the shown columns before it.
    int GetColumnLeft(int column) const;
    void RefreshColumns();

    // The column whose right border (2 pixels either side) is under x, or -1.
    int ResizeZoneAt(int x) const;
    bool IsResizing() const { return resizingColumn >= 0; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void recomputeWidth();
    int scrollOffset() const;
    int columnAt(int x) const;
    void drawResizeLine();
    void sendListEvent(wxEventType type, int column, const wxPoint& pos);

    wxTreeListMainWindow2* owner;
    std::vector<wxTreeListColumnInfo2> columns;
    int totalWidth = 0;
    int resizingColumn = -1;
    int resizeStartX = 0;
    int resizeCurrentX = 0;
    int resizeLineX = -1;
    wxCursor* resizeCursor = nullptr;
    bool cursorSet = false;

    wxDECLARE_EVENT_TABLE();
};
