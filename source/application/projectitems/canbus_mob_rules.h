#pragma once
// The alignment rule of a message object's base identifier: the bits that its frames' steps
// and its range use must be zero in the base. One object's range, or the span of all objects
// of an imported file at once (the smallest step shift up to the largest shift plus the
// largest range exponent).
#include <wx/string.h>

#include <cstdint>

// Bits minShift to rangeBits + maxShift - 1.
uint32_t mobBaseIdMask(uint8_t rangeBits, uint8_t minShift, uint8_t maxShift);
bool isMobBaseIdAligned(uint32_t id, uint8_t rangeBits, uint8_t minShift, uint8_t maxShift);
// The refusal of an unaligned base, with an aligned example; empty when aligned.
wxString mobBaseIdMessage(uint32_t id, uint8_t rangeBits, uint8_t minShift, uint8_t maxShift);
