// Values, tables and operation items of project XML into the working image.
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/migration_report.h"
#include "model/memorymap/param_list.h"
#include "model/memorymap/table_entry.h"
#include "foundation/number_functions.h"
#include "foundation/string_functions.h"

#include <wx/xml/xml.h>

#include <algorithm>
#include <cstring>

namespace {
constexpr int32_t oldChannelNumberVersion = 25;

// A whole decimal integer of 32 bits (signed, or the bit pattern of an unsigned one);
// anything else, a number beyond 32 bits included, is unreadable.
bool parseDecimal32(const wxString& text, int32_t& value)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.length() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    // Rejects an empty text as well as a sign without digits.
    if (i == text.length())
        return false;
    int64_t n = 0;
    for (; i < text.length(); i++) {
        const wxUniChar c = text[i];
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
        // Checked after every digit, so n stays far from the 64-bit limit however long the text
        // is.
        if (n > 0xFFFFFFFFll)
            return false;
    }
    if (negative) {
        // The negative side reaches one further than the positive signed range: -2147483648 is
        // accepted.
        if (n > 0x80000000ll)
            return false;
        value = int32_t(-n);
    } else {
        // Keeps the bit pattern, so 4294967295 is returned as -1.
        value = int32_t(uint32_t(n));
    }
    return true;
}

// The digits at the start of the text, saturated; 0 without leading digits.
int32_t leadingNumber(const wxString& text)
{
    int64_t n = 0;
    // "12abc" gives 12 and "-3" gives 0. Capping at each step keeps long digit runs from
    // overflowing.
    for (size_t i = 0; i < text.length() && text[i] >= '0' && text[i] <= '9'; i++)
        n = std::min<int64_t>(n * 10 + (text[i] - '0'), INT32_MAX);
    return int32_t(n);
}

// Returns the first child element of that name, passing over text and comment nodes. A null node
// gives null, so callers need not check first.
wxXmlNode* firstChild(wxXmlNode* node, const char* name)
{
    for (wxXmlNode* child = node ? node->GetChildren() : nullptr; child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == name)
            return child;
    return nullptr;
}

} // namespace

// Stores the "value" attribute in the form the entry's type needs, at the entry's place shifted by
// displacement. A missing node leaves the entry unchanged, and report may be null, in which case
// problems are handled without a message.
void eMemoryMap::parseEntryValue(eMemoryMapEntry& entry, wxXmlNode* node, int32_t displacement,
                                 eMigrationReport* report, int depth)
{
    if (!node)
        return;
    switch (entry.type) {
    case varTypeString8:
    case varTypeString16:
    case varTypeString32:
    case varTypeString64:
    case varTypeName:
        entry.setString(node->GetAttribute(wxS("value"), wxString()), displacement);
        return;
    case varTypeStructure:
        // The depth limit ends the recursion for structures that contain themselves. Offsets add
        // up on the way down: a structure at offset 40 inside a displacement of 100 passes 140 to
        // its fields.
        if (depth < maxStructureDepth)
            if (eEntryStructure* s = findStructure(entry.typeName))
                s->parseFields(node, int32_t(int64_t(displacement) + entry.offset), report, depth + 1);
        return;
    case varTypeChannel: {
        const wxString text = node->GetAttribute(wxS("value"), wxString());
        // The raw values 0 and 1 stand for "zero" and "one", and an empty text stores 2.
        if (text.empty()) {
            entry.setRaw(2, displacement);
        } else if (text == wxS("zero")) {
            entry.setRaw(0, displacement);
        } else if (text == wxS("one")) {
            entry.setRaw(1, displacement);
        } else if (report && report->projectVersion < oldChannelNumberVersion && node->GetAttribute("type", "") == "u16") {
            // In projects below the version limit a "u16" channel holds a number, not a name, so
            // it is stored directly.
            int32_t number = 0;
            if (parseDecimal32(text, number)) {
                entry.setRaw(number, displacement);
            } else {
                report->addNote(wxString::Format("Cannot parse value for channel '%s'. Default value will be assigned.",
                                                 entry.id));
                entry.clear(displacement);
            }
        } else if (report) {
            // No raw value is written for a name here. The entry, displacement and text go to the
            // report, and without a report the entry keeps its value.
            report->addChannelReference(&entry, displacement, text);
        }
        return;
    }
    case varTypeColor3:
    case varTypeColor4:
        entry.setRaw(int32_t(parseHexColour(node->GetAttribute(wxS("value"), wxString()), 0xFFFFFFFFu, entry.type == varTypeColor3)),
                     displacement);
        return;
    // These types take nothing from the XML; their bytes are zeroed if the entry has data.
    case varTypeStringv:
    case varTypeGradientv:
        if (uint8_t* p = entry.dataPointer(displacement))
            std::memset(p, 0, size_t(entry.getSize()));
        return;
    default:
        break;
    }
    int32_t value = 0;
    // A missing attribute counts as 0 and continues to the checks below, while one that is present
    // but empty is unreadable and clears the entry.
    if (!parseDecimal32(node->GetAttribute(wxS("value"), wxS("0")), value)) {
        if (report)
            report->addError(wxString::Format(
                "Cannot parse value for symbol '%s'. Default value has been assigned.", entry.id));
        entry.clear(displacement);
        return;
    }
    const char* kind = displacement != 0 ? "field" : "variable";
    if (entry.type == varTypeParamList8 || entry.type == varTypeParamList16) {
        const eParamList* list = entry.getParamList();
        // A list entry may hold just the values its list contains. An unknown list is treated like
        // an unknown value and gives the default.
        if (list && list->indexOfValue(value) >= 0) {
            entry.setRaw(value, displacement);
        } else {
            if (report)
                report->addNote(wxString::Format("Value %i is not supported by %s '%s'. Default value has been assigned.",
                                                 value, kind, entry.id));
            entry.setRaw(entry.defaultValue, displacement);
        }
        return;
    }
    // A u32 value of 2^31 and more reads as a negative 32-bit number: with a range that has no
    // negative values it lies above the range, not below.
    const int64_t wide = entry.type == varTypeU32 && entry.min >= 0 ? int64_t(uint32_t(value)) : int64_t(value);
    // A texture value of 0 is accepted even outside the range. For a u32 with range 0 to 1000,
    // "3000000000" was read as -1294967296; the widened value is 3000000000 again, so it clamps to
    // 1000 and not to 0.
    if (!(entry.type == varTypeTexture && value == 0) && (wide < entry.min || wide > entry.max)) {
        if (report)
            report->addNote(wxString::Format("Value %lld for %s '%s' is out of range. Clamping.", (long long)wide, kind,
                                             entry.id));
        value = wide < entry.min ? entry.min : entry.max;
    }
    entry.setRaw(value, displacement);
}

