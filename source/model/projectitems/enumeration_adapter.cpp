/*
 * Keeps the project's enumerations and their items consistent in the memory map. An element stores
 * only its item count; the items of all elements lie back to back in one shared array, so an
 * element's first slot is the sum of the counts before it. The constructor looks up the members
 * and the array, and the accessors turn element and slot numbers into byte offsets. Lookups by
 * enumeration number also reach the built-in lists. The add, edit and duplicate commands run a
 * dialog, then save and upload; deletes and swaps also renumber the units that refer to
 * enumerations.
 */
#include "model/projectitems/enumeration_adapter.h"

#include "model/logmap/log_map.h"
#include "model/memorymap/element_kinds.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/migration_report.h"
#include "model/memorymap/param_list.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/item_packets.h"
#include "core/packet_buffer.h"
#include "foundation/string_functions.h"
#include "foundation/unit_table.h"

#include <wx/xml/xml.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {
constexpr uint16_t never = 0xFFFF;
// Limit for both setItemCount and the XML reader, so a stored count and the slots filled for it
// stay in step.
constexpr int32_t maxItemsPerEnumeration = 255;
// Texts of built-in lists are cut and padded to this width; it is also the room formatBitfield
// demands before it adds another text.
constexpr int32_t builtInTextSize = 16;
// Not a usable index: callers compare with it before they add a run's first slot.
constexpr int32_t noItem = 65535;

// The type test skips the text and comment nodes that may lie between the elements of an XML file.
bool isElementNode(const wxXmlNode* node, const char* name)
{
    return node->GetType() == wxXML_ELEMENT_NODE && node->GetName() == name;
}

// Copies at most room bytes of text into out; the bytes copied.
int32_t put(char* out, int32_t room, const std::string& text)
{
    // A negative room counts as none, so the caller may pass a plain difference.
    const int32_t n = std::min<int32_t>(int32_t(text.size()), std::max(room, 0));
    if (n > 0)
        std::memcpy(out, text.data(), size_t(n));
    return n;
}

// text zero-padded to width bytes (at most room); the width written.
int32_t putPadded(char* out, int32_t room, const std::string& text, int32_t width)
{
    // The text is cut to the width as well: "on" at width 16 gives two letters and 14 zeros, while
    // a text of 20 bytes keeps its first 16.
    const int32_t w = std::min(width, room);
    std::memset(out, 0, size_t(std::max(w, 0)));
    put(out, w, text);
    return std::max(w, 0);
}
} // namespace

eEnumerationAdapter::eEnumerationAdapter(const wxString& namePrefix, const wxString& iconName)
    : eCustomAdapter("&Enumeration", "enumerations0", "", "", namePrefix, iconName, 50, 4, never)
{
    // Without the element kind the member pointers stay null and itemCapacity stays 0, which the
    // accessors answer with zeros and empty texts.
    if (!present)
        return;
    numItemsMember = member("numItems");
    bitfieldMember = member("isBitfield");
    defaultTextMember = member("defaultText");
    defaultColorMember = member("defaultColor");
    eMemoryMap& m = g_memoryMap;
    itemVariable = m.findVarIndexInScope(m.findScope("functions"), "enumerationsItems0");
    // Back to -1 on any bad index, since later code tests only for a negative itemVariable before
    // it touches the array.
    if (itemVariable < 0 || itemVariable >= m.variables.getCount()) {
        itemVariable = -1;
        return;
    }
    eMemoryMapVarEntry& first = m.variables[itemVariable];
    first.flags |= adapterOwnedFlag;
    // At least one slot, at most the variables left in the map: an array count of 20 at index 90
    // of 100 variables gives 10. This bound lets itemOffset index the variables without a further
    // check.
    itemCapacity = int32_t(std::min<int64_t>(std::max<uint16_t>(first.arrayCount, 1), m.variables.getCount() - itemVariable));
    // The structure index is preferred; the type name is looked up only when that index is out of
    // range.
    if (first.structure >= 0 && first.structure < m.structures.getCount())
        itemStructure = &m.structures[first.structure];
    else if (!first.typeName.empty())
        itemStructure = m.findStructure(first.typeName);
    if (itemStructure) {
        valueMember = itemStructure->findField("value");
        textMember = itemStructure->findField("text");
        colorMember = itemStructure->findField("color");
    }
}

