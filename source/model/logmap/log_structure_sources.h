#pragma once
// Initialiser texts of the firmware log sources (logStructure.h, logStructure.cpp,
// logAccessors.h), which the log map writes beside the memory map's generated files.
#include <wx/string.h>

#include <cstdint>
#include <string>

// "{0xAA,0xRR,0xGG,0xBB}": the colour's bytes in memory order (alpha, red, green, blue).
std::string formatColorInitializer(const uint8_t colour[4]);
// The same of a colour held as those four bytes in a 32-bit word.
std::string formatColorInitializer(uint32_t heldColour);
// A quoted text when it has fewer than length characters, else a brace list of exactly its
// first length characters. Quotes and backslashes are escaped, control characters written
// in octal, so any text gives a valid C initialiser of a char[length].
std::string formatCharArrayInitializer(const wxString& text, int length);
// While the value is a non-zero multiple of 10: divides it by 10 and adds step to exponent.
uint16_t stripTrailingZeros(int8_t& exponent, int8_t step, uint32_t value);
