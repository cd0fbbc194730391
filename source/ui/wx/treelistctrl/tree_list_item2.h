#pragma once
// Columns and items of the multi-column tree control. Items know nothing of painting:
// the item area lays them out and draws them.
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/object.h>
#include <wx/string.h>
#include <wx/treebase.h>

#include <cstdint>
#include <memory>
#include <vector>

class wxTreeListMainWindow2;

// Column alignments the callers use besides 0 (left).
enum {
    wxTREELIST2_ALIGN_RIGHT = 0x200,
    wxTREELIST2_ALIGN_CENTRE = 0x900,
};

class wxTreeListColumnInfo2 : public wxObject {
public:
    explicit wxTreeListColumnInfo2(const wxString& text = wxEmptyString, int width = 100, int alignment = 0,
                                   int image = -1, bool shown = true, bool editable = false)
        : text(text), width(width), alignment(alignment), image(image), shown(shown), editable(editable)
    {
    }

    const wxString& GetText() const { return text; }
    void SetText(const wxString& t) { text = t; }
    int GetWidth() const { return width; }
    void SetWidth(int w) { width = w; }
    int GetAlignment() const { return alignment; }
    void SetAlignment(int a) { alignment = a; }
    int GetImage() const { return image; }
    void SetImage(int i) { image = i; }
    int GetSelectedImage() const { return selectedImage; }
    void SetSelectedImage(int i) { selectedImage = i; }
    bool IsShown() const { return shown; }
    void SetShown(bool s) { shown = s; }
    bool IsEditable() const { return editable; }
    void SetEditable(bool e) { editable = e; }

private:
    wxString text;
    int width;
    int alignment;
    int image;
    int selectedImage = -1;
    bool shown;
    bool editable;
};

struct wxTreeListItemAttr2 {
    wxColour text;
    wxColour background;
    wxFont font;
};

class wxTreeListItem2 {
public:
    wxTreeListItem2(wxTreeListMainWindow2* owner, wxTreeListItem2* parent, size_t columns, int column,
                    const wxString& text, int image, int selectedImage, wxTreeItemData* data);
    ~wxTreeListItem2();
    wxTreeListItem2(const wxTreeListItem2&) = delete;
    wxTreeListItem2& operator=(const wxTreeListItem2&) = delete;

    wxTreeListMainWindow2* owner;
    wxTreeListItem2* parent;
    std::vector<wxTreeListItem2*> children;
    // Normal and selected image of the main column; other columns keep one each, made when
    // the first is set (a column past the end has none).
    int image = -1;
    int selectedImage = -1;
    std::vector<int> columnImages;
    wxTreeItemData* data = nullptr;
    std::unique_ptr<wxTreeListItemAttr2> attr;
    bool collapsed = true;
    bool selected = false;
    bool hasPlus = false;
    bool bold = false;
    // Mark of the row's check box (wxCheckBoxState) where the control shows check boxes.
    uint8_t checkState = 0;
    // Set while the item is being deleted, so that a handler cannot delete it twice.
    bool dying = false;
    // Rows this subtree takes when the item itself is shown: 1, plus its children's rows
    // while it is expanded. Kept up to date so that row lookups need no walk of the tree.
    uint64_t rows = 1;
    uint64_t serial = 0;
    // Position among the parent's children, and a Fenwick tree over the children's rows,
    // so that a row is found and counted in logarithmic time however wide the tree is.
    size_t index = 0;
    mutable std::vector<uint64_t> rowTree;
    mutable bool rowTreeDirty = true;

    void renumberChildren(size_t from);
    uint64_t rowsBeforeChild(size_t child) const;
    // The child whose rows hold offset `offset`; the offset within it is left in `offset`.
    size_t childAtOffset(uint64_t& offset) const;
    void childRowsChanged(size_t child, int64_t delta);
    // The last child was just appended: its index is set and the tree grows by one entry
    // (logarithmic), instead of a rebuild over all children at the next lookup.
    void childAppended();

    bool HasChildren() const { return !children.empty(); }
    bool HasPlus() const { return hasPlus || !children.empty(); }
    bool IsExpanded() const { return !collapsed; }
    size_t IndexInParent() const { return index; }
    int Depth() const;
    const wxString& GetText(size_t column) const;
    void SetText(size_t column, const wxString& text);

private:
    // The first columns' texts live in the item, so that a row of a few columns costs no
    // allocation beyond its texts; further columns go to the vector.
    static constexpr size_t kInlineTexts = 3;
    wxString firstTexts[kInlineTexts];
    std::vector<wxString> moreTexts;
};

// The items alive in one control, so that an id from a caller is checked before it is used.
// Open addressing over the pointers: no allocation per item, and a lookup is a probe or two,
// which matters where every comparison of a sort checks two ids.
class wxTreeListLiveItems2 {
public:
    bool contains(const wxTreeListItem2* item) const;
    void insert(const wxTreeListItem2* item);
    void erase(const wxTreeListItem2* item);
    void clear();
    size_t size() const { return used; }

private:
    size_t slotOf(const wxTreeListItem2* item) const;
    void grow();

    std::vector<const wxTreeListItem2*> slots;   // null: empty; tombstone(): erased
    size_t used = 0;                             // live items
    size_t filled = 0;                           // live items and tombstones
    unsigned shift = 60;                         // 64 - log2(slots.size())
};