// Each slot is a variable entry of its own, so slot k is entry itemVariable + k. The -1 for a slot
// outside the array must be tested before use; with no array found itemCapacity is 0 and no slot
// passes.
int32_t eEnumerationAdapter::itemOffset(int32_t k) const
{
    return k >= 0 && k < itemCapacity ? g_memoryMap.variables[itemVariable + k].offset : -1;
}

std::string eEnumerationAdapter::storedText(const eMemoryMapEntry* m, int32_t displacement) const
{
    if (!m)
        return std::string();
    char buffer[256];
    const int32_t n = m->getString(buffer, int32_t(sizeof buffer), displacement);
    return std::string(buffer, size_t(std::max<int32_t>(n, 0)));
}

int32_t eEnumerationAdapter::getItemCount(int32_t i) const
{
    return numItemsMember && i >= 0 && i < int32_t(capacity) ? numItemsMember->getRaw(getElementData(i)) : 0;
}

// Changes the count alone. As first slots are sums of counts, this shifts the run of each later
// element, so the items have to be moved to match.
void eEnumerationAdapter::setItemCount(int32_t i, int32_t n)
{
    if (numItemsMember && i >= 0 && i < int32_t(capacity))
        numItemsMember->setRaw(std::clamp(n, 0, maxItemsPerEnumeration), getElementData(i));
}

bool eEnumerationAdapter::isBitfield(int32_t i) const
{
    return bitfieldMember && i >= 0 && i < int32_t(capacity) && bitfieldMember->getRaw(getElementData(i)) != 0;
}

void eEnumerationAdapter::setBitfield(int32_t i, bool flag)
{
    if (bitfieldMember && i >= 0 && i < int32_t(capacity))
        bitfieldMember->setRaw(flag ? 1 : 0, getElementData(i));
}

wxString eEnumerationAdapter::getDefaultText(int32_t i) const
{
    return defaultTextMember && i >= 0 && i < int32_t(capacity) ? defaultTextMember->getValueString(getElementData(i))
                                                                : wxString();
}

void eEnumerationAdapter::setDefaultText(int32_t i, const wxString& text)
{
    if (defaultTextMember && i >= 0 && i < int32_t(capacity))
        defaultTextMember->setString(text, getElementData(i));
}

uint32_t eEnumerationAdapter::getDefaultColor(int32_t i) const
{
    return i >= 0 && i < int32_t(capacity) ? storedColour(defaultColorMember, getElementData(i)) : 0;
}

void eEnumerationAdapter::setDefaultColor(int32_t i, uint32_t colour)
{
    if (i >= 0 && i < int32_t(capacity))
        storeColour(defaultColorMember, getElementData(i), colour);
}

int32_t eEnumerationAdapter::getItemValue(int32_t k) const
{
    const int32_t at = itemOffset(k);
    // The cast restores the sign: a raw 65535 reads as -1.
    return valueMember && at >= 0 ? int16_t(valueMember->getRaw(at)) : 0;
}

void eEnumerationAdapter::setItemValue(int32_t k, int32_t value)
{
    const int32_t at = itemOffset(k);
    // Values are kept to 16 bits, so 40000 would be stored as -25536.
    if (valueMember && at >= 0)
        valueMember->setRaw(int16_t(value), at);
}

wxString eEnumerationAdapter::getItemText(int32_t k) const
{
    const int32_t at = itemOffset(k);
    return textMember && at >= 0 ? textMember->getValueString(at) : wxString();
}

void eEnumerationAdapter::setItemText(int32_t k, const wxString& text)
{
    const int32_t at = itemOffset(k);
    if (textMember && at >= 0)
        textMember->setString(text, at);
}

uint32_t eEnumerationAdapter::getItemColor(int32_t k) const
{
    const int32_t at = itemOffset(k);
    return at >= 0 ? storedColour(colorMember, at) : 0;
}

void eEnumerationAdapter::setItemColor(int32_t k, uint32_t colour)
{
    const int32_t at = itemOffset(k);
    if (at >= 0)
        storeColour(colorMember, at, colour);
}

