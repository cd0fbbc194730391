#pragma once
// The item area of wxTreeListCtrl2: the item tree, its selection and expansion, layout,
// painting, keyboard, mouse and in-place editing. The tree keeps per-subtree row counts,
// so that finding a row, expanding and collapsing cost what changes on screen.
#include "ui/wx/treelistctrl/tree_list_item2.h"

#include <wx/brush.h>
#include <wx/checkbox.h>
#include <wx/imaglist.h>
#include <wx/pen.h>
#include <wx/scrolwin.h>
#include <wx/treebase.h>

#include <cstdint>
#include <memory>
#include <unordered_set>

class wxTreeListCtrl2;
class wxTreeListHeaderWindow2;
class wxEditTextCtrl2;
class wxTreeListRenameTimer2;
class wxDC;

// Walk modes and flags of FindItem.
enum {
    wxTL2_MODE_NAV_FULLTREE = 0x0000,
    wxTL2_MODE_NAV_EXPANDED = 0x0001,
    wxTL2_MODE_NAV_VISIBLE = 0x0002,
    wxTL2_MODE_NAV_LEVEL = 0x0004,
    wxTL2_MODE_FIND_EXACT = 0x0000,
    wxTL2_MODE_FIND_PARTIAL = 0x0010,
    wxTL2_MODE_FIND_NOCASE = 0x0020,
};

// Style bits of the control.
enum : long {
    wxTL2_HAS_BUTTONS = 0x0001,
    wxTL2_NO_LINES = 0x0004,
    wxTL2_LINES_AT_ROOT = 0x0008,
    wxTL2_TWIST_BUTTONS = 0x0010,
    wxTL2_MULTIPLE = 0x0020,
    // A check box before the main column's image; a click on it toggles the mark and sends
    // wxEVT_TREELIST2_ITEM_CHECKED.
    wxTL2_CHECKBOX = 0x0040,
    wxTL2_HAS_VARIABLE_ROW_HEIGHT = 0x0080,
    wxTL2_ROW_LINES = 0x0400,
    wxTL2_HIDE_ROOT = 0x0800,
    wxTL2_COLUMN_LINES = 0x1000,
    wxTL2_FULL_ROW_HIGHLIGHT = 0x2000,
    wxTL2_VIRTUAL = 0x4000,
    wxTL2_FOOTER = 0x8000,
};

class wxTreeListMainWindow2 : public wxScrolledWindow {
public:
    wxTreeListMainWindow2(wxTreeListCtrl2* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                          long style, const wxValidator& validator = wxDefaultValidator,
                          const wxString& name = "wxTreeListMainWindow2");
    ~wxTreeListMainWindow2() override;

    void SetHeaderWindow(wxTreeListHeaderWindow2* header) { this->header = header; }
    wxTreeListHeaderWindow2* GetHeaderWindow() const { return header; }
    wxTreeListCtrl2* GetOwner() const { return owner; }

    // Item ids are checked against the live items, so a stale id is refused, never used.
    wxTreeListItem2* ToItem(const wxTreeItemId& id) const;
    bool IsAlive(const wxTreeListItem2* item, uint64_t serial) const;
    static wxTreeItemId ToId(const wxTreeListItem2* item) { return wxTreeItemId(const_cast<wxTreeListItem2*>(item)); }

    // Items.
    wxTreeItemId AddRoot(const wxString& text, int image, int selectedImage, wxTreeItemData* data);
    wxTreeItemId AppendItem(const wxTreeItemId& parent, const wxString& text, int image, int selectedImage,
                            wxTreeItemData* data);
    wxTreeItemId InsertItem(const wxTreeItemId& parent, size_t index, const wxString& text, int image,
                            int selectedImage, wxTreeItemData* data);
    void Delete(const wxTreeItemId& item);
    void DeleteChildren(const wxTreeItemId& item);
    void DeleteRoot();
    void CollapseAndReset(const wxTreeItemId& item);

