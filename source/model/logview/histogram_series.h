#pragma once
// One histogram series: the samples of a data channel over the whole store or one loaded log
// file, counted into value bins (or, for a bitfield enumeration, per bit) while a filter
// channel lies inside its window.
#include "model/logview/histogram_settings.h"
#include "core/log/log_channel_reader.h"

#include <wx/string.h>

#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

// Scaling of one channel as the histogram converts raw and physical values.
struct eHistogramScale {
    double multiplier = 1;
    double divider = 1;
    double offset = 0;

    // From the log map's record of the code's channel; identity for channels it does not hold.
    static eHistogramScale of(uint16_t code);
    double physical(double raw) const { return raw * multiplier / divider + offset; }
    double physicalWidth(double raw) const { return raw * multiplier / divider; }
    double rawWidth(double physicalWidth) const { return divider * physicalWidth / multiplier; }
    // Rounded half away from zero, saturated to 32 bits; NaN gives 0.
    int32_t toRaw(double physical) const;
};

struct eHistogramBitItem {
    wxString name;
    uint8_t bit = 0;
};

// Step for labels and bins: 1, 2 (when allowed) or 5 times 10^(exponent - 1). False, with the
// step untouched, for a width that is not positive and finite.
bool histogramNiceStep(double x, bool allowTwo, double& step, int& exponent);

using eHistogramPoints = std::vector<std::pair<double, double>>;

class eHistogramSeries {
public:
    eHistogramSeries(int32_t segment = -1, bool fixedRange = false, int32_t min = INT32_MAX, int32_t max = INT32_MIN);

    void reset();
    void selectTimeRange();
    void computeStride();
    void computeStatistics();
    void computeRange();
    void autoscaleRange();
    void makeBins();
    void countValues();
    void countBits();
    void build(bool keepStatistics);
    eHistogramPoints makePoints() const;

    // The bin of a raw value within min..max, found from the edges' arithmetic.
    size_t binOf(int32_t v) const;

    bool fixedRange = false;
    int32_t segment = -1;
    uint32_t stride = 1;
    int32_t startTick = 0;
    int32_t endTick = 0;
    bool bitfield = false;
    std::vector<eHistogramBitItem> bitItems;
    int firstBuffer = 0;
    int lastBuffer = -1;
    std::vector<uint32_t> bins;
    std::vector<double> edges;
    int32_t total = 0;
    eHistogramSettings settings;
    eLogChannelReader dataReader;
    eLogChannelReader filterReader;
    double mean = 0;
    double m2 = 0;
    double standardDeviation = 0;
    uint64_t statisticsCount = 0;
    int32_t min = INT32_MAX;
    int32_t max = INT32_MIN;
    int32_t filterLow = INT32_MIN;
    int32_t filterHigh = INT32_MAX;
    // False when the range's width gave no usable step (the chart stays empty).
    bool usableRange = true;
    // The data channel's scaling as the last reset took it.
    const eHistogramScale& scale() const { return dataScale; }

private:
    // visit(values, n, firstTick): n samples of the window, step ticks apart.
    template <typename Visit>
    void visitBlocks(uint32_t step, Visit visit);
    size_t binNear(int32_t v, double reciprocalWidth) const;
    void computeFilterWindow();
    eHistogramScale dataScale;
    eHistogramScale filterScale;
};

// The top of the value axis over every series' points.
double histogramYMaximum(const std::vector<eHistogramPoints>& series, bool percent);

// The series of one chart: one over the whole store (append), or one per loaded log file on one
// shared value range (compare) so that their bins line up.
std::vector<eHistogramSeries> buildHistogramSeries(const eHistogramSettings& settings, bool compare);
