// variablesStructs.h: the device's variables block as the firmware compiles it, one nested
// structure per scope at the offsets the layout gave, the table identifiers and the sizes of
// the tables and names buffers.
#include "foundation/generated_file.h"
#include "model/memorymap/image_log_link.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/source_names.h"
#include "model/memorymap/source_writers.h"
#include "core/log/log_base_map.h"
#include "core/number_strings.h"
#include "foundation/prompt.h"

#include <wx/defs.h>

#include <algorithm>
#include <vector>

using sourceWriters::text;

namespace {

constexpr int exportedFileVersion = 25;

// The divider is narrowed to float first, so the exported comments show it at float precision.
std::string dividerText(double divider) { return text(formatFloatField(float(divider))); }

// The declared type of a variable; a block of 16 bytes has no scalar type of its own.
std::string declaredType(const eMemoryMapEntry& v)
{
    // The trailing spaces count towards the column width that variablesStructsText measures.
    if (v.type == varTypeU8x16)
        return "uint8_t   ";
    return text(v.getCTypeName());
}

// The format takes a %i, so the 64-bit excess is capped at INT32_MAX before it is narrowed.
// Callers pass the overshoot as a positive number.
void overflowBox(const char* format, int64_t excess)
{
    thePrompt().messageBox(wxString::Format(format, int(std::min<int64_t>(excess, INT32_MAX))), "Message",
                           wxOK | wxCENTRE, nullptr);
}

} // namespace

// One entry of alignment class 0 is enough to give the whole scope 4-byte alignment; without one
// it gets 2. The range is clipped to the variables that exist, and an empty range gives false.
bool eMemoryMap::isScopeAligned(const eMemoryMapScope& scope) const
{
    const int32_t end = std::min(scope.end, variables.getCount());
    for (int32_t i = std::max(scope.first, 0); i < end; i++)
        if (variables[i].alignmentClass() == 0)
            return true;
    return false;
}

// Without a linked log the CRC is 0, which makes the XOR line in writeVersionLines equal to the
// layout CRC alone.
uint16_t eMemoryMap::logCrc() const
{
    const eImageLogLink* link = imageLogLink();
    return link ? link->crc16() : 0;
}

// An inactive block has its first two defines commented out. The two log CRC lines are comments in
// both cases, so they inform a reader but define nothing.
void eMemoryMap::writeVersionLines(std::string& out, bool active) const
{
    const char* lead = active ? "" : "//";
    appendFormat(out, "%s#define EXPORTED_FILE_VERSION  %d\n", lead, exportedFileVersion);
    appendFormat(out, "%s#define EXPORTED_PROJECT_CRC16 0x%04X\n", lead, unsigned(layoutCrc));
    appendFormat(out, "//#define EXPORTED_LOG_CRC16 0x%04X\n", unsigned(logCrc()));
    appendFormat(out, "//#define EXPORTED_PROJECT_XOR_LOG_CRC16 0x%04X\n", unsigned(layoutCrc ^ logCrc()));
    out += "\n";
}

