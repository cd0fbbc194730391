// The firmware log sources: logStructure.h (channel numbers, enumeration defines, JQT
// accessors), logStructure.cpp (scaling rows, ZDX enumeration and unit tables) and
// logAccessors.h, written after the memory map's generated files.
#include "model/logmap/log_structure_sources.h"

#include "model/logmap/log_map.h"
#include "foundation/generated_file.h"
#include "model/memorymap/source_names.h"
#include "foundation/string_functions.h"
#include "foundation/trace.h"
#include "foundation/unit_table.h"

#include <wx/log.h>


#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

// Truncated toward zero like a float-to-int conversion, saturated where that is undefined.
int32_t truncatedDivider(double divider)
{
    // Tested as float, because the conversion can round upward: 2147483647.0 becomes
    // 2147483648.0f, too large for int32_t but caught by the >= below. Ordinary values lose their
    // fraction: 2.9 gives 2 and -2.9 gives -2.
    const float f = float(divider);
    if (std::isnan(f))
        return 0;
    if (f >= 2147483647.0f)
        return INT32_MAX;
    if (f <= -2147483648.0f)
        return INT32_MIN;
    return int32_t(f);
}

// One character as it stands inside a C literal.
std::string escapedCharacter(char c)
{
    if (c == '\'' || c == '"' || c == '\\')
        return std::string("\\") + c;
    // The cast keeps bytes from 0x80 up out of this branch where char is signed; they pass through
    // unchanged.
    if (uint8_t(c) < 0x20 || c == 0x7F) {
        char octal[8];
        // Three octal digits, the most such an escape can take, so a digit that follows stays
        // separate: byte 1 before the character 2 gives \0012, read as \001 and 2.
        snprintf(octal, sizeof octal, "\\%03o", unsigned(uint8_t(c)));
        return octal;
    }
    return std::string(1, c);
}

std::string quotedText(const wxString& text)
{
    std::string out = "\"";
    for (char c : bytesFromString(text))
        out += escapedCharacter(c);
    return out + "\"";
}

// Channels with these names get no constant in logStructure.h, though their rows still appear in
// logStructure.cpp.
bool isSkippedChannelName(const wxString& name) { return name.StartsWith("placeholder") || name.StartsWith("cl_"); }

std::string trimmedRight(const wxString& text)
{
    wxString t = text;
    t.Trim(true);
    return bytesFromString(t);
}

// Adds one getter and one setter line for a channel. With divider and multiplier both 1 they pass
// the raw value in the channel's own type; otherwise the names end in F and the values are scaled
// floats. With multiplier 1 and divider 10, raw 235 reads as 23.5, and setting 23.5 writes 235.
void addAccessorLines(const eLogMapEntry& e, const std::string& id, std::vector<std::string>& getters,
                      std::vector<std::string>& setters)
{
    const std::string ctype = trimmedRight(e.getCTypeName());
    // 128-bit channels have no scalar C type; an accessor of "unknown" would not compile.
    if (ctype == "unknown")
        return;
    wxString base = e.name;
    // A dot cannot stand in a C identifier, so "engine.rpm" goes on as "engine_rpm".
    base.Replace(".", "_");
    const std::string getter = bytesFromString(joinCapitalized("getLog", base));
    const std::string setter = bytesFromString(joinCapitalized("setLog", base));
    const float d = e.getDivider();
    const int m = e.multiplier;
    std::string g, s;
    if (d == 1.0f && m == 1) {
        appendFormat(g, "inline %-20s  %-40s  { return eLV::getVar(%s)%s; }\n", ctype.c_str(), (getter + "()").c_str(),
                     id.c_str(), e.type == varTypeBool ? " != 0" : "");
        appendFormat(s, "inline %-20s  %-70s  { eLV::setVar(%s, value); }\n", "void",
                     (setter + "(const " + ctype + " value)").c_str(), id.c_str());
    } else {
        const std::string f = bytesFromString(formatFloatLiteral(d));
        appendFormat(g, "inline %-20s  %-40s  { return eLV::getVar(%s) * (float)(%i.0F / %s); }\n", "float",
                     (getter + "F()").c_str(), id.c_str(), m, f.c_str());
        // The generated setter casts to int32_t, which drops the fraction toward zero and does not
        // round.
        appendFormat(s, "inline %-20s  %-70s  { eLV::setVar(%s, (int32_t)(value * (float)(%s / %i.0F))); }\n", "void",
                     (setter + "F(const float value)").c_str(), id.c_str(), f.c_str(), m);
    }
    getters.push_back(g);
    setters.push_back(s);
}

} // namespace

