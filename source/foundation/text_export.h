#pragma once
// Byte buffers as C source, fixed-point numbers as text, file extension replacement.
#include <wx/string.h>

#include <cstdint>

class wxFFile;

// "const uint8_t name[count] = {", lines of 32 decimal values (each line begins with a tab,
// values separated by commas without blanks), "};". Write errors are the caller's to check.
void writeBytesAsCArray(wxFFile& file, const wxString& name, const uint8_t* bytes, uint32_t count);
// The same text appended to out.
void appendBytesAsCArray(wxString& out, const wxString& name, const uint8_t* bytes, uint32_t count);

// The value with the implied decimals: 0 "%i", 1 "%.1f", 2 "%.2f", any other "%.3f".
wxString formatFixedPoint(int32_t value, uint8_t decimals);

// The path with its extension replaced; an empty extension removes it with its dot.
wxString changeFileExtension(const wxString& path, const wxString& extension);
