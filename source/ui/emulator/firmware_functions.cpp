/*
 * Calculations on the firmware's side of the emulation: map projection, image resampling in 16-bit
 * fixed point, text dumps of tables and vectors, date records and repeatable test data. Resampling
 * first makes a table of taps per axis and then runs either between buffers the caller gives or
 * through one shared static resampler, which has to be loaded before it is resampled and stored
 * from afterwards. Bilinear works a row at a time, Lanczos a pixel at a time, both with the same
 * scale. The shared resampler and the test data have no lock, so one thread at a time may use
 * them.
 */
#include "ui/emulator/firmware_functions.h"

#include "foundation/trace.h"

#include <wx/datetime.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
constexpr double earthRadius = 6371000.0;
constexpr double pi = 3.14159265358979323846;

// A weight as a fraction of 32768, truncated: 0.25 gives 8192. 1.0 would be 32768, one more than
// int16_t holds, so it becomes 32767.
int16_t q15(double w) { return int16_t(std::min(32767.0, std::trunc(w * 32768.0))); }

// The limit at 0 is 1; without the test the division would be 0 / 0.
double sinc(double x) { return std::fabs(x) <= 1e-9 ? 1.0 : std::sin(pi * x) / (pi * x); }
// Zero from distance 2 on, which is why four taps are enough.
double lanczos2(double x) { return std::fabs(x) < 2 ? sinc(x) * sinc(x / 2) : 0.0; }

// Output position i's source position; an output of one pixel takes the first.
double sourcePosition(int i, int output, int source)
{
    // The first and last output pixels fall exactly on the first and last source pixels: 5 pixels
    // to 3 gives positions 0, 2 and 4. The separate case avoids dividing by zero.
    return output < 2 ? 0.0 : double(source - 1) * i / (output - 1);
}

// What passes between loadResamplerSource, the resample calls and storeResamplerResult; pixels are
// 0xAARRGGBB words.
struct eResampler {
    std::vector<uint32_t> source, destination;
    std::vector<eResampleTap> xs, ys;
    int sourceWidth = 0, sourceHeight = 0;
};
// Made on first use, so it also works when called during static initialisation.
eResampler& resampler()
{
    static eResampler r;
    return r;
}

// Refuses zero and negative sizes as well, so the later casts to size_t cannot wrap.
bool fits(int w, int h) { return w > 0 && h > 0 && w <= resamplerMaxWidth && h <= resamplerMaxHeight; }
} // namespace

// Takes the earth as a sphere and gives angles in 1e-7 degrees: a point on the positive y axis has
// a longitude of about 900,000,000. 180 degrees is 1.8e9 and still fits int32_t. Dividing by the
// radius leaves the angles as they are.
eGpsPoint cartesianToGps(double x, double y, double z)
{
    x /= earthRadius, y /= earthRadius, z /= earthRadius;
    const double toUnits = 180.0 / pi * 1e7;
    eGpsPoint p;
    p.longitude = int32_t(std::atan2(y, x) * toUnits);
    p.latitude = int32_t(std::atan2(z, std::sqrt(x * x + y * y)) * toUnits);
    return p;
}

// Web Mercator metres: longitude 90 degrees gives x of about 10,018,754. A float steps by 128
// units above 2^30, about 107 degrees, which is some 1.4 m at the equator; gpsToMercatorDouble
// keeps the units apart. Latitude must stay off the poles, where the projection has no finite y.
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

// t becomes a 24-bit fraction, so 0 and 1 give the end points exactly and 64-bit products cannot
// overflow between them. From 0 to 100 at 0.25 the result is 25. The shift rounds down, not toward
// zero: halfway from 0 to -3 is -2.
eIntPoint interpolatePoints(const eIntPoint& a, const eIntPoint& b, float t)
{
    const int64_t T = int64_t(t * 16777216.0f);
    const int64_t U = 16777216 - T;
    return {int32_t((a.x * U + b.x * T) >> 24), int32_t((a.y * U + b.y * T) >> 24)};
}

// Two taps per output pixel, at the floor of its position and the one after. 3 pixels to 4 puts
// output 1 at 0.667: first 0, weights 10922 and 21845. The last output has first = source - 1, so
// its second tap lies past the end and whoever reads the pixels must clamp the index.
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

