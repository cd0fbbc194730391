#pragma once
#include <wx/string.h>

// What the bit-rate dialog was left with.
struct eSpeedDialogChoice {
    bool ok = false;          // confirmed with OK
    bool autodetect = false;
    bool offline = false;
    int speedCode = 0;        // 0 = 1 Mbit/s, 1 = 500, 2 = 250, 3 = 125 kbit/s
};

// Runs the bit-rate dialog with the given title.
eSpeedDialogChoice runSpeedDialog(const wxString& title);
