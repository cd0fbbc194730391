#pragma once
// Type codes of configuration values and the one table that says how each is stored:
// bytes in the image, limits when a definition gives none, C type name of generated
// sources and placement class inside a structure.
#include <wx/string.h>

#include <cstdint>

enum eVarType : int32_t {
    varTypeNone = -1,
    varTypeU8 = 0,
    varTypeS8 = 1,
    varTypeU12 = 2,
    varTypeS12 = 3,
    varTypeU16 = 4,
    varTypeS16 = 5,
    varTypeU32 = 6,
    varTypeS32 = 7,
    varTypeU8x16 = 8,
    varTypeString8 = 9,
    varTypeString16 = 10,
    varTypeString32 = 11,
    varTypeString64 = 12,
    varTypePercent7 = 13,
    varTypeZero = 14,
    varTypeStructure = 15,
    varTypeChannel = 16,
    varTypeName = 17,
    varTypeConstant = 18,
    varTypeParamList8 = 19,
    varTypeParamList16 = 20,
    varTypeBool = 21,
    varTypeColor3 = 22,
    varTypeColor4 = 23,
    varTypeStringv = 24,
    varTypeGradientv = 25,
    varTypeTexture = 26,
    varTypeCanbusId16 = 27,
    varTypeCanbusId32 = 28,
    varTypeCategory = 29,
};

constexpr int32_t varTypeCount = 30;

struct eVarTypeInfo {
    const char* name;      // type text of definitions; null where none is written
    uint8_t size;          // bytes in the image (a structure's come from the structure)
    int32_t minimum;       // limits when the definition gives none
    int32_t maximum;
    const char* cTypeName; // padded to ten characters
    uint8_t placement;     // 0 32-bit, 1 colours, 2 16-bit, 3 fixed texts, 4 bytes, 5 variable length
};

// The row of a code; any code outside 0..29 gets the row of no type (size 0, "unknown   ", 4).
const eVarTypeInfo& varTypeInfo(int32_t code);
// The code of a basic type text (exact, case-sensitive), -1 when it is none.
int32_t varTypeOfName(const wxString& text);
// Fixed texts: string8 .. string64.
inline bool isFixedTextType(int32_t code) { return code >= varTypeString8 && code <= varTypeString64; }
