#include "ui/emulator/firmware_functions.h"

#include <wx/datetime.h>

#include <algorithm>
#include <cmath>

namespace {
constexpr double earthRadius = 6371000.0;
constexpr double pi = 3.14159265358979323846;

int16_t q15(double w) { return int16_t(std::min(32767.0, std::trunc(w * 32768.0))); }

double sinc(double x) { return std::fabs(x) <= 1e-9 ? 1.0 : std::sin(pi * x) / (pi * x); }
double lanczos2(double x) { return std::fabs(x) < 2 ? sinc(x) * sinc(x / 2) : 0.0; }

// Output position i's source position; an output of one pixel takes the first.
double sourcePosition(int i, int output, int source)
{
    return output < 2 ? 0.0 : double(source - 1) * i / (output - 1);
}

struct eResampler {
    std::vector<uint32_t> source, destination;
};
eResampler& resampler()
{
    static eResampler r;
    return r;
}

bool fits(int w, int h) { return w > 0 && h > 0 && w <= resamplerMaxWidth && h <= resamplerMaxHeight; }
} // namespace

eGpsPoint cartesianToGps(double x, double y, double z)
{
    x /= earthRadius, y /= earthRadius, z /= earthRadius;
    const double toUnits = 180.0 / pi * 1e7;
    eGpsPoint p;
    p.longitude = int32_t(std::atan2(y, x) * toUnits);
    p.latitude = int32_t(std::atan2(z, std::sqrt(x * x + y * y)) * toUnits);
    return p;
}

void gpsToMercator(const eGpsPoint& p, float& x, float& y)
{
    const float pif = 3.14159265f;
    x = float(p.longitude) / 1e7f * 20037508.0f / 180.0f;
    y = std::log(std::tan((float(p.latitude) / 1e7f + 90.0f) * pif / 360.0f)) / (pif / 180.0f) * 20037508.0f / 180.0f;
}

void gpsToMercatorDouble(const eGpsPoint& p, double& x, double& y)
{
    x = p.longitude / 1e7 * 20037508.34 / 180.0;
    y = std::log(std::tan((p.latitude / 1e7 + 90.0) * pi / 360.0)) / (pi / 180.0) * 20037508.0 / 180.0;
}

eIntPoint interpolatePoints(const eIntPoint& a, const eIntPoint& b, float t)
{
    const int64_t T = int64_t(t * 16777216.0f);
    const int64_t U = 16777216 - T;
    return {int32_t((a.x * U + b.x * T) >> 24), int32_t((a.y * U + b.y * T) >> 24)};
}

std::vector<eResampleTap> bilinearTaps(int output, int source)
{
    std::vector<eResampleTap> taps(size_t(std::max(output, 0)));
    for (int i = 0; i < output; i++) {
        const double f = sourcePosition(i, output, source);
        const double g = std::floor(f), d = f - g;
        eResampleTap& t = taps[size_t(i)];
        t.first = uint16_t(g);
        t.weight[0] = q15(1 - d);
        t.weight[1] = q15(d);
    }
    return taps;
}

std::vector<eResampleTap> lanczosTaps(int output, int source)
{
    std::vector<eResampleTap> taps(size_t(std::max(output, 0)));
    for (int i = 0; i < output; i++) {
        const double f = sourcePosition(i, output, source);
        const double g = std::floor(f);
        double w[4];
        double sum = 0;
        for (int k = 0; k < 4; k++)
            sum += w[k] = lanczos2(f - (g - 1 + k));
        eResampleTap& t = taps[size_t(i)];
        for (int k = 0; k < 4; k++)
            t.weight[k] = q15(w[k] / sum);
        if (g <= 0) {
            t.first = 0;
            t.weight[0] = int16_t(std::min(32767, t.weight[0] + t.weight[1]));
            t.weight[1] = t.weight[2];
            t.weight[2] = t.weight[3];
            t.weight[3] = 0;
        } else {
            t.first = uint16_t(g - 1);
        }
    }
    return taps;
}

namespace {
// Bilinear in two passes with the same fixed point as the general loop: each source row is
// resampled across once (its two taps' channel sums, at most 2 x 16,319), then each output
// row blends the two rows it takes.
void resampleBilinear(const uint32_t* source, int sw, int sh, uint32_t* destination, int width, int height,
                      const std::vector<eResampleTap>& xs, const std::vector<eResampleTap>& ys)
{
    // Kept between calls: a paint at the largest size needs 30 MB of it.
    static thread_local std::vector<int32_t> across;
    across.resize(size_t(sh) * size_t(width) * 4);
    std::vector<uint8_t> done(size_t(sh), 0);
    std::vector<int32_t> second(static_cast<size_t>(width), 0);
    for (int i = 0; i < width; i++)
        second[size_t(i)] = std::min(int(xs[size_t(i)].first) + 1, sw - 1);
    auto row = [&](int r) -> const int32_t* {
        int32_t* out = across.data() + size_t(r) * size_t(width) * 4;
        if (!done[size_t(r)]) {
            const uint32_t* line = source + size_t(r) * size_t(sw);
            for (int i = 0; i < width; i++) {
                const eResampleTap& t = xs[size_t(i)];
                const uint32_t a = line[t.first], b = line[second[size_t(i)]];
                const int32_t wa = t.weight[0], wb = t.weight[1];
                for (int c = 0; c < 4; c++)
                    out[4 * i + c] = ((int32_t((a >> (8 * c)) & 255) * 128 * wa) >> 16) +
                                     ((int32_t((b >> (8 * c)) & 255) * 128 * wb) >> 16);
            }
            done[size_t(r)] = 1;
        }
        return out;
    };
    // The words' bytes in memory order are the channels c = 0..3 (little-endian).
    auto* bytes = reinterpret_cast<uint8_t*>(destination);
    const size_t n = size_t(width) * 4;
    for (int j = 0; j < height; j++) {
        const eResampleTap& t = ys[size_t(j)];
        const int32_t* __restrict a = row(t.first);
        const int32_t* __restrict b = row(std::min(int(t.first) + 1, sh - 1));
        const int32_t wa = t.weight[0], wb = t.weight[1];
        uint8_t* __restrict out = bytes + size_t(j) * n;
        for (size_t k = 0; k < n; k++) {
            const int32_t v = (((a[k] * wa) >> 16) + ((b[k] * wb) >> 16)) >> 5;
            out[k] = uint8_t(std::min(std::max(v, 0), 255));
        }
    }
}
} // namespace

