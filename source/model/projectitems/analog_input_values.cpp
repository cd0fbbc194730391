/*
 * Converts between the volts, seconds and decimal values a dialog shows and the integers that are
 * stored. encodeAnalogInput and decodeAnalogInput are the two directions; they share the two scale
 * constants and powerOfTen, so a changed scale alters how already stored numbers read back. The
 * helpers around them choose labels and pull codes, and build and size calibration tables. No
 * state is kept here; analogPinVoltageChannel alone depends on the loaded log map.
 */
#include "model/projectitems/analog_input_values.h"

#include "model/logmap/log_map.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double voltsPerCount = 204.0;
constexpr double countsPerSecond = 100.0;

// trunc(x + 0.5) as the device's tools store it; NaN and negatives give 0.
uint16_t storedUnsigned(double x)
{
    // 3.8 V is 775.2 counts, plus 0.5 is 775.7, stored as 775, which decodes to about 3.799 V.
    const double v = std::trunc(x + 0.5);
    // Written as a negated comparison because NaN compares false with everything; "v <= 0" would
    // let it reach the cast.
    if (!(v > 0))
        return 0;
    // The cap must come before the cast, as converting an out-of-range double is undefined. It
    // limits voltages to about 321.25 V and times to 655.35 s.
    return uint16_t(std::min(v, 65535.0));
}
} // namespace

int32_t powerOfTen(int32_t decimals)
{
    int32_t p = 1;
    // Nine is the largest exponent whose power fits in 32 bits signed; negative counts give 1.
    for (int32_t k = 0; k < std::clamp(decimals, 0, 9); k++)
        p *= 10;
    return p;
}

uint16_t encodeAnalogVoltage(double volts) { return storedUnsigned(volts * voltsPerCount); }
uint16_t encodeAnalogTime(double seconds) { return storedUnsigned(seconds * countsPerSecond); }

int16_t encodeAnalogValue(double value, int32_t decimals)
{
    const double v = std::round(value * powerOfTen(decimals));
    // std::clamp passes NaN through, so it has to be caught before the integer cast.
    if (std::isnan(v))
        return 0;
    return int16_t(std::clamp(v, -32768.0, 32767.0));
}

int32_t defaultPullCode(int32_t type)
{
    switch (type) {
    case analogSwitchActiveLow: return 2;
    case analogSwitchActiveHigh: return 1;
    default: return 0;
    }
}

int32_t encodePullChoice(int32_t choice, int32_t type)
{
    // Choices 1..3 become codes 0..2. Every other choice stores the default: active low gives 2 |
    // 8 = 10, active high 9, the rest 8.
    if (choice >= 1 && choice <= 3)
        return choice - 1;
    return defaultPullCode(type) | 8;
}

int32_t pullChoiceOf(int32_t stored, bool reload)
{
    // Bit 3 is tested on its own, so a stored 10 shows the default entry, while a plain 2 shows
    // choice 3.
    if (reload || (stored & 8) || stored < 0 || stored > 2)
        return 0;
    return stored + 1;
}

wxString upperThresholdLabel(int32_t type)
{
    return type == analogSwitchActiveHigh ? "1 if voltage > [V]:" : "0 if voltage > [V]:";
}

wxString lowerThresholdLabel(int32_t type)
{
    return type == analogSwitchActiveHigh ? "0 if voltage < [V]:" : "1 if voltage < [V]:";
}

wxString analogThresholdProblem(int64_t type, int64_t voltage1, int64_t voltage2)
{
    // Equal thresholds pass. Both arguments are stored counts: 816 over 612 is reported as 4.00 V
    // above 3.00 V.
    if ((type != analogSwitchActiveLow && type != analogSwitchActiveHigh) || voltage2 <= voltage1)
        return wxString();
    return wxString::Format("the lower threshold %.2f V is above the upper threshold %.2f V", double(voltage2) / voltsPerCount,
                            double(voltage1) / voltsPerCount);
}

eAnalogInputMembers encodeAnalogInput(const eAnalogInputForm& f)
{
    eAnalogInputMembers m;
    if (f.type == analogSwitchActiveLow || f.type == analogSwitchActiveHigh) {
        // value1 is the state above the upper threshold and value2 the state below the lower one,
        // so they are always opposite for a switch.
        m.value1 = f.type != analogSwitchActiveLow ? 1 : 0;
        m.value2 = f.type == analogSwitchActiveLow ? 1 : 0;
        m.time1 = encodeAnalogTime(f.upperTime);
        m.time2 = encodeAnalogTime(f.lowerTime);
        m.voltage1 = encodeAnalogVoltage(f.upperThreshold);
        m.voltage2 = encodeAnalogVoltage(f.lowerThreshold);
        return m;
    }
    // Must be set before the two values below, which are scaled by it. Types other than the two
    // sensors get 0 and store whole numbers.
    m.decimalPlaces = f.type == analogSensor || f.type == analogTableSensor ? std::clamp(f.decimals, 0, 3) : 0;
    m.value1 = encodeAnalogValue(f.minValue, m.decimalPlaces);
    m.value2 = encodeAnalogValue(f.maxValue, m.decimalPlaces);
    m.voltage1 = encodeAnalogVoltage(f.minVoltage);
    m.voltage2 = encodeAnalogVoltage(f.maxVoltage);
    return m;
}

