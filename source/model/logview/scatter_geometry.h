#pragma once
// The scatter plot's arithmetic: where a step's point lies, which colour it takes, which steps
// the colour window keeps, and the ticks and labels of its axes. Positions are worked in 64
// bits, so channels with full 32-bit values (GPS coordinates) stay where they belong.
#include <wx/string.h>

#include <cstdint>
#include <vector>

constexpr int scatterBrushCount = 240;

struct eScatterRgb {
    uint8_t red = 0, green = 0, blue = 0;
};
// Brush i: hue (240 - i) degrees at full saturation and value, blue (0) to red (239).
eScatterRgb scatterBrushColour(int i);

// The colour window in raw values: a step is kept when low <= value < top.
struct eScatterColourRange {
    int32_t low = 0;
    int32_t top = 1;
    int64_t span() const { return int64_t(top) - int64_t(low); }
    bool keeps(int32_t value) const { return value >= low && value < top; }
    // 0..239 across the window; values outside it clamp to the ends.
    int brushOf(int32_t value) const;
};
// From the colour channel's raw range, "ecu.rpm" over at least 0..1000, and the discard limits
// already converted to raw.
eScatterColourRange scatterColourRange(int32_t rawLow, int32_t rawHigh, bool isEngineSpeed, bool discardBelow,
                                       int32_t belowRaw, bool discardAbove, int32_t aboveRaw);

// Pixel offset of a value over a range (rounded); the cursor marker's offset (truncated).
int64_t scatterOffset(int32_t value, int32_t low, int32_t high, int64_t pixels);
int64_t scatterCursorOffset(int32_t value, int32_t low, int32_t high, int64_t pixels);

enum class eScatterLine { zero, minor, major };
struct eScatterTick {
    double value = 0;
    int position = 0;
    eScatterLine line = eScatterLine::minor;
    bool labelled = false;
    wxString text;
};
struct eScatterAxis {
    int exponent = 0;
    int multiplier = 1;
    double step = 1;
    std::vector<eScatterTick> ticks;
};
// Ticks of an axis from lo to hi (physical) over m pixels from start (x for a horizontal axis,
// y for a vertical one, where hi is at the top).
eScatterAxis scatterAxis(double lo, double hi, bool dividerIsOne, int start, int m, bool horizontal, int minPx,
                         bool allLabels);
