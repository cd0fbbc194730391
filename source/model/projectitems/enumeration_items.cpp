/*
 * Copies an enumeration from the adapter into memory, edits it there and writes it back. load
 * replaces the whole state; insertItem and removeItem then keep the used items packed at the front
 * of a fixed array, with used as their count, and save writes that front part into the element.
 * Slots from used on stay cleared.
 */
#include "model/projectitems/enumeration_items.h"

#include "model/memorymap/memory_map_entry.h"
#include "model/projectitems/enumeration_adapter.h"

#include <algorithm>

// The image keeps a colour's bytes red, green, blue, alpha; read as one word that is
// 0xRRGGBBAA.
wxString formatColourHex(uint32_t colour)
{
    return wxString::Format("%02X%02X%02X", unsigned(colour >> 24 & 0xFF), unsigned(colour >> 16 & 0xFF),
                            unsigned(colour >> 8 & 0xFF));
}

uint32_t opaqueColour(uint8_t red, uint8_t green, uint8_t blue)
{
    return uint32_t(red) << 24 | uint32_t(green) << 16 | uint32_t(blue) << 8 | 0xFFu;
}

eEnumerationItems::eEnumerationItems() { deleteAll(); }

void eEnumerationItems::load(const eEnumerationAdapter& adapter, int32_t element, int32_t first, int32_t count,
                             bool isNew)
{
    name = adapter.getName(element);
    bitfield = adapter.isBitfield(element);
    // A project may give any count: only what the dialog and the item array hold is read.
    const int64_t room = std::max<int64_t>(int64_t(adapter.getItemCapacity()) - std::max(first, 0), 0);
    // With a capacity of 1000, first 950 and count 120, room is 50 and so is n; a negative count
    // gives 0. The limit of 200 also lets n fit the uint8_t used.
    const int32_t n = int32_t(std::clamp<int64_t>(count, 0, std::min<int64_t>(enumerationWorkingItems, room)));
    items.fill(eEnumerationItem());
    for (int32_t k = 0; k < n; k++) {
        eEnumerationItem& item = items[size_t(k)];
        item.value = int16_t(adapter.getItemValue(first + k));
        item.text = adapter.getItemText(first + k);
        item.colour = adapter.getItemColor(first + k);
    }
    used = uint8_t(n);
    if (isNew) {
        defaultText = enumerationDefaultText;
        defaultColour = enumerationWhite;
    } else {
        defaultText = adapter.getDefaultText(element);
        defaultColour = adapter.getDefaultColor(element);
    }
}

void eEnumerationItems::save(eEnumerationAdapter& adapter, int32_t element, int32_t first) const
{
    const int32_t data = adapter.getElementData(element);
    if (adapter.nameMember)
        adapter.nameMember->setString(name, data);
    adapter.setItemCount(element, used);
    adapter.setDefaultText(element, defaultText);
    adapter.setDefaultColor(element, defaultColour);
    adapter.setBitfield(element, bitfield);
    for (int32_t k = 0; k < used; k++) {
        const eEnumerationItem& item = items[size_t(k)];
        adapter.setItemValue(first + k, item.value);
        adapter.setItemText(first + k, item.text);
        adapter.setItemColor(first + k, item.colour);
    }
}

int eEnumerationItems::insertItem(int16_t value, const wxString& text, uint32_t colour)
{
    if (isFull())
        return -1;
    int p = 0;
    // Stops at the first value that is not smaller, so an equal one lands in front of it: 3 into
    // 1, 3, 5 takes row 1.
    while (p < used && items[size_t(p)].value < value)
        p++;
    // Runs from the back so that each record is copied before its slot is overwritten; the isFull
    // test above guarantees that slot used exists.
    for (int k = used; k > p; k--)
        items[size_t(k)] = items[size_t(k - 1)];
    items[size_t(p)] = eEnumerationItem{value, text, colour};
    used++;
    return p;
}

void eEnumerationItems::removeItem(int p)
{
    if (p < 0 || p >= used)
        return;
    for (int k = p; k + 1 < used; k++)
        items[size_t(k)] = items[size_t(k + 1)];
    used--;
    items[used] = eEnumerationItem();
}

bool eEnumerationItems::isValueFree(int16_t value, int index) const
{
    // k stays below 200, so enumerationNewItem (255) matches no row and a new item is compared
    // with all of them.
    for (int k = 0; k < used; k++)
        if (k != index && items[size_t(k)].value == value)
            return false;
    return true;
}

void eEnumerationItems::deleteAll()
{
    items.fill(eEnumerationItem());
    used = 0;
    defaultText = enumerationDefaultText;
    defaultColour = enumerationWhite;
}

// Takes the last row, not the largest value, and adds in int: 32767 proposes 32768, which no
// longer fits an item's int16_t.
int eEnumerationItems::proposedValue() const { return used ? items[size_t(used - 1)].value + 1 : 0; }