// The colour's four bytes as the image holds them: an alpha other than 255 from a device or a
// project stays until the colour is set anew.
uint32_t eEnumerationAdapter::storedColour(const eMemoryMapEntry* m, int32_t displacement) const
{
    if (!m)
        return 0;
    // Only a four-byte member is read as bytes through the codec; a member of another size gives
    // its raw number.
    if (m->getSize() != 4)
        return uint32_t(m->getRaw(displacement));
    const uint8_t* p = m->dataPointer(displacement);
    return p ? memoryMapCodec::read32(p) : 0;
}

void eEnumerationAdapter::storeColour(eMemoryMapEntry* m, int32_t displacement, uint32_t colour)
{
    if (!m)
        return;
    // The same size test as in storedColour, so that a colour is read back the way it was written.
    uint8_t* p = m->getSize() == 4 ? m->dataPointer(displacement) : nullptr;
    if (p)
        memoryMapCodec::write32(p, colour);
    else
        m->setRaw(int32_t(colour), displacement);
}

// With counts 3, 2 and 4, element 2 starts at slot 5. An n of 0 or less gives 0, and n past the
// element capacity gives the total. The result is not limited to itemCapacity: damaged counts can
// add up to more, so callers that address slots clamp or check it.
int32_t eEnumerationAdapter::getFirstItemIndex(int32_t n) const
{
    int64_t sum = 0;
    const int32_t last = std::min<int32_t>(n, int32_t(capacity));
    for (int32_t e = 0; e < last; e++)
        sum += getItemCount(e);
    return int32_t(std::min<int64_t>(sum, INT32_MAX));
}

int32_t eEnumerationAdapter::getUsedItemCount() const
{
    // The start of the element after the last one is the total of all counts. The clamp keeps the
    // free count from going negative.
    return std::min(getFirstItemIndex(int32_t(getCount())), itemCapacity);
}

int32_t eEnumerationAdapter::getFreeItemCount() const { return itemCapacity - getUsedItemCount(); }

int32_t eEnumerationAdapter::getItemSize() const { return itemStructure ? itemStructure->size : 0; }

int32_t eEnumerationAdapter::getFreeItemBytes() const { return getItemSize() * getFreeItemCount(); }

wxString eEnumerationAdapter::getFormulaText(int32_t i) const
{
    const int32_t first = getFirstItemIndex(i);
    const int32_t n = getItemCount(i);
    wxString text;
    // The second condition stops at the end of the array when a stored count reaches past it.
    for (int32_t k = 0; k < n && first + k < itemCapacity; k++) {
        if (k)
            text += ", ";
        text += wxString::Format("%i='%s'", int(getItemValue(first + k)), getItemText(first + k));
    }
    if (!text.empty())
        text += ", ";
    return text + wxString::Format("default='%s'", getDefaultText(i));
}

wxString eEnumerationAdapter::getDetailsText(int32_t i) const
{
    const int32_t n = getItemCount(i);
    return n == 1 ? wxString("1 item") : wxString::Format("%i items", int(n));
}

// The border between project and built-in numbers comes from the log definitions, not from how
// many enumerations are in use.
int32_t eEnumerationAdapter::projectSlots() const { return g_logMap.projectEnumerationCount; }

const eParamList* eEnumerationAdapter::builtIn(int32_t e) const
{
    // With 32 project slots, number 35 is list 3. The difference is taken in 64 bits so that an
    // extreme number cannot wrap into the valid range; a project number gives a negative list and
    // thus null.
    const int64_t list = int64_t(e) - projectSlots();
    return list >= 0 && list < g_logMap.paramlists.getCount() ? &g_logMap.paramlists[int32_t(list)] : nullptr;
}

int32_t eEnumerationAdapter::getItemCountAt(int32_t e) const
{
    if (e >= 0 && e < projectSlots())
        return getItemCount(e);
    const eParamList* list = builtIn(e);
    return list ? list->values.getCount() : 0;
}

bool eEnumerationAdapter::isBitfieldAt(int32_t e) const
{
    if (e >= 0 && e < projectSlots())
        return isBitfield(e);
    const eParamList* list = builtIn(e);
    return list && list->bitSet;
}

