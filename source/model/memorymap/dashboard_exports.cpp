// The PC side's dashboard sources: the field-offset variables of every dashboard control
// structure and the function that links them by member name at run time
// (ROOT_dashboardExports_pc.cpp), and the tables of structure sizes (dashboardGlobals.*).
#include "foundation/generated_file.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/source_names.h"
#include "model/memorymap/source_writers.h"
#include "core/log/log_base_map.h"

using sourceWriters::forEachMember;
using sourceWriters::isUIStructure;
using sourceWriters::text;

namespace {

// Used for both the declarations and the linking code, so that a variable is linked exactly when
// it is declared. Stringv and gradientv fields are left out here because they get a "Length"
// variable from variableFields instead.
bool hasOffsetVariable(const eMemoryMapEntry& e)
{
    return e.type != varTypeName && e.type != varTypeCategory && e.type != varTypeStringv &&
           e.type != varTypeGradientv;
}

// Bits of the field's value. The number picks the declared type (eFieldOffset16 or eFieldOffset32)
// and also linkField16 or linkField32, so both writers must take it from here.
int entryWidth(const eMemoryMapEntry& e) { return e.type == varTypeColor3 || e.type == varTypeColor4 ? 32 : 16; }

} // namespace

// Relies on orderedFields and variableFields, which eEntryStructure::layout fills; the structure
// has to be laid out first. The prefix is put before each declaration, and the definitions written
// by dashboardExportsCppText pass an empty one.
void eMemoryMap::writeStructFieldDeclarations(std::string& out, const eEntryStructure& s, const char* prefix) const
{
    const std::string name = text(s.name);
    appendFormat(out, "%suint16_t        g_objectSize_%s;\n", prefix, name.c_str());
    appendFormat(out, "%suint8_t         g_objectNumFieldv_%s;\n", prefix, name.c_str());
    forEachMember(s.orderedFields, [&](const eMemoryMapEntry& e) {
        if (hasOffsetVariable(e))
            appendFormat(out, "%seFieldOffset%i  g_field_%s_%s;\n", prefix, entryWidth(e), name.c_str(),
                         text(e.getDisplayName()).c_str());
    });
    // variableFields starts with the fields inherited from the base, so a derived structure gets
    // its own length variables for those too. They use the 16-bit type whatever the field.
    for (const eMemoryMapEntry* f : s.variableFields)
        appendFormat(out, "%seFieldOffset%i  g_field_%s_%s;\n", prefix, 16, name.c_str(),
                     (text(f->getDisplayName()) + "Length").c_str());
}

// Writes one structure's part of linkDashboardFields. The generated es is assigned first because
// every link call that follows looks its member up in that structure.
void eMemoryMap::writeLinkDashboardFields(std::string& out, const eEntryStructure& s) const
{
    const std::string name = text(s.name);
    const std::string type = text(makeTypeIdentifier(s.name));
    appendFormat(out, "\t// %s\n", name.c_str());
    appendFormat(out, "\tes = a->getStructType(eUIType::%s);\n", type.c_str());
    appendFormat(out, "\tg_objectSize_%s      = g_structsSizes     [eUIType::%s];\n", name.c_str(), type.c_str());
    appendFormat(out, "\tg_objectNumFieldv_%s = g_structsNumStringv[eUIType::%s];\n", name.c_str(), type.c_str());
    forEachMember(s.orderedFields, [&](const eMemoryMapEntry& e) {
        if (!hasOffsetVariable(e))
            return;
        const std::string variable = "g_field_" + name + "_" + text(e.getDisplayName());
        // The default value goes into the call as its last argument: colours as eight hex digits,
        // others in decimal. A 16-bit field "size" with default 20 ends up as linkField16(es,
        // "size", 20).
        if (entryWidth(e) == 32)
            appendFormat(out, "\t%-45s = linkField32(es, \"%s\", 0x%08X);\n", variable.c_str(), text(e.id).c_str(),
                         unsigned(e.defaultValue));
        else
            appendFormat(out, "\t%-45s = linkField16(es, \"%s\", %i);\n", variable.c_str(), text(e.id).c_str(),
                         int(e.defaultValue));
    });
    for (const eMemoryMapEntry* f : s.variableFields) {
        const std::string field = text(f->id);
        appendFormat(out, "\t%-45s = linkFieldv(es, \"%s\");\n", ("g_field_" + name + "_" + field + "Length").c_str(),
                     field.c_str());
    }
    out += "\n";
}