    wxString GetItemText(const wxTreeItemId& item, int column) const;
    // The text kept for a cell, or null for a stale id, a bad column or a virtual control's
    // item with data.
    const wxString* StoredText(const wxTreeItemId& item, int column) const;
    void SetItemText(const wxTreeItemId& item, int column, const wxString& text);
    wxTreeItemData* GetItemData(const wxTreeItemId& item) const;
    void SetItemData(const wxTreeItemId& item, wxTreeItemData* data);
    void SetItemBold(const wxTreeItemId& item, bool bold);
    bool IsBold(const wxTreeItemId& item) const;
    void SetItemHasChildren(const wxTreeItemId& item, bool has);
    int GetItemImage(const wxTreeItemId& item, int column, wxTreeItemIcon which) const;
    void SetItemImage(const wxTreeItemId& item, int column, int image, wxTreeItemIcon which);
    void SetItemTextColour(const wxTreeItemId& item, const wxColour& colour);
    wxColour GetItemTextColour(const wxTreeItemId& item) const;
    void SetItemBackgroundColour(const wxTreeItemId& item, const wxColour& colour);
    wxColour GetItemBackgroundColour(const wxTreeItemId& item) const;
    void SetItemFont(const wxTreeItemId& item, const wxFont& font);
    wxFont GetItemFont(const wxTreeItemId& item) const;

    // Navigation.
    wxTreeItemId GetRootItem() const { return ToId(root); }
    wxTreeItemId GetSelection() const { return ToId(selectItem); }
    wxTreeItemId GetCurrentItem() const { return ToId(current); }
    size_t GetSelections(wxArrayTreeItemIds& out) const;
    wxTreeItemId GetItemParent(const wxTreeItemId& item) const;
    wxTreeItemId GetFirstChild(const wxTreeItemId& item, wxTreeItemIdValue& cookie) const;
    wxTreeItemId GetNextChild(const wxTreeItemId& item, wxTreeItemIdValue& cookie) const;
    wxTreeItemId GetPrevChild(const wxTreeItemId& item, wxTreeItemIdValue& cookie) const;
    wxTreeItemId GetLastChild(const wxTreeItemId& item) const;
    wxTreeItemId GetNextSibling(const wxTreeItemId& item) const;
    wxTreeItemId GetPrevSibling(const wxTreeItemId& item) const;
    wxTreeItemId GetNext(const wxTreeItemId& item, bool fullTree = true) const;
    wxTreeItemId GetPrev(const wxTreeItemId& item, bool fullTree = true) const;
    wxTreeItemId GetNextExpanded(const wxTreeItemId& item) const;
    wxTreeItemId GetPrevExpanded(const wxTreeItemId& item) const;
    wxTreeItemId GetFirstVisibleItem(bool fullRow = false) const;
    wxTreeItemId GetNextVisible(const wxTreeItemId& item, bool fullRow = false) const;
    wxTreeItemId GetPrevVisible(const wxTreeItemId& item, bool fullRow = false) const;
    bool IsExpanded(const wxTreeItemId& item) const;
    bool IsSelected(const wxTreeItemId& item) const;
    bool IsVisible(const wxTreeItemId& item, bool fullRow = false) const;
    bool HasChildren(const wxTreeItemId& item) const;
    size_t GetChildrenCount(const wxTreeItemId& item, bool recursively = true) const;

    // Check boxes (style wxTL2_CHECKBOX); setting a mark sends no event.
    void CheckItem(const wxTreeItemId& item, wxCheckBoxState state);
    void CheckItemRecursively(const wxTreeItemId& item, wxCheckBoxState state);
    wxCheckBoxState GetCheckedState(const wxTreeItemId& item) const;

    // Expansion.
    void Expand(const wxTreeItemId& item);
    void ExpandAll(const wxTreeItemId& item);
    void Collapse(const wxTreeItemId& item);
    void Toggle(const wxTreeItemId& item);

    // Selection.
    bool SelectItem(const wxTreeItemId& item, const wxTreeItemId& last = wxTreeItemId(), bool unselectOthers = true);
    void SelectAll();
    void Unselect();
    void UnselectAll();

    // Visibility and search.
    void EnsureVisible(const wxTreeItemId& item);
    void ScrollTo(const wxTreeItemId& item);
    wxTreeItemId FindItem(const wxTreeItemId& start, const wxString& text, int mode) const;
    wxTreeItemId HitTest(const wxPoint& point, int& flags, int& column) const;
    bool GetBoundingRect(const wxTreeItemId& item, wxRect& rect, bool textOnly, int column) const;
    void SortChildren(const wxTreeItemId& item);

    // Columns as the item area sees them.
    int GetCurrentColumn() const { return currentColumn; }
    void SetCurrentColumn(int column);
    int GetMainColumn() const { return mainColumn; }
    void SetMainColumn(int column);

