#pragma once
// A CAN identifier travels as 32 bits: bit 29 marks an extended frame, bits 0..28 the identifier.
#include <wx/string.h>

#include <cstdint>

constexpr uint32_t canExtendedFlag = 0x20000000;
constexpr uint32_t canStandardMask = 0x7FF;
constexpr uint32_t canExtendedMask = 0x1FFFFFFF;

inline bool canIsExtended(uint32_t id) { return (id & canExtendedFlag) != 0; }
inline uint32_t canMaskFor(bool extended) { return extended ? canExtendedMask : canStandardMask; }

// Low bits that are always zero: the shift is kept within the identifier so that a large
// attribute value can neither shift past the word nor step beyond the extended range.
inline int canClampPrecision(long precision) { return precision < 0 ? 0 : precision > 28 ? 28 : int(precision); }
inline uint32_t canPrecisionIncrement(int precision) { return uint32_t(1) << canClampPrecision(precision); }
inline uint32_t canPrecisionMask(int precision) { return ~(canPrecisionIncrement(precision) - 1); }

// The value from the spin control's number and the Standard/Extended selection.
inline uint32_t canComposeId(uint32_t spinValue, bool extended)
{
    return extended ? ((spinValue & canExtendedMask) | canExtendedFlag) : (spinValue & canStandardMask);
}

// Text of an identifier in a grid cell.
inline wxString canFormatId(uint32_t id)
{
    if (canIsExtended(id))
        return wxString::Format("0x%08X   Extended", unsigned(id & canExtendedMask));
    return wxString::Format("0x%03X   Standard", unsigned(id & canStandardMask));
}
