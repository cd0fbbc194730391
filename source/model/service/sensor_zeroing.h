#pragma once
// What analog sensor zeroing computes: the calibration an input keeps once its present raw
// reading becomes zero, the calibration range and value texts, the activation button's texts
// and the hold of the button that starts a pass.
#include <wx/colour.h>
#include <wx/string.h>

#include <cstdint>
#include <vector>

// Linear (3) and calibrated (4) inputs can be zeroed.
constexpr int linearInputType = 3;
constexpr int calibratedInputType = 4;
inline bool isZeroableInputType(int type) { return type == linearInputType || type == calibratedInputType; }

const wxColour zeroingGreen(23, 187, 76);
const wxColour zeroingRed(255, 0, 0);
const wxColour zeroingErrorBackground(255, 176, 176);

int16_t clampZeroed(int32_t value);
// A linear input's two calibration values less the raw reading, each clamped to 16 bits.
void zeroLinearCalibration(int16_t& value1, int16_t& value2, int16_t raw);
// Every cell of a calibration table less the raw reading, clamped to 16 bits.
void zeroCalibrationCells(std::vector<int32_t>& cells, int16_t raw);

// The range a linear input's calibration or a table's cells span.
struct eCalibrationRange {
    int32_t lo = 0;
    int32_t hi = 0;
};
eCalibrationRange linearRange(int16_t value1, int16_t value2);
eCalibrationRange cellRange(const std::vector<int32_t>& cells);
// raw / divider with the input's decimal places, then " " and the unit.
wxString zeroingValueText(int32_t raw, int divider, uint8_t decimals, const wxString& unit);
// The live value, or "Not logged" without one.
wxString zeroingCurrentText(bool valid, int32_t raw, int divider, uint8_t decimals, const wxString& unit);

// The activation button's stored operand: 2 names no button, 0, 1 and bit 15 constants.
wxString activationErrorText(uint16_t code, bool logged);
// The first of the four buttons whose operand is a channel; 0 when none is.
int firstChannelButton(const uint16_t codes[4]);
// "DONE" or "FAILED", with " [n]" from the second pass on.
wxString zeroingStatusText(bool ok, unsigned attempts);

// Watches the activation button tick by tick on the program's stopwatch: bold from the
// second tick of a hold, green once it has lasted more than 2 s, and one pass per hold.
class eHoldDetector {
public:
    struct eTick {
        bool bold = false;
        bool green = false;
        bool startPass = false;
    };
    eTick tick(bool held);

private:
    bool wasHeld = false;
    bool triggered = false;
    uint64_t holdStart = 0;
};