bool resampleWords(const uint32_t* source, int sw, int sh, uint32_t* destination, int width, int height,
                   bool lanczos)
{
    if (!source || !destination || !fits(sw, sh) || !fits(width, height))
        return false;
    const std::vector<eResampleTap> xs = lanczos ? lanczosTaps(width, sw) : bilinearTaps(width, sw);
    const std::vector<eResampleTap> ys = lanczos ? lanczosTaps(height, sh) : bilinearTaps(height, sh);
    if (!lanczos) {
        resampleBilinear(source, sw, sh, destination, width, height, xs, ys);
        return true;
    }
    const int n = 4;
    for (int j = 0; j < height; j++) {
        const eResampleTap& ty = ys[size_t(j)];
        for (int i = 0; i < width; i++) {
            const eResampleTap& tx = xs[size_t(i)];
            int64_t total[4] = {};
            for (int b = 0; b < n; b++) {
                // Taps near the edge reach past it: the edge pixel stands in.
                const int row = std::min(int(ty.first) + b, sh - 1);
                int64_t line[4] = {};
                for (int a = 0; a < n; a++) {
                    const int column = std::min(int(tx.first) + a, sw - 1);
                    const uint32_t p = source[size_t(row) * size_t(sw) + size_t(column)];
                    for (int c = 0; c < 4; c++)
                        line[c] += (int64_t((p >> (8 * c)) & 255) * 128 * tx.weight[a]) >> 16;
                }
                for (int c = 0; c < 4; c++)
                    total[c] += (line[c] * ty.weight[b]) >> 16;
            }
            uint32_t out = 0;
            for (int c = 0; c < 4; c++)
                out |= uint32_t(std::clamp<int64_t>(total[c] >> 5, 0, 255)) << (8 * c);
            destination[size_t(j) * size_t(width) + size_t(i)] = out;
        }
    }
    return true;
}

namespace {
bool scaleImage(wxImage& destination, const wxImage& source, bool lanczos)
{
    const int sw = source.GetWidth(), sh = source.GetHeight();
    const int w = destination.GetWidth(), h = destination.GetHeight();
    if (!source.IsOk() || !destination.IsOk() || !fits(sw, sh) || !fits(w, h))
        return false;
    eResampler& r = resampler();
    r.source.resize(size_t(sw) * size_t(sh));
    r.destination.resize(size_t(w) * size_t(h));
    const unsigned char* rgb = source.GetData();
    const unsigned char* alpha = source.HasAlpha() ? source.GetAlpha() : nullptr;
    for (size_t i = 0; i < r.source.size(); i++)
        r.source[i] = uint32_t(alpha ? alpha[i] : 255) << 24 | uint32_t(rgb[3 * i]) << 16 |
                      uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    resampleWords(r.source.data(), sw, sh, r.destination.data(), w, h, lanczos);
    if (!destination.HasAlpha())
        destination.InitAlpha();
    unsigned char* out = destination.GetData();
    unsigned char* outAlpha = destination.GetAlpha();
    for (size_t i = 0; i < r.destination.size(); i++) {
        const uint32_t p = r.destination[i];
        out[3 * i] = uint8_t(p >> 16), out[3 * i + 1] = uint8_t(p >> 8), out[3 * i + 2] = uint8_t(p);
        outAlpha[i] = uint8_t(p >> 24);
    }
    return true;
}
} // namespace

bool scaleImageBilinear(wxImage& destination, const wxImage& source) { return scaleImage(destination, source, false); }
bool scaleImageLanczos(wxImage& destination, const wxImage& source) { return scaleImage(destination, source, true); }

void captureDateTime(eDateTimeRecord& r)
{
    const wxDateTime now = wxDateTime::UNow();
    r.year = uint16_t(now.GetYear());
    r.month = uint8_t(int(now.GetMonth()) + 1);
    r.day = uint8_t(now.GetDay());
    r.hour = uint8_t(now.GetHour());
    r.minute = uint8_t(now.GetMinute());
    r.second = uint8_t(now.GetSecond());
    r.tenths = uint8_t(now.GetMillisecond() / 100);
}

uint64_t packDateTime(const eDateTimeRecord& r)
{
    uint64_t v = r.year;
    v = v << 6 | r.month;
    v = v << 8 | r.day;
    v = v << 8 | r.hour;
    v = v << 8 | r.minute;
    v = v << 8 | r.second;
    return v << 16;
}