// Builds the whole header in memory: the eVariables structure scope by scope, then the array size
// constants, the table enumeration and the buffer sizes. Offsets come from the layout already
// computed, so the padding written here has to reproduce them exactly. An overflow is reported in
// a message box, yet the text is still completed.
std::string eMemoryMap::variablesStructsText() const
{
    std::string out;
    out += "#ifndef __variablesStructs_h__\n#define __variablesStructs_h__\n#pragma once\n\n";
    writeVersionLines(out, true);
    writeDefines(out, 1);
    writeUIStructs(out, false);
    out += "struct eVariables\n{\n    uint16_t projectVersion;\n    uint16_t combinedCRC16;\n\n";

    const int32_t laid = imageOrder.getCount();
    // The two uint16_t members just written take the first 4 bytes, so the first scope starts from
    // there.
    int64_t running = 4;
    for (const eMemoryMapScope& scope : scopes) {
        const int32_t first = std::max(scope.first, 0);
        const int32_t end = std::min(scope.end, laid);
        // An empty scope writes no structure and leaves the running offset alone; it also has no
        // last entry for the end calculation below.
        if (first >= end)
            continue;
        const bool aligned = isScopeAligned(scope);
        // The running offset is always even here, so bit 1 tells whether it misses a multiple of
        // 4. A previous scope ending at 102 gets 16 unnamed bits, which bring an aligned scope to
        // 104.
        if (aligned && (running & 2))
            out += "    uint16_t : 16;\n\n";
        out += "    struct\n    {\n";
        // A first walk finds the widest type so that the names line up. It must skip the same
        // entries as the second walk, or the subtraction that sizes the gap could wrap around.
        size_t width = 0;
        for (int32_t i = first; i < end;) {
            const eMemoryMapVarEntry& v = *imageOrder[i];
            if (v.type == varTypeCategory) {
                i++;
                continue;
            }
            width = std::max(width, declaredType(v).size());
            // The elements of an array are consecutive entries, and only the first is declared, so
            // the walk jumps over the rest.
            i += v.arrayCount > 0 ? int32_t(v.arrayCount) : 1;
        }
        std::vector<std::string> accessors;
        for (int32_t i = first; i < end;) {
            const eMemoryMapVarEntry& v = *imageOrder[i];
            if (v.type == varTypeCategory) {
                i++;
                continue;
            }
            const int32_t count = v.arrayCount > 0 ? int32_t(v.arrayCount) : 1;
            // Advancing before the member is written lets the later continue statements move on to
            // the next entry.
            i += count;
            const std::string type = declaredType(v);
            const std::string gap(width - type.size(), ' ');
            const std::string name = text(v.id);
            const int64_t size = int64_t(v.getSize()) * count;
            // A member of no bytes cannot be declared: it stays visible as a comment.
            out += size == 0 ? "        // " : "        ";
            out += type + gap;
            // Text is declared as characters, with the array count before the text size: 4 texts
            // of 16 bytes become name[4][16], size 64. It has no limits to print and gets no
            // accessor.
            if (isFixedTextType(v.type)) {
                std::string declaration = v.arrayCount > 0 ? text(v.getDisplayName()) : name;
                if (v.arrayCount > 0)
                    declaration += "[" + std::to_string(v.arrayCount) + "]";
                declaration += "[" + std::to_string(v.getSize()) + "];";
                appendFormat(out,
                             "  %-28s//                                                                offset:%5d,  size:%5d\n",
                             declaration.c_str(), int(v.offset), int(size));
                continue;
            }
            std::string declaration;
            if (v.arrayCount > 0) {
                // The first element's id stands for the array, so one trailing 0 is dropped: gain0
                // with a count of 4 becomes gain[4].
                declaration = (name.size() && name.back() == '0' ? name.substr(0, name.size() - 1) : name) + "[" +
                              std::to_string(v.arrayCount) + "]";
            } else {
                declaration = name;
            }
            if (v.type == varTypeU8x16)
                declaration += "[16]";
            declaration += ";";
            appendFormat(out,
                         "  %-28s// default:%6d,  min:%6d,  max:%6d,  divider:%s,  offset:%5d,  size:%5d\n",
                         declaration.c_str(), int(v.defaultValue), int(v.min), int(v.max),
                         dividerText(v.divider).c_str(), int(v.offset), int(size));
            // Accessors exist for single numeric members only. A member of no bytes was written as
            // a comment, so a getter would name something undeclared.
            if (v.arrayCount > 0 || !engineControlFamily || size == 0 || v.type == varTypeU8x16)
                continue;
            const std::string getter = text(prefixCapitalized("get", v.id));
            std::string line;
            // A divider of exactly 1.0 returns the stored type unchanged. Any other gives a float
            // getter with an F suffix: with divider 10, a raw 255 reads as 25.5.
            if (v.divider == 1.0) {
                appendFormat(line, "%s  %-28s  const { return %s; }\n", ("        " + type + gap).c_str(),
                             (getter + "()").c_str(), name.c_str());
            } else {
                // The word float takes 5 characters of the type column; the test keeps the
                // unsigned subtraction from wrapping when the column is narrower.
                const std::string floatType = "        float" + std::string(width > 5 ? width - 5 : 0, ' ');
                appendFormat(line, "%s  %-28s  const { return %s * (float)(1.0F / %s); }\n", floatType.c_str(),
                             (getter + "F()").c_str(), name.c_str(), text(formatFloatLiteral(v.divider)).c_str());
            }
            accessors.push_back(line);
        }
        if (!accessors.empty()) {
            out += "\n";
            for (const std::string& line : accessors)
                out += line;
        }
        // The scope's end is taken from its last entry in image order and rounded up to the
        // alignment. An end of 101 becomes 104 with three padding bytes in an aligned scope, or
        // 102 with one otherwise.
        const eMemoryMapVarEntry& last = *imageOrder[end - 1];
        const int64_t scopeEnd = int64_t(last.offset) + last.getSize();
        const int64_t alignment = aligned ? 4 : 2;
        running = (scopeEnd + alignment - 1) / alignment * alignment;
        for (int64_t b = scopeEnd; b < running; b++)
            out += "        uint8_t : 8;\n";
        appendFormat(out, "    } %s;\n\n", text(scope.name).c_str());
    }

    // On overflow the user sees the excess, and the structure is written without a reserve.
    int64_t remaining = int64_t(variableQuota) - int64_t(variablesUsed);
    if (remaining < 0) {
        overflowBox("Variable Buffer overflow: %i", -remaining);
        remaining = 0;
    }
    // A full block gets no reserved member, since standard C++ does not allow an array of zero
    // length.
    if (remaining != 0)
        appendFormat(out, "    uint8_t    reserved[%d]; \n", int(remaining));
    out += "};\n\n";

    // Each array in the functions scope yields one eMAX_ constant holding its element count;
    // without that scope nothing is written.
    if (const eMemoryMapScope* functions = findScope("functions")) {
        const int32_t end = std::min(functions->end, laid);
        for (int32_t i = std::max(functions->first, 0); i < end;) {
            const eMemoryMapVarEntry& v = *imageOrder[i];
            const int32_t step = v.type != varTypeCategory && v.arrayCount > 0 ? int32_t(v.arrayCount) : 1;
            if (v.type != varTypeCategory && v.arrayCount > 0)
                appendFormat(out, "const static uint16_t  %-28s = %i;\n",
                             ("eMAX_" + text(makeCIdentifier(v.getDisplayName()))).c_str(), int(v.arrayCount));
            i += step;
        }
    }
    out += "\n\n\n";

    out += "class eTableID\n{\n\npublic:\n\n   enum\n   {\n";
    // A table's identifier is its index in the list, and its instances occupy consecutive indexes.
    // A table at 12 with 3 instances gives the name and _FIRST as 12, _COUNT as 3, and the next
    // table starts at 15.
    for (int32_t i = 0; i < tables.getCount();) {
        const eMemoryMapTblEntry& t = tables[i];
        // A count of zero or less is treated as one, which also keeps the loop advancing.
        const int32_t instances = std::max<int32_t>(t.subCount, 1);
        const std::string divider = dividerText(t.divider);
        if (instances > 1) {
            appendFormat(out,
                         "        %s=%3i/* | eTABLE_OVERRIDABLE*/,  // default:%6d,  min:%6d,  max:%6d,  divider:%s\n",
                         text(padWithSpaces(t.id, 20)).c_str(), int(i), int(t.defaultValue), int(t.min), int(t.max),
                         divider.c_str());
            appendFormat(out, "        %s=%3i/* | eTABLE_OVERRIDABLE*/,\n",
                         text(padWithSpaces(t.id + "_FIRST", 20)).c_str(), int(i));
            appendFormat(out, "        %s=%3i,\n", text(padWithSpaces(t.id + "_COUNT", 20)).c_str(), int(instances));
        } else {
            appendFormat(out, "        %s=%3i,\t\t\t\t\t    // default:%6d,  min:%6d,  max:%6d,  divider:%s\n",
                         text(padWithSpaces(t.id, 20)).c_str(), int(i), int(t.defaultValue), int(t.min), int(t.max),
                         divider.c_str());
        }
        i += instances;
    }
    // This counts every instance, not just the tables named above.
    appendFormat(out, "        %s=%3i\n", text(padWithSpaces("META_COUNT", 20)).c_str(), int(tables.getCount()));
    out += "    };\n};\n\n";

    // With a quota of 1000, 300 for user tables and 600 for default tables, 98 remain. A negative
    // result is reported and then written as 0.
    int64_t unused = int64_t(tablesQuota) - int64_t(userTablesSize) - int64_t(defaultTablesSize) - 2;
    if (unused < 0) {
        overflowBox("Table Buffer overflow: %i", -unused);
        unused = 0;
    }
    appendFormat(out, "#define eINITIAL_TABLES_SIZE %5i\n", int(defaultTablesSize));
    appendFormat(out, "#define eUSER_TABLES_SIZE    %5i\n", int(userTablesSize));
    appendFormat(out, "#define eUNUSED_TABLES_SIZE  %5i\n", int(unused));
    appendFormat(out, "#define eNAME_BUFFER_SIZE    %5i\n", int(namesQuota));
    out += "\n#endif\n";
    return out;
}

// The folder is joined to the file name as it stands, so it must already end with a separator. Any
// overflow box appears before the file is written.
void eMemoryMap::writeVariablesStructs(const wxString& folder)
{
    writeGeneratedFile(folder + "variablesStructs.h", variablesStructsText());
}
