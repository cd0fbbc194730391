#pragma once
// Small pieces of the display firmware built for the PC beside its drawing layer: GPS
// conversions, the resampler that scales the emulated frame to the preview, the emulated
// dashboard's test data, date packing and the developer dumps. gpsToCartesian itself lives in
// foundation/number_functions.h.
#include <wx/image.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct eGpsPoint {
    int32_t latitude = 0;   // 1e-7 degree
    int32_t longitude = 0;  // 1e-7 degree
};

eGpsPoint cartesianToGps(double x, double y, double z);
// Web Mercator, in single and in double precision.
void gpsToMercator(const eGpsPoint& p, float& x, float& y);
void gpsToMercatorDouble(const eGpsPoint& p, double& x, double& y);

struct eIntPoint {
    int32_t x = 0;
    int32_t y = 0;
};
eIntPoint interpolatePoints(const eIntPoint& a, const eIntPoint& b, float t);

constexpr int resamplerMaxWidth = 4000;
constexpr int resamplerMaxHeight = 2400;

// One table entry: the first source position and four Q15 weights (bilinear uses two).
struct eResampleTap {
    uint16_t first = 0;
    int16_t weight[4] = {};
};

// Builds the taps of an output size from a source size (an output of 1 takes position 0).
std::vector<eResampleTap> bilinearTaps(int output, int source);
std::vector<eResampleTap> lanczosTaps(int output, int source);

// The resampler's buffers, packed 0xAARRGGBB words with rows at the image's width, and its x
// and y tables; made on first use and kept.
const std::vector<uint32_t>& resamplerSource();
std::vector<uint32_t>& resamplerDestination();
const std::vector<eResampleTap>& resamplerXTable();
const std::vector<eResampleTap>& resamplerYTable();
// Each pixel as (alpha << 24) | (red << 16) | (green << 8) | blue, alpha 255 when the image
// has none; false for an image past 4000 x 2400.
bool loadResamplerSource(const wxImage& image);
// Gives the image an alpha channel and its pixels from the destination words; false when the
// destination holds fewer words than the image has pixels. A 16 x 16 image prints "test".
bool storeResamplerResult(wxImage& image);
// Tables only, from the output and the source sizes.
bool buildBilinearTables(int width, int height, int sourceWidth, int sourceHeight);
bool buildLanczosTables(int width, int height, int sourceWidth, int sourceHeight);
// Tables, then source buffer to destination buffer; false when the loaded source is smaller
// than the sizes say.
bool resampleBilinearBuffers(int width, int height, int sourceWidth, int sourceHeight);
bool resampleLanczosBuffers(int width, int height, int sourceWidth, int sourceHeight);

// One line per entry: number, first source position, the four weights / 32768 and their sum.
std::string coefficientTableText(const eResampleTap* taps, int count);
void dumpCoefficientTable(const eResampleTap* taps, int count);  // to the trace
void dumpCoefficientTableToStdout(const eResampleTap* taps, int count);

// A 128-bit register's bytes, lane 0 first.
struct eVector128 {
    uint8_t bytes[16] = {};
};
// "label: " then the lanes, then a line end: four 32-bit or eight 16-bit lanes as "%i, ",
// eight 16-bit lanes as "%6i, ", or each 16-bit lane's bytes, low first, as "%02X,%02X,  ".
std::string vector32Text(const eVector128& v, const char* label);
std::string vector16Text(const eVector128& v, const char* label);
std::string vector16WideText(const eVector128& v, const char* label);
std::string vector16BytesText(const eVector128& v, const char* label);
void dumpVector32(const eVector128& v, const char* label);  // to standard output, as the rest
void dumpVector16(const eVector128& v, const char* label);
void dumpVector16Wide(const eVector128& v, const char* label);
void dumpVector16Bytes(const eVector128& v, const char* label);

// Scales source into destination's size (both at most 4000 x 2400; false otherwise). The
// buffers are made on first use and kept.
bool scaleImageBilinear(wxImage& destination, const wxImage& source);
bool scaleImageLanczos(wxImage& destination, const wxImage& source);
// The same from packed 0xAARRGGBB words (rows at the width) into a destination of its own size.
bool resampleWords(const uint32_t* source, int sourceWidth, int sourceHeight, uint32_t* destination, int width,
                   int height, bool lanczos);