wxString eEnumerationAdapter::getItemTextAt(int32_t e, int32_t n) const
{
    // n is checked against the element's own count, as a larger n would land in the run of the
    // next enumeration.
    if (e >= 0 && e < projectSlots())
        return n >= 0 && n < getItemCount(e) ? getItemText(getFirstItemIndex(e) + n) : wxString();
    const eParamList* list = builtIn(e);
    return list && n >= 0 && n < list->texts.getCount() ? list->texts[n] : wxString();
}

wxString eEnumerationAdapter::getNameAt(int32_t e) const
{
    if (e >= 0 && e < projectSlots())
        return getName(e);
    const eParamList* list = builtIn(e);
    return list ? list->name : wxString();
}

int32_t eEnumerationAdapter::getEnumerationItemValue(int32_t e, int32_t n) const
{
    if (e >= 0 && e < projectSlots())
        return n >= 0 && n < getItemCount(e) ? getItemValue(getFirstItemIndex(e) + n) : 0;
    const eParamList* list = builtIn(e);
    // Cut to 16 signed bits like the project's values, so that getItemNumberByValue compares both
    // kinds alike.
    return list && n >= 0 && n < list->values.getCount() ? int16_t(list->values[n]) : 0;
}

// Compares whole 32-bit numbers with sign-extended item values: an item stored as -1 is found by
// -1, not by 65535. Among duplicates the lowest index wins.
int32_t eEnumerationAdapter::getItemNumberByValue(int32_t value, int32_t e) const
{
    const int32_t n = getItemCountAt(e);
    for (int32_t k = 0; k < n; k++)
        if (getEnumerationItemValue(e, k) == value)
            return k;
    return noItem;
}

wxString eEnumerationAdapter::getTextByValue(int32_t value, int32_t e) const
{
    // A project enumeration falls back to its own default text even when that is empty, whereas a
    // built-in list with an empty default gives "Invalid", as does a number that belongs to
    // neither.
    if (e >= 0 && e < projectSlots()) {
        const int32_t k = getItemNumberByValue(value, e);
        return k != noItem ? getItemTextAt(e, k) : getDefaultText(e);
    }
    const eParamList* list = builtIn(e);
    if (!list)
        return "Invalid";
    return list->getItemName(value, list->defaultText.empty() ? wxString("Invalid") : list->defaultText);
}

uint32_t eEnumerationAdapter::getColorByValue(int32_t value, int32_t e, uint32_t zeroColour,
                                              uint32_t nonZeroColour) const
{
    // For a bit field several items can apply at once, so the item colours are not consulted, only
    // the two colours passed in.
    if (isBitfieldAt(e))
        return value == 0 ? zeroColour : nonZeroColour;
    if (e >= 0 && e < projectSlots()) {
        const int32_t k = getItemNumberByValue(value, e);
        return k != noItem ? getItemColor(getFirstItemIndex(e) + k) : getDefaultColor(e);
    }
    const eParamList* list = builtIn(e);
    if (!list)
        return 0;
    const int32_t k = list->indexOfValue(value);
    // A missing or negative attribute means the item has no colour of its own, and the list's
    // default colour is used.
    return k >= 0 && k < list->attributes.getCount() && list->attributes[k] >= 0 ? uint32_t(list->attributes[k])
                                                                                  : list->defaultColour;
}

