#include "model/memorymap/var_type.h"

#include <utility>
#include <vector>

namespace {
constexpr const char* unknownCType = "unknown   ";

const eVarTypeInfo typeTable[varTypeCount] = {
    {"u8", 1, 0, 255, "uint8_t   ", 4},
    {"s8", 1, -128, 127, "int8_t    ", 4},
    {"u12", 2, 0, 4095, "uint16_t  ", 2},
    {"s12", 2, -2048, 2047, "int16_t   ", 2},
    {"u16", 2, 0, 65535, "uint16_t  ", 2},
    {"s16", 2, -32768, 32767, "int16_t   ", 2},
    {"u32", 4, 0, 2147483647, "uint32_t  ", 0},
    {"s32", 4, INT32_MIN, INT32_MAX, "int32_t   ", 0},
    {"u8x16", 16, 0, 255, unknownCType, 4},
    {"string8", 8, 0, 1, "char      ", 3},
    {"string16", 16, 0, 1, "char      ", 3},
    {"string32", 32, 0, 1, "char      ", 3},
    {"string64", 64, 0, 1, "char      ", 3},
    {"percent7", 1, 0, 1, "uint8_t   ", 4},
    {"zero", 0, 0, 1, unknownCType, 4},
    {nullptr, 0, 0, 1, nullptr, 0},  // structure: size, name and class from the structure
    {"channel", 2, 0, 65535, "uint16_t  ", 2},
    {"name", 0, 0, 1, unknownCType, 4},
    {nullptr, 0, 0, 1, unknownCType, 4},  // constant: made by the memory map, never named
    {nullptr, 1, 0, 255, "uint8_t   ", 4},
    {nullptr, 2, 0, 65535, "uint16_t  ", 2},
    {"bool", 1, 0, 1, "bool      ", 4},
    {"color3", 4, 0, 1, "color_t   ", 1},
    {"color4", 4, 0, 1, "color_t   ", 1},
    {"stringv", 1, 0, 1, "uint8_t   ", 5},
    {"gradientv", 1, 0, 1, "uint8_t   ", 5},
    {"texture", 1, 0, 255, "uint8_t\t  ", 4},
    {"canbusid16", 2, 0, 2047, "uint16_t  ", 2},
    {"canbusid32", 4, 0, 1073741823, "uint32_t  ", 0},
    {"category", 0, 0, 1, unknownCType, 4},
};

const eVarTypeInfo noType = {nullptr, 0, 0, 1, unknownCType, 4};

// The order in which type texts are tried; the first match wins.
constexpr int32_t nameOrder[] = {
    varTypeChannel, varTypeName, varTypeBool, varTypeColor3, varTypeColor4, varTypeStringv,
    varTypeGradientv, varTypeCategory, varTypeTexture, varTypeCanbusId16, varTypeCanbusId32,
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
};
} // namespace

const eVarTypeInfo& varTypeInfo(int32_t code)
{
    if (code < 0 || code >= varTypeCount)
        return noType;
    return typeTable[code];
}

int32_t varTypeOfName(const wxString& text)
{
    // Wide copies of the names: comparing with a narrow text converts it on every call, and
    // definition files ask for a type per field.
    static const std::vector<std::pair<wxString, int32_t>> names = [] {
        std::vector<std::pair<wxString, int32_t>> out;
        for (int32_t code : nameOrder)
            out.emplace_back(wxString::FromAscii(typeTable[code].name), code);
        return out;
    }();
    for (const auto& [name, code] : names)
        if (text == name)
            return code;
    return varTypeNone;
}