std::string formatColorInitializer(const uint8_t colour[4])
{
    char text[32];
    snprintf(text, sizeof text, "{0x%02X,0x%02X,0x%02X,0x%02X}", unsigned(colour[0]), unsigned(colour[1]),
             unsigned(colour[2]), unsigned(colour[3]));
    return text;
}

// The colour is held as bytes in memory order, so copying them out gives alpha, red, green, blue
// on any processor: "#112233" becomes {0xFF,0x11,0x22,0x33}.
std::string formatColorInitializer(uint32_t heldColour)
{
    uint8_t bytes[4];
    memcpy(bytes, &heldColour, 4);
    return formatColorInitializer(bytes);
}

// A text that leaves room for its closing zero becomes a string literal, a longer one a list of
// exactly length characters, because C++ rejects a literal whose zero does not fit the array. With
// length 4, "abc" stays a literal, while "abcd" and "abcdef" both give {'a','b','c','d'}.
std::string formatCharArrayInitializer(const wxString& text, int length)
{
    const std::string bytes = bytesFromString(text);
    if (length <= 0)
        return "{}";
    if (bytes.size() < size_t(length))
        return quotedText(text);
    std::string out = "{";
    for (int i = 0; i < length; ++i) {
        if (i != 0)
            out += ",";
        out += "'" + escapedCharacter(bytes[size_t(i)]) + "'";
    }
    return out + "}";
}

// Moves factors of ten from value into exponent, adding step for each: 1000 with step -1 returns 1
// and lowers exponent by 3. exponent is changed in place, so the caller must set it first.
uint16_t stripTrailingZeros(int8_t& exponent, int8_t step, uint32_t value)
{
    // Zero has to be excluded, as it divides by ten without end.
    while (value != 0 && value % 10 == 0) {
        value /= 10;
        exponent = int8_t(exponent + step);
    }
    return uint16_t(value);
}

void eLogMap::createSourceFiles(const wxString& prefix, uint16_t projectCrc)
{
    std::vector<std::string> getters, setters;
    // Must come before createLogAccessorsHeader, because it fills the accessor lines written
    // there; they stay empty if logStructure.h could not be written.
    create_logStructure_h(prefix, getters, setters);
    create_logStructure_cpp(prefix);
    if (g_logMapFamily.jqt)
        createLogAccessorsHeader(prefix, getters, setters);
    logBaseMap.create_logBaseBuffer_cpp_h(prefix, projectCrc);
}

