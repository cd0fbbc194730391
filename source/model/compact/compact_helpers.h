#pragma once
// Small helpers of the compact front end shared by the device model, its exporters and the
// main window: the compact number code, fixed-width name fields, identifier roles and
// experimental names. The developer flag lives in compact/developer_mode.h.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <utility>

// Codes up to 50000 are the value; above, r = code - 50000 gives (r / 10) x 10^(r mod 10).
// Results that do not fit 32 bits saturate at 0xFFFFFFFF.
uint32_t decodeLargeNumber(uint16_t code);
// A decoded divider or multiplier used to divide: 0 counts as 1.
inline uint32_t nonZeroDivider(uint32_t value) { return value ? value : 1; }

// A fixed-width name field split at its first line feed: the first line (8-bit text) and the
// rest (UTF-8). Each part ends at a zero byte or at the width. Without a line feed the whole
// field is read as UTF-8 and the second part is empty.
std::pair<wxString, wxString> splitFirstLine(const char* bytes, size_t length);

// Roles of variable entries whose value is a CAN identifier (0x20-0x2F, 0x50-0x7F).
bool isCanIdRole(uint8_t role);

// Ends with "-experimental", "_experimental", "-beta" or "_beta", letter case as written.
bool isExperimentalName(const wxString& text);