// Works on bytes, not characters. A bit field joins the texts of its set bits with spaces;
// otherwise the one matching text is written, padded with zeros. Project texts are taken as
// stored, built-in ones are converted and cut to 16 bytes. The buffer must hold bitfieldTextSize
// bytes, and the caller has to use the returned length as there is no terminator.
int32_t eEnumerationAdapter::formatBitfield(char* buffer, int32_t value, int32_t e) const
{
    const bool project = e >= 0 && e < projectSlots();
    const eParamList* list = project ? nullptr : builtIn(e);
    const int32_t first = project ? getFirstItemIndex(e) : 0;
    const int32_t count = getItemCountAt(e);
    const auto itemText = [&](int32_t n) {
        if (project)
            return first + n < itemCapacity ? storedText(textMember, itemOffset(first + n)) : std::string();
        return bytesFromString(getItemTextAt(e, n)).substr(0, size_t(builtInTextSize));
    };
    const std::string defaultText =
        project ? storedText(defaultTextMember, getElementData(e))
                : bytesFromString(list ? list->defaultText : wxString()).substr(0, size_t(builtInTextSize));
    if (isBitfieldAt(e)) {
        int32_t length = 0;
        bool any = false;
        for (int32_t n = 0; n < count; n++) {
            // The item's value is the bit number, reduced to 0..31 to keep the shift defined:
            // value 3 tests mask 8, and value 33 tests the same bit as 1.
            const uint32_t bit = 1u << (uint32_t(getEnumerationItemValue(e, n)) & 31);
            if (!(uint32_t(value) & bit))
                continue;
            // The separator only before a text that still has its room: no trailing space.
            const int32_t separator = length > 0 ? 1 : 0;
            // With texts of 16 bytes the lengths run 16, 33, 50 up to 118 after seven texts; then
            // 128 - 118 - 1 leaves 9, less than 16, and the loop ends.
            if (bitfieldTextSize - length - separator < builtInTextSize)
                break;
            if (separator)
                buffer[length++] = ' ';
            length += put(buffer + length, bitfieldTextSize - length, itemText(n));
            any = true;
        }
        // Tests the flag and not the length: set bits whose texts are empty give an empty result,
        // not the default text.
        if (any)
            return length;
        if (project)
            return put(buffer, bitfieldTextSize, defaultText);
        // The default of a built-in list fills the whole 16 bytes, while a project's default just
        // above is written without padding.
        return putPadded(buffer, bitfieldTextSize, defaultText, builtInTextSize);
    }
    const int32_t k = getItemNumberByValue(value, e);
    const std::string text = k != noItem ? itemText(k) : defaultText;
    if (!project)
        return putPadded(buffer, bitfieldTextSize, text, builtInTextSize);
    // The padding width is the size of the member the text came from, so item text and default
    // text may differ in width.
    const eMemoryMapEntry* m = k != noItem ? textMember : defaultTextMember;
    return putPadded(buffer, bitfieldTextSize, text, m ? m->getSize() : int32_t(text.size()));
}

void eEnumerationAdapter::writeItemsXml(wxXmlNode* item, int32_t i) const
{
    // Added before the structure is checked, so the node is written even when it stays empty. The
    // parent node owns what is added to it.
    auto* items = new wxXmlNode(wxXML_ELEMENT_NODE, "enumerationItems");
    item->AddChild(items);
    if (!itemStructure)
        return;
    const int32_t first = getFirstItemIndex(i);
    const int32_t n = getItemCount(i);
    wxXmlNode* last = nullptr;
    for (int32_t k = first; k < first + n && k < itemCapacity; k++) {
        auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, "item");
        itemStructure->writeFields(node, itemOffset(k));
        // Inserting after the last node spares AddChild's walk along all the children for each
        // item.
        if (last)
            items->InsertChildAfter(node, last);
        else
            items->AddChild(node);
        last = node;
    }
}

// Fills the shared array in document order: k runs on across the elements while count starts anew
// for each. Elements with 3 and 2 items take slots 0..2 and 3..4, which is the packing
// getFirstItemIndex expects.
void eEnumerationAdapter::readItemsXml(wxXmlNode* array, eMigrationReport* report)
{
    if (!array)
        return;
    int32_t k = 0;
    int32_t element = 0;
    for (wxXmlNode* item = array->GetChildren(); item && element < int32_t(capacity); item = item->GetNext()) {
        if (!isElementNode(item, "item"))
            continue;
        int32_t count = 0;
        wxXmlNode* items = item->GetChildren();
        while (items && !isElementNode(items, "enumerationItems"))
            items = items->GetNext();
        for (wxXmlNode* c = items ? items->GetChildren() : nullptr; c && itemStructure; c = c->GetNext()) {
            if (!isElementNode(c, "item"))
                continue;
            // The surplus items take no slot, so the next element's run follows directly on the
            // 255 kept.
            if (count == maxItemsPerEnumeration) {
                if (report)
                    report->addNote("Too many enumerations items for one Enumeration element. Skipping.");
                break;
            }
            // The element keeps the items read so far; later elements that have items get a count
            // of 0 and a note each.
            if (k >= itemCapacity) {
                if (report)
                    report->addNote("Too many enumerations items in project. Skipping.");
                break;
            }
            itemStructure->parseFields(c, itemOffset(k), report);
            count++;
            k++;
        }
        // Set also when the element has no items node, so a count from before does not survive.
        setItemCount(element, count);
        element++;
    }
}

