#pragma once
// DBC signals laid out as CAN inputs: byte window, data format, and the fixed-point scaling
// raw x multiplier / divider + offset = physical value x 10^decimalPlaces.
#include "application/candatabase/dbc_file.h"
#include "application/candatabase/unit_map.h"
#include "application/projectitems/canbus_input_adapter.h"

#include <cstdint>
#include <utility>
#include <vector>

// (numerator, denominator): x to 1/10000 .. 1/10 while the numerator stays below 32767, else
// x rounded over 1. Saturates for values that do not fit 64 bits.
std::pair<int64_t, int64_t> toDecimalFraction(double x);

// Fills settings for one signal; truncated is set (never cleared) when the signal had to be
// cut to a 16-bit window. False, with a warning and settings untouched, when the signal's
// scaling cannot be laid out (factor 0, not finite). Clamped values are warned about.
// Free bit fields need configuration version 80 or higher.
bool layoutDbcSignal(eCanbusInputSettings& settings, const eDbcSignal& signal, eUnitMap& units, bool& truncated,
                     uint16_t configurationVersion, std::vector<wxString>* warnings = nullptr);
