#pragma once
// Reading the graph log's channels out of the sample store: one wide sample, the sample shown
// at a tick, a panel's value range and value axis, and whole channels as columns of physical
// values for the exports.
#include "model/logview/channel_reference.h"
#include "core/log/log_store.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class eLogMapEntry;

// The 16 bytes of sample i of a wide buffer (zeros outside it).
std::array<uint8_t, 16> getWideSample(const eLogBuffer& buffer, int32_t index);

// The sample drawn last at or before the tick: newest buffer first whose start is not after
// it; with filterLength >= 2 the mean of that many samples ending there. False without one.
bool findSampleAtTick(const eLogChannelData& slot, uint16_t code, int32_t tick, int filterLength, double& value);

// Scaling of one channel as the graphs use it.
struct eChannelScaling {
    double multiplier = 1;
    double divider = 1;
    double offset = 0;
    double toPhysical(double raw) const { return raw * multiplier / divider + offset; }
};
eChannelScaling channelScaling(const eLogMapEntry& entry);

// The value range of a panel: configured (widened to the samples beyond it), 0..1 for a bit,
// or autoscaled over the samples with the channel's limits. Never empty: minimum above maximum
// gives 0..1, equal ends get 1 more.
std::pair<double, double> panelValueRange(uint16_t code, const eLogMapEntry& entry, const eLogChannelData* slot);

// The ticks of a value axis over a plot height.
struct eValueAxis {
    double step = 1;
    int exponent = 0;
    int64_t firstIndex = 0;  // tick values are index x step
    int64_t lastIndex = -1;
    const char* format = "%.0f";
};
eValueAxis valueAxisSteps(double minimum, double maximum, double plotHeight, bool dividerIsOne);

// The plot height (pixels between value maximum and minimum) of a panel of height h.
inline double plotHeightOf(int panelHeight) { return double(panelHeight - 1) - 27; }
// y of a value relative to the panel's top.
inline double valueY(double physical, double minimum, double maximum, double plotHeight)
{
    const double v = (physical - minimum) / (maximum - minimum);
    return 20 + plotHeight - plotHeight * v;
}

// A column of the store's log length, one entry per tick (the largest double where the channel
// has no sample). byteIndex 0..15 picks a byte of a wide sample; 16 or more the value itself.
void fetchSampleColumn(const eChannelReference& reference, std::vector<double>& column, double& divider,
                       int byteIndex);
// The same, one entry per step ticks; interpolated between samples when asked.
void fetchResampledColumn(const eChannelReference& reference, std::vector<double>& column, double& divider,
                          int step, bool interpolate, int byteIndex);
// Only ticks first .. end - 1 of the column (entry tick - first), so that an export holds a
// part of a long log at a time.
void fetchSampleSpan(const eChannelReference& reference, std::vector<double>& column, double& divider,
                     int32_t first, int32_t end, int byteIndex);
// Only rows firstRow .. endRow - 1 of the resampled column (entry row - firstRow).
void fetchResampledSpan(const eChannelReference& reference, std::vector<double>& column, double& divider,
                        int step, bool interpolate, int byteIndex, int64_t firstRow, int64_t endRow);
