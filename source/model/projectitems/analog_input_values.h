#pragma once
// What the analog input dialog stores and shows, without its window: the member encodings of
// the fields, the pull-resistor codes, the threshold labels, the default calibration table,
// the grid sizes of the table and the two-point table of the pressure wizard.
#include "model/memorymap/table_content.h"

#include <wx/string.h>

#include <cstdint>

// eAnalogInputType.
enum eAnalogInputType : int32_t {
    analogSwitchActiveLow = 0,
    analogSwitchActiveHigh = 1,
    analogRotarySwitch = 2,
    analogSensor = 3,
    analogTableSensor = 4,
};

// Volts x 204 and seconds x 100, rounded, within 16 bits unsigned.
uint16_t encodeAnalogVoltage(double volts);
uint16_t encodeAnalogTime(double seconds);
// value x 10^decimals rounded half away from zero, within 16 bits signed.
int16_t encodeAnalogValue(double value, int32_t decimals);
int32_t powerOfTen(int32_t decimals);

// 2 (10K pull-up) for active low, 1 (10K pull-down) for active high, 0 (1M pull-down) else.
int32_t defaultPullCode(int32_t type);
// The pull choice's position (0 the type's default, 1.. the codes 0..2) as stored: the default
// keeps its code with bit 3 set.
int32_t encodePullChoice(int32_t choice, int32_t type);
// The choice a stored code selects; the default entry on reload, for bit 3 and for codes
// the choice does not offer.
int32_t pullChoiceOf(int32_t stored, bool reload);

// The two threshold labels: each begins with the state its threshold selects.
wxString upperThresholdLabel(int32_t type);
wxString lowerThresholdLabel(int32_t type);

// A switch whose lower threshold (voltage2) lies above its upper one (voltage1) never settles:
// the two thresholds in volts ("the lower threshold 4.00 V is above the upper threshold
// 3.00 V"). Empty when they do and for the types that are no switch.
wxString analogThresholdProblem(int64_t type, int64_t voltage1, int64_t voltage2);

// The entries of the dialog as it shows them.
struct eAnalogInputForm {
    int32_t type = 0;
    int32_t decimals = 0;
    double upperThreshold = 3.8, upperTime = 0.01;
    double lowerThreshold = 3.2, lowerTime = 0.01;
    double minValue = 1, minVoltage = 0;
    double maxValue = 3, maxVoltage = 5;
};

// The calibration members the form stores.
struct eAnalogInputMembers {
    uint16_t voltage1 = 0, voltage2 = 0;
    int16_t value1 = 0, value2 = 0;
    uint16_t time1 = 0, time2 = 0;
    int32_t decimalPlaces = 0;
};
eAnalogInputMembers encodeAnalogInput(const eAnalogInputForm& form);
// The form fields the stored members show (type and decimals taken as stored).
eAnalogInputForm decodeAnalogInput(int32_t type, int32_t decimals, const eAnalogInputMembers& members);

// A value field shown with oldDigits re-expressed with newDigits: the stored integer stays,
// the decimal point moves, and the range is that of 16 bits signed.
struct eRescaledValue {
    double value = 0;
    double minimum = 0;
    double maximum = 0;
};
eRescaledValue rescaleValueField(double shown, int32_t oldDigits, int32_t newDigits);

// The table's X-axis channel for a pin (0-based; 255 or none counts as A1): the pin's voltage
// channel, or analogAxisWithoutChannel for a pin past the voltage channels of the log map.
constexpr uint16_t analogAxisWithoutChannel = 2;
uint16_t analogPinVoltageChannel(int32_t pin);

// The table the table type starts with: 6 columns, 0..5 V on the channel, cells 0..100.
eTableContent makeDefaultAnalogTable(uint16_t channel);
constexpr int32_t defaultAnalogTableColumns = 6;

// The grid's size for a table: column width by count, height by rows.
int32_t analogTableColumnWidth(int32_t columns);
struct eAnalogTableLayout {
    int32_t gridWidth = 0;
    int32_t gridHeight = 0;
};
eAnalogTableLayout layoutAnalogTable(int32_t columns, int32_t rows);

// The pressure wizard's two points (volts, bar) as a 2-column table on the channel; false,
// with content untouched, when the voltages do not rise or the pressures are equal.
bool makePressureTable(float voltage0, float voltage1, float pressure0, float pressure1, uint16_t channel,
                       eTableContent& content);
