#pragma once
// The ".canx" description of a keypad's state export: one message object, one frame and a
// 4-bit channel per button at its place in the export frame.
#include <wx/string.h>

#include <cstdint>
#include <vector>

struct eCanxKeypadButton {
    wxString name;
    int type = 0;
    int firstState = 0;
    int lastState = 0;
};

struct eCanxKeypad {
    wxString name;
    int type = 0;
    uint32_t exportCanbusId = 0;
    int exportBus = 0;  // 0 = CAN1
    int exportFrequency = 0;
    // Buttons of the keypad by index; missing ones count as empty.
    std::vector<eCanxKeypadButton> buttons;
};

// Writes the file; false when it could not be saved (nothing reported here).
bool writeCanxKeypadFile(const eCanxKeypad& keypad, const wxString& path);
