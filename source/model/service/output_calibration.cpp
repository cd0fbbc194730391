#include "model/service/output_calibration.h"

#include "model/memorymap/output_settings.h"
#include "core/current_device.h"
#include "foundation/trace.h"
#include "platform/folders.h"

#include <wx/filename.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace {

int16_t s16(const uint8_t* p) { return int16_t(uint16_t(p[0] << 8 | p[1])); }
uint32_t u32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

bool gainOutside(int16_t gain, const eGainRange& r) { return gain < r.lo * 1024.0f || gain > r.hi * 1024.0f; }
bool offsetOutside(int16_t offset, const eOffsetRange& r) { return offset < r.lo || offset > r.hi; }

std::string format(const char* pattern, ...) KESTREL_PRINTF(1, 2);
std::string format(const char* pattern, ...)
{
    char text[256];
    va_list args;
    va_start(args, pattern);
    const int n = std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return std::string(text, size_t(std::clamp(n, 0, int(sizeof text) - 1)));
}

} // namespace

bool parseCalibrationBlock(const uint8_t* data, size_t size, eCalibrationBlock& block)
{
    if (size != calibrationBlockSize)
        return false;
    for (int n = 0; n < calibratedOutputCount; ++n) {
        const uint8_t* r = data + n * 10;
        block.outputs[n] = {s16(r), s16(r + 2), s16(r + 4), s16(r + 6), s16(r + 8)};
        const uint8_t* p = data + 160 + n * 32;
        for (int k = 0; k < 4; ++k) {
            block.points[n].x[k] = int32_t(u32(p + 4 * k));
            block.points[n].y[k] = int32_t(u32(p + 16 + 4 * k));
        }
    }
    for (int k = 0; k < 4; ++k)
        block.voltages[k] = u32(data + 672 + 4 * k);
    return true;
}

eCalibrationLimits calibrationLimits(int revision)
{
    if (revision <= 1)
        return {{3.35f, 4.2f}, {-120, 120}, {4.25f, 5.1f}, {4.25f, 5.1f}, {-150, 150}};
    if (revision == 2)
        return {{5.65f, 7.5f}, {-150, 150}, {6.07f, 9.75f}, {6.1f, 7.6f}, {-700, 700}};
    return {{5.65f, 7.5f}, {-150, 150}, {5.9f, 14.0f}, {6.0f, 7.8f}, {-700, 700}};
}

const char* calibrationCode(const eOutputCalibration& c, bool fullRated, const eCalibrationLimits& limits)
{
    const eGainRange& g1 = fullRated ? limits.fullA1 : limits.lowGain;
    const eGainRange& g2 = fullRated ? limits.fullA2 : limits.lowGain;
    const eOffsetRange& o = fullRated ? limits.fullOffset : limits.lowOffset;
    if (gainOutside(c.a1, g1) || gainOutside(c.a2, g2))
        return "Ea ";
    if (offsetOutside(c.b1, o) || offsetOutside(c.b2, o))
        return "Eb ";
    return "   ";
}

eCalibrationReport buildCalibrationReport(const eCalibrationBlock& block, int revision, bool asVariant)
{
    eCalibrationReport report;
    const eCalibrationLimits limits = calibrationLimits(revision);
    std::string summary;
    for (int n = 1; n <= calibratedOutputCount; ++n) {
        const eOutputCalibration& c = block.outputs[n - 1];
        const eCalibrationPoints& p = block.points[n - 1];
        if (n == 6 || n == 12)
            summary += "------------\n";
        const std::string code = calibrationCode(c, isFullRatedOutputPin(uint8_t(n), asVariant), limits);
        if (code != "   ")
            ++report.errors;
        summary += code;
        summary += format("o%i: a1=%6.3f b1=%i | a2=%6.3f b2=%i | adcRef=%i\n", n, double(float(c.a1) / 1024.0f),
                          int(c.b1), double(float(c.a2) / 1024.0f), int(c.b2), int(c.adcRef));
        auto scaled = [](int32_t v) { return double(float(v) / 1024.0f); };
        report.dump += format("o%i.x;%.3f;%.3f;%.3f;%.3f\n", n, scaled(p.x[0]), scaled(p.x[3]), scaled(p.x[1]),
                              scaled(p.x[2]));
        report.dump += format("o%i.y;%.3f;%.3f;%.3f;%.3f\n", n, scaled(p.y[0]), scaled(p.y[3]), scaled(p.y[1]),
                              scaled(p.y[2]));
    }
    summary += "\n";
    summary += format("voltages: 0A=%.3f, 4A=%.3f, 12A=%.3f, 24A=%.3f", double(block.voltages[0]) / 65536.0,
                      double(block.voltages[1]) / 65536.0, double(block.voltages[2]) / 65536.0,
                      double(block.voltages[3]) / 65536.0);
    const std::string heading = format("Device calibration retrieved (HW%i)", revision);
    const std::string start = report.errors ? format("%s, but found %i error(s).\n\n", heading.c_str(), report.errors)
                                            : heading + ".\n\n";
    report.dump += "\n\n\n\n" + start + summary;
    report.message = wxString::FromUTF8(start + summary);
    return report;
}

wxString calibrationDumpPath(const wxString& deviceName)
{
    return eFolders::join(eFolders::join(eFolders::perUserFolder(), "KVQ_CALIBRATION"),
                          safeDeviceFolderName(deviceName) + ".csv");
}

bool writeCalibrationDump(const wxString& path, const std::string& text)
{
    if (!eFolders::ensureFolder(wxFileName(path).GetPath()))
        return false;
    FILE* file = std::fopen(path.utf8_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}
