#include "foundation/unit_table.h"

#include "foundation/number_functions.h"
#include "foundation/string_functions.h"
#include "foundation/trace.h"
#include "foundation/xml_helpers.h"

#include <wx/ffile.h>
#include <wx/propgrid/property.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

eFlatUnit g_flatUnits[flatUnitRows];
eFlatQuantity g_flatQuantities[flatQuantityRows];
eUnitTable theUnitTable;

namespace {

const wxString emptyText;
const wxString unknownText = "?";

wxString attributeOr(const wxXmlNode* node, const char* name, const wxString& fallback)
{
    wxString value;
    return node->GetAttribute(name, &value) ? value : fallback;
}

} // namespace

void eUnitTable::clear() { table.clear(); }

void eUnitTable::parseUnits(const wxXmlNode* units)
{
    if (!units)
        return;
    for (const wxXmlNode* child = units->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == "quantity")
            parseQuantity(child);
}

void eUnitTable::parseQuantity(const wxXmlNode* node)
{
    eQuantity quantity;
    quantity.name = attributeOr(node, "name", "undefined quantity name");
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != "unit")
            continue;
        eUnit unit;
        unit.name = attributeOr(child, "name", "undefined unit name");
        unit.xmlName = attributeOr(child, "xmlName", unit.name);
        unit.displayName = attributeOr(child, "displayName", unit.name);
        unit.exponent = int8_t(parseIntOrDefault(getXmlAttribute(child, "exponent", ""), 0));
        unit.multiplier = uint16_t(parseIntOrDefault(getXmlAttribute(child, "multiplier", ""), 1));
        unit.offset = uint16_t(parseIntOrDefault(getXmlAttribute(child, "offset", ""), 0));
        unit.displayOnly = getXmlBoolAttribute(child, "displayOnly", false);
        if (getXmlBoolAttribute(child, "default", false))
            quantity.defaultUnit = uint8_t(quantity.units.size());
        // An empty name is found as (0, 0) by convention; it duplicates nothing.
        if (!unit.displayOnly && !unit.xmlName.empty() && findByXmlName(unit.xmlName, false).first != 0xFF) {
            const std::wstring w = unit.xmlName.ToStdWstring();
            reportWarningW(L"Duplicate unit xmlName='%ls'.", w.c_str());
        }
        quantity.units.push_back(std::move(unit));
    }
    table.push_back(std::move(quantity));
}

int eUnitTable::buildFlatTables()
{
    unsigned row = 0;
    bool overflow = table.size() > size_t(flatQuantityRows);
    for (size_t q = 0; q < table.size() && q < size_t(flatQuantityRows); ++q) {
        const eQuantity& quantity = table[q];
        // A quantity whose rows do not all fit (or whose start leaves 8 bits) is left out whole,
        // so that no row claims units of another quantity.
        if (row > 255 || row + quantity.units.size() > unsigned(flatUnitRows)) {
            overflow = true;
            // Rows of a definition loaded before must not point at this one's units.
            for (size_t rest = q; rest < size_t(flatQuantityRows); ++rest)
                g_flatQuantities[rest] = {};
            break;
        }
        g_flatQuantities[q].start = uint8_t(row);
        g_flatQuantities[q].count = uint8_t(quantity.units.size());
        for (const eUnit& unit : quantity.units) {
            eFlatUnit& flat = g_flatUnits[row++];
            std::memset(flat.name, 0, sizeof flat.name);
            std::string bytes = bytesFromString(unit.displayName);
            std::memcpy(flat.name, bytes.data(), std::min(bytes.size(), sizeof flat.name));
            flat.exponent = unit.exponent;
            flat.multiplier = unit.multiplier;
            flat.offset = unit.offset;
        }
    }
    if (overflow)
        reportWarning("The unit definition holds more than %i quantities or %i units; the rest is left out.",
                      flatQuantityRows, flatUnitRows);
    return int(table.size());
}

