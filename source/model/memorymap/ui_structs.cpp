// The memory map's structures as declarations of the generated sources: plain members in
// the firmware's variablesStructs.h, and the dashboard control structures with accessors
// through run-time linked offsets in the PC side's ROOT_dashboardExports_pc.h.
#include "foundation/generated_file.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/source_names.h"
#include "model/memorymap/source_writers.h"
#include "core/log/log_base_map.h"

using sourceWriters::forEachMember;
using sourceWriters::isUIStructure;
using sourceWriters::text;

namespace {

const char* const dashboardExportsName = "ROOT_dashboardExports_pc";

bool isVariableLengthType(int32_t type) { return type == varTypeStringv || type == varTypeGradientv; }

// A type of no bytes or of no scalar form in C.
std::string declaredType(const eMemoryMapEntry& e)
{
    if (e.type == varTypeU8x16)
        return "uint8_t   ";
    return text(e.getCTypeName());
}

std::string returnType(const eMemoryMapEntry& e)
{
    if (isFixedTextType(e.type))
        return "const char*";
    if (e.type == varTypeParamList8)
        return "uint8_t   ";
    if (e.type == varTypeParamList16)
        return "uint16_t  ";
    if (e.type == varTypeU8x16)
        return "const uint8_t*";
    return text(e.getCTypeName());
}

std::string accessorSuffix(const eMemoryMapEntry& e)
{
    if (isFixedTextType(e.type)) {
        const int32_t size = e.getSize();
        return size == 8 ? "string8" : size == 16 ? "string16" : size == 64 ? "string64" : "string32";
    }
    if (e.type == varTypeParamList8)
        return "u8";
    if (e.type == varTypeParamList16)
        return "u16";
    return text(e.typeName);
}

std::string getterName(const eMemoryMapEntry& e) { return text(prefixCapitalized("get", e.getDisplayName())); }

// Where the explicit padding bytes stop (16-bit arithmetic, as the sizes are).
uint16_t padEnd(const eEntryStructure& s)
{
    if (s.abstract) {
        uint16_t end = uint16_t((s.fixedSize + 1) & ~1);
        if (s.needs32BitAlignment)
            end = uint16_t(end & ~3);
        return end;
    }
    return uint16_t(s.size - uint16_t(s.variableFields.getCount()));
}

} // namespace

std::string offsetExpression(const eEntryStructure& s, int32_t k)
{
    if (k <= 0)
        return "0";
    std::string out;
    for (int32_t j = 0; j < k && j < s.variableFields.getCount(); j++) {
        if (j)
            out += "+";
        out += text(s.variableFields[j]->getDisplayName()) + "Length";
    }
    return out;
}

void eMemoryMap::writeUITypeEnum(std::string& out) const
{
    out += "\nstruct eUIType\n{\n";
    int index = 0;
    for (const eEntryStructure& s : structures)
        if (isUIStructure(s))
            appendFormat(out, "\tconst static uint8_t %s = 0x%02X;\n", text(makeTypeIdentifier(s.name)).c_str(),
                         unsigned(index++));
    appendFormat(out, "\n\tconst static uint8_t META_COUNT = %i;\n};\n\n", index);
}