eAnalogInputForm decodeAnalogInput(int32_t type, int32_t decimals, const eAnalogInputMembers& m)
{
    eAnalogInputForm f;
    f.type = type;
    f.decimals = std::clamp(decimals, 0, 3);
    // The switch states are not read back, since the type implies them; the min and max fields
    // keep the form's defaults.
    if (type == analogSwitchActiveLow || type == analogSwitchActiveHigh) {
        f.upperThreshold = m.voltage1 / voltsPerCount;
        f.lowerThreshold = m.voltage2 / voltsPerCount;
        f.upperTime = m.time1 / countsPerSecond;
        f.lowerTime = m.time2 / countsPerSecond;
        return f;
    }
    // Held as double so that the divisions keep the fraction: 125 with two decimals gives 1.25.
    const double d = powerOfTen(f.decimals);
    f.minValue = m.value1 / d;
    f.minVoltage = m.voltage1 / voltsPerCount;
    f.maxValue = m.value2 / d;
    f.maxVoltage = m.voltage2 / voltsPerCount;
    return f;
}

eRescaledValue rescaleValueField(double shown, int32_t oldDigits, int32_t newDigits)
{
    // Recovers the stored integer from the shown number. 1.25 with two digits is 125; with one new
    // digit it reads 12.5, in a range of -3276.8 to 3276.7.
    const double raw = std::round(shown * powerOfTen(oldDigits));
    const double d = powerOfTen(newDigits);
    eRescaledValue r;
    r.minimum = -32768.0 / d;
    r.maximum = 32767.0 / d;
    r.value = std::isnan(raw) ? 0.0 : std::clamp(raw, -32768.0, 32767.0) / d;
    return r;
}

uint16_t analogPinVoltageChannel(int32_t pin)
{
    // Names count from 1, so pin 0 looks up "a1.voltage" and pin 254 "a255.voltage".
    if (pin < 0 || pin > 254)
        pin = 0;
    // By name, not by counting on from "a1.voltage": past the last voltage channel the next
    // channels belong to another family.
    const uint16_t c = g_logMap.findDeviceChannel(wxString::Format("a%i.voltage", int(pin) + 1));
    return c < logMapChannelCount ? c : analogAxisWithoutChannel;
}

eTableContent makeDefaultAnalogTable(uint16_t channel)
{
    eTableContent content;
    content.clear();
    // The table gets its size before any breakpoint or cell is written.
    content.resize(defaultAnalogTableColumns, 1);
    content.setXAxisChannel(channel);
    for (int i = 0; i < defaultAnalogTableColumns; i++) {
        content.x.setBreakpointValue(i, float(i));
        content.cells[0][i] = 20 * i;
    }
    return content;
}

// Past ten columns each further one narrows them all by 3: 11 columns are 77 wide, 20 reach the
// floor of 50.
int32_t analogTableColumnWidth(int32_t columns) { return columns <= 10 ? 80 : std::max(50, 110 - 3 * columns); }

eAnalogTableLayout layoutAnalogTable(int32_t columns, int32_t rows)
{
    eAnalogTableLayout l;
    l.gridWidth = std::max(columns, 0) * analogTableColumnWidth(columns);
    // Fewer than one row counts as one, and the fraction is cut off: one row gives 3.3 * 25 =
    // 82.5, so 82.
    l.gridHeight = int32_t((std::max(rows, 1) + 1 + 1.3) * 25);
    return l;
}

bool makePressureTable(float voltage0, float voltage1, float pressure0, float pressure1, uint16_t channel,
                       eTableContent& content)
{
    // The negated comparison also refuses NaN voltages. Pressures must be finite because they are
    // converted to integers below.
    if (!(voltage0 < voltage1) || pressure0 == pressure1 || !std::isfinite(pressure0) || !std::isfinite(pressure1))
        return false;
    eTableContent made;
    made.clear();
    made.resize(2, 1);
    made.setXAxisChannel(channel);
    made.x.setBreakpointValue(0, voltage0);
    made.x.setBreakpointValue(1, voltage1);
    // Hundredths of a bar, rounded in double precision: 0.29 bar is 29, not 28.
    made.cells[0][0] = int32_t(std::round(double(pressure0) * 100.0));
    made.cells[0][1] = int32_t(std::round(double(pressure1) * 100.0));
    content = made;
    return true;
}