// Deleting 2 elements at 2 resets units 2 and 3 together with their quantity, since their
// enumeration is gone; unit 5 becomes 3 and unit 1 stays. Only elements on the enumeration
// quantity are touched, because for others the unit is no enumeration index.
bool eEnumerationAdapter::rewireAfterDelete(int32_t at, int32_t count)
{
    bool changed = false;
    for (eCustomAdapter* a : g_adapterManager.adapters) {
        if (a == this || !a->present)
            continue;
        const uint32_t n = a->getCount();
        for (uint32_t j = 0; j < n; j++) {
            if (a->getQuantity(int32_t(j)) != eUnitTable::enumerationQuantity)
                continue;
            const int32_t unit = a->getUnit(int32_t(j));
            if (unit < at)
                continue;
            if (unit < at + count) {
                a->setQuantity(int32_t(j), 0);
                a->setUnit(int32_t(j), 0);
            } else {
                a->setUnit(int32_t(j), unit - count);
            }
            // The flag lets onItemsDeleted send just the elements changed here.
            g_memoryMap.markVariableDirty(a->firstVariableIndex + int32_t(j));
            changed = true;
        }
    }
    return changed;
}

// The elements trade places, so each reference to one has to name the other to keep showing the
// same enumeration. Nothing is reset.
bool eEnumerationAdapter::rewireAfterSwap(int32_t a, int32_t b)
{
    bool changed = false;
    for (eCustomAdapter* k : g_adapterManager.adapters) {
        if (k == this || !k->present)
            continue;
        const uint32_t n = k->getCount();
        for (uint32_t j = 0; j < n; j++) {
            if (k->getQuantity(int32_t(j)) != eUnitTable::enumerationQuantity)
                continue;
            const int32_t unit = k->getUnit(int32_t(j));
            if (unit != a && unit != b)
                continue;
            k->setUnit(int32_t(j), unit == a ? b : a);
            g_memoryMap.markVariableDirty(k->firstVariableIndex + int32_t(j));
            changed = true;
        }
    }
    return changed;
}

void eEnumerationAdapter::onItemsDeleted(ePacketBuffer& list, int32_t at, int32_t count)
{
    eCustomAdapter::onItemsDeleted(list, at, count);
    // Everything flagged before is dropped: only the rewired elements are sent here.
    g_memoryMap.clearDirtyFlags();
    if (rewireAfterDelete(at, count))
        g_memoryMap.prepareDirtyVariables(list, true, [](ePacketBuffer& p) { sendItemPacket(p); return true; });
    if (itemVariable < 0)
        return;
    // Relies on the counts of the deleted elements still being in place. With counts 3, 2 and 4,
    // deleting element 1 gives first 3, removed 5 - 3 = 2 and following 9 - 3 - 2 = 4.
    const int32_t first = getFirstItemIndex(at);
    const int32_t removed = std::min(getFirstItemIndex(at + count), itemCapacity) - first;
    const int32_t following = getUsedItemCount() - first - removed;
    if (removed > 0)
        g_memoryMap.removeArrayElements(list, itemVariable, first, removed, std::max(following, 0));
}

void eEnumerationAdapter::onItemsSwapped(ePacketBuffer& list, int32_t a, int32_t b)
{
    // Cleared first so that the references sent next are only those changed by the swap; the base
    // class's part comes after them.
    g_memoryMap.clearDirtyFlags();
    if (rewireAfterSwap(a, b))
        g_memoryMap.prepareDirtyVariables(list, true, [](ePacketBuffer& p) { sendItemPacket(p); return true; });
    eCustomAdapter::onItemsSwapped(list, a, b);
    if (itemVariable < 0)
        return;
    const int32_t first = getFirstItemIndex(a);
    const int32_t na = getItemCount(a);
    const int32_t nb = getItemCount(b);
    // Takes b's run to lie directly behind a's, so b has to be the element after a. If either run
    // is empty, the items are already in the right order and nothing moves.
    if (na > 0 && nb > 0 && int64_t(first) + na + nb <= itemCapacity)
        g_memoryMap.swapAdjacentVariables(list, itemVariable, first, na, nb, true);
}

