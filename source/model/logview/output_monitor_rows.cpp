/*
 * Turns the newest log samples into the output monitor's cell texts, status icons and output
 * links, and sums the estimated power loss along the way. Masks and pin readings are looked up by
 * name, readings of an output by family base plus output index; raw() and value() then reduce an
 * absent channel, an unset callback or a missing sample to 0 with valid false. refreshPinViewRows
 * writes the cells a pin has of its own and hands the same rows to refreshPinOutputRows, which can
 * also run alone to renew the output part. The passes keep nothing between calls, so everything
 * comes from the sources and ends in the rows and the returned total.
 */
#include "model/logview/output_monitor_rows.h"

#include <algorithm>

namespace {

bool present(uint16_t channel) { return channel != absentMonitorChannel; }

// Clears valid before the early return, so a caller that reuses one flag for several channels
// never sees the previous channel's answer. A failed read gives 0 whatever the callback returned.
int32_t raw(const eOutputMonitorSources& s, uint16_t channel, bool& valid)
{
    valid = false;
    if (!present(channel) || !s.lastRaw)
        return 0;
    const int32_t v = s.lastRaw(channel, valid);
    return valid ? v : 0;
}

double value(const eOutputMonitorSources& s, uint16_t channel, bool& valid)
{
    valid = false;
    if (!present(channel) || !s.lastValue)
        return 0;
    const double v = s.lastValue(channel, valid);
    return valid ? v : 0;
}

// An unset lookup counts as a map without the channel, so the readers above report it as invalid.
uint16_t device(const eOutputMonitorSources& s, const wxString& name)
{
    return s.deviceChannel ? s.deviceChannel(name) : absentMonitorChannel;
}

// A pin's own reading, looked up by the pin's name: pins past the map's array read invalid
// instead of reading the channel that follows it.
uint16_t pinChannel(const eOutputMonitorSources& s, int pin, const char* reading)
{
    return device(s, wxString::Format("o%i.%s", pin, reading));
}

struct eMask {
    int32_t raw = 0;
    bool valid = false;
};
// A mask that cannot be read keeps raw 0 and valid false; maskBit gets both, so a bit that is 0
// stays distinct from a bit that is unknown.
eMask readMask(const eOutputMonitorSources& s, const char* name)
{
    eMask m;
    m.raw = raw(s, device(s, name), m.valid);
    return m;
}

// A null outputs pointer or a negative count gives 0. The refresh loops rely on this: they
// dereference s.outputs only inside a loop that runs up to this count.
int32_t outputCount(const eOutputMonitorSources& s)
{
    return s.outputs ? std::max<int32_t>(s.outputs->getOutputCount(), 0) : 0;
}

// The cells every view writes from an output's own channels.
struct eOutputCells {
    wxString value, load, retries, trip;
};
eOutputCells outputCells(const eOutputMonitorSources& s, int32_t e, const eOutputSettings& settings)
{
    eOutputCells c;
    bool valid;
    int32_t v = raw(s, outputFamilyChannel(s, ofValue, e), valid);
    c.value = formatCountCell(v, valid);
    v = raw(s, outputFamilyChannel(s, ofLoad, e), valid);
    c.load = formatLoadCell(v, valid);
    v = raw(s, outputFamilyChannel(s, ofNumRetries, e), valid);
    c.retries = formatCountCell(v, valid);
    v = raw(s, outputFamilyChannel(s, ofTrip, e), valid);
    // Below definition version 30 the trip cell is blank instead of "?", because the column does
    // not apply there.
    c.trip = s.definitionVersion < 30 ? wxString() : formatLoadCell(v, valid);
    // An output whose first pin is above 16 sits on the low-side pins; its load and trip are
    // blanked while value and retries stay.
    if (settings.output1 > 16) {
        c.load.clear();
        c.trip.clear();
    }
    return c;
}

} // namespace

int outputMonitorPinCount(bool lowSide) { return lowSide ? 22 : 16; }

