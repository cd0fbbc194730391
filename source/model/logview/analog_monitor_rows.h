#pragma once
// The rows of the analog monitor from the newest log samples: the pin view's pin labels and
// voltages with the input on each pin, and the symbol view's one row per analog input.
#include "model/logview/monitor_cells.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

struct eAnalogInputRow {
    wxString name;
    int pin = 255;  // 0-based, 255: none
    int decimals = 0;
    wxString pull;
};

struct eAnalogMonitorSources {
    // A device channel by bare name; 0xC000 when the map has none.
    std::function<uint16_t(const wxString&)> deviceChannel;
    std::function<int32_t(uint16_t, bool&)> lastRaw;
    std::function<double(uint16_t, bool&)> lastValue;
    // The value channel of input 0; the inputs' values follow it.
    uint16_t inputChannelBase = 0xC000;
    std::vector<eAnalogInputRow> inputs;
    // The input pins of the device (the capacity of the inputs).
    int pinCount = 0;
    bool compact = true;
};

constexpr int analogMonitorColumns = 5;
enum eAnalogMonitorColumn { amFirst = 0, amSecond = 1, amValue = 2, amVoltage = 3, amPull = 4 };

struct eAnalogRow {
    std::array<wxString, analogMonitorColumns> cells;
    int32_t item = -1;
    int colour = 1;
};

// "A1" for pin 0.
wxString formatAnalogPinName(int pin);
// The voltage cell of a pin, "?" without a sample; pins past the map's voltage array read "?".
wxString analogPinVoltage(const eAnalogMonitorSources& s, int pin);
// The value channel of input i; 0xC000 when the base is absent.
uint16_t analogInputChannel(const eAnalogMonitorSources& s, int32_t input);

// Pin view: labels and voltages of every row, then the inputs on their pins (rows of another
// count than the pins keep their inputs).
void refreshAnalogPinRows(const eAnalogMonitorSources& s, std::vector<eAnalogRow>& rows);
// Symbol view: one row per input; rows the list does not have are skipped.
void refreshAnalogSymbolRows(const eAnalogMonitorSources& s, std::vector<eAnalogRow>& rows);