struct eDateTimeRecord {
    uint16_t year = 0;
    uint8_t tenths = 0;
    uint8_t second = 0;
    uint8_t minute = 0;
    uint8_t hour = 0;
    uint8_t day = 0;
    uint8_t month = 0;
};
void captureDateTime(eDateTimeRecord& r);
uint64_t packDateTime(const eDateTimeRecord& r);
void setDateTime(eDateTimeRecord& r, int year, int month, int day, int hour, int minute, int second, int tenths);

// The emulated dashboard's test data.
struct eTestSignalRecord {
    float value[5] = {};
};
struct eTestLapRecord {
    uint32_t time = 0;  // hundredths
    uint32_t sector = 0;
    uint32_t date = 0;  // day | month << 8 | year << 16, as drawDate reads it
    uint32_t best = 0;
    uint8_t flags = 0;
    uint8_t reserved[7] = {};
};
static_assert(sizeof(eTestLapRecord) == 24);
constexpr int testSignalLength = 50;
struct eTestSignal {
    eTestSignalRecord first[64];
    eTestSignalRecord second[64];
    eTestLapRecord laps[8];
    int16_t wave[testSignalLength] = {};
    int16_t ring[testSignalLength] = {};
    uint16_t writeIndex = 0;
    uint16_t fillCount = 0;
    uint16_t calls = 0;
    int32_t time = 0;  // advances once every fourth call
};
void initTestSignal(eTestSignal& s);
// Every fourth call stores the next sample in the ring.
void updateTestSignal(eTestSignal& s);
// The one filled before start-up.
eTestSignal& testSignal();

constexpr int testLapTimeCount = 27;
struct eTestLapTimes {
    uint16_t times[testLapTimeCount] = {};  // hundredths
    uint16_t count = 0;
    uint16_t fastest = 0;
};
// The firmware's pseudo-random sequence, values 0..32767 (seed 1 gives 41, 18467, 6334 ...).
int testRandom();
// Each time (fraction of (r1 + r2) / 32768) x 500 + 10750, r1 then r2 drawn from random.
eTestLapTimes& makeTestLapTimes(eTestLapTimes& r, const std::function<int()>& random = testRandom);
// The set filled before start-up.
const eTestLapTimes& testLapTimes();

// Small accessors and placeholders of the firmware.
uint16_t testLapTime(int index);  // 0 past the count
uint8_t testLapFlags(int lap);    // the lap record's byte; 0 past the eight
constexpr int trackNameMaxLength = 20;
const char* trackName();  // "Track name"
int firmwareTimeoutLimit();  // 4999
struct eSplitRecord {
    int32_t start = 0;
    int32_t splits[10] = {};
    uint8_t state = 0;
};
void resetSplitRecord(eSplitRecord& r);  // {0, ten times -1, 255}
void resetPoint(eIntPoint& p);           // {0, 0}

// Hooks for hardware the PC does not have: they do nothing, or answer 0.
namespace firmwareHooks {
inline void setBacklight(int) {}
inline void setBuzzer(int) {}
inline void setLeds(uint32_t) {}
inline void setShiftLights(int) {}
inline void kickWatchdog() {}
inline void enterBootloader() {}
inline void powerGps(bool) {}
inline void powerCamera(bool) {}
inline void startLogging() {}
inline void stopLogging() {}
inline void setRealTimeClock(const eDateTimeRecord&) {}
inline int writeFlash(uint32_t, const void*, uint32_t) { return 0; }
inline int eraseFlash(uint32_t, uint32_t) { return 0; }
inline int readButtons() { return 0; }
inline int readLightSensor() { return 0; }
inline int readSupplyVoltage() { return 0; }
inline int readBoardTemperature() { return 0; }
inline int sdCardPresent() { return 0; }
inline int usbConnected() { return 0; }
inline int sendCanFrame(uint32_t, const uint8_t*, int) { return 0; }
} // namespace firmwareHooks
