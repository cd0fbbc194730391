/*
 * Gives a tree with columns the face of a single wxControl. The item area in main holds items,
 * selection and navigation, while two caption rows, header and footer, hold the columns. Item
 * calls are largely one-line forwards to main; the column calls are defined out of line because
 * they concern the caption rows. The rows raise their column events in the name of this control,
 * so handlers are bound here and not to the child windows. Since main starts out null and the
 * forwards do not test it, Create has to come before any of them.
 */
#pragma once
// Multi-column tree control: a header of column captions, the item area, and an optional
// footer row (style 0x8000) for per-column texts such as totals.
#include "ui/wx/treelistctrl/tree_list_header_window2.h"
#include "ui/wx/treelistctrl/tree_list_main_window2.h"

#include <wx/control.h>

// The user toggled a row's check box (style wxTL2_CHECKBOX); GetInt() is the mark before.
wxDECLARE_EVENT(wxEVT_TREELIST2_ITEM_CHECKED, wxTreeEvent);

// Item ids pass through unchanged, so an id taken from this class can be handed to GetMainWindow()
// and the other way round. Column numbers are zero-based positions in a row's list and count
// hidden columns too.
class wxTreeListCtrl2 : public wxControl {
public:
    // First half of two-step creation: the three window pointers stay null and headerHeight stays
    // 0. Call Create before anything else, even before a plain getter such as GetSelection, which
    // already dereferences main.
    wxTreeListCtrl2() = default;
    // Create's result is dropped because a constructor cannot return it; code that has to notice a
    // failed creation uses the default constructor and calls Create itself. The default style
    // 0x43C25 contains neither 0x8000 nor 0x4000, so the footer row and virtual mode have to be
    // asked for.
    wxTreeListCtrl2(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize, long style = 0x43C25,
                    const wxValidator& validator = wxDefaultValidator, const wxString& name = "treelistctrl")
    {
        Create(parent, id, pos, size, style, validator, name);
    }
    ~wxTreeListCtrl2() override;

    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0x43C25,
                const wxValidator& validator = wxDefaultValidator, const wxString& name = "treelistctrl");

    wxTreeListMainWindow2* GetMainWindow() const { return main; }
    wxTreeListHeaderWindow2* GetHeaderWindow() const { return header; }
    // Starts as null, and the footer row depends on style 0x8000, so test the pointer before using
    // it.
    wxTreeListHeaderWindow2* GetFooterWindow() const { return footer; }
    int GetHeaderHeight() const { return headerHeight; }

    // Columns of the header and the footer.
    void AddColumn(const wxTreeListColumnInfo2& column);
    void AddColumn(const wxString& text, int width = 100, int alignment = 0)
    {
        AddColumn(wxTreeListColumnInfo2(text, width, alignment));
    }
    // Header and footer are two objects with a column vector each, and a row checks an index
    // against its own count. A total under column 2 therefore needs at least three footer columns,
    // however many the header has.
    void AddFooterColumn(const wxTreeListColumnInfo2& column);
    void InsertColumn(int before, const wxTreeListColumnInfo2& column);
    void RemoveColumn(int column);
    void SetColumn(int column, const wxTreeListColumnInfo2& info);
    // Returns a copy, so changing the result leaves the control as it is; hand it to SetColumn to
    // apply the change.
    wxTreeListColumnInfo2 GetColumn(int column) const;
    int GetColumnCount() const;
    void SetColumnText(int column, const wxString& text);
    wxString GetColumnText(int column) const;
    void SetFooterColumnText(int column, const wxString& text);
    wxString GetFooterColumnText(int column) const;
    void SetColumnWidth(int column, int width);
    int GetColumnWidth(int column) const;
    int GetFooterColumnWidth(int column) const;
    void SetColumnAlignment(int column, int alignment);
    int GetColumnAlignment(int column) const;
    void SetColumnImage(int column, int image);
    void SetColumnEditable(int column, bool editable);
    bool IsColumnEditable(int column) const;
    void SetColumnShown(int column, bool shown);
    bool IsColumnShown(int column) const;
    // The main column is what calls without a column fall back to, and its text decides the
    // default sort order. When a double click fits a column to its texts, the tree indent is added
    // for this column alone.
    void SetMainColumn(int column) { main->SetMainColumn(column); }
    int GetMainColumn() const { return main->GetMainColumn(); }
    int GetCurrentColumn() const { return main->GetCurrentColumn(); }
    void SetCurrentColumn(int column) { main->SetCurrentColumn(column); }

    // Image lists.
    void SetImageList(wxImageList* list) { main->SetImageList(list, false); }
    // Differs from SetImageList just in the flag given to main. By the wxWidgets convention for
    // such name pairs, an assigned list is handed over to the control, while a set list stays with
    // the caller, who must keep it alive as long as the control uses it. The state and button
    // pairs follow the same pattern.
    void AssignImageList(wxImageList* list) { main->SetImageList(list, true); }
    void SetStateImageList(wxImageList* list) { main->SetStateImageList(list, false); }
    void AssignStateImageList(wxImageList* list) { main->SetStateImageList(list, true); }
    void SetButtonsImageList(wxImageList* list) { main->SetButtonsImageList(list, false); }
    void AssignButtonsImageList(wxImageList* list) { main->SetButtonsImageList(list, true); }
    wxImageList* GetImageList() const { return main->GetImageList(); }

    // Items.
    wxTreeItemId AddRoot(const wxString& text, int image = -1, int selectedImage = -1, wxTreeItemData* data = nullptr)
    {
        return main->AddRoot(text, image, selectedImage, data);
    }
    // An item deletes the data object it holds in its destructor, so pass one created with new and
    // never give the same object to two items.
    wxTreeItemId AppendItem(const wxTreeItemId& parent, const wxString& text, int image = -1, int selectedImage = -1,
                            wxTreeItemData* data = nullptr)
    {
        return main->AppendItem(parent, text, image, selectedImage, data);
    }
    wxTreeItemId InsertItem(const wxTreeItemId& parent, size_t index, const wxString& text, int image = -1,
                            int selectedImage = -1, wxTreeItemData* data = nullptr)
    {
        return main->InsertItem(parent, index, text, image, selectedImage, data);
    }
    void Delete(const wxTreeItemId& item) { main->Delete(item); }
    void DeleteChildren(const wxTreeItemId& item) { main->DeleteChildren(item); }
    void DeleteRoot() { main->DeleteRoot(); }

    wxString GetItemText(const wxTreeItemId& item, int column = -1) const;
    void SetItemText(const wxTreeItemId& item, int column, const wxString& text) { main->SetItemText(item, column, text); }
    // The main column is looked up at the time of the call, so call SetMainColumn first if the
    // text is meant for another one.
    void SetItemText(const wxTreeItemId& item, const wxString& text) { main->SetItemText(item, GetMainColumn(), text); }
    wxTreeItemData* GetItemData(const wxTreeItemId& item) const { return main->GetItemData(item); }
    void SetItemData(const wxTreeItemId& item, wxTreeItemData* data) { main->SetItemData(item, data); }
    void SetItemBold(const wxTreeItemId& item, bool bold = true) { main->SetItemBold(item, bold); }
    bool IsBold(const wxTreeItemId& item) const { return main->IsBold(item); }
    void SetItemHasChildren(const wxTreeItemId& item, bool has = true) { main->SetItemHasChildren(item, has); }
    // Any negative column stands for the main column: with main column 2, GetItemImage(item) reads
    // column 2. SetItemImage has no such fallback here and passes its column on as given.
    int GetItemImage(const wxTreeItemId& item, int column = -1, wxTreeItemIcon which = wxTreeItemIcon_Normal) const
    {
        return main->GetItemImage(item, column < 0 ? GetMainColumn() : column, which);
    }
    void SetItemImage(const wxTreeItemId& item, int column, int image, wxTreeItemIcon which = wxTreeItemIcon_Normal)
    {
        main->SetItemImage(item, column, image, which);
    }
    void SetItemTextColour(const wxTreeItemId& item, const wxColour& c) { main->SetItemTextColour(item, c); }
    wxColour GetItemTextColour(const wxTreeItemId& item) const { return main->GetItemTextColour(item); }
    void SetItemBackgroundColour(const wxTreeItemId& item, const wxColour& c) { main->SetItemBackgroundColour(item, c); }
    wxColour GetItemBackgroundColour(const wxTreeItemId& item) const { return main->GetItemBackgroundColour(item); }
    void SetItemFont(const wxTreeItemId& item, const wxFont& f) { main->SetItemFont(item, f); }
    wxFont GetItemFont(const wxTreeItemId& item) const { return main->GetItemFont(item); }

    // Check boxes.
    void CheckItem(const wxTreeItemId& item, wxCheckBoxState state = wxCHK_CHECKED) { main->CheckItem(item, state); }
    void CheckItemRecursively(const wxTreeItemId& item, wxCheckBoxState state = wxCHK_CHECKED)
    {
        main->CheckItemRecursively(item, state);
    }
    wxCheckBoxState GetCheckedState(const wxTreeItemId& item) const { return main->GetCheckedState(item); }

    // Navigation.
    wxTreeItemId GetRootItem() const { return main->GetRootItem(); }
    wxTreeItemId GetSelection() const { return main->GetSelection(); }
    wxTreeItemId GetCurrentItem() const { return main->GetCurrentItem(); }
    size_t GetSelections(wxArrayTreeItemIds& out) const { return main->GetSelections(out); }
    wxTreeItemId GetItemParent(const wxTreeItemId& item) const { return main->GetItemParent(item); }
    // The cookie carries the position from call to call: GetFirstChild sets it, GetNextChild takes
    // the same variable, and an invalid id ends the walk. Nested loops need a cookie each, or the
    // inner loop overwrites the position of the outer one.
    wxTreeItemId GetFirstChild(const wxTreeItemId& item, wxTreeItemIdValue& cookie) const
    {
        return main->GetFirstChild(item, cookie);
    }
    wxTreeItemId GetNextChild(const wxTreeItemId& item, wxTreeItemIdValue& cookie) const
    {
        return main->GetNextChild(item, cookie);
    }
    wxTreeItemId GetPrevChild(const wxTreeItemId& item, wxTreeItemIdValue& cookie) const
    {
        return main->GetPrevChild(item, cookie);
    }
    wxTreeItemId GetLastChild(const wxTreeItemId& item) const { return main->GetLastChild(item); }
    wxTreeItemId GetNextSibling(const wxTreeItemId& item) const { return main->GetNextSibling(item); }
    wxTreeItemId GetPrevSibling(const wxTreeItemId& item) const { return main->GetPrevSibling(item); }
    // Called again and again from GetRootItem(), this steps through the tree until it returns an
    // invalid id; the header row measures the texts of a column in this way.
    wxTreeItemId GetNext(const wxTreeItemId& item) const { return main->GetNext(item, true); }
    wxTreeItemId GetPrev(const wxTreeItemId& item) const { return main->GetPrev(item, true); }
    wxTreeItemId GetNextExpanded(const wxTreeItemId& item) const { return main->GetNextExpanded(item); }
    wxTreeItemId GetPrevExpanded(const wxTreeItemId& item) const { return main->GetPrevExpanded(item); }
    wxTreeItemId GetFirstVisibleItem(bool fullRow = false) const { return main->GetFirstVisibleItem(fullRow); }
    wxTreeItemId GetNextVisible(const wxTreeItemId& item, bool fullRow = false) const
    {
        return main->GetNextVisible(item, fullRow);
    }
    wxTreeItemId GetPrevVisible(const wxTreeItemId& item, bool fullRow = false) const
    {
        return main->GetPrevVisible(item, fullRow);
    }
    bool IsExpanded(const wxTreeItemId& item) const { return main->IsExpanded(item); }
    bool IsSelected(const wxTreeItemId& item) const { return main->IsSelected(item); }
    bool IsVisible(const wxTreeItemId& item, bool fullRow = false) const { return main->IsVisible(item, fullRow); }
    bool HasChildren(const wxTreeItemId& item) const { return main->HasChildren(item); }
    size_t GetChildrenCount(const wxTreeItemId& item, bool recursively = true) const
    {
        return main->GetChildrenCount(item, recursively);
    }

    void Expand(const wxTreeItemId& item) { main->Expand(item); }
    void ExpandAll(const wxTreeItemId& item) { main->ExpandAll(item); }
    void Collapse(const wxTreeItemId& item) { main->Collapse(item); }
    void CollapseAndReset(const wxTreeItemId& item) { main->CollapseAndReset(item); }
    void Toggle(const wxTreeItemId& item) { main->Toggle(item); }

    bool SelectItem(const wxTreeItemId& item, const wxTreeItemId& last = wxTreeItemId(), bool unselectOthers = true)
    {
        return main->SelectItem(item, last, unselectOthers);
    }
    void SelectAll() { main->SelectAll(); }
    void Unselect() { main->Unselect(); }
    void UnselectAll() { main->UnselectAll(); }

    void EnsureVisible(const wxTreeItemId& item) { main->EnsureVisible(item); }
    void ScrollTo(const wxTreeItemId& item) { main->ScrollTo(item); }
    wxTreeItemId FindItem(const wxTreeItemId& start, const wxString& text, int mode = 0) const
    {
        return main->FindItem(start, text, mode);
    }
    // Point in control coordinates.
    wxTreeItemId HitTest(const wxPoint& point, int& flags, int& column) const;
    // For callers that want just the item: flags and column land in locals and are dropped.
    wxTreeItemId HitTest(const wxPoint& point) const
    {
        int flags = 0, column = 0;
        return HitTest(point, flags, column);
    }
    // The rectangle comes back as main fills it in. Nothing is added here for the header above the
    // item area, so do not take it for granted that it shares the control coordinates HitTest
    // works in.
    bool GetBoundingRect(const wxTreeItemId& item, wxRect& rect, bool textOnly = false, int column = -1) const
    {
        return main->GetBoundingRect(item, rect, textOnly, column);
    }
    void EditLabel(const wxTreeItemId& item, int column) { main->EditLabel(item, column); }
    void SortChildren(const wxTreeItemId& item) { main->SortChildren(item); }
    // Order of two items for SortChildren: by main-column text, character code by character code.
    virtual int OnCompareItems(const wxTreeItemId& a, const wxTreeItemId& b);
    // Texts in virtual mode (style 0x4000).
    virtual wxString OnGetItemText(wxTreeItemData* data, long column) const;

    unsigned GetIndent() const { return main->GetIndent(); }
    void SetIndent(unsigned indent) { main->SetIndent(indent); }
    unsigned GetLineSpacing() const { return main->GetLineSpacing(); }
    void SetLineSpacing(unsigned spacing) { main->SetLineSpacing(spacing); }
    // Takes the same path as SetWindowStyleFlag, which is virtual, so an override in a derived
    // class catches both names.
    void SetWindowStyle(long style) { SetWindowStyleFlag(style); }
    void SetWindowStyleFlag(long style) override;
    long GetWindowStyleFlag() const override;
    // Without an argument this passes an invalid id, which stands for no item.
    void SetDragItem(const wxTreeItemId& item = wxTreeItemId()) { main->SetDragItem(item); }

    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
    bool SetFont(const wxFont& font) override;
    bool SetBackgroundColour(const wxColour& colour) override;
    bool SetForegroundColour(const wxColour& colour) override;
    void SetFocus() override;

    // Lays header, item area and footer out in the client area.
    void DoHeaderLayout();

private:
    void OnSize(wxSizeEvent& event);
    void CalculateAndSetHeaderHeight();
    // Lets one piece of code serve both rows. With footerRow true the result may be null, so
    // callers have to test it.
    wxTreeListHeaderWindow2* headerOrFooter(bool footerRow) const { return footerRow ? footer : header; }

    // The three pointers refer to windows inside this control. wxWidgets destroys child windows
    // together with their parent, so they need no delete of their own.
    wxTreeListMainWindow2* main = nullptr;
    wxTreeListHeaderWindow2* header = nullptr;
    wxTreeListHeaderWindow2* footer = nullptr;
    int headerHeight = 0;

    wxDECLARE_EVENT_TABLE();
};