// Four taps, from one pixel before the floor to two after it. Dividing by the sum makes the
// weights add up to 1, without which flat areas would change brightness.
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
        // Here the first tap would be pixel -1, which the unsigned first cannot hold. Its weight
        // goes to pixel 0 and the others move down one place: at position 0.5 about -2048, 18432,
        // 18432, -2048 become 16384, 18432, -2048, 0.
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
// The upper half of the product, the same as _mm_mulhi_epi16 gives per lane, so builds with and
// without SSE2 agree.
int16_t mulHigh(int16_t a, int16_t b) { return int16_t((int32_t(a) * int32_t(b)) >> 16); }

// Bilinear in two passes with the same fixed point as the general loop, on four 16-bit
// channel lanes per pixel: each source row (channels x 128, as loadRow gives them) is resampled
// across once into its two taps' sums, (v x 128 x w) >> 16 each, at most 16,320 together; each
// output row blends the two rows it takes, >> 5 and held to 0..255, and goes to storeRow as
// four bytes per pixel in lane order. The weights and rows are made once per call, no buffer
// per pixel; the rows taken go down monotonically, so two rows across are kept.
template <typename LoadRow, typename StoreRow>
void resampleBilinearLanes(int sw, int sh, int width, int height, const std::vector<eResampleTap>& xs,
                           const std::vector<eResampleTap>& ys, LoadRow loadRow, StoreRow storeRow)
{
    const size_t lanes = size_t(width) * 4;
    // Padded to whole 16-byte vectors of 8 lanes.
    const size_t padded = (lanes + 15) & ~size_t(15);
    // Kept per thread, so repeated calls reuse the memory and threads do not share rows.
    static thread_local std::vector<int16_t> sourceRow, weightA, weightB, across[2];
    static thread_local std::vector<uint32_t> firstOf, secondOf;
    static thread_local std::vector<uint8_t> bytes;
    sourceRow.assign(size_t(sw) * 4, 0);
    weightA.assign(padded, 0);
    weightB.assign(padded, 0);
    for (auto& a : across)
        a.assign(padded, 0);
    firstOf.resize(size_t(width));
    secondOf.resize(size_t(width));
    bytes.assign(padded, 0);
    // Offsets count lanes, four per pixel, with the index held to the last pixel: at width 3 a
    // first tap of 2 gives 8 for both offsets. Each weight is stored four times, once per channel,
    // to lie beside the lanes it multiplies.
    for (int i = 0; i < width; i++) {
        const eResampleTap& t = xs[size_t(i)];
        const int first = std::min(int(t.first), sw - 1);
        firstOf[size_t(i)] = uint32_t(first) * 4;
        secondOf[size_t(i)] = uint32_t(std::min(first + 1, sw - 1)) * 4;
        for (int c = 0; c < 4; c++) {
            weightA[size_t(i) * 4 + size_t(c)] = t.weight[0];
            weightB[size_t(i) * 4 + size_t(c)] = t.weight[1];
        }
    }
    // -1 matches no row, so the first request always loads.
    int rowIn[2] = {-1, -1};
    int older = 0;
    // Gives source row r resampled across, from one of the two kept lines or by loading it over
    // the one loaded earlier. Because rows only go down, loading first + 1 never overwrites the
    // line just returned for first; rows in another order could break that.
    auto row = [&](int r) -> const int16_t* {
        for (int k = 0; k < 2; k++)
            if (rowIn[k] == r)
                return across[k].data();
        const int slot = older;
        older ^= 1;
        rowIn[slot] = r;
        loadRow(r, sourceRow.data());
        const int16_t* line = sourceRow.data();
        int16_t* out = across[slot].data();
        int i = 0;
#if defined(__SSE2__)
        for (; i + 2 <= width; i += 2) {
            // Eight bytes are the four lanes of one pixel; memcpy reads them without asking for
            // alignment. p0 goes to the low half, so pixel i comes before pixel i + 1 in the
            // result.
            int64_t p0, p1, q0, q1;
            std::memcpy(&p0, line + firstOf[size_t(i)], 8);
            std::memcpy(&p1, line + firstOf[size_t(i) + 1], 8);
            std::memcpy(&q0, line + secondOf[size_t(i)], 8);
            std::memcpy(&q1, line + secondOf[size_t(i) + 1], 8);
            const __m128i wa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weightA.data() + 4 * size_t(i)));
            const __m128i wb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weightB.data() + 4 * size_t(i)));
            const __m128i sum = _mm_add_epi16(_mm_mulhi_epi16(_mm_set_epi64x(p1, p0), wa),
                                              _mm_mulhi_epi16(_mm_set_epi64x(q1, q0), wb));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * size_t(i)), sum);
        }