// A run that is empty or does not fit the array is left out, but the element itself is still sent.
// The items go into the list ahead of the element that counts them.
void eEnumerationAdapter::uploadEnumeration(int32_t i, int32_t first, int32_t n)
{
    ePacketBuffer list;
    if (itemVariable >= 0 && n > 0 && int64_t(first) + n <= itemCapacity)
        g_memoryMap.prepareMultipleVariables(list, itemVariable, first, n);
    prepareItemUpload(list, i);
    sendItemPacket(list);
}

namespace {
eEnumerationDialogFn enumerationDialog;
} // namespace

eEnumerationDialogFn installEnumerationDialog(eEnumerationDialogFn dialog)
{
    // Handing back the former dialog lets the caller put it back later.
    return std::exchange(enumerationDialog, std::move(dialog));
}

int eEnumerationAdapter::runDialog(eEnumerationDialogRequest& request)
{
    request.adapter = this;
    // An empty function would throw when called, so a missing dialog answers Cancel and the
    // commands change nothing.
    return enumerationDialog ? enumerationDialog(request) : itemDialogCancel;
}

bool eEnumerationAdapter::namesFit(const eEnumerationDialogRequest& request, int32_t oldNameLength) const
{
    // Counted in bytes after conversion, as that is what the name takes up in the names block.
    const int32_t length = int32_t(bytesFromString(request.result.name).size());
    return g_memoryMap.checkNameBufferSpace(oldNameLength, length);
}

// Moving slots 5..8 by 2 copies 8 to 10, 7 to 9, 6 to 8 and 5 to 7. The vacated slots keep their
// old bytes, so the caller has to overwrite or clear them. Only the working bytes change;
// uploading is left to the caller.
void eEnumerationAdapter::moveItemSlots(int32_t from, int32_t end, int32_t delta)
{
    const int32_t size = getItemSize();
    if (itemVariable < 0 || size <= 0 || delta == 0 || from >= end)
        return;
    uint8_t* bytes = g_memoryMap.working().bytes;
    // Upwards from the last slot, downwards from the first: no slot is overwritten before it moved.
    const int32_t step = delta > 0 ? -1 : 1;
    for (int32_t k = delta > 0 ? end - 1 : from; k >= from && k < end; k += step) {
        const int32_t source = itemOffset(k);
        const int32_t target = itemOffset(k + delta);
        if (source >= 0 && target >= 0)
            std::memmove(bytes + target, bytes + source, size_t(size));
    }
}

// Gives slots freed at the end the members' default values and an empty text, so no remains of
// moved items are left or uploaded.
void eEnumerationAdapter::clearItemSlots(int32_t from, int32_t end)
{
    for (int32_t k = std::max(from, 0); k < std::min(end, itemCapacity); k++) {
        setItemValue(k, valueMember ? valueMember->defaultValue : 0);
        setItemText(k, wxString());
        setItemColor(k, colorMember ? uint32_t(colorMember->defaultValue) : enumerationWhite);
    }
}

// Prepares the element in the first unused place, shows the dialog and then puts the old bytes
// back, so that Cancel leaves no trace and the undo step is recorded on the unchanged state. Only
// then is the prepared element restored and the dialog's result saved over it. Returns the new
// index, or -1 on Cancel, a full table or a name that does not fit.
int32_t eEnumerationAdapter::newItem(int32_t)
{
    if (!canAdd())
        return -1;
    const int32_t index = int32_t(getCount());
    eEnumerationDialogRequest request;
    request.element = index;
    // New items go behind all used ones, which keeps the array packed since the new element is the
    // last.
    request.first = getUsedItemCount();
    request.count = 0;
    request.maxItems = getFreeItemCount();
    request.isNew = true;
    request.title = "New " + displayName;
    // The dialog reads the proposed name from the element.
    saveBackup(index);
    initItem(index, 0);
    saveEdited(index);
    const int result = runDialog(request);
    restoreBackup(index);
    if (result != itemDialogOk || !namesFit(request, 0))
        return -1;
    g_memoryMap.undoManager.record("Add " + displayName, nullptr);
    restoreEdited(index);
    request.result.save(*this, index, request.first);
    setGroup(index, 0);
    uploadEnumeration(index, request.first, request.result.count());
    return index;
}