    // Geometry and looks.
    void SetImageList(wxImageList* list, bool own);
    void SetStateImageList(wxImageList* list, bool own);
    void SetButtonsImageList(wxImageList* list, bool own);
    wxImageList* GetImageList() const { return imageList; }
    wxImageList* GetStateImageList() const { return stateImageList; }
    wxImageList* GetButtonsImageList() const { return buttonsImageList; }
    unsigned GetIndent() const { return indent; }
    void SetIndent(unsigned value);
    unsigned GetLineSpacing() const { return lineSpacing; }
    void SetLineSpacing(unsigned value);
    int GetLineHeight() const { return lineHeight; }
    void SetWindowStyleFlag(long style) override;
    void SetDragItem(const wxTreeItemId& item);
    bool SetFont(const wxFont& font) override;
    const wxFont& GetNormalFont() const { return normalFont; }
    bool IsEditing() const { return editor != nullptr; }
    wxEditTextCtrl2* GetEditControl() const { return editor; }
    wxTreeListRenameTimer2* GetRenameTimer() const { return renameTimer.get(); }
    // Recompute the scroll range after the columns changed.
    void UpdateScrollRange();
    // The type-ahead text of the current burst.
    const wxString& GetSearchText() const { return findText; }

    // Opens the editor on a cell (after the begin-edit event allowed it).
    void EditLabel(const wxTreeItemId& item, int column);
    void OnRenameTimer();
    void OnRenameAccept(bool cancelled);
    void OnEditorDestroyed(wxEditTextCtrl2* editor);
    // Visible row of an item (0 = first row drawn), or -1 when it is not drawn.
    int64_t RowOf(const wxTreeListItem2* item) const;
    // Item drawn at a row, or null.
    wxTreeListItem2* ItemAtRow(uint64_t row) const;
    uint64_t VisibleRowCount() const;
    // Row rectangle in unscrolled coordinates.
    int RowTop(uint64_t row) const;

    // Paints the rows inside a region (window coordinates) and returns how many it drew.
    uint64_t PaintRegion(wxDC& dc, const wxRect& region, bool focused);

    // Nested sort calls are refused; tests check that refusal.
    bool IsSorting() const { return sorting; }

protected:
    friend class wxTreeListCtrl2;
    friend class wxEditTextCtrl2;

    // Events to the owner control; return true when no handler vetoed.
    static constexpr int kCurrentColumn = -1000;
    bool sendTreeEvent(wxEventType type, wxTreeListItem2* item, wxTreeEvent* out = nullptr,
                       int column = kCurrentColumn);

    // Model helpers.
    wxTreeListItem2* newItem(wxTreeListItem2* parent, const wxString& text, int image, int selectedImage,
                             wxTreeItemData* data);
    void insertChild(wxTreeListItem2* parent, size_t index, wxTreeListItem2* item);
    void deleteItem(wxTreeListItem2* item);
    void freeItem(wxTreeListItem2* item);
    void freeChildrenSilently(wxTreeListItem2* item);
    void addRows(wxTreeListItem2* from, int64_t delta);
    void setExpanded(wxTreeListItem2* item, bool expanded);
    wxTreeListItem2* nextItem(wxTreeListItem2* item, bool fullTree) const;
    wxTreeListItem2* prevItem(wxTreeListItem2* item, bool fullTree) const;
    wxTreeListItem2* nextExpanded(wxTreeListItem2* item) const;
    wxTreeListItem2* prevExpanded(wxTreeListItem2* item) const;
    wxTreeListItem2* firstShown() const;
    wxTreeListItem2* lastShown() const;
    bool isShown(const wxTreeListItem2* item) const;
    void unselectAll();
    void setSelected(wxTreeListItem2* item, bool selected);
    void selectRange(wxTreeListItem2* a, wxTreeListItem2* b);
    void selectByKey(wxTreeListItem2* item, bool control, bool shift);
    bool matches(const wxTreeListItem2* item, const wxString& text, int mode) const;
    // What a cell shows: in virtual mode the owner's text for an item with data; an item
    // without data (a hidden root, a heading) keeps its stored text.
    wxString cellText(const wxTreeListItem2* item, int column) const;
    int levelOf(const wxTreeListItem2* item) const;
    // Left of the item's content in the main column (after indentation and button zone).
    int contentX(const wxTreeListItem2* item) const;
    int textX(const wxTreeListItem2* item) const;
    int textWidth(const wxTreeListItem2* item, int column) const;
    int imageOf(const wxTreeListItem2* item, int column) const;
    int imageWidth() const;
    // Width of the check box zone before the image, 0 without check boxes.
    int checkZoneWidth() const;
    // The user's click on the check box: the mark toggles and the owner hears of it.
    void toggleCheck(wxTreeListItem2* item);
    const wxFont& fontOf(const wxTreeListItem2* item) const;
    void calculateLineHeight();
    void markDirty();
    void refreshItem(const wxTreeListItem2* item);
    void refreshFrom(const wxTreeListItem2* item);
    int rowsInView() const;
    // First and last rows wholly inside the view.
    int64_t firstFullRow() const;
    int64_t lastFullRow() const;
    bool hasButtonZone() const;
    bool checkItem(const wxTreeListItem2* item) const;
    bool checkColumn(int column) const;
    int columnCount() const;

