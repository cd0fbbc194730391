#pragma once
// The bit-rate texts, indexed by speed code (0 = 1 Mbit/s, 1 = 500, 2 = 250, 3 = 125 kbit/s).
#include <wx/string.h>

extern const wxString canBitRateTexts[4];