// Needs no backup around the dialog, as the result is written only after OK. The order then
// matters: the undo step first, next the items behind the run move, and the new run is saved last.
// Saved earlier, a longer run would overwrite its followers before they moved.
bool eEnumerationAdapter::editItem(int32_t i)
{
    if (i < 0 || i >= int32_t(getCount()))
        return false;
    const int32_t first = std::min(getFirstItemIndex(i), itemCapacity);
    // The run as stored, cut to the array: the items behind it move by what the edit changes.
    const int32_t run = std::clamp(getItemCount(i), 0, itemCapacity - first);
    const int32_t used = getUsedItemCount();
    eEnumerationDialogRequest request;
    request.element = i;
    request.first = first;
    request.count = run;
    // The element's own slots count as available: a run of 2 with 11 slots free may grow to 13.
    request.maxItems = run + getFreeItemCount();
    request.isNew = false;
    request.title = "Edit " + displayName;
    if (runDialog(request) != itemDialogOk || !namesFit(request, int32_t(getNameBytes(i).size())))
        return false;
    g_memoryMap.undoManager.record("Edit " + displayName, nullptr);
    const int32_t count = request.result.count();
    const int32_t delta = count - run;
    // With counts 3, 2 and 4, growing element 1 to 4 items moves slots 5..8 to 7..10. Shrinking it
    // to 1 moves them to 4..7 and clears slot 8.
    moveItemSlots(first + run, used, delta);
    if (delta < 0)
        clearItemSlots(used + delta, used);
    request.result.save(*this, i, first);
    ePacketBuffer list;
    // The run and every item that moved, including the slots freed behind them.
    const int32_t end = delta ? std::max(used, used + delta) : first + count;
    // In the growing example slots 3..10 are sent, in the shrinking one 3..8; with an unchanged
    // count only the run itself.
    if (itemVariable >= 0 && end > first && end <= itemCapacity)
        g_memoryMap.prepareMultipleVariables(list, itemVariable, first, end - first);
    g_memoryMap.prepareSingleVariable(list, firstVariableIndex + i);
    prepareTableUpload(list, i);
    sendItemPacket(list);
    return true;
}

// Uses two runs: the dialog is shown the source's items, while the result is saved behind all used
// items. As in newItem, the target's bytes are put back before the undo step is recorded.
int32_t eEnumerationAdapter::duplicateItem(int32_t i)
{
    const int32_t target = int32_t(getCount());
    if (i < 0 || i >= target || !canAdd())
        return -1;
    const wxString name = makeDuplicateName(i);
    const uint8_t group = getGroup(i);
    const int32_t first = getFirstItemIndex(target);
    eEnumerationDialogRequest request;
    request.element = target;
    request.first = std::min(getFirstItemIndex(i), itemCapacity);
    request.count = std::clamp(getItemCount(i), 0, itemCapacity - request.first);
    // Only free slots count here, since the source keeps its own.
    request.maxItems = getFreeItemCount();
    request.isNew = false;
    request.title = "Duplicate " + displayName;
    // The dialog reads the copy: element i's bytes under the new name.
    saveBackup(target);
    // The edit buffer serves as the copy's way from i to target; it is saved again once the new
    // name is set, so that the later restore brings the renamed copy.
    saveEdited(i);
    restoreEdited(target);
    if (nameMember)
        nameMember->setString(name, getElementData(target));
    saveEdited(target);
    const int result = runDialog(request);
    restoreBackup(target);
    if (result != itemDialogOk || !namesFit(request, 0))
        return -1;
    g_memoryMap.undoManager.record("Duplicate " + displayName, nullptr);
    // The copy's items follow all used ones.
    restoreEdited(target);
    request.result.save(*this, target, first);
    // Applied after the save, so the copy ends up in the source's group, which was read before the
    // dialog ran.
    setGroup(target, group);
    uploadEnumeration(target, first, request.result.count());
    return target;
}
