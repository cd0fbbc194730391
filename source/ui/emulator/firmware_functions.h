#pragma once
// Small pieces of the display firmware built for the PC beside its drawing layer: GPS
// conversions, the resampler that scales the emulated frame to the preview, date packing.
// gpsToCartesian itself lives in foundation/number_functions.h.
#include <wx/image.h>

#include <cstdint>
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
