/*
 * Works out pixel positions, colours and axis ticks for a scatter plot, without state and without
 * drawing. A colour window from scatterColourRange first decides which values are kept; its
 * brushOf then gives the index that scatterBrushColour turns into a colour. Points are placed by
 * integer arithmetic on raw values, axis ticks by floating point on physical ones.
 */
#include "model/logview/scatter_geometry.h"

#include <algorithm>
#include <cmath>

// Converts the hue by 60 degree sectors, with f as the place within the sector. Brush 0 has h = 4,
// sector 4 and f = 0, which is pure blue; brush 239 has h = 1/60 and gives 255, 4, 0.
eScatterRgb scatterBrushColour(int i)
{
    i = std::clamp(i, 0, scatterBrushCount - 1);
    const double h = double(240 - i) / 60.0;  // sector 0..6
    const int sector = int(std::floor(h)) % 6;
    const double f = h - std::floor(h);
    const auto byte = [](double v) { return uint8_t(std::lround(v * 255.0)); };
    const uint8_t full = 255, zero = 0, down = byte(1 - f), up = byte(f);
    switch (sector) {
    case 0: return {full, up, zero};
    case 1: return {down, full, zero};
    case 2: return {zero, full, up};
    case 3: return {zero, down, full};
    case 4: return {up, zero, full};
    default: return {full, zero, down};
    }
}

int eScatterColourRange::brushOf(int32_t value) const
{
    // A window can have span 0, so the divisor is held at 1 or more. In a window of 0 to 1000 the
    // value 500 gives 500 * 239 / 1000 = 119.
    const int64_t s = std::max<int64_t>(span(), 1);
    const int64_t b = (int64_t(value) - int64_t(low)) * (scatterBrushCount - 1) / s;
    return int(std::clamp<int64_t>(b, 0, scatterBrushCount - 1));
}

eScatterColourRange scatterColourRange(int32_t rawLow, int32_t rawHigh, bool isEngineSpeed, bool discardBelow,
                                       int32_t belowRaw, bool discardAbove, int32_t aboveRaw)
{
    int32_t low = rawLow, high = rawHigh;
    if (isEngineSpeed) {
        low = 0;
        high = std::max(high, 1000);
    }
    // The discard limits come last and replace both the raw range and the engine speed widening.
    if (discardBelow)
        low = belowRaw;
    if (discardAbove)
        high = aboveRaw;
    eScatterColourRange r;
    r.low = low;
    // A window that is empty or reversed is opened to one value, except at INT32_MAX, where top
    // cannot go higher and nothing is kept.
    r.top = high > low ? high : (low == INT32_MAX ? low : low + 1);
    return r;
}

int64_t scatterOffset(int32_t value, int32_t low, int32_t high, int64_t pixels)
{
    // A range without width divides by 1. Adding half the span rounds to the nearest pixel: value
    // 2 in 0..3 over 100 pixels gives (200 + 1) / 3 = 67, where the cursor's version truncates to
    // 66.
    const int64_t span = std::max<int64_t>(int64_t(high) - int64_t(low), 1);
    const int64_t from = int64_t(value) - int64_t(low);
    // (from x pixels) stays within 2^31 x 2^16: no overflow in 64 bits for any window size.
    return (from * pixels + span / 2) / span;
}

int64_t scatterCursorOffset(int32_t value, int32_t low, int32_t high, int64_t pixels)
{
    const int64_t span = std::max<int64_t>(int64_t(high) - int64_t(low), 1);
    return (int64_t(value) - int64_t(low)) * pixels / span;
}

eScatterAxis scatterAxis(double lo, double hi, bool dividerIsOne, int start, int m, bool horizontal, int minPx,
                         bool allLabels)
{
    eScatterAxis axis;
    const double range = hi - lo;
    // Written as a negation so that a NaN range is refused too; the caller gets an axis without
    // ticks.
    if (!(range > 0) || !std::isfinite(range) || m <= 0 || minPx <= 0)
        return axis;
    const int n = std::max(1, m / minPx);
    const double s0 = range / n;
    int e = int(std::floor(std::log10(s0)));
    // Steps below 1 are refused for a divider of one, and otherwise stop at 0.001, the finest the
    // label formats can show.
    if (e < 0)
        e = dividerIsOne ? 0 : std::max(e, -3);
    const double w = std::pow(10.0, e);
    // Takes the smallest of 1, 2 and 5 times the power of ten whose ticks lie more than minPx - 4
    // pixels apart, else 5. For a range of 150 over 500 pixels with minPx 50, w is 10: 33 pixels
    // are too few, 20 gives 67, so the step is 20.
    int mult = 5;
    if (w / range * m > minPx - 4)
        mult = 1;
    else if (2 * w / range * m > minPx - 4)
        mult = 2;
    axis.exponent = e;
    axis.multiplier = mult;
    axis.step = w * mult;
    // The small tolerance keeps an end tick that division puts just outside: 0.3 / 0.1 comes out
    // slightly below 3 and would lose the tick at 0.3.
    const double first = std::ceil(lo / axis.step - 0.000001), last = std::floor(hi / axis.step + 0.000001);
    if (!(last - first < 100000))
        return axis;  // a window of millions of pixels is not drawn tick by tick
    const char* format = e >= 0 ? "%.0f" : e == -1 ? "%.1f" : e == -2 ? "%.2f" : "%.3f";
    for (double i = first; i <= last; ++i) {
        eScatterTick t;
        t.value = i * axis.step;
        if (t.value == 0)
            t.value = 0;  // no "-0" label
        // k is the tick's value counted in powers of ten, so the line and label rules do not
        // depend on the multiplier: k = 20 is a major line, k = 15 a minor one that has a label
        // only with allLabels.
        const int64_t k = int64_t(i) * mult;
        const double offset = horizontal ? (t.value - lo) * m / range : (hi - t.value) * m / range;
        t.position = start + int(offset);
        t.line = t.value == 0 ? eScatterLine::zero : (k % 10 != 0 ? eScatterLine::minor : eScatterLine::major);
        t.labelled = allLabels || k % 10 != 5;
        t.text = wxString::Format(format, t.value);
        axis.ticks.push_back(t);
    }
    return axis;
}
