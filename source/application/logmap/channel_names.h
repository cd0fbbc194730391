#pragma once
// The shown text of channels and operand codes (constants, channels, channel members).
#include <wx/string.h>

#include <cstdint>

using eOperandCode = uint16_t;
constexpr eOperandCode noOperand = 2;

// Unlinked channel: its user name; linked: symbol name + suffix, or with nameUnnamed
// "unnamed%i" (element index + 1) + suffix when the symbol has no name.
wxString getChannelDisplayName(uint16_t channel, bool nameUnnamed);
wxString formatOperand(eOperandCode code, bool nameUnnamed);