#endif
        // After the SSE2 loop only the last pixel of an odd width is left; without SSE2 this does
        // the whole row.
        for (; i < width; i++)
            for (size_t c = 0; c < 4; c++) {
                const size_t k = 4 * size_t(i) + c;
                out[k] = int16_t(mulHigh(line[firstOf[size_t(i)] + c], weightA[k]) +
                                 mulHigh(line[secondOf[size_t(i)] + c], weightB[k]));
            }
        return out;
    };
    for (int j = 0; j < height; j++) {
        const eResampleTap& t = ys[size_t(j)];
        // Held to the last row, as is the second row below; there both taps read the same line.
        const int first = std::min(int(t.first), sh - 1);
        const int16_t* a = row(first);
        const int16_t* b = row(std::min(first + 1, sh - 1));
        const int16_t wa = t.weight[0], wb = t.weight[1];
        size_t k = 0;
#if defined(__SSE2__)
        // One weight holds for the whole output row, unlike the pass across, where it changes per
        // pixel.
        const __m128i va = _mm_set1_epi16(wa), vb = _mm_set1_epi16(wb);
        auto blend = [&](size_t at) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at));
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at));
            return _mm_srai_epi16(_mm_add_epi16(_mm_mulhi_epi16(x, va), _mm_mulhi_epi16(y, vb)), 5);
        };
        // Both rows are padded to 16 lanes; packing saturates to 0..255.
        for (; k < lanes; k += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes.data() + k), _mm_packus_epi16(blend(k), blend(k + 8)));
#endif
        // The SSE2 loop leaves k at or past lanes (width 5: 20 lanes, k ends at 32), so this runs
        // only without SSE2.
        for (; k < lanes; k++) {
            // The first pass leaves v x 64 and the second v x 32, so >> 5 returns to v. Each step
            // truncates: 255 goes 32640, 16319, 8159 and ends as 254 with a single full weight.
            const int32_t v = (mulHigh(a[k], wa) + mulHigh(b[k], wb)) >> 5;
            bytes[k] = uint8_t(std::min(std::max(v, 0), 255));
        }
        storeRow(j, bytes.data());
    }
}

void resampleBilinear(const uint32_t* source, int sw, int sh, uint32_t* destination, int width, int height,
                      const std::vector<eResampleTap>& xs, const std::vector<eResampleTap>& ys)
{
    // Lane c is the word's byte c (bits 8c to 8c + 7), the byte order of the words in memory.
    resampleBilinearLanes(
        sw, sh, width, height, xs, ys,
        [&](int r, int16_t* lanes) {
            // Times 128 is the largest power of two that keeps a byte within a signed 16-bit lane:
            // 255 gives 32640.
            const uint32_t* line = source + size_t(r) * size_t(sw);
            for (size_t i = 0; i < size_t(sw); i++)
                for (size_t c = 0; c < 4; c++)
                    lanes[4 * i + c] = int16_t(((line[i] >> (8 * c)) & 255) * 128);
        },
        [&](int j, const uint8_t* bytes) {
            uint32_t* out = destination + size_t(j) * size_t(width);
            for (size_t i = 0; i < size_t(width); i++)
                out[i] = uint32_t(bytes[4 * i]) | uint32_t(bytes[4 * i + 1]) << 8 | uint32_t(bytes[4 * i + 2]) << 16 |
                         uint32_t(bytes[4 * i + 3]) << 24;
        });
}
} // namespace