void eMemoryMap::writeUIStructs(std::string& out, bool dashboardExport) const
{
    if (findStructureIndex("eUIBase") >= 0) {
        writeUITypeEnum(out);
        if (!dashboardExport)
            out += "\n\nstruct color_t\n{\n\tuint8_t r;\n\tuint8_t g;\n\tuint8_t b;\n\tuint8_t a;\n};\n\n\n";
    }
    for (const eEntryStructure& s : structures) {
        const bool ui = isUIStructure(s);
        if (dashboardExport && !ui && !(s.exportFlag & 2))
            continue;
        const std::string name = text(s.name);
        out += "\n";
        if (dashboardExport && ui) {
            writeStructFieldDeclarations(out, s, "extern ");
            out += "\n";
        }
        if (s.abstract)
            appendFormat(out, "// sizeof: about %i (abstract, fieldvLengths not emitted)\n", int(s.size));
        else
            appendFormat(out, "// sizeof: %i\n", int(s.size));
        const eEntryStructure* base = s.getBase();
        out += "struct " + name;
        if (base)
            out += " : public " + text(base->name);
        out += "\n{\n";
        if (ui) {
            forEachMember(s.orderedFields, [&](const eMemoryMapEntry& e) {
                if (e.type == varTypeName || e.type == varTypeCategory || isVariableLengthType(e.type) ||
                    e.getSize() == 0)
                    return;
                const std::string r = returnType(e);
                const std::string x = accessorSuffix(e);
                const std::string g = getterName(e);
                const std::string d = text(e.getDisplayName());
                if (dashboardExport && e.arrayCount > 0)
                    appendFormat(out, "    %s  %-22s const  { return getField_array_%s(%s, %s, e); }\n", r.c_str(),
                                 (g + "Item(uint32_t e)").c_str(), x.c_str(), name.c_str(), d.c_str());
                else if (dashboardExport)
                    appendFormat(out, "    %s  %-22s const  { return getField_%s(%s, %s); }\n", r.c_str(),
                                 (g + "()").c_str(), x.c_str(), name.c_str(), d.c_str());
                else if (e.arrayCount > 1)
                    appendFormat(out, "    %s  %-22s const  { return %s[e]; }\n", r.c_str(),
                                 (g + "Item(uint32_t e)").c_str(), d.c_str());
                else if (e.arrayCount == 1)
                    // Declared without brackets: the one element is the member itself.
                    appendFormat(out, "    %s  %-22s const  { (void)e; return %s; }\n", r.c_str(),
                                 (g + "Item(uint32_t e)").c_str(), d.c_str());
                else
                    appendFormat(out, "    %s  %-22s const  { return %s; }\n", r.c_str(), (g + "()").c_str(),
                                 d.c_str());
                if (isFixedTextType(e.type))
                    appendFormat(out, "    static uint32_t %-22s        { return %i; }\n", (g + "Length()").c_str(),
                                 int(e.getSize()));
            });
            out += "\n";
            if (s.variableFields.getCount() > 0 && !s.abstract) {
                for (int32_t k = 0; k < s.variableFields.getCount(); k++) {
                    const eMemoryMapEntry& f = *s.variableFields[k];
                    const std::string g = getterName(f);
                    const std::string d = text(f.getDisplayName());
                    const std::string o = offsetExpression(s, k);
                    const bool gradient = f.type == varTypeGradientv;
                    if (dashboardExport)
                        appendFormat(out,
                                     gradient ? " const uint8_t* %-22s const  { return getField_gradientvData(%s, %sLength, %s); }\n"
                                              : "    const char* %-22s const  { return getField_stringvData(%s, %sLength, %s); }\n",
                                     (g + "()").c_str(), name.c_str(), d.c_str(), o.c_str());
                    else
                        appendFormat(out,
                                     gradient ? " const uint8_t* %-22s const  { return (const uint8_t*)&stringPool[%s]; }\n"
                                              : "    const char* %-22s const  { return &stringPool[%s]; }\n",
                                     (g + "()").c_str(), o.c_str());
                    if (dashboardExport)
                        appendFormat(out,
                                     gradient ? "    uint8_t     %-22s const  { return getField_gradientvLength(%s, %sLength); }\n"
                                              : "    uint8_t     %-22s const  { return getField_stringvLength(%s, %sLength); }\n",
                                     (g + "Length()").c_str(), name.c_str(), d.c_str());
                    else
                        appendFormat(out, "    uint8_t     %-22s const  { return %sLength; }\n",
                                     (g + "Length()").c_str(), d.c_str());
                }
                out += "\n";
            }
            out += "private:\n";
        }
        if (base && base->size % 4 != 0 && s.needs32BitAlignment)
            out += "    uint16_t : 16;\n";
        forEachMember(s.orderedFields, [&](const eMemoryMapEntry& e) {
            if (e.type == varTypeName || e.type == varTypeCategory || isVariableLengthType(e.type))
                return;
            const std::string t = declaredType(e);
            std::string n = text(e.getDisplayName());
            if (e.arrayCount > 1)
                n += "[" + std::to_string(e.arrayCount) + "]";
            // A member of no bytes cannot be declared: it stays visible as a comment.
            out += e.getSize() == 0 ? "    // " : "    ";
            if (isFixedTextType(e.type)) {
                appendFormat(out, "%s  %-28s//                                      offset:%5d\n", t.c_str(),
                             (n + "[" + std::to_string(e.getSize()) + "];").c_str(), int(e.offset));
                return;
            }
            if (e.type == varTypeU8x16)
                n += "[16]";
            appendFormat(out, "%s  %-28s// default:%5d  min:%5d  max:%5d, offset:%5d\n", t.c_str(), (n + ";").c_str(),
                         int(e.defaultValue), int(e.min), int(e.max), int(e.offset));
        });
        const uint16_t end = padEnd(s);
        for (int32_t at = s.fixedSize; at < end; at++)
            appendFormat(out, "    uint8_t : 8;\t\t// offset:%5d\n", int(at));
        if (s.variableFields.getCount() > 0 && !s.abstract) {
            for (int32_t j = 0; j < s.variableFields.getCount(); j++) {
                const eMemoryMapEntry& f = *s.variableFields[j];
                appendFormat(out, "    %s  %-28s//                                      offset:%5d\n",
                             declaredType(f).c_str(), (text(f.id) + "Length;").c_str(), int(end + j));
            }
            // Only the dashboard controls read their texts through the pool (their sizes
            // take the 100 off again); in any other structure it would move every member
            // after it away from the device's layout.
            if (ui)
                appendFormat(out, "    char        %-28s// placeholder\n", "stringPool[100];");
        }
        out += "};\n\n";
    }
    out += "\n";
}

std::string eMemoryMap::dashboardExportsHText() const
{
    std::string out;
    appendFormat(out, "#ifndef __%s_h__\n#define __%s_h__\n#pragma once\n\n", dashboardExportsName,
                 dashboardExportsName);
    out += "#ifndef __dashboardExports_pc_h__\n"
           "\t#error \"Please include proxy file 'dashboardExports_pc.h' instead\"\n"
           "#endif\n\n\n"
           "#include \"Application/linkFields.h\"\n\n";
    writeVersionDefines(out);
    writeDefines(out, 2);
    writeUIStructs(out, true);
    out += "#endif\n";
    return out;
}

void eMemoryMap::writeDashboardExportsH(const wxString& folder)
{
    writeGeneratedFile(folder + "ROOT_dashboardExports_pc.h", dashboardExportsHText());
}