eUnitPair eUnitTable::findByXmlName(const wxString& xmlName, bool ignoreCaseFallback) const
{
    if (xmlName.empty())
        return {0, 0};
    eUnitPair found{0xFF, 0xFF};
    for (size_t q = 0; q < table.size(); ++q) {
        const std::vector<eUnit>& units = table[q].units;
        for (size_t u = 0; u < units.size(); ++u)
            if (!units[u].displayOnly && units[u].xmlName == xmlName)
                found = {uint8_t(q), uint8_t(u)};
    }
    if (found.first != 0xFF || !ignoreCaseFallback)
        return found;
    for (size_t q = 0; q < table.size(); ++q) {
        const std::vector<eUnit>& units = table[q].units;
        for (size_t u = 0; u < units.size(); ++u)
            if (!units[u].displayOnly && units[u].xmlName.length() == xmlName.length() &&
                units[u].xmlName.CmpNoCase(xmlName) == 0)
                return {uint8_t(q), uint8_t(u)};
    }
    return found;
}

eUnitPair eUnitTable::findByXmlNameOrWarn(const wxString& xmlName) const
{
    eUnitPair pair = findByXmlName(xmlName, false);
    if (pair.first != 0xFF)
        return pair;
    if (firmwareConfigVersion >= 48) {
        const std::wstring w = xmlName.ToStdWstring();
        reportWarningW(L"Unit '%ls' not found.", w.c_str());
    }
    return {0, 0};
}

const wxString& eUnitTable::getUnit(eUnitPair pair) const
{
    if (pair.first == noQuantity)
        return emptyText;
    if (pair.first >= table.size())
        return unknownText;
    if (pair.first == enumerationQuantity)
        return emptyText;
    const std::vector<eUnit>& units = table[pair.first].units;
    if (pair.second >= units.size())
        return unknownText;
    return units[pair.second].name;
}

const wxString& eUnitTable::getUnitName(eUnitPair pair) const
{
    if (pair.first == noQuantity || pair.first >= table.size())
        return emptyText;
    const std::vector<eUnit>& units = table[pair.first].units;
    if (pair.second >= units.size())
        return emptyText;
    return units[pair.second].xmlName;
}

void eUnitTable::getQuantityChoices(wxPGChoices& choices) const
{
    choices.Clear();
    if (table.empty())
        return;
    bool enumerations = enumerationsAvailable && enumerationsAvailable();
    std::vector<size_t> order;
    for (size_t q = 1; q < table.size() && q < 256; ++q) {
        if (q == enumerationQuantity && !enumerations)
            continue;
        auto at = order.begin();
        while (at != order.end() && table[*at].name.compare(table[q].name) <= 0)
            ++at;
        order.insert(at, q);
    }
    choices.Add(table[0].name, 0);
    for (size_t q : order)
        choices.Add(table[q].name, int(q));
}

std::vector<std::pair<wxString, int>> eUnitTable::unitChoices(uint8_t quantity, bool includeDisplayOnly) const
{
    std::vector<std::pair<wxString, int>> choices;
    if (quantity >= table.size())
        return choices;
    if (quantity == enumerationQuantity) {
        if (enumerationNames) {
            std::vector<wxString> names = enumerationNames();
            for (size_t n = 0; n < names.size(); ++n)
                choices.emplace_back(names[n], int(n));
        }
        return choices;
    }
    const std::vector<eUnit>& units = table[quantity].units;
    for (size_t u = 0; u < units.size() && u < 256; ++u)
        if (includeDisplayOnly || !units[u].displayOnly)
            choices.emplace_back(units[u].name, int(u));
    return choices;
}

void eUnitTable::getUnitChoices(wxPGChoices& choices, uint8_t quantity, bool includeDisplayOnly) const
{
    choices.Clear();
    for (const auto& [name, value] : unitChoices(quantity, includeDisplayOnly))
        choices.Add(name, value);
}

