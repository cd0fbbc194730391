/*
 * Holds the arithmetic and checks behind the bins wizard, with no state and no user interface. A
 * step is turned into a bin count, a creation type and count into breakpoint values, and those
 * into raw numbers that must rise strictly and fit 16 bits. The remaining functions judge or
 * correct the wizard's input: checkAxisWizard refuses, fitBinsRange repairs the range, and the row
 * functions only decide colours.
 */
#include "ui/table3d/axis_bins.h"

#include "model/memorymap/table_axis.h"
#include "model/memorymap/var_type.h"

#include <cmath>
#include <utility>

const char* const binsWizardError = "Invalid parameters entered! No bins were generated.\n";

// Counts the start value plus the whole steps that fit: 0 to 100 by 30 gives trunc(3.33) + 1 = 4
// bins, at 0, 30, 60 and 90.
int32_t stepBinCount(float minValue, float maxValue, float step)
{
    const double n = std::trunc((double(maxValue) - double(minValue)) / double(step));
    // A tiny step over a wide range would not fit an int; anything that large is too many.
    if (!(n < 1.0e6))
        return n > 0 ? 1000000 : -1000000;
    if (n < -1.0e6)
        return -1000000;
    return int32_t(n) + 1;
}

// A count outside 1 to 1024 gives an empty list. Stepping ignores maxValue, while the other types
// run from minValue to maxValue; an unknown type is spread linearly.
std::vector<float> makeBinValues(int32_t creation, float minValue, float maxValue, float step, int32_t count)
{
    std::vector<float> out;
    if (count <= 0 || count > 1024)
        return out;
    out.reserve(size_t(count));
    for (int32_t i = 0; i < count; i++) {
        if (creation == binsByStep) {
            out.push_back(minValue + float(i) * step);
            continue;
        }
        // The fraction runs from 0 to 1, and a single bin sits at minValue instead of dividing by
        // zero.
        const double t = count > 1 ? double(i) / double(count - 1) : 0.0;
        double f = t;
        // A power above 1 crowds the bins towards minValue. Three bins over 0 to 100 become 0,
        // 37.9, 100 with 1.4 and 0, 33.0, 100 with 1.6.
        if (creation == binsExponential1)
            f = std::pow(t, 1.4);
        else if (creation == binsExponential2)
            f = std::pow(t, 1.6);
        out.push_back(float(double(minValue) + (double(maxValue) - double(minValue)) * f));
    }
    return out;
}

namespace {
// The type of a channel entry, when there is one, decides over the axis's own sign.
bool signedChannel(const eTableAxis& axis)
{
    if (axis.hasChannelEntry) {
        const int32_t t = axis.channelEntry.type;
        return t == varTypeS8 || t == varTypeS12 || t == varTypeS16;
    }
    return axis.isSigned();
}
} // namespace

bool rawBinFitsAxis(const eTableAxis& axis, int64_t raw)
{
    if (signedChannel(axis))
        return raw >= -32768 && raw <= 32767;
    return raw >= 0 && raw <= 65535;
}

bool binsStoreRising(uint16_t channel, const std::vector<float>& values, std::vector<int32_t>* raw)
{
    // An axis without a word of its own: only its conversion is used.
    eTableAxis probe;
    probe.setChannel(channel);
    std::vector<int32_t> stored;
    for (float v : values) {
        const int32_t r = probe.valueToRawBin(v);
        if (!rawBinFitsAxis(probe, r))
            return false;
        // Values that differ as floats can convert to the same raw number, so the order is checked
        // after conversion and equal neighbours are refused.
        if (!stored.empty() && r <= stored.back())
            return false;
        stored.push_back(r);
    }
    // Written only on success; a refused list leaves the caller's vector untouched.
    if (raw)
        *raw = std::move(stored);
    return true;
}

// The first failing check wins, and its row tells the dialog where to put the selection. A 2D
// table has no axis to check and is accepted at once.
eAxisWizardRefusal checkAxisWizard(const eAxisWizardValues& v, int32_t maximumBins, uint16_t configurationVersion)
{
    if (v.tableType == axisTable2D)
        return {};
    if (v.channel == 2)
        return {"Please specify channel.", wizardRowChannel};
    if (v.channel & 0x8000)
        return {"Constant not allowed here.", wizardRowChannel};
    if (v.channel >= 1023 && configurationVersion < 48)
        return {"Bitfield requires firmware 48.0 or later.", wizardRowChannel};
    if (v.creation == binsByStep && v.step == 0.0f)
        return {"Please specify step.", wizardRowStep};
    if (v.bins > maximumBins)
        return {wxString::Format("Too many bins (max %i).", int(maximumBins)), wizardRowStep};
    // A step wider than the range ends here: 0 to 100 by 200 counts one bin.
    if (v.bins < 2)
        return {"Not enough bins (a least 2).", wizardRowStep};
    return {};
}

// With limits 0 to 100, 120 to 40 is swapped and cut to 40 to 100, while 150 to 200 lies wholly
// outside and becomes the full 0 to 100. Equal ends also give the full range.
void fitBinsRange(float& minValue, float& maxValue, float lower, float upper)
{
    if (minValue == maxValue) {
        minValue = lower;
        maxValue = upper;
        return;
    }
    if (minValue > maxValue)
        std::swap(minValue, maxValue);
    if ((minValue < lower && maxValue < lower) || (minValue > upper && maxValue > upper)) {
        minValue = lower;
        maxValue = upper;
        return;
    }
    if (minValue < lower)
        minValue = lower;
    if (maxValue > upper)
        maxValue = upper;
}

bool binsRowTooMany(const eAxisWizardValues& v, int32_t maximumBins)
{
    return v.creation == binsByStep && v.step > 0.0f && v.bins > maximumBins;
}

// Channel 2 stands for no channel chosen, so there are no limits to judge by. When min is not
// below max, this and maxRowValid both fail and both rows turn red.
bool minRowValid(const eAxisWizardValues& v, float lower, float upper)
{
    return v.channel == 2 || (lower <= v.minValue && v.minValue <= upper && v.minValue < v.maxValue);
}

bool maxRowValid(const eAxisWizardValues& v, float lower, float upper)
{
    return v.channel == 2 || (lower <= v.maxValue && v.maxValue <= upper && v.minValue < v.maxValue);
}
