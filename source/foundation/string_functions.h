#pragma once
// String and encoding helpers on wxString: UTF-8 and 8-bit conversions, cutting to a UTF-8
// byte budget, splitting and joining, suffix tests, plural forms and hex digits.
#include "foundation/array.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// Bytes with their length; owns its storage.
struct eByteBuffer {
    std::vector<char> bytes;
    size_t length() const { return bytes.size(); }
    const char* data() const { return bytes.data(); }
};

// UTF-8 bytes of the text; empty when it cannot be converted.
eByteBuffer toUtf8Buffer(const wxString& text);
// Strict UTF-8; invalid input gives the empty string. A buffer ending in 0 is read as a
// terminated text (up to its first 0).
wxString stringFromUtf8(const char* bytes, size_t length);
// ISO-8859-1, each byte one character; same rule for a trailing 0.
wxString stringFromBytes(const char* bytes, size_t length);
// 8-bit text for devices and firmware: ISO-8859-1, characters outside it become '?'.
std::string bytesFromString(const wxString& text);
// The longest prefix whose UTF-8 form fits the limit.
wxString truncateToUtf8Bytes(const wxString& text, unsigned limit);
// n separators give n + 1 trimmed pieces; a blank text gives none.
eArray<wxString> splitString(const wxString& text, wxChar separator);
// As splitString with a separator string; an empty separator gives the text whole (trimmed).
std::vector<wxString> splitByString(const wxString& text, const wxString& separator);
wxString joinStrings(const eArray<wxString>& items, wxChar separator);
bool endsWithNoCase(const wxString& text, const wxString& suffix);
wxString pluralForm(int count, const wxString& one, const wxString& other);
wxString pluralFormPolish(unsigned count, const wxString& one, const wxString& few, const wxString& many);
// 0..15 for hex digits, 0xFF for anything else.
uint8_t hexDigitValue(wxChar c);
const char* skipSpaces(const char* text);

// Problems of one file for one message box: up to ten, one a line, then how many more.
wxString problemListText(const std::vector<wxString>& problems);