bool eMemoryMap::resizeTable(eMemoryMapTblEntry& table, int32_t width, int32_t height, const wxString& userName)
{
    // A table that is not part of this map has a negative index and is refused without a resize.
    const int32_t index = tableIndexOf(table);
    return index >= 0 && resizeTable(index, width, height, userName);
}

// Without resize, the cells alone are read into the table's present size, and axes and name stay
// as they are. With resize, size, name, axes and cells are all taken from the node. The result is
// false if any part failed.
bool eMemoryMap::parseTable(eMemoryMapTblEntry& table, wxXmlNode* node, eMigrationReport* report, bool readUserName,
                            bool resize)
{
    wxXmlNode* x = firstChild(node, "x");
    wxXmlNode* y = firstChild(node, "y");
    wxXmlNode* v = firstChild(node, "v");
    if (!resize)
        return table.parseCells(v ? v->GetAttribute("data", "") : wxString(), report, table.name);
    if (!v) {
        // A node without cells empties the table and its name, yet still counts as not loaded.
        resizeTable(table, 0, 0, "");
        return false;
    }
    if (!x) {
        if (report)
            report->addError(wxString::Format("Table '%s' should have 'x' sub node", table.name));
        return false;
    }
    // A missing size means 2, whereas a size without leading digits means 0. Without a 'y' node
    // the height is 0.
    int32_t width = leadingNumber(x->GetAttribute("size", "2"));
    int32_t height = y ? leadingNumber(y->GetAttribute("size", "2")) : 0;
    if (width > maxTableDimension || height > maxTableDimension) {
        if (report)
            report->addNote(wxString::Format("Size %i x %i of table '%s' is out of range. Clamping.", width, height,
                                             table.name));
        width = std::min(width, maxTableDimension);
        height = std::min(height, maxTableDimension);
    }
    const wxString userName = readUserName ? node->GetAttribute("userName", "") : table.getUserName();
    // Compares the bytes needed with those the table already occupies, the user name included. A
    // block growing from 100 to 140 needs 40 free bytes; a shrinking one gives a negative growth
    // and passes even when no memory is free.
    const int64_t growth =
        int64_t(tableBlockSize(width, height, table.cellType(), tableNameLength(userName))) - table.blockSize;
    if (growth > 0 && growth > freeTableBytes()) {
        if (report)
            report->addError(wxString::Format("Table '%s' does not fit into the free table memory. Skipped.", table.name));
        return false;
    }
    // The resize precedes reading, so that axes and cells are parsed against the new dimensions.
    // Up to here a refused table has not been changed by this method.
    if (!resizeTable(table, width, height, userName)) {
        if (report)
            report->addError(wxString::Format("Table '%s' does not fit into the free table memory. Skipped.", table.name));
        return false;
    }
    bool ok = table.xAxis.readXml(x->GetAttribute("data", ""), x->GetAttribute("channel", ""), false, report);
    if (y && table.yAxis.present())
        ok = table.yAxis.readXml(y->GetAttribute("data", ""), y->GetAttribute("channel", ""), table.isSwitch != 0,
                                 report) && ok;
    // The call stands left of "&& ok" so that it runs even after a bad axis; the other order would
    // skip the cells. The y axis above follows the same pattern.
    return table.parseCells(v->GetAttribute("data", ""), report, table.name) && ok;
}

