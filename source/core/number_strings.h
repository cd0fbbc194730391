#pragma once
// Small helpers for numbers written as text (decimal, or hexadecimal after "0x").
#include <wx/string.h>

#include <cstddef>
#include <cstdint>

// "0x"/"0X" followed by at least one hexadecimal digit, or decimal digits only (the empty
// text counts as a number).
bool isNumberString(const wxString& text);
// Hexadecimal after "0x"/"0X" (at least 3 characters), else decimal; leading blanks skipped,
// stops at the first character that is no digit of the base, 0 when there is none.
int32_t parseNumberString(const wxString& text);
// Blanks appended up to width characters; longer texts unchanged.
wxString padWithSpaces(const wxString& text, int width);
// "%02X " per byte to the trace, with "   " before every fourth byte after the first.
void traceHexBytes(const uint8_t* data, size_t count);
