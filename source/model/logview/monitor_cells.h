#pragma once
// What the output and analog monitors write into their cells: pin states decoded from the
// device's masks, the output status codes, loads, currents, voltages, the estimated power loss
// of an output pin and the status bar total, the Alt key codes of the log frequencies and the
// monitors' column tables. No window code: the panes call these.
#include "model/memorymap/output_settings.h"

#include <wx/defs.h>
#include <wx/string.h>

#include <cstdint>

// State icons of the monitors' image lists.
enum eMonitorIcon { monitorNoIcon = -1, monitorGreenIcon = 0, monitorRedIcon = 1, monitorBrokenIcon = 2 };

struct eMonitorStatus {
    wxString text;
    int icon = monitorNoIcon;
};

// One mask bit with its mask's valid flag; bit numbers outside 0..31 read 0.
struct eMaskBit {
    bool set = false;
    bool valid = false;
};
eMaskBit maskBit(int32_t raw, bool valid, int bit);

// A pin's state from its active, fault, overcurrent and shutdown bits.
eMonitorStatus decodePinStatus(eMaskBit active, eMaskBit fault, eMaskBit over, eMaskBit shut);
// An output's ".status" code.
eMonitorStatus decodeOutputStatus(int32_t raw, bool valid);

// "%i", "?" when invalid.
wxString formatCountCell(int32_t raw, bool valid);
// "40%", "250+" above 250, "?" when invalid.
wxString formatLoadCell(int32_t raw, bool valid);
// "%.2f" with " A" / " V" in the large size; "?" when invalid.
wxString formatAmpereCell(double value, bool valid, bool compact);
wxString formatVoltCell(double value, bool valid, bool compact);
// "%.0f mW".
wxString formatHeatingCell(float milliwatts);
// "%.2f W" of the total in mW, "?" when any part was missing.
wxString formatPowerTotal(double milliwatts, bool complete);
// 0 decimals "%i", 1 and 2 as many, anything else three.
wxString formatRawByDecimals(int32_t raw, int decimals);

// The estimated power loss in mW of one pin (index = pin number - 1) carrying the current.
float estimatePinPowerLoss(const eOutputSettings& settings, float current, float pinIndex);

// The log frequency code a key of a monitor's list sets: Alt+1..Alt+7 give 6..0, Alt+backquote
// and Delete 7; -1 for every other key.
int monitorLogFrequencyKey(int keyCode, bool alt);

// The pins of an output that are set, "O3, O4"; empty without pins.
wxString formatOutputPins(const eOutputSettings& settings);
int countOutputPins(const eOutputSettings& settings);

// The output monitor's twelve columns.
constexpr int outputMonitorColumns = 12;
enum eOutputMonitorColumn {
    omFirst = 0,
    omSecond = 1,
    omStatus = 2,
    omActive = 3,
    omValue = 4,
    omRetries = 5,
    omLoad = 6,
    omCurrent = 7,
    omPeak = 8,
    omHeating = 9,
    omVoltage = 10,
    omTrip = 11
};
struct eMonitorColumn {
    const char* large;
    const char* compact;
    bool right;
};
const eMonitorColumn& outputMonitorColumn(int column, bool symbolMode);

// The thirteen stored widths of the output monitor with their keys, in the settings order.
constexpr int outputMonitorWidthCount = 13;
enum eOutputMonitorWidth {
    owName, owPinPinMode, owPinsSymbolMode, owStatus, owActive, owValue, owRetries, owLoad, owCurrent, owPeak,
    owHeating, owVoltage, owTrip
};
const char* outputMonitorWidthKey(int width);
int outputMonitorDefaultWidth(int width);
// The stored width a column shows in a view.
int outputMonitorWidthOfColumn(int column, bool symbolMode);
// The displayed width of a column from its stored width (96 dpi): column 0 has 20 px more for
// its icon, Voltage is hidden in the symbol view, Trip below definition version 30.
int outputMonitorDisplayWidth(int column, int stored, bool symbolMode, uint32_t definitionVersion);
// The stored width (96 dpi) of a column shown `pixels` wide: column 0 loses its icon room,
// never below 0.
int outputMonitorStoredWidth(int column, int pixels);