// Copies the items of one program, from each element of a kind, into consecutive operation
// variables. The elementNodes array is indexed like variables. The counter belongs to the caller
// and carries on from its current value, so several calls fill one array without gaps.
void eMemoryMap::loadOperationItems(const eArray<wxXmlNode*>& elementNodes, int32_t kindVariable,
                                    const wxString& programId, int32_t& counter, eMigrationReport* report)
{
    if (kindVariable < 0 || kindVariable >= variables.getCount() || kindVariable >= elementNodes.getCount())
        return;
    wxXmlNode* node = elementNodes[kindVariable];
    if (!node)
        return;
    const int32_t elementCount = variables[kindVariable].arrayCount;
    int32_t operations = -1;
    for (int32_t i = 0; i < variables.getCount() && operations < 0; i++)
        if (variables[i].id == "operations0")
            operations = i;
    // The first variable past the array, limited to the variables that exist. With "operations0"
    // at 40 and an array count of 10 the end is 50, so counter 9 is the last to fit. A count below
    // 1 is taken as 1.
    const int64_t operationsEnd =
        operations < 0 ? 0
                       : std::min<int64_t>(int64_t(operations) + std::max<int32_t>(variables[operations].arrayCount, 1),
                                           variables.getCount());
    int32_t dropped = 0;
    int32_t taken = 0;
    for (wxXmlNode* child = node->GetChildren(); child && taken < elementCount; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        // Each element uses up one place, even if it has no node for the program. Elements beyond
        // the array count are ignored and do not add to dropped.
        taken++;
        wxXmlNode* program = findProgramNode(child, programId);
        for (wxXmlNode* item = program ? program->GetChildren() : nullptr; item; item = item->GetNext()) {
            if (item->GetType() != wxXML_ELEMENT_NODE || item->GetName() != "item")
                continue;
            const int64_t index = int64_t(operations) + counter;
            // A dropped item does not advance the counter, so once the array is full all later
            // items are dropped and counted too.
            if (operations < 0 || counter < 0 || index >= operationsEnd) {
                dropped++;
                continue;
            }
            parseEntryValue(variables[int32_t(index)], item, 0, report);
            // Advances even if the value was unreadable, which keeps the following items at their
            // positions.
            counter++;
        }
    }
    if (dropped > 0 && report)
        report->addNote(
            wxString::Format("%i operation items beyond the end of 'operations' were dropped.", dropped));
}

// Packs "major.minor" into major * 1000 + minor, or returns 0xFFFF if unreadable. The minor part
// is a whole number, not a fraction: "1.5" gives 1005 and "1.25" gives 1025.
uint16_t parseVersionAttribute(const wxXmlNode* node, const wxString& attributeName, const wxString& defaultText)
{
    const std::string text = bytesFromString(node ? node->GetAttribute(attributeName, defaultText) : defaultText);
    size_t i = 0;
    int64_t major = 0;
    const size_t majorStart = i;
    // Stops once major exceeds 6, so long digit runs cannot overflow. "12.3" leaves 12 and fails
    // the check below.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && major <= 6)
        major = major * 10 + (text[i++] - '0');
    if (i == majorStart || i >= text.size() || text[i] != '.')
        return 0xFFFF;
    i++;
    int32_t minor = 0;
    const size_t minorStart = i;
    // Takes at most three digits and ignores what follows, so "2.1234" gives 2123. The largest
    // result is 6999, which cannot be confused with 0xFFFF.
    while (i < text.size() && i - minorStart < 3 && text[i] >= '0' && text[i] <= '9')
        minor = minor * 10 + (text[i++] - '0');
    if (i == minorStart || major > 6)
        return 0xFFFF;
    return uint16_t(major * 1000 + minor);
}