// Defines the variables of all UI structures first and then the function that assigns them. The
// #error in the generated text stops a build that compiles it directly instead of through its
// proxy file.
std::string eMemoryMap::dashboardExportsCppText() const
{
    std::string out = "#include \"stdafx.h\"\n"
                      "#include \"dashboardExports_pc.h\"\n"
                      "#include \"Application/Adapters/DashboardPageAdapter.h\"\n"
                      "#include \"Application/memoryMapEntries.h\"\n\n"
                      "#ifndef __dashboardExports_pc_cpp__\n"
                      "\t#error \"Please compile proxy file 'dashboardExports_pc.cpp' instead\"\n"
                      "#endif\n\n";
    writeVersionDefines(out);
    out += "\n\n\n\n";
    for (const eEntryStructure& s : structures)
        if (isUIStructure(s)) {
            appendFormat(out, "// %s\n", text(s.name).c_str());
            writeStructFieldDeclarations(out, s, "");
            out += "\n";
        }
    out += "\n\n\nvoid linkDashboardFields(eDashboardPageAdapter* a)\n{\n\teEntryStructure* es;\n\n";
    // With no UI structure the generated function never uses es, so a void cast is written to
    // avoid an unused variable warning.
    bool linked = false;
    for (const eEntryStructure& s : structures)
        if (isUIStructure(s)) {
            writeLinkDashboardFields(out, s);
            linked = true;
        }
    if (!linked)
        out += "\t(void)es;\n";
    out += "}\n\n";
    return out;
}

std::string eMemoryMap::dashboardGlobalsHText() const
{
    return "#ifndef __dashboardGlobals_h__\n#define __dashboardGlobals_h__\n#pragma once\n\n"
           "#include \"Dashboard/VariablesManager.h\"\n\n"
           "extern const uint16_t g_structsSizes\t\t[eUIType::META_COUNT];\n"
           "extern const uint8_t  g_structsNumStringv\t[eUIType::META_COUNT];\n\n\n#endif\n";
}

// Both tables are indexed by eUIType, so they must list the UI structures in the same order as
// that enumeration. Each loop therefore walks structures in the same way and advances j only for
// those it writes.
std::string eMemoryMap::dashboardGlobalsCppText() const
{
    // Counted ahead because the static_assert and the choice of the last separator need the total.
    unsigned n = 0;
    for (const eEntryStructure& s : structures)
        n += isUIStructure(s) ? 1 : 0;
    std::string out = "#include \"stdafx.h\"\n#include \"dashboardGlobals.h\"\n\n";
    writeVersionDefines(out);
    out += "\n";
    // Makes the generated file fail to compile if the enumeration has a different number of types.
    // It compares the count only, not the order.
    appendFormat(out, "static_assert(eUIType::META_COUNT == %u, \"Expected eUIType::META_COUNT=%u\");\n\n\n", n, n);
    out += "const uint16_t g_structsSizes[eUIType::META_COUNT] = {\n";
    unsigned j = 0;
    for (const eEntryStructure& s : structures) {
        if (!isUIStructure(s))
            continue;
        // With n = 3, entries 0 and 1 end in a comma and entry 2 in a space, which keeps the
        // trailing comments aligned.
        const char separator = j + 1 < n ? ',' : ' ';
        // Only a non-abstract structure that has variable-length fields, its own or inherited,
        // gets 100 subtracted from its sizeof.
        const char* suffix = uint8_t(s.variableFields.getCount()) != 0 && !s.abstract ? " - 100" : "";
        const std::string size = "sizeof(" + text(s.name) + ")" + suffix + separator;
        appendFormat(out, "\t%-33s// eUIType::%s=%i\n", size.c_str(), text(makeTypeIdentifier(s.name)).c_str(),
                     int(j));
        j++;
    }
    out += "};\n\n\n\n\n";
    out += "const uint8_t g_structsNumStringv[eUIType::META_COUNT] = {\n";
    j = 0;
    for (const eEntryStructure& s : structures) {
        if (!isUIStructure(s))
            continue;
        const char separator = j + 1 < n ? ',' : ' ';
        appendFormat(out, "\t%i%c // %s=%i\n", int(uint8_t(s.variableFields.getCount())), separator,
                     text(makeTypeIdentifier(s.name)).c_str(), int(j));
        j++;
    }
    out += "};\n\n";
    return out;
}

void eMemoryMap::writeDashboardExportsCpp(const wxString& folder)
{
    // The name is appended directly, so the folder must already end with a path separator.
    writeGeneratedFile(folder + "ROOT_dashboardExports_pc.cpp", dashboardExportsCppText());
}

void eMemoryMap::writeDashboardGlobalsH(const wxString& folder)
{
    writeGeneratedFile(folder + "dashboardGlobals.h", dashboardGlobalsHText());
}

void eMemoryMap::writeDashboardGlobalsCpp(const wxString& folder)
{
    writeGeneratedFile(folder + "dashboardGlobals.cpp", dashboardGlobalsCppText());
}