// Writes each channel's number out explicitly, so skipped names leave gaps without shifting later
// constants. Accessor lines are collected in the same pass, but handed to the caller only once the
// file is written.
void eLogMap::create_logStructure_h(const wxString& prefix, std::vector<std::string>& getters,
                                    std::vector<std::string>& setters) const
{
    std::string out = "#ifndef __logStructure_h__\n#define __logStructure_h__\n\nenum\n{\n";
    std::vector<std::string> ownGetters, ownSetters;
    bool pendingSeparator = false;
    bool separatorWritten = false;
    bool entryWritten = false;
    std::map<std::string, wxString> identifiers;
    std::vector<std::string> collisions;
    // Channel number at which the second USER heading is written. With counts of 1, 2 and 10 in
    // the order used here it is 512 + 8 + 4 + 10 = 534. It affects only that comment in the
    // output.
    const int64_t userEnd16 =
        512 + 8 * int64_t(countsAtClient[3]) + 2 * int64_t(countsAtClient[2]) + int64_t(countsAtUser[1]);
    for (int i = 0; i < entries.getCount(); ++i) {
        const eLogMapEntry& e = entries[i];
        if (isSkippedChannelName(e.name)) {
            // The first skipped stretch leaves a dividing block before the next written entry;
            // later stretches leave none.
            if (!separatorWritten)
                pendingSeparator = true;
            continue;
        }
        // The first entry gets no comma even when channel 0 is skipped: a leading comma
        // would not compile.
        out += entryWritten ? ",\n" : "\n";
        entryWritten = true;
        if (i == limit128End || i == limit32End)
            out += "\n";
        if (pendingSeparator) {
            out += "\n";
            for (int k = 0; k < 3; ++k)
                out += "\t// ======================================================\n";
            out += "\n";
            pendingSeparator = false;
            separatorWritten = true;
        }
        if (i == countsAtUser[0] || i == userEnd16)
            out += "\n\t// USER\n\n";
        const std::string id = bytesFromString(makeLvIdentifier("LV", e.name));
        appendFormat(out, "    %s = %i", id.c_str(), i);
        // emplace keeps the first channel that gave an identifier, so the message can name both. A
        // repeated enumerator would not compile in the firmware, hence the warning once the file
        // is written.
        const auto [at, fresh] = identifiers.emplace(id, e.name);
        if (!fresh)
            collisions.push_back("Channels '" + bytesFromString(at->second) + "' and '" + bytesFromString(e.name) +
                                 "' both give the identifier " + id + " in logStructure.h");
        // Accessors are made only for jqt channels without the client flag and without a linked
        // symbol (0xFFFF), for element 0, and from channel 4 on.
        if (g_logMapFamily.jqt && e.clientFlag == 0 && e.linkedSymbol == 0xFFFF && e.elementIndex == 0 && i > 3)
            addAccessorLines(e, id, ownGetters, ownSetters);
    }
    out += "\n};\n\n";
    appendFormat(out, "enum { LV_END_X128 = %i };\n", int(limit128End));
    appendFormat(out, "enum { LV_END_X32 = %i };\n", int(limit32End));
    out += "\n";
    for (const eParamList& list : paramlists) {
        // An unexported list gets no defines, but is still counted in eNUM_INTERNAL_ENUMERATIONS
        // below.
        if (!list.exportFlag)
            continue;
        for (int j = 0; j < list.itemCount(); ++j) {
            const wxString itemName = j < list.texts.getCount() ? list.texts[j] : wxString();
            const std::string id = bytesFromString(makeLvIdentifier(list.name, itemName));
            appendFormat(out, "#define %s  %d\n", id.c_str(), int(list.values[j]));
        }
        out += "\n";
    }
    // Counts all paramlists, since writeInternalEnumerations writes one descriptor for each and
    // sizes its array by this constant.
    appendFormat(out, "\nconst uint8_t eNUM_INTERNAL_ENUMERATIONS = %i;\n\n\n#endif\n", int(paramlists.getCount()));
    if (!writeGeneratedFile(prefix + "logStructure.h", out))
        return;
    getters = std::move(ownGetters);
    setters = std::move(ownSetters);
    for (const std::string& message : collisions)
        reportWarning("%s", message.c_str());
    if (collisions.empty())
        wxLogStatus("File 'logStructure.h' created sucessfully !");
}

void eLogMap::createLogAccessorsHeader(const wxString& prefix, const std::vector<std::string>& getters,
                                       const std::vector<std::string>& setters) const
{
    std::string out = "#ifndef __logAccessors_h__\n#define __logAccessors_h__\n#pragma once\n\n";
    for (const std::string& line : getters)
        out += line;
    out += "\n\n";
    for (const std::string& line : setters)
        out += line;
    out += "\n#endif\n";
    writeGeneratedFile(prefix + "logAccessors.h", out);
}

