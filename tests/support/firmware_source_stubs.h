#pragma once
// The six firmware source files written into one folder, and what the compiler needs beside
// them to read them.
#include "model/memorymap/memory_map.h"

#include <wx/string.h>

// In the order the writers run.
inline const char* const generatedNames[] = {"variablesStructs.h",         "tablesAccessors.h",
                                              "ROOT_dashboardExports_pc.h", "ROOT_dashboardExports_pc.cpp",
                                              "dashboardGlobals.h",         "dashboardGlobals.cpp"};

// Every writer, whatever the families (the folder ends with its separator).
inline void writeSixFirmwareSources(const wxString& prefix)
{
    g_memoryMap.writeVariablesStructs(prefix);
    g_memoryMap.writeTablesAccessors(prefix);
    g_memoryMap.writeDashboardExportsH(prefix);
    g_memoryMap.writeDashboardExportsCpp(prefix);
    g_memoryMap.writeDashboardGlobalsH(prefix);
    g_memoryMap.writeDashboardGlobalsCpp(prefix);
}

// The PC program's and the firmware's side of the generated files, from what the sources
// expect of them: proxies, field offsets linked at run time, the table service.
inline const char* const pcStubs[][2] = {
    {"stdafx.h", "#pragma once\n#include <stdint.h>\n#include <stddef.h>\n#include <string.h>\n"},
    {"dashboardExports_pc.h", "#pragma once\n#define __dashboardExports_pc_h__\n#include \"ROOT_dashboardExports_pc.h\"\n"},
    {"dashboardExports_pc.cpp", "#define __dashboardExports_pc_cpp__\n#include \"ROOT_dashboardExports_pc.cpp\"\n"},
    {"Dashboard/VariablesManager.h", "#pragma once\n#include \"dashboardExports_pc.h\"\n"},
    {"Application/Adapters/DashboardPageAdapter.h",
     "#pragma once\n#include \"dashboardGlobals.h\"\nstruct eEntryStructure;\n"
     "class eDashboardPageAdapter {\npublic:\n    eEntryStructure* getStructType(uint8_t type);\n};\n"},
    {"Application/memoryMapEntries.h",
     "#pragma once\neFieldOffset16 linkField16(eEntryStructure* s, const char* member, int32_t value);\n"
     "eFieldOffset32 linkField32(eEntryStructure* s, const char* member, uint32_t value);\n"
     "eFieldOffset16 linkFieldv(eEntryStructure* s, const char* member);\n"},
    {"Application/linkFields.h", R"(#pragma once
#include <stdint.h>
#include <string.h>
struct color_t { uint8_t r, g, b, a; };
struct eFieldOffset16 { uint8_t present; uint16_t value; };
struct eFieldOffset32 { uint8_t present; uint32_t value; };
template <class T, class F> inline T fieldAt(const void* object, const F& field, uint32_t element = 0)
{
    T value;
    memcpy(&value, (const char*)object + field.value + element * sizeof(T), sizeof value);
    return value;
}
#define getField_u8(S, m) fieldAt<uint8_t>(this, g_field_##S##_##m)
#define getField_s8(S, m) fieldAt<int8_t>(this, g_field_##S##_##m)
#define getField_u16(S, m) fieldAt<uint16_t>(this, g_field_##S##_##m)
#define getField_s16(S, m) fieldAt<int16_t>(this, g_field_##S##_##m)
#define getField_u32(S, m) fieldAt<uint32_t>(this, g_field_##S##_##m)
#define getField_s32(S, m) fieldAt<int32_t>(this, g_field_##S##_##m)
#define getField_bool(S, m) fieldAt<bool>(this, g_field_##S##_##m)
#define getField_texture(S, m) fieldAt<uint8_t>(this, g_field_##S##_##m)
#define getField_color3(S, m) fieldAt<color_t>(this, g_field_##S##_##m)
#define getField_color4(S, m) fieldAt<color_t>(this, g_field_##S##_##m)
#define getField_string16(S, m) ((const char*)this + g_field_##S##_##m.value)
#define getField_array_u8(S, m, e) fieldAt<uint8_t>(this, g_field_##S##_##m, e)
#define getField_stringvData(S, L, O) ((const char*)this + g_objectSize_##S + (O))
#define getField_stringvLength(S, L) fieldAt<uint8_t>(this, g_field_##S##_##L)
#define getField_gradientvData(S, L, O) ((const uint8_t*)this + g_objectSize_##S + (O))
#define getField_gradientvLength(S, L) fieldAt<uint8_t>(this, g_field_##S##_##L)
)"},
    {"firmware.cpp", "#include <stdint.h>\n#include <stddef.h>\n#include \"variablesStructs.h\"\n#include \"asserts.h\"\n"
                     "struct eTables { float getValue(int table) const; };\nextern eTables theTables;\n"
                     "#include \"tablesAccessors.h\"\n"},
    {"direct.cpp", "#include \"stdafx.h\"\n#include \"ROOT_dashboardExports_pc.h\"\n"},
    {"export_header.cpp", "#include \"stdafx.h\"\n#include \"dashboardExports_pc.h\"\n"},
};

// The nested scopes hold structures with private members: offsetof of them is GCC's.
inline const char* const firmwareSourcesCompiler =
    "g++ -fsyntax-only -std=c++17 -Wall -Werror -Wno-invalid-offsetof -I. ";