namespace {

// A C string literal of the 8-bit name: quotes and backslashes escaped.
std::string literal(const std::string& bytes)
{
    std::string out = "\"";
    for (char c : bytes) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// Comment text: line breaks and other control bytes would end the comment early.
std::string commentText(const wxString& text)
{
    std::string bytes = bytesFromString(text);
    for (char& c : bytes)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return bytes;
}

std::string format(const char* fmt, ...) KESTREL_PRINTF(1, 2);
std::string format(const char* fmt, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, fmt);
    int n = std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    if (n < 0)
        return std::string();
    if (size_t(n) < sizeof buffer)
        return std::string(buffer, size_t(n));
    std::string big(size_t(n) + 1, '\0');
    va_start(args, fmt);
    std::vsnprintf(big.data(), big.size(), fmt, args);
    va_end(args);
    big.resize(size_t(n));
    return big;
}

constexpr size_t firmwareNameBytes = 7;

} // namespace

bool eUnitTable::unitTablesSource(std::string& out) const
{
    out.clear();
    // Check everything before writing: a refused table leaves the file as it was.
    unsigned running = 0;
    for (const eQuantity& quantity : table) {
        for (const eUnit& unit : quantity.units) {
            std::string bytes = bytesFromString(unit.displayName);
            // The field holds the terminating zero too: C++ refuses a literal that leaves no room.
            if (bytes.size() >= firmwareNameBytes) {
                const std::wstring w = unit.displayName.ToStdWstring();
                reportWarningW(L"Unit display name '%ls' is longer than %i characters; unit tables not written.",
                               w.c_str(), int(firmwareNameBytes - 1));
                return false;
            }
        }
        if (running > 255 || quantity.units.size() > 255) {
            const std::wstring w = quantity.name.ToStdWstring();
            reportWarningW(L"Quantity '%ls' starts beyond unit 255; unit tables not written.", w.c_str());
            return false;
        }
        running += unsigned(quantity.units.size());
    }

    std::string s;
    s += "\n";
    s += "const eUnitDesc g_unitsDescriptions[] = {\n";
    s += "// char[7] name, s8 exponent, u16 multiplier, u16 offset\n";
    for (size_t q = 0; q < table.size(); ++q) {
        const eQuantity& quantity = table[q];
        s += "\n";
        s += format("\t// %s\n", commentText(quantity.name).c_str());
        for (size_t u = 0; u < quantity.units.size(); ++u) {
            const eUnit& unit = quantity.units[u];
            bool veryLast = q == table.size() - 1 && u == quantity.units.size() - 1;
            s += format("\t{ %7s, %3i,%5i,%3i }%s\n", literal(bytesFromString(unit.displayName)).c_str(),
                        int(unit.exponent), int(unit.multiplier), int(unit.offset), veryLast ? "" : ",");
        }
    }
    s += "};\n";
    s += "\n";
    s += "\n";
    s += "const eQuantityDesc g_quantitiesDescriptions[] = {\n";
    s += "// u8 start, u8_count\n";
    unsigned start = 0;
    for (size_t q = 0; q < table.size(); ++q) {
        const eQuantity& quantity = table[q];
        s += format("\t{ %2i, %i }%s  // %s (%i)\n", int(uint8_t(start)), int(uint8_t(quantity.units.size())),
                    q + 1 == table.size() ? " " : ",", commentText(quantity.name).c_str(), int(q));
        start += unsigned(quantity.units.size());
    }
    s += "};\n";
    s += "\n";

    // The file this goes into is a text file with CR LF line ends.
    out.reserve(s.size() + s.size() / 16);
    for (char c : s) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return true;
}

bool eUnitTable::writeUnitTablesSource(wxFFile& file) const
{
    std::string text;
    if (!unitTablesSource(text))
        return false;
    file.SeekEnd();
    return file.Write(text.data(), text.size()) == text.size();
}
