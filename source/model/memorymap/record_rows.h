#pragma once
// Rules of the record editors (the variables dialog over one record, the variables frame over
// a selection of records) that do not need a window: decimals shown for a divider, the
// decimal places a channel allows, the unit choices of a channel's quantity, the channel that
// scales a value.
#include "model/memorymap/variable_rows.h"

#include <cstdint>
#include <vector>

// A quantity without units offers this single choice.
constexpr int32_t unknownUnitChoice = int32_t(0x80000000u);
// A unit variable holding this stands for the channel's own unit.
constexpr int32_t channelOwnUnit = 255;

// 0 for exactly 1; 1 up to 10 (below 1 included); 2 up to 100; 3 up to 1000; else 4.
int decimalsForDivider(double divider);
// Decimal places a channel of this divider allows: 6 from 1,000,000, else 3.
int channelDecimalPlaces(float divider);
// The channel number of a channel variable's raw value: its low ten bits.
inline uint32_t channelOfCode(int32_t raw) { return uint32_t(raw) & 0x3FFu; }
// The unit choices of a quantity; "?" alone when it has none.
std::vector<eVariableRowChoice> unitChoicesOfQuantity(uint8_t quantity);
// The display text of a unit of a quantity.
wxString unitNameOf(uint8_t quantity, uint8_t unitIndex);
// The channel field that scales a value: a field other than a channel whose "=" unit names a
// channel field. Null for every other field.
const eMemoryMapEntry* scalingChannelOf(const eMemoryMapEntry& entry);