// Every family read goes through here, so bad indexes and unbound families end as the absent code,
// which raw() and value() answer without calling the source.
uint16_t outputFamilyChannel(const eOutputMonitorSources& s, int family, int32_t output)
{
    if (family < 0 || family >= ofCount || output < 0)
        return absentMonitorChannel;
    const uint16_t base = s.families[size_t(family)];
    // The base is tested, not the sum: no sum of a bound family is ever the absent code.
    if (!present(base))
        return absentMonitorChannel;
    // Added in 64 bits so that a large index cannot wrap round to some other channel. With base
    // 0xBFFE, output 1 gives 0xBFFF, while output 2 reaches 0xC000 and is absent.
    const int64_t channel = int64_t(base) + output;
    return channel < absentMonitorChannel ? uint16_t(channel) : absentMonitorChannel;
}

// The masks are read once for the pass and each row picks its bit from them. The row count is not
// checked here; refreshPinOutputRows does that before it writes.
eMonitorTotal refreshPinViewRows(const eOutputMonitorSources& s, std::vector<eMonitorRow>& rows)
{
    const eMask active = readMask(s, "outActiveMask");
    const eMask fault = readMask(s, "outFaultMask");
    const eMask over = readMask(s, "outOvercurrentMask");
    const eMask shut = readMask(s, "outShutdownMask");
    const eMask lsActive = readMask(s, "lsoutActiveMask");
    const eMask lsShut = readMask(s, "lsoutShutdownMask");
    for (size_t r = 0; r < rows.size(); ++r) {
        eMonitorRow& row = rows[r];
        const int pin = int(r) + 1;
        wxString current, peak, voltage;
        eMaskBit a, f, o, sh;
        if (r < 16) {
            bool valid;
            double v = value(s, pinChannel(s, pin, "current"), valid);
            current = formatAmpereCell(v, valid, s.compact);
            v = value(s, pinChannel(s, pin, "peakCurrent"), valid);
            peak = formatAmpereCell(v, valid, s.compact);
            v = value(s, pinChannel(s, pin, "voltage"), valid);
            voltage = formatVoltCell(v, valid, s.compact);
            const int bit = int(r);
            a = maskBit(active.raw, active.valid, bit);
            f = maskBit(fault.raw, fault.valid, bit);
            o = maskBit(over.raw, over.valid, bit);
            sh = maskBit(shut.raw, shut.valid, bit);
        } else {
            // Low-side masks count from their own bit 0: row 16 is pin 17 and reads bit 0, row 21
            // is pin 22 and reads bit 5.
            const int bit = int(r) - 16;
            a = maskBit(lsActive.raw, lsActive.valid, bit);
            // The low side has a single shutdown mask, so its bit also serves as fault and
            // overcurrent for decodePinStatus. Current, peak and voltage stay empty texts for
            // these rows.
            f = o = sh = maskBit(lsShut.raw, lsShut.valid, bit);
        }
        const eMonitorStatus status = decodePinStatus(a, f, o, sh);
        row.cells[omFirst] = formatOutputPinName(uint8_t(pin));
        row.cells[omActive] = a.valid ? wxString::Format("%i", int(a.set)) : wxString("?");
        row.cells[omStatus] = status.text;
        row.cells[omCurrent] = current;
        row.cells[omPeak] = peak;
        row.cells[omVoltage] = voltage;
        row.icon = status.icon;
    }
    return refreshPinOutputRows(s, rows);
}