// destination must hold width x height words and must not overlap source, since output is written
// while source rows are still to be read. False for a null pointer or a size that does not fit,
// with nothing written.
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
            // Sums the four columns of each row first and then the four rows, so each output pixel
            // takes 16 source pixels, per channel and alpha included.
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
            // The negative Lanczos weights can push a sum below 0 or above 255 beside a sharp
            // edge; without the clamp it would spill into the neighbouring channels.
            uint32_t out = 0;
            for (int c = 0; c < 4; c++)
                out |= uint32_t(std::clamp<int64_t>(total[c] >> 5, 0, 255)) << (8 * c);
            destination[size_t(j) * size_t(width) + size_t(i)] = out;
        }
    }
    return true;
}

namespace {
// destination must already have the wanted size; its pixels are replaced, its size is not changed.
// On failure it stays as it was.
bool scaleImage(wxImage& destination, const wxImage& source, bool lanczos)
{
    const int sw = source.GetWidth(), sh = source.GetHeight();
    const int w = destination.GetWidth(), h = destination.GetHeight();
    if (!source.IsOk() || !destination.IsOk() || !fits(sw, sh) || !fits(w, h))
        return false;
    if (!lanczos) {
        // Straight between the images, lanes red, green, blue, alpha: the same per channel as
        // through the words, without them.
        const unsigned char* rgb = source.GetData();
        // A source without alpha counts as opaque.
        const unsigned char* alpha = source.HasAlpha() ? source.GetAlpha() : nullptr;
        // Has to come before the pointers are taken: without an alpha plane there would be nothing
        // for the last lane to go to.
        if (!destination.HasAlpha())
            destination.InitAlpha();
        unsigned char* out = destination.GetData();
        unsigned char* outAlpha = destination.GetAlpha();
        resampleBilinearLanes(
            sw, sh, w, h, bilinearTaps(w, sw), bilinearTaps(h, sh),
            [&](int r, int16_t* lanes) {
                const size_t at = size_t(r) * size_t(sw);
                for (size_t i = 0; i < size_t(sw); i++) {
                    lanes[4 * i] = int16_t(rgb[3 * (at + i)] * 128);
                    lanes[4 * i + 1] = int16_t(rgb[3 * (at + i) + 1] * 128);
                    lanes[4 * i + 2] = int16_t(rgb[3 * (at + i) + 2] * 128);
                    lanes[4 * i + 3] = int16_t((alpha ? alpha[at + i] : 255) * 128);
                }
            },
            [&](int j, const uint8_t* bytes) {
                unsigned char* line = out + size_t(j) * size_t(w) * 3;
                unsigned char* lineAlpha = outAlpha + size_t(j) * size_t(w);
                // Four bytes a pixel, the fourth overwritten by the next pixel's red; the row's
                // last pixel by itself, so that nothing goes past the image.
                const size_t last = size_t(w) - 1;
                for (size_t i = 0; i < last; i++)
                    std::memcpy(line + 3 * i, bytes + 4 * i, 4);
                line[3 * last] = bytes[4 * last];
                line[3 * last + 1] = bytes[4 * last + 1];
                line[3 * last + 2] = bytes[4 * last + 2];
                // Alpha is a plane of its own in wxImage, so the fourth lane is written
                // separately.
                for (size_t i = 0; i < size_t(w); i++)
                    lineAlpha[i] = bytes[4 * i + 3];
            });
        return true;
    }
    // Stops at the first step that fails. This way replaces whatever the shared resampler held.
    return loadResamplerSource(source) && resampleLanczosBuffers(w, h, sw, sh) && storeResamplerResult(destination);
}
} // namespace

// The references stay good, but the next load, table or resample call changes the contents and may
// move the data, so keep no pointers into them.
const std::vector<uint32_t>& resamplerSource() { return resampler().source; }
std::vector<uint32_t>& resamplerDestination() { return resampler().destination; }
const std::vector<eResampleTap>& resamplerXTable() { return resampler().xs; }
const std::vector<eResampleTap>& resamplerYTable() { return resampler().ys; }

