#pragma once
// Log rate codes as texts in Hz: 0 "500", 1 "250", 2 "125", 3 "50", 4 "25", 5 "5", 6 "1",
// 7 (not logged) the empty text.
#include <wx/string.h>

#include <cstdint>

// From the text's leading decimal digits; anything that is no listed rate gives 7.
uint8_t parseLogFrequency(const wxString& text);
wxString logFrequencyName(uint8_t code);
