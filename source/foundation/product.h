#pragma once
#include <wx/string.h>

// Caption of every message box of the program, and the short product name.
extern const wxString productTitle;      // "Zentravol Kestrel Desk"
extern const wxString productShortName;  // "KESTREL"

// The compact program's own version (2.5).
constexpr int programVersionMajor = 2;
constexpr int programVersionMinor = 5;