// The sizes given to a later resample call must match the image loaded here, as rows are found by
// the width named there. False leaves the previous source in place.
bool loadResamplerSource(const wxImage& image)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    if (!image.IsOk() || !fits(w, h))
        return false;
    eResampler& r = resampler();
    r.source.resize(size_t(w) * size_t(h));
    r.sourceWidth = w, r.sourceHeight = h;
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    // Opaque pure red becomes 0xFFFF0000.
    for (size_t i = 0; i < r.source.size(); i++)
        r.source[i] = uint32_t(alpha ? alpha[i] : 255) << 24 | uint32_t(rgb[3 * i]) << 16 |
                      uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    return true;
}

// The image must have the size last resampled to. Only the number of words is checked, so a 20 x
// 10 result would also pass for a 10 x 20 image, with its rows cut wrongly.
bool storeResamplerResult(wxImage& image)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    const eResampler& r = resampler();
    if (!image.IsOk() || !fits(w, h) || r.destination.size() < size_t(w) * size_t(h))
        return false;
    if (!image.HasAlpha())
        image.InitAlpha();
    unsigned char* out = image.GetData();
    unsigned char* outAlpha = image.GetAlpha();
    for (size_t i = 0; i < size_t(w) * size_t(h); i++) {
        const uint32_t p = r.destination[i];
        out[3 * i] = uint8_t(p >> 16), out[3 * i + 1] = uint8_t(p >> 8), out[3 * i + 2] = uint8_t(p);
        outAlpha[i] = uint8_t(p >> 24);
    }
    // The firmware's developers' mark of the icon size.
    if (w == 16 && h == 16) {
        std::fputs("test\n", stdout);
        std::fflush(stdout);
    }
    return true;
}

namespace {
bool buildTables(int width, int height, int sw, int sh, bool lanczos)
{
    if (!fits(width, height) || !fits(sw, sh))
        return false;
    eResampler& r = resampler();
    r.xs = lanczos ? lanczosTaps(width, sw) : bilinearTaps(width, sw);
    r.ys = lanczos ? lanczosTaps(height, sh) : bilinearTaps(height, sh);
    return true;
}

// Source sizes come from the caller and are checked against the loaded words. When that check
// fails the shared tables have already been replaced, but the destination has not.
bool resampleBuffers(int width, int height, int sw, int sh, bool lanczos)
{
    eResampler& r = resampler();
    // The loaded source must hold the rows the sizes name.
    if (!buildTables(width, height, sw, sh, lanczos) || r.source.size() < size_t(sw) * size_t(sh))
        return false;
    r.destination.resize(size_t(width) * size_t(height));
    if (!lanczos) {
        resampleBilinear(r.source.data(), sw, sh, r.destination.data(), width, height, r.xs, r.ys);
        return true;
    }
    // resampleWords makes its own tables with the same values; the shared ones are what the table
    // accessors show.
    return resampleWords(r.source.data(), sw, sh, r.destination.data(), width, height, true);
}
} // namespace

bool buildBilinearTables(int width, int height, int sw, int sh) { return buildTables(width, height, sw, sh, false); }
bool buildLanczosTables(int width, int height, int sw, int sh) { return buildTables(width, height, sw, sh, true); }
bool resampleBilinearBuffers(int width, int height, int sw, int sh)
{
    return resampleBuffers(width, height, sw, sh, false);
}
bool resampleLanczosBuffers(int width, int height, int sw, int sh)
{
    return resampleBuffers(width, height, sw, sh, true);
}

std::string coefficientTableText(const eResampleTap* taps, int count)
{
    std::string text;
    char line[160];
    for (int i = 0; taps && i < count; i++) {
        const eResampleTap& t = taps[i];
        double w[4];
        for (int k = 0; k < 4; k++)
            w[k] = t.weight[k] / 32768.0;
        snprintf(line, sizeof line, "%i: %i -- %6.3f, %6.3f, %6.3f, %6.3f -- %6.3f\n", i, int(t.first), w[0], w[1],
                 w[2], w[3], w[0] + w[1] + w[2] + w[3]);
        text += line;
    }
    return text;
}

void dumpCoefficientTable(const eResampleTap* taps, int count)
{
    // A line at a time: the trace cuts a line at its buffer size.
    const std::string text = coefficientTableText(taps, count);
    for (size_t at = 0; at < text.size();) {
        // Relies on each line ending in a newline. Without one, find gives npos, end becomes 0 and
        // the loop starts again from the top.
        const size_t end = text.find('\n', at) + 1;
        tracePrintf("%s", text.substr(at, end - at).c_str());
        at = end;
    }
}

