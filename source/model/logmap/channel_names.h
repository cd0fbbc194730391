#pragma once
// Operand codes and their text: constants, channels and channel members as the user types and
// reads them, and constants converted through a channel's scaling.
//
// Code layout: bit 15 set = a constant, 15-bit two's complement (-16383..16383 when made here);
// otherwise bits 0-9 the channel number, bit 14 a member flag and bits 10-13 the member value.
// 2 is "no operand", 0xC000 "invalid" (also what the name lookups give when nothing matches).
#include <wx/string.h>

#include <cstdint>

class eLogMapEntry;

using eOperandCode = uint16_t;
constexpr eOperandCode noOperand = 2;
constexpr eOperandCode invalidOperand = 0xC000;

// Unlinked channel: its user name; linked: symbol name + suffix, or with nameUnnamed
// "unnamed%i" (element index + 1) + suffix when the symbol has no name.
wxString getChannelDisplayName(uint16_t channel, bool nameUnnamed);
wxString formatOperand(eOperandCode code, bool nameUnnamed);

// The code of a typed text: 2 for the empty text, a constant, a channel or a channel member;
// invalidOperand with the reason in error otherwise. Never throws; error is cleared first.
eOperandCode parseOperand(const wxString& text, wxString& error);

// The physical value as a raw constant of the channel, saturated to -16383..16383.
eOperandCode encodeConstantOperand(const eLogMapEntry& channel, float physical);
// The physical value of a constant; the fallback for anything else.
float operandToPhysical(const eLogMapEntry& channel, eOperandCode code, float fallback);
// The referenced channel scales its raw values (divider, multiplier or offset); false for constants.
bool operandIsScaled(eOperandCode code);
// An operand of a number's operation row: noneText for 2, "raw " before a scaled channel taken
// raw (multiplier code 0), "_*10", "_*100", "_*1000" after it for codes 2, 3, 4 and more.
wxString formatNumberOperand(eOperandCode code, const wxString& noneText, uint8_t multiplierCode);
// An operand with a plain factor: "0" for 2, "raw " for factor 0 on a scaled channel,
// "_*factor" for factors of 2 and more.
wxString formatOperandWithFactor(eOperandCode code, uint16_t factor);
