#pragma once
// The grid row of one described variable (or structure field), showing its value at the
// given displacement, with the limits, decimals, steps and units of its description. Every
// parameter editor builds its rows here.
#include "application/memorymap/variable_rows.h"

#include <cstdint>

class eIVariablesEditor;
class eMemoryMapEntry;
class wxPGProperty;

// Null for rows of kind none. The rows with buttons get the owner as their editor.
wxPGProperty* createVariableProperty(const eVariableRowShape& shape, const eMemoryMapEntry& entry,
                                     int32_t displacement, eIVariablesEditor* owner);
// The text of a channel row: empty for "no channel" (2), else the channel's name.
wxString channelRowText(uint16_t code);