void dumpCoefficientTableToStdout(const eResampleTap* taps, int count)
{
    std::fputs(coefficientTableText(taps, count).c_str(), stdout);
    std::fflush(stdout);
}

namespace {
// Uses the host's byte order, while lane16 puts the low byte first on any host: bytes 34 12 are
// 0x1234.
int32_t lane32(const eVector128& v, int i)
{
    uint32_t u = 0;
    std::memcpy(&u, v.bytes + 4 * i, 4);
    return int32_t(u);
}
int16_t lane16(const eVector128& v, int i) { return int16_t(uint16_t(v.bytes[2 * i] | v.bytes[2 * i + 1] << 8)); }

// Four lanes are read as 32 bits, any other count as 16. The separator also follows the last
// value. Wide cells take six characters, just enough for -32768, so columns line up. A null label
// prints as empty.
std::string laneText(const eVector128& v, const char* label, int lanes, bool wide)
{
    std::string text = std::string(label ? label : "") + ": ";
    char cell[32];
    for (int i = 0; i < lanes; i++) {
        const int value = lanes == 4 ? int(lane32(v, i)) : int(lane16(v, i));
        if (wide)
            snprintf(cell, sizeof cell, "%6i, ", value);
        else
            snprintf(cell, sizeof cell, "%i, ", value);
        text += cell;
    }
    return text + "\n";
}

// fputs takes the text as it is, so a percent sign in a label does no harm; the flush brings it
// out at once.
void print(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}
} // namespace

std::string vector32Text(const eVector128& v, const char* label) { return laneText(v, label, 4, false); }
std::string vector16Text(const eVector128& v, const char* label) { return laneText(v, label, 8, false); }
std::string vector16WideText(const eVector128& v, const char* label) { return laneText(v, label, 8, true); }
// Shows the bytes in memory order, not as a number: a lane with bytes 34 12 prints as 34,12.
std::string vector16BytesText(const eVector128& v, const char* label)
{
    std::string text = std::string(label ? label : "") + ": ";
    char cell[16];
    for (int i = 0; i < 8; i++) {
        snprintf(cell, sizeof cell, "%02X,%02X,  ", unsigned(v.bytes[2 * i]), unsigned(v.bytes[2 * i + 1]));
        text += cell;
    }
    return text + "\n";
}
void dumpVector32(const eVector128& v, const char* label) { print(vector32Text(v, label)); }
void dumpVector16(const eVector128& v, const char* label) { print(vector16Text(v, label)); }
void dumpVector16Wide(const eVector128& v, const char* label) { print(vector16WideText(v, label)); }
void dumpVector16Bytes(const eVector128& v, const char* label) { print(vector16BytesText(v, label)); }

bool scaleImageBilinear(wxImage& destination, const wxImage& source) { return scaleImage(destination, source, false); }
bool scaleImageLanczos(wxImage& destination, const wxImage& source) { return scaleImage(destination, source, true); }

void captureDateTime(eDateTimeRecord& r)
{
    // Read once, so all fields belong to the same moment even when a second or a day ends
    // meanwhile.
    const wxDateTime now = wxDateTime::UNow();
    r.year = uint16_t(now.GetYear());
    // wxDateTime counts months from 0, the record from 1.
    r.month = uint8_t(int(now.GetMonth()) + 1);
    r.day = uint8_t(now.GetDay());
    r.hour = uint8_t(now.GetHour());
    r.minute = uint8_t(now.GetMinute());
    r.second = uint8_t(now.GetSecond());
    r.tenths = uint8_t(now.GetMillisecond() / 100);
}

// Second starts at bit 16, minute at 24, hour at 32, day at 40, and month takes bits 48 to 53
// below the year. Tenths are not packed and the low 16 bits stay 0. Fields are not masked, so a
// value too large for its place runs into the next.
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

