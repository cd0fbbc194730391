/*
 * Answers what the keypad dialog asks about a type code by plain arithmetic on its arguments,
 * keeping no state between calls. Codes below 10 take their grid from getKeypadColumns and
 * getKeypadRows, while codes from 10 up carry it in their last two digits; isForeign makes that
 * split, and the cell, button and frame layouts build on the resulting grid. Type 0 is a case
 * apart: its buttons are numbered row by row, where types 1 to 9 start their second row at 6.
 */
#include "model/projectitems/keypad_types.h"

#include "model/projectitems/canbus_keyboard_adapter.h"

#include <algorithm>

namespace keypad {

namespace {
// Cells 0..19 of the keypads below type 100.
constexpr int ledCounts[cellCount] = {1, 0, 0, 0, 1, 3, 2, 1, 1, 2, 2, 2, 1, 2, 1, 1, 1, 0, 1, 1};
constexpr wchar_t colourCodes[] = L"NGORBCVW";
const wxString emptySquare = wxString::FromUTF8("\xE2\x96\xA1");
const wxString filledSquare = wxString::FromUTF8("\xE2\x96\xA0");
} // namespace

bool isForeign(int type) { return type >= foreignTypes; }

// The tens digit is the columns and the units digit the rows: 45 gives 4 by 5 and 123 gives 2 by
// 3, the hundreds playing no part.
int gridColumns(int type) { return isForeign(type) ? (type / 10) % 10 : getKeypadColumns(type); }

int gridRows(int type) { return isForeign(type) ? type % 10 : getKeypadRows(type); }

int nodeMemoryAtLoad(int type) { return type <= 9 ? 0 : type <= 300 ? 1 : 2; }

int nodeMemoryOf(int type) { return type < 100 ? 0 : type < 300 ? 1 : 2; }

int nodeMemoryKept(int type)
{
    // Codes in none of the three ranges, such as 45, 100, 200 or 300, fall through to -1.
    if (type >= 0 && type <= 9)
        return 0;
    if ((type >= 101 && type <= 199) || (type >= 201 && type <= 299))
        return 1;
    if (type >= 301 && type <= 399)
        return 2;
    return -1;
}

uint32_t shownIdentifier(int type, int node)
{
    // Nodes 10 to 25 map to 0x506 to 0x5F6 in steps of 0x10, and nodes outside take the nearer
    // end; node 12 gives 0x526.
    if (type >= 100 && type <= 199)
        return 0x506 + 0x10 * uint32_t(std::clamp(node - 10, 0, 15));
    if (type >= 300 && type <= 399)
        return 0x384;
    // Only the low eight bits of the node count; node 21 gives 0x195.
    return 0x180 + uint32_t(uint8_t(node));
}

wxString identifierText(int type, int node) { return wxString::Format("0x%03X", unsigned(shownIdentifier(type, node))); }

int lifeRacingChoice(uint32_t canbusId)
{
    for (int i = 0; i < 2; i++)
        if (canbusId == lifeRacingIds[i])
            return i;
    return -1;
}

bool speedIndicatorShown(int type, int busRateCode)
{
    if (type > 200)
        return false;
    // Types up to 9 expect rate code 1 and types 10 to 200 expect code 0, so type 3 on a bus at
    // code 0 shows the indicator.
    const int wanted = type <= 9 ? 1 : 0;
    return wanted != busRateCode;
}

eSpeedMessage makeSpeedMessage(int type, int bus, int busRateCode, const wxString& rateLabel)
{
    static const wxString makerRate = "Please verify CANbus speed.\n\nDefault CANbus speed of Zentravol keyboard is 500 kbps, ";
    eSpeedMessage m;
    // The order of the tests matters: a seven-colour keypad gets the neutral text at either rate,
    // so the rate code decides only for the remaining types below 10.
    if (!isForeign(type) && keypadHasSevenColors(type)) {
        m.text = makerRate;
    } else if (isForeign(type)) {
        m.text = type >= 101 && type <= 199
                     ? "Incompatible CANbus speed.\n\nMoTeC/RaceGrade keyboard requires CANbus speed 1 Mbps, "
                     : "Incompatible CANbus speed.\n\nLife Racing keyboard requires CANbus speed 1 Mbps, ";
        m.warning = true;
    } else if (busRateCode != 0) {
        m.text = makerRate;
    } else {
        m.text = "Incompatible CANbus speed.\n\nZentravol (3 colors) keyboard does NOT support CANbus speed 1 Mbps,\n";
        m.warning = true;
    }
    m.text += wxString::Format("but CAN%i uses %s.", bus + 1, rateLabel);
    return m;
}

std::vector<int> shownCells(int type)
{
    std::vector<int> cells;
    const int columns = gridColumns(type);
    // These types number their cells without gaps. The cut at cellCount matters for codes whose
    // digits multiply to more than 20.
    if (isForeign(type) || type == 0) {
        const int n = std::min(columns * gridRows(type), cellCount);
        for (int i = 0; i < n; i++)
            cells.push_back(i);
        return cells;
    }
    // The second row starts at 6 however narrow the keypad is: 4 columns give cells 0..3 and 6..9.
    for (int row = 0; row < 2; row++)
        for (int c = 0; c < std::min(columns, 6); c++)
            cells.push_back(6 * row + c);
    return cells;
}

int ledCount(int type, int cell)
{
    if (cell < 0 || cell >= cellCount)
        return 0;
    return type >= 100 ? 3 : ledCounts[cell];
}

wxString modeLabel(int buttonType)
{
    static const char* const names[] = {"", "latching sw", "non-latching sw", "radio group", "radio", "indicator",
                                        "indicator3"};
    if (buttonType < 0 || buttonType > 6)
        return "???";
    return names[buttonType];
}

wxString colourLetters(int first, int last, const int colours[4])
{
    // The count is reduced to 8 bits and then cut to four, which keeps k inside colours: 0..2
    // gives three letters. The colours are read from index 0 whatever first is.
    const unsigned n = std::min(unsigned(uint8_t(last - first + 1)), 4u);
    wxString letters;
    for (unsigned k = 0; k < n; k++) {
        const int code = colours[k];
        letters += code >= 0 && code <= 7 ? wxString(colourCodes[code]) : wxString("?");
    }
    return letters;
}

wxString statesText(int keypadType, int buttonType, int first, int last, int defaultState, const int colours[4])
{
    if (buttonType == 0)
        return wxString();
    // A two-state radio button only tells whether it is the default one; the others give range and
    // default, such as "0..3/1".
    wxString text;
    if ((buttonType == 3 || buttonType == 4) && first == 0 && last == 1)
        text = defaultState != 0 ? "default" : "";
    else
        text = wxString::Format("%i..%i/%i", first, last, defaultState);
    if (!isForeign(keypadType)) {
        if (!text.empty())
            text += ", ";
        text += "color: " + colourLetters(first, last, colours);
    }
    return text;
}

wxString ledText(int count, int first, int last, unsigned mask, bool useMask)
{
    // The limit of 32 keeps the shift by j within the width of the mask.
    count = std::clamp(count, 0, 32);
    std::vector<wxString> squares(size_t(count), emptySquare);
    wxString extra;
    if (useMask) {
        for (int j = 0; j < count; j++)
            if (mask & (1u << j))
                squares[size_t(j)] = filledSquare;
    } else if (first < last) {
        for (int j = 0; j < last - first; j++) {
            if (j < count)
                squares[size_t(j)] = filledSquare;
            else
                extra += "?";
        }
    }
    wxString text;
    for (const wxString& s : squares)
        text += s;
    return text + extra;
}

std::vector<int> hiddenButtons(int type, int buttonsPerKeypad)
{
    std::vector<int> buttons;
    if (isForeign(type) || type < 0)
        return buttons;
    const int columns = gridColumns(type);
    if (type == 0) {
        for (int b = columns * gridRows(type); b < buttonsPerKeypad; b++)
            buttons.push_back(b);
        return buttons;
    }
    // Each hidden column takes a button from both rows. With 4 columns the loop yields 4, 10, 5,
    // 11, hence the sort.
    for (int c = columns; c < 6; c++)
        for (const int b : {c, c + 6})
            if (b < buttonsPerKeypad)
                buttons.push_back(b);
    std::sort(buttons.begin(), buttons.end());
    return buttons;
}

int firstUnusedButton(int type)
{
    if (type == 0)
        return 15;
    if (type >= 1 && type <= 9)
        return 12;
    return uint8_t((type % 10) * ((type / 10) % 10));
}

std::vector<eStateSlot> stateFrameLayout(int type)
{
    std::vector<eStateSlot> slots;
    if (isForeign(type)) {
        // Two buttons share a byte, the even one in the high half: button 5 lies in byte 2 at bit
        // 0.
        for (int b = 0; b < 16; b++)
            slots.push_back({b, b / 2, b % 2 == 0 ? 4 : 0});
        return slots;
    }
    // Two rows of at most six buttons fill bytes 0..2 and 3..5. The three-row keypad numbers
    // its buttons row by row; its third row does not fit the frame and gets no channel.
    const int columns = std::min(gridColumns(type), 6);
    // The stride changes only the button number, not its place in the frame; with stride 6, row 1
    // column 1 is button 7 in byte 3 at bit 0.
    const int rowStride = type == 0 ? columns : 6;
    for (int row = 0; row < 2; row++)
        for (int c = 0; c < columns; c++)
            slots.push_back({rowStride * row + c, 3 * row + c / 2, c % 2 == 0 ? 4 : 0});
    return slots;
}

eButtonStates normaliseButtonStates(int buttonType, uint8_t first, uint8_t last, uint8_t defaultState)
{
    // Counted with the stored first state; last below first - 1 gives a very large count.
    const uint32_t stored = uint32_t(int32_t(last) - int32_t(first) + 1);
    const uint32_t most = buttonType == 2 ? 2 : 4;
    // Type 3 with 2..9 stores 8 states, is cut to 4 and, starting at 0, ends up as 0..3.
    const uint32_t n = stored < 2 ? 2 : std::min(stored, most);
    int f = first;
    if (buttonType >= 2 && buttonType <= 4)
        f = 0;
    // A range that would run past 255 starts lower instead of wrapping.
    if (f + int(n) - 1 > 255)
        f = 256 - int(n);
    const int l = f + int(n) - 1;
    // The default is pulled into the range last, once both ends are final: 255..255 of type 1 has
    // become 254..255 by now.
    int d = defaultState < f ? f : std::min<int>(defaultState, l);
    if (buttonType == 2)
        d = 0;
    return {uint8_t(f), uint8_t(l), uint8_t(d)};
}

} // namespace keypad
