#pragma once
// The working copy of one enumeration while its dialog is open: up to 200 items in the order
// they are shown, the default text and colour, the name and the bit field flag. Nothing reaches
// the element before save.
#include <wx/string.h>

#include <array>
#include <cstdint>

class eEnumerationAdapter;

// The most items one enumeration holds here.
constexpr int enumerationWorkingItems = 200;
// New items and new enumerations' defaults: opaque white.
constexpr uint32_t enumerationWhite = 0xFFFFFFFFu;
// The index of an item not in the list yet (a new one): no item is left out of the value check.
constexpr int enumerationNewItem = 255;
// The value the item dialog gets for the default row.
constexpr int enumerationDefaultRow = 0x7FFFFFFF;
// The default row's text before the user gives one.
inline const char* const enumerationDefaultText = "?";

struct eEnumerationItem {
    int16_t value = 0;
    wxString text;
    uint32_t colour = 0;
};

// Red, green and blue of a stored colour (byte 0 red) as six upper-case hex digits; the alpha
// byte is not shown.
wxString formatColourHex(uint32_t colour);
// A colour picked as red, green and blue, stored opaque.
uint32_t opaqueColour(uint8_t red, uint8_t green, uint8_t blue);

class eEnumerationItems {
public:
    eEnumerationItems();

    // From the element and count items from slot first; the count is cut to 200 and to the
    // item array before any slot is read.
    void load(const eEnumerationAdapter& adapter, int32_t element, int32_t first, int32_t count, bool isNew);
    // Name, count, defaults, flag and the items into the element and its run from first.
    void save(eEnumerationAdapter& adapter, int32_t element, int32_t first) const;

    // Before the first item whose value is not below the new one; the row, -1 when full.
    int insertItem(int16_t value, const wxString& text, uint32_t colour);
    // Row p out; the records behind move down.
    void removeItem(int p);
    // No item other than the one at index has the value (255: a new item).
    bool isValueFree(int16_t value, int index) const;
    // No items, "?" and white.
    void deleteAll();
    // The last item's value plus one (0 without items); may lie past what an item holds.
    int proposedValue() const;

    int count() const { return used; }
    bool isFull() const { return used >= enumerationWorkingItems; }
    const eEnumerationItem& item(int i) const { return items[size_t(i)]; }

    wxString name;
    bool bitfield = false;
    wxString defaultText;
    uint32_t defaultColour = enumerationWhite;

private:
    std::array<eEnumerationItem, enumerationWorkingItems> items;
    uint8_t used = 0;
};