// Stores what it is given without a range check; month counts from 1, as in captureDateTime.
void setDateTime(eDateTimeRecord& r, int year, int month, int day, int hour, int minute, int second, int tenths)
{
    r.year = uint16_t(year);
    r.month = uint8_t(month);
    r.day = uint8_t(day);
    r.hour = uint8_t(hour);
    r.minute = uint8_t(minute);
    r.second = uint8_t(second);
    r.tenths = uint8_t(tenths);
}

// Starts from a fresh record, so that calls and time are reset along with the fields set below.
void initTestSignal(eTestSignal& s)
{
    s = eTestSignal();
    for (eTestLapRecord& lap : s.laps) {
        lap.time = 11939;
        lap.sector = 0;
        lap.date = 0x07E10119;  // 25.01.2017
        lap.best = 3000;
        lap.flags = 199;
    }
    // A product of two waves, cut to whole numbers within -50..50 and starting at 0.
    for (int j = 0; j < testSignalLength; j++)
        s.wave[j] = int16_t(int(std::cos(13.2 * pi * j / 50) * (std::sin(4 * pi * j / 50) * 50)));
    s.writeIndex = 0;
    // The count starts at its top, so the increment in updateTestSignal has no effect until
    // something lowers it.
    s.fillCount = testSignalLength;
}

// Three calls of four only count; the fourth adds one sample to the ring. time goes up before it
// is used, so the first sample after a reset is for t = 1.
void updateTestSignal(eTestSignal& s)
{
    if (++s.calls < 4)
        return;
    s.calls = 0;
    s.time++;
    const double t = s.time;
    s.ring[s.writeIndex % testSignalLength] =
        int16_t(int(std::cos(3.2 * pi * t / 50) * (std::sin(4 * pi * t / 50) * 100)));
    if (s.fillCount < testSignalLength)
        s.fillCount++;
    // Wraps to 0 after the last place, so new samples overwrite the oldest.
    s.writeIndex = uint16_t((s.writeIndex + 1) % testSignalLength);
}

namespace {
eTestSignal makeTestSignal()
{
    eTestSignal s;
    initTestSignal(s);
    return s;
}
eTestSignal g_testSignal = makeTestSignal();

// A constant initial value, so it is already set when the dynamic initialisers below run.
uint32_t g_testRandomState = 1;

eTestLapTimes makeStartupLapTimes()
{
    eTestLapTimes r;
    makeTestLapTimes(r);
    return r;
}
eTestLapTimes g_testLapTimes = makeStartupLapTimes();
} // namespace

eTestSignal& testSignal() { return g_testSignal; }

// A linear congruential generator whose unsigned product wraps by design; the result is bits 16 to
// 30, 0 to 32767. From state 1 it gives 41 and then 18467, so each program run repeats the same
// series.
int testRandom()
{
    g_testRandomState = g_testRandomState * 214013u + 2531011u;
    return int(g_testRandomState >> 16 & 0x7FFF);
}

eTestLapTimes& makeTestLapTimes(eTestLapTimes& r, const std::function<int()>& random)
{
    r.count = testLapTimeCount;
    r.fastest = 0;
    for (int i = 0; i < testLapTimeCount; i++) {
        const int r1 = random();
        const int r2 = random();
        const double q = (r1 + r2) / 32768.0;
        r.times[i] = uint16_t(int((q - std::floor(q)) * 500 + 10750));
        if (r.times[i] < r.times[r.fastest])
            r.fastest = uint16_t(i);
    }
    return r;
}

const eTestLapTimes& testLapTimes() { return g_testLapTimes; }

// An index outside the table gives 0, which no generated time can be.
uint16_t testLapTime(int index)
{
    return index >= 0 && index < g_testLapTimes.count ? g_testLapTimes.times[index] : 0;
}

// The bound is written out as 8 and must not exceed the length of laps.
uint8_t testLapFlags(int lap) { return lap >= 0 && lap < 8 ? g_testSignal.laps[lap].flags : 0; }

const char* trackName() { return "Track name"; }

int firmwareTimeoutLimit() { return 4999; }

// The splits become -1 and the state 255, so clearing the record with zeros is not the same as
// this reset.
void resetSplitRecord(eSplitRecord& r)
{
    r.start = 0;
    for (int32_t& s : r.splits)
        s = -1;
    r.state = 255;
}

void resetPoint(eIntPoint& p) { p = {0, 0}; }