    // Input (tree_list_main_window2_input.cpp).
    void OnChar(wxKeyEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void typeAhead(wxChar ch);
    void activate(wxTreeListItem2* item);

    // Painting (tree_list_main_window2_paint.cpp).
    void OnPaint(wxPaintEvent& event);
    void paintRow(wxDC& dc, wxTreeListItem2* item, uint64_t row);
    void paintButton(wxDC& dc, const wxTreeListItem2* item, const wxRect& box);
    void paintLines(wxDC& dc, const wxTreeListItem2* item, uint64_t row, int top);
    void computeButtonSize();

private:
    wxTreeListCtrl2* owner;
    wxTreeListHeaderWindow2* header = nullptr;
    wxTreeListItem2* root = nullptr;
    wxTreeListItem2* current = nullptr;
    wxTreeListItem2* shiftItem = nullptr;
    wxTreeListItem2* selectItem = nullptr;
    wxTreeListItem2* dragItem = nullptr;
    int currentColumn = -1;
    int mainColumn = 0;
    wxImageList* imageList = nullptr;
    wxImageList* stateImageList = nullptr;
    wxImageList* buttonsImageList = nullptr;
    bool ownsImageList = false;
    bool ownsStateImageList = false;
    bool ownsButtonsImageList = false;
    // Layout (scroll range) to redo, and a repaint of the whole area due at the next idle:
    // while that is pending, single rows ask for no repaint.
    bool dirty = false;
    bool repaintAll = false;
    bool paintFocused = false;
    wxColour lightColour;
    bool sorting = false;
    unsigned indent = 16;
    unsigned lineSpacing = 4;
    int lineHeight = 10;
    int buttonWidth = 9;
    int buttonHeight = 9;
    wxSize checkSize;
    wxFont normalFont;
    wxFont boldFont;
    wxBrush highlightBrush;
    wxBrush unfocusedBrush;
    wxPen dottedPen;
    uint64_t nextSerial = 1;
    wxTreeListLiveItems2 live;
    // Counts additions and removals of items, so that a sort sees whether its comparisons
    // changed the tree.
    uint64_t structureChanges = 0;
    std::vector<wxTreeListItem2*> sortScratch;
    // The pair a running sort compares, and the count of changes when it began.
    const wxTreeListItem2* comparing[2] = {nullptr, nullptr};
    uint64_t sortStamp = 0;
    std::unordered_set<wxTreeListItem2*> selectedItems;

    // Type-ahead: the text of the current burst and when its last key came (clock seam).
    wxString findText;
    uint64_t findLastNs = 0;
    bool findActive = false;

    // Editing.
    std::unique_ptr<wxTreeListRenameTimer2> renameTimer;
    wxEditTextCtrl2* editor = nullptr;
    wxTreeListItem2* editItem = nullptr;
    uint64_t editSerial = 0;
    int editColumn = -1;
    bool editAccept = false;
    wxString editResult;
    bool lastPressOnCurrent = false;
    bool selectOnRelease = false;

    // Dragging.
    bool buttonHeld = false;
    bool dragging = false;
    bool dragRight = false;
    wxPoint pressPos;
    wxTreeListItem2* pressItem = nullptr;
    uint64_t pressSerial = 0;
    int pressColumn = -1;

    wxDECLARE_EVENT_TABLE();
};