// The row position is the channel number, so every entry is written, placeholders too; leaving one
// out would shift the scaling of all later channels.
void eLogMap::create_logStructure_cpp(const wxString& prefix) const
{
    std::string out = "#include \"stdafx.h\"\n#include \"../localVariables.h\"\n\n";
    out += "const eChannelDesc g_channelsDescriptions[eMAX_LOCAL_VARIABLES] = {\n";
    out += "// u16 multiplier, u16 divider, s8 exponent, s8 offset, u8 quantity, u8 unit\n";
    const int count = entries.getCount();
    for (int i = 0; i < count; ++i) {
        const eLogMapEntry& e = entries[i];
        const int m = e.multiplier;
        const int32_t d = truncatedDivider(e.divider);
        // Written as its 16-bit pattern: an offset of -1 appears as 65535.
        const int o = uint16_t(e.offsetValue);
        // Measured against the full table size, not count, because filler rows may follow the last
        // entry.
        const char* separator = i < logMapChannelCount - 1 ? "," : "";
        const std::string name = bytesFromString(e.name);
        if (g_logMapFamily.jqt) {
            appendFormat(out, "\t{ %i, %i, %i }%s // %s\n", m, int(d), o, separator, name.c_str());
        } else {
            int8_t exponent = 0;
            int divider = int(d);
            // For zdx the powers of ten move into the exponent column: divider 1000 is written as
            // 1 with exponent -3. Other families keep the whole divider and exponent 0.
            if (g_logMapFamily.zdx)
                divider = stripTrailingZeros(exponent, -1, uint32_t(d));
            appendFormat(out, "\t{ %i, %i, %i, %i, %i, %i }%s // %s\n", m, divider, int(exponent), o, int(e.quantity),
                         int(e.unitIndex), separator, name.c_str());
        }
    }
    out += "\n// ----------------------------\n\n";
    // Fills the table up to logMapChannelCount with rows of multiplier 1, divider 1 and offset 0.
    for (int i = count; i < logMapChannelCount; ++i)
        appendFormat(out, "\t{ %i, %i, %i }%s\n", 1, 1, 0, i < logMapChannelCount - 1 ? "," : "");
    out += "};\n\n";
    if (g_logMapFamily.zdx) {
        writeInternalEnumerations(out);
        // Already with CR LF line ends, which the writer keeps.
        std::string units;
        if (theUnitTable.unitTablesSource(units))
            out += units;
    }
    if (writeGeneratedFile(prefix + "logStructure.cpp", out))
        wxLogStatus("File 'logStructure.cpp' created sucessfully !");
}

// Writes the items of all lists into one flat array, then one descriptor per list saying where its
// items start. The descriptors are collected during the first pass, because their array follows
// the items in the output. Lists of 3 and 5 items start at 0 and 3.
void eLogMap::writeInternalEnumerations(std::string& out) const
{
    struct eDescriptor {
        uint16_t first;
        uint8_t count;
        uint8_t bitfield;
    };
    std::vector<eDescriptor> descriptors;
    out += "\nconst eEnumerationItem g_internalEnumerationsItems[] = {\n";
    out += "// s16 value, color_t color, char[16] text\n";
    uint32_t running = 0;
    const int lists = paramlists.getCount();
    for (int k = 0; k < lists; ++k) {
        const eParamList& list = paramlists[k];
        appendFormat(out, "\n\t// %s\n", bytesFromString(list.name).c_str());
        const int n = list.values.getCount();
        descriptors.push_back({uint16_t(running), uint8_t(n & 0x7F), uint8_t(list.bitSet ? 1 : 0)});
        for (int j = 0; j < n; ++j) {
            const uint32_t colour = j < list.attributes.getCount() ? uint32_t(list.attributes[j]) : 0xFFFFFFFFu;
            const wxString shortName = j < list.shortNames.getCount() ? list.shortNames[j] : wxString();
            // Only the last item of the last list goes without a comma. If that list is empty a
            // comma remains at the end, which an initializer allows.
            const bool last = k == lists - 1 && j == n - 1;
            // The value is written as a signed 16-bit number, so 65535 appears as -1. Short names
            // are cut to the 16 characters of the field.
            appendFormat(out, "\t{ %s,%6i, %s}%s\n", formatColorInitializer(colour).c_str(), int(int16_t(list.values[j])),
                         formatCharArrayInitializer(shortName, 16).c_str(), last ? "" : ",");
        }
        running += uint32_t(n);
    }
    out += "};\n\n\n";
    out += "const eInternalEnumerationDesc  g_internalEnumerationsDescriptions[eNUM_INTERNAL_ENUMERATIONS] = {\n";
    out += "// u8 firstItemIdx, u8 numItems\n";
    // Descriptors were pushed in paramlist order, so k addresses the same list in both arrays.
    for (size_t k = 0; k < descriptors.size(); ++k) {
        const eParamList& list = paramlists[int(k)];
        appendFormat(out, "\t{ %s, %3i, %2i, %i, %18s }%s  // %s (%i)\n",
                     formatColorInitializer(list.defaultColour).c_str(), int(descriptors[k].first),
                     int(descriptors[k].count), int(descriptors[k].bitfield), quotedText(list.defaultText).c_str(),
                     k + 1 < descriptors.size() ? "," : " ", bytesFromString(list.name).c_str(), int(k));
    }
    out += "};\n\n";
}
