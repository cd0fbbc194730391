#pragma once
// The power device's output current calibration: the 688-byte block of buffer 0x48 (16 output
// records, 16 sets of measurement points, four reference voltages), the coefficient ranges of
// each hardware revision, the per-output check, the summary the user sees and the CSV dump.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t calibrationBlockSize = 688;
constexpr int calibratedOutputCount = 16;
constexpr uint8_t calibrationBufferCode = 0x48;

struct eOutputCalibration {
    int16_t a1 = 0, b1 = 0, a2 = 0, b2 = 0, adcRef = 0;
};
struct eCalibrationPoints {
    int32_t x[4] = {};
    int32_t y[4] = {};
};
struct eCalibrationBlock {
    eOutputCalibration outputs[calibratedOutputCount];
    eCalibrationPoints points[calibratedOutputCount];
    uint32_t voltages[4] = {};
};
// False unless the reply is exactly one block.
bool parseCalibrationBlock(const uint8_t* data, size_t size, eCalibrationBlock& block);

struct eGainRange {
    float lo = 0, hi = 0;
};
struct eOffsetRange {
    int16_t lo = 0, hi = 0;
};
struct eCalibrationLimits {
    eGainRange lowGain;  // 15 A outputs, both gains
    eOffsetRange lowOffset;
    eGainRange fullA1, fullA2;
    eOffsetRange fullOffset;
};
eCalibrationLimits calibrationLimits(int revision);
// Bits 2-4 of the device's status flags, plus 1.
inline int hardwareRevision(uint8_t statusFlags) { return ((statusFlags >> 2) & 7) + 1; }
// "Ea " (a gain out of range), "Eb " (an offset), or three blanks; the bounds pass.
const char* calibrationCode(const eOutputCalibration& c, bool fullRated, const eCalibrationLimits& limits);

struct eCalibrationReport {
    int errors = 0;
    wxString message;  // the heading and the summary, as the box shows it
    std::string dump;  // the CSV file's whole text, UTF-8
};
eCalibrationReport buildCalibrationReport(const eCalibrationBlock& block, int revision, bool asVariant);

// <per-user>/KVQ_CALIBRATION/<safe device name>.csv
wxString calibrationDumpPath(const wxString& deviceName);
// Creates the folder and writes the text; false when the file cannot be written.
bool writeCalibrationDump(const wxString& path, const std::string& text);
