#pragma once
// The keypad types as the keypad dialog sees them: grid geometry, node-ID memories, the shown
// identifier, the bus-rate rule, which cells a type shows, the texts of a button cell, which
// buttons a save clears, where each button's state lies in the export frame, and the
// normalisation of a button's state range. No windows here.
#include <wx/string.h>

#include <cstdint>
#include <vector>

namespace keypad {

constexpr int cellCount = 20;
// Other makers' keypads start at this code.
constexpr int foreignTypes = 10;

// Grid columns and rows of a type (the digits of other makers' codes).
int gridColumns(int type);
int gridRows(int type);
bool isForeign(int type);

// Node-ID memories: 0 below 100, 1 for 100..299, 2 from 300. Start values 21, 10, 12.
constexpr int nodeMemories = 3;
constexpr int nodeMemoryStart[nodeMemories] = {21, 10, 12};
// The memory a stored node ID goes to when the dialog opens.
int nodeMemoryAtLoad(int type);
// The memory whose node ID a change to the type puts into the spin.
int nodeMemoryOf(int type);
// The memory a typed node ID is kept in; -1 for types that keep none.
int nodeMemoryKept(int type);

// The identifier shown beside the node ID ("0x%03X").
uint32_t shownIdentifier(int type, int node);
wxString identifierText(int type, int node);
// Type 45's fixed identifiers, by choice index.
constexpr uint32_t lifeRacingIds[2] = {0x741, 0x751};
int lifeRacingChoice(uint32_t canbusId);

// Bus-rate codes: 0 = 1 Mbps, 1 = 500 kbps. CAN1 always runs at code 0.
bool speedIndicatorShown(int type, int busRateCode);
struct eSpeedMessage {
    wxString text;
    bool warning = false;  // information otherwise
};
// bus 0 = CAN1, 1 = CAN2; the rate code and label of that bus.
eSpeedMessage makeSpeedMessage(int type, int bus, int busRateCode, const wxString& rateLabel);

// The cells a type shows, in grid order.
std::vector<int> shownCells(int type);
// LED squares of a cell.
int ledCount(int type, int cell);

// "latching sw" .. "indicator3" for 1..6, "???" above, empty for 0.
wxString modeLabel(int buttonType);
// One letter per state (at most four) from "NGORBCVW"; "?" for a code above 7.
wxString colourLetters(int first, int last, const int colours[4]);
// The states text of a cell ("default", "0..1/0", then the colours for the maker's keypads).
wxString statesText(int keypadType, int buttonType, int first, int last, int defaultState, const int colours[4]);
// count squares; with useMask filled where the mask has a bit, else first..last filled, a "?"
// for each state past the count.
wxString ledText(int count, int first, int last, unsigned mask, bool useMask);

// Buttons of a maker's keypad that its layout does not show (cleared on save), of N per keypad.
std::vector<int> hiddenButtons(int type, int buttonsPerKeypad);
// The first button that the type does not use when the keypad is the only one; 20 or more
// when nothing is cleared.
int firstUnusedButton(int type);

// Where a button's 4-bit state lies in the export frame.
struct eStateSlot {
    int button;
    int byteOffset;
    int bitPosition;
};
std::vector<eStateSlot> stateFrameLayout(int type);

// A button's states as the button dialog keeps them: first <= default <= last, two to four
// states (two for a non-latching switch), first 0 for types 2..4, no range past 255.
struct eButtonStates {
    uint8_t first, last, defaultState;
};
eButtonStates normaliseButtonStates(int buttonType, uint8_t first, uint8_t last, uint8_t defaultState);

} // namespace keypad
