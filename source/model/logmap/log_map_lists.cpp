// The log map's paramlists, counters, header variables and presets, and the display
// emulation's enumeration tables.
#include "model/logmap/log_map.h"

#include "foundation/number_functions.h"
#include "foundation/string_functions.h"
#include "foundation/trace.h"

#include <wx/xml/xml.h>

#include <cstring>

// One record per paramlist: 4 bytes default colour, 2 bytes index of the first item, 1 byte item
// count with the bitfield flag in bit 7, 16 bytes default text. The 24th byte stays zero, so even
// a full text is followed by a zero.
uint8_t g_displayEnumLists[displayEnumListCount][24];
// One record per item: 4 bytes colour, 2 bytes value, 16 bytes short name. A 16-byte name fills
// its field to the end, without a closing zero.
uint8_t g_displayEnumItems[displayEnumItemCount][22];

namespace {

// "#AARRGGBB" or "#RRGGBB" (alpha 0xFF), held as the bytes alpha, red, green, blue in memory
// order; 0xFFFFFFFF when absent or unreadable.
uint32_t parseItemColour(const wxString& text)
{
    if (!text.StartsWith("#"))
        return 0xFFFFFFFF;
    const wxString digits = text.Mid(1);
    // Either all four components or only red, green and blue; other lengths count as unreadable.
    if (digits.length() != 8 && digits.length() != 6)
        return 0xFFFFFFFF;
    uint32_t value = 0;
    for (wxUniChar c : digits) {
        const uint8_t d = hexDigitValue(c);
        if (d == 0xFF)
            return 0xFFFFFFFF;
        value = value << 4 | d;
    }
    if (digits.length() == 6)
        value |= 0xFF000000;
    // Going through single bytes fixes the memory order whatever the processor: "#112233" is held
    // as FF 11 22 33, which a little-endian machine reads back as 0x332211FF.
    const uint8_t bytes[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
    uint32_t held = 0;
    memcpy(&held, bytes, 4);
    return held;
}

// Copies at most width bytes and neither pads nor terminates, so the field must be zeroed
// beforehand.
void copyText(uint8_t* field, size_t width, const wxString& text)
{
    const std::string bytes = bytesFromString(text);
    memcpy(field, bytes.data(), std::min(width, bytes.size()));
}

} // namespace

// Builds the list as a copy of its base, followed by its own items. The base is looked up among
// the lists already added, so it has to come earlier in the file; a list cannot be its own base,
// since it is added only at the end.
void eLogMap::parseParamList(const wxXmlNode* node)
{
    eParamList list;
    list.name = node->GetAttribute("name", "undefined paramlist name");
    const wxString exportText = node->GetAttribute("export", "");
    // Anything but "0" exports the list, a missing attribute included.
    list.exportFlag = exportText == "0" ? 0 : 1;
    const wxString base = node->GetAttribute("base", "");
    list.wide = node->GetAttribute("type", "u8") == "u16" ? 1 : 0;
    list.bitSet = node->GetAttribute("bitfield", "") == "1" ? 1 : 0;
    if (!base.empty()) {
        // Points into paramlists, which stays unchanged until the add at the end of this method,
        // so the pointer holds throughout the copy.
        const eParamList* baseList = findParamListRecord(base);
        if (baseList) {
            list.baseName = base;
            list.baseList = findParamList(base);
            list.defaultText = baseList->defaultText;
            // values sets the number of items; where a parallel array of the base is shorter, an
            // empty text or the colour -1 (no colour) fills in.
            for (int i = 0; i < baseList->values.getCount(); ++i)
                list.addItem(baseList->values[i], i < baseList->texts.getCount() ? baseList->texts[i] : wxString(),
                             i < baseList->shortNames.getCount() ? baseList->shortNames[i] : wxString(),
                             i < baseList->attributes.getCount() ? baseList->attributes[i] : -1);
        } else {
            reportWarning("Base paramlist '%s' for '%s' not found.", bytesFromString(base).c_str(),
                          bytesFromString(list.name).c_str());
        }
    }
    for (const wxXmlNode* item = node->GetChildren(); item; item = item->GetNext()) {
        if (item->GetType() != wxXML_ELEMENT_NODE || item->GetName() != "item")
            continue;
        const wxString text = item->GetAttribute("name", "undefined param");
        const wxString shortText = item->GetAttribute("short", text);
        const wxString valueText = item->GetAttribute("value", "");
        const uint32_t colour = parseItemColour(item->GetAttribute("color", ""));
        // A "default" entry is no item: it sets the text and colour of the list as a whole and
        // does not count in values.
        if (valueText == "default") {
            list.defaultText = text;
            list.defaultColour = colour;
            continue;
        }
        const int value = parseIntOrDefault(valueText, 0);
        // Duplicates are reported but still added. Items inherited from the base take part in the
        // comparison, so repeating a base value also warns. The loop stops at the first match,
        // giving at most one warning per item.
        for (int i = 0; i < list.values.getCount(); ++i) {
            if (i < list.texts.getCount() && list.texts[i] == text) {
                reportWarning("Paramlist '%s' has duplicated entry '%s'.", bytesFromString(list.name).c_str(),
                              bytesFromString(text).c_str());
                break;
            }
            if (list.values[i] == value) {
                reportWarning("Paramlist '%s' has duplicated value '%i'.", bytesFromString(list.name).c_str(), value);
                break;
            }
        }
        list.addItem(value, text, shortText, int32_t(colour));
    }
    paramlists.add(std::move(list));
}

// With equal names the earliest list wins, as the search stops at the first match.
int eLogMap::findParamList(const wxString& name) const
{
    for (int i = 0; i < paramlists.getCount(); ++i)
        if (paramlists[i].name == name)
            return i;
    return -1;
}

const eParamList* eLogMap::findParamListRecord(const wxString& name) const
{
    const int i = findParamList(name);
    return i < 0 ? nullptr : &paramlists[i];
}

// Keeps stored indexes usable as shifts in a 16-bit mask: 16 and above are reported and stored as
// bit 0, without the duplicate check. Duplicated names or indexes are reported and still added.
void eLogCounter::addBit(const wxString& bitName, int index)
{
    if (index >= 16) {
        reportWarning("Counter '%s': bit index %i is out of range.", bytesFromString(name).c_str(), index);
        index = 0;
    } else {
        for (int i = 0; i < bitNames.getCount(); ++i) {
            if (bitNames[i] == bitName) {
                reportWarning("Counter '%s' has duplicated bit name '%s'.", bytesFromString(name).c_str(),
                              bytesFromString(bitName).c_str());
                break;
            }
            if (bitIndexes[i] == index) {
                reportWarning("Counter '%s' has duplicated bit index '%i'.", bytesFromString(name).c_str(), index);
                break;
            }
        }
    }
    bitNames.add(bitName);
    bitIndexes.add(uint8_t(index));
}

// Names come in the order they were added, not by bit number. With "a" on bit 2 and "b" on bit 0,
// mask 5 gives "a b"; set bits that have no name are left out.
wxString eLogCounter::getSetBitNames(uint16_t mask) const
{
    wxString out;
    for (int i = 0; i < bitNames.getCount(); ++i)
        if (mask & (1u << bitIndexes[i])) {
            if (!out.empty())
                out += " ";
            out += bitNames[i];
        }
    return out;
}

void eLogMap::parseCounter(const wxXmlNode* node)
{
    eLogCounter counter;
    counter.name = node->GetAttribute("name", "undefined counter name");
    for (const wxXmlNode* item = node->GetChildren(); item; item = item->GetNext()) {
        if (item->GetType() != wxXML_ELEMENT_NODE || item->GetName() != "item")
            continue;
        const int value = parseIntOrDefault(item->GetAttribute("value", ""), 0);
        // The double remainder also brings negative values into 0..255, as % keeps the sign in
        // C++: -1 becomes 255, which addBit then reports as out of range, and 256 becomes 0.
        counter.addBit(item->GetAttribute("name", "undefined param"), ((value % 256) + 256) % 256);
    }
    counters.add(std::move(counter));
}

void eLogMap::parseHeaderVariable(const wxXmlNode* node)
{
    eLogHeaderVariable v;
    v.name = node->GetAttribute("name", "undefined counter name");
    v.isUnsigned = node->GetAttribute("type", "s16") == "u16" ? 1 : 0;
    v.divider = int16_t(parseIntOrDefault(node->GetAttribute("divider", ""), 1));
    headerVariables.add(v);
}

// Presets keep channel names as plain text and do not look them up here, so a preset may name a
// channel the map lacks.
void eLogMap::parsePresets(const wxXmlNode* node)
{
    for (const wxXmlNode* p = node->GetChildren(); p; p = p->GetNext()) {
        if (p->GetType() != wxXML_ELEMENT_NODE || p->GetName() != "preset")
            continue;
        eLogPreset preset;
        preset.name = p->GetAttribute("name", "undefined symbol");
        for (const wxXmlNode* s = p->GetChildren(); s; s = s->GetNext())
            if (s->GetType() == wxXML_ELEMENT_NODE && s->GetName() == "symbol")
                preset.channelNames.add(s->GetAttribute("name", "undefined symbol"));
        presets.add(std::move(preset));
    }
}

// Rebuilds both global tables from scratch. next runs on across all lists, so the items of one
// list lie side by side, starting at the index in its record. Lists or items beyond the table
// sizes are dropped, with a single warning at the end.
void eLogMap::buildDisplayEnumerationTables() const
{
    // Clearing first matters: copyText leaves the rest of a field as it was, so a shorter text
    // would otherwise keep the tail of an older one.
    memset(g_displayEnumLists, 0, sizeof g_displayEnumLists);
    memset(g_displayEnumItems, 0, sizeof g_displayEnumItems);
    int next = 0;
    bool cut = false;
    for (int j = 0; j < paramlists.getCount(); ++j) {
        if (j >= displayEnumListCount) {
            cut = true;
            break;
        }
        const eParamList& list = paramlists[j];
        uint8_t* record = g_displayEnumLists[j];
        memcpy(record, &list.defaultColour, 4);
        // High byte first, taken before this list's items advance next: 300 is stored as 0x01,
        // 0x2C.
        record[4] = uint8_t(next >> 8);
        record[5] = uint8_t(next);
        // A bitfield list of 5 items gives 0x85, a plain one 0x05.
        record[6] = uint8_t((list.values.getCount() & 0x7F) | (list.bitSet ? 0x80 : 0));
        copyText(record + 7, 16, list.defaultText);
        const int items = list.values.getCount() % 256;
        for (int f = 0; f < items; ++f) {
            // Leaves only the item loop; the lists that follow still get their records.
            if (next >= displayEnumItemCount) {
                cut = true;
                break;
            }
            uint8_t* item = g_displayEnumItems[next++];
            const int32_t colour = f < list.attributes.getCount() ? list.attributes[f] : -1;
            memcpy(item, &colour, 4);
            const uint16_t value = uint16_t(list.values[f]);
            memcpy(item + 4, &value, 2);
            copyText(item + 6, 16, f < list.shortNames.getCount() ? list.shortNames[f] : wxString());
        }
    }
    if (cut)
        reportWarning("The display tables hold %i enumerations and %i items; the rest are left out.",
                      displayEnumListCount, displayEnumItemCount);
}
