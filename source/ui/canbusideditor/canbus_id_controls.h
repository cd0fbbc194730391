#pragma once
// Couples a dialog's spin control and Standard/Extended choice to one 32-bit CAN identifier.
#include <cstdint>

class wxSpinCtrl;
class wxChoice;

struct eCanbusIdControls {
    wxSpinCtrl* spin = nullptr;
    wxChoice* typeChoice = nullptr;

    // Binds the controls and shows the identifier. Configurations before version 26 know only
    // standard identifiers: the choice is hidden and the identifier keeps its low 11 bits.
    void attach(uint32_t identifier, wxSpinCtrl* spinControl, wxChoice* choice);
    // The spin value, with bit 29 set when the choice selects Extended.
    uint32_t getId() const;
    // The dialog calls this when its type choice changed.
    void onTypeChanged();
};
