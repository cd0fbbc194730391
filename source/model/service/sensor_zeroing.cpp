#include "model/service/sensor_zeroing.h"

#include "foundation/number_functions.h"
#include "foundation/trace.h"

#include <algorithm>

int16_t clampZeroed(int32_t value) { return int16_t(std::clamp<int32_t>(value, -32768, 32767)); }

void zeroLinearCalibration(int16_t& value1, int16_t& value2, int16_t raw)
{
    value1 = clampZeroed(int32_t(value1) - raw);
    value2 = clampZeroed(int32_t(value2) - raw);
}

void zeroCalibrationCells(std::vector<int32_t>& cells, int16_t raw)
{
    for (int32_t& cell : cells)
        cell = clampZeroed(int32_t(std::clamp<int64_t>(int64_t(cell) - raw, INT32_MIN, INT32_MAX)));
}

eCalibrationRange linearRange(int16_t value1, int16_t value2)
{
    return {std::min<int32_t>(value1, value2), std::max<int32_t>(value1, value2)};
}

eCalibrationRange cellRange(const std::vector<int32_t>& cells)
{
    if (cells.empty())
        return {};
    const auto [lo, hi] = std::minmax_element(cells.begin(), cells.end());
    return {*lo, *hi};
}

wxString zeroingValueText(int32_t raw, int divider, uint8_t decimals, const wxString& unit)
{
    const double d = divider == 0 ? 1.0 : double(divider);
    return formatDouble(double(raw) / d, decimals) + " " + unit;
}

wxString zeroingCurrentText(bool valid, int32_t raw, int divider, uint8_t decimals, const wxString& unit)
{
    return valid ? zeroingValueText(raw, divider, decimals, unit) : wxString("Not logged");
}

wxString activationErrorText(uint16_t code, bool logged)
{
    if (code == 2)
        return "Button not defined in Buttons panel.";
    if (code == 0 || code == 1 || (code & 0x8000))
        return "Constant not allowed here.";
    return logged ? wxString() : wxString("Not logged");
}

int firstChannelButton(const uint16_t codes[4])
{
    for (int i = 0; i < 4; ++i)
        if (codes[i] > 3 && !(codes[i] & 0x8000))
            return i;
    return 0;
}

wxString zeroingStatusText(bool ok, unsigned attempts)
{
    const wxString suffix = attempts > 1 ? wxString::Format(" [%u]", attempts) : wxString();
    return (ok ? "DONE" : "FAILED") + suffix;
}

eHoldDetector::eTick eHoldDetector::tick(bool held)
{
    eTick t;
    if (!wasHeld) {
        holdStart = stopwatchNow();
        triggered = false;
    } else if (held) {
        t.bold = true;
        if (stopwatchSeconds(holdStart) > 2.0) {
            t.green = true;
            if (!triggered) {
                triggered = true;
                t.startPass = true;
            }
        }
    }
    wasHeld = held;
    return t;
}