// Walks the outputs, not the pins, because only an output's settings tell which pins it drives.
// The cells written by refreshPinViewRows are left as they are.
eMonitorTotal refreshPinOutputRows(const eOutputMonitorSources& s, std::vector<eMonitorRow>& rows)
{
    eMonitorTotal total;
    const int pins = outputMonitorPinCount(s.lowSide);
    // Returns before anything is written when the list was built for the other variant; the total
    // is then 0 mW and still complete.
    if (int(rows.size()) != pins)
        return total;
    // Links are dropped first, so a pin that no output drives any longer ends without a name, with
    // item -1 and colour 0.
    for (eMonitorRow& row : rows) {
        row.cells[omSecond].clear();
        row.item = -1;
        row.colour = 0;
    }
    // All 22 currents are read whatever the variant, since an output may name a pin that has no
    // row and its loss still counts.
    double currents[22] = {};
    bool valid[22] = {};
    for (int p = 0; p < 22; ++p)
        currents[p] = value(s, pinChannel(s, p + 1, "current"), valid[p]);
    const int32_t count = outputCount(s);
    for (int32_t e = 0; e < count; ++e) {
        const eOutputSettings settings = s.outputs->getOutputSettings(e);
        const wxString name = s.outputs->getOutputName(e);
        const eOutputCells c = outputCells(s, e, settings);
        // Pin number 0 marks an unused place among the three, and numbers above 22 would index
        // past the arrays.
        for (uint8_t pin : {settings.output1, settings.output2, settings.output3}) {
            if (pin == 0 || pin > 22)
                continue;
            wxString heating = "?";
            if (valid[pin - 1]) {
                const float p = estimatePinPowerLoss(settings, float(currents[pin - 1]), float(pin - 1));
                heating = formatHeatingCell(p);
                // Added before the row check below, so the total does not depend on how many rows
                // are shown.
                total.milliwatts += p;
            } else {
                total.complete = false;
            }
            // A pin of the other variant has no row here.
            if (size_t(pin) > rows.size())
                continue;
            // If two outputs name the same pin, the later one overwrites the cells, while both
            // losses stay in the total.
            eMonitorRow& row = rows[pin - 1];
            row.cells[omSecond] = name;
            row.cells[omValue] = c.value;
            row.cells[omLoad] = c.load;
            row.cells[omRetries] = c.retries;
            row.cells[omHeating] = heating;
            row.cells[omTrip] = c.trip;
            row.item = e;
            row.colour = 1;
        }
    }
    return total;
}

// Row e belongs to output e. The current is the whole output's here, where the pin view uses the
// current of each pin.
eMonitorTotal refreshSymbolViewRows(const eOutputMonitorSources& s, std::vector<eMonitorRow>& rows)
{
    eMonitorTotal total;
    const int32_t count = outputCount(s);
    for (int32_t e = 0; e < count; ++e) {
        const eOutputSettings settings = s.outputs->getOutputSettings(e);
        const eOutputCells c = outputCells(s, e, settings);
        bool valid;
        int32_t v = raw(s, outputFamilyChannel(s, ofActive, e), valid);
        const wxString active = formatCountCell(v, valid);
        v = raw(s, outputFamilyChannel(s, ofStatus, e), valid);
        const eMonitorStatus status = decodeOutputStatus(v, valid);
        bool currentValid;
        const double current = value(s, outputFamilyChannel(s, ofCurrent, e), currentValid);
        double peak = value(s, outputFamilyChannel(s, ofPeakCurrent, e), valid);
        wxString currentText = formatAmpereCell(current, currentValid, s.compact);
        wxString peakText = formatAmpereCell(peak, valid, s.compact);
        wxString heating = "?";
        if (currentValid) {
            float p = 0;
            // The loss is estimated for the first pin and multiplied by the number of pins set:
            // 120 mW with two pins gives 240 mW. A first pin of 0 or above 16 leaves 0, which
            // shows as "0 mW" and keeps the total complete.
            if (settings.output1 >= 1 && settings.output1 <= 16)
                p = estimatePinPowerLoss(settings, float(current), float(settings.output1 - 1)) *
                    float(countOutputPins(settings));
            heating = formatHeatingCell(p);
            total.milliwatts += p;
        } else {
            total.complete = false;
        }
        // Only the texts are blanked; whether the current was valid has already decided the
        // heating cell and the total.
        if (settings.output1 > 16) {
            currentText.clear();
            peakText.clear();
        }
        // Outputs beyond the list have been counted in the total by now, so the loop goes on
        // instead of ending.
        if (size_t(e) >= rows.size())
            continue;
        eMonitorRow& row = rows[size_t(e)];
        row.cells[omFirst] = s.outputs->getOutputName(e);
        row.cells[omSecond] = formatOutputPins(settings);
        row.cells[omStatus] = status.text;
        row.cells[omValue] = c.value;
        row.cells[omActive] = active;
        row.cells[omRetries] = c.retries;
        row.cells[omLoad] = c.load;
        row.cells[omCurrent] = currentText;
        row.cells[omPeak] = peakText;
        row.cells[omHeating] = heating;
        row.cells[omTrip] = c.trip;
        row.icon = status.icon;
    }
    return total;
}
