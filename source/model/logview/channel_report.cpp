/*
 * Gathers minimum, maximum, sum and count per row in one pass over the log store, and turns them
 * into cell texts. Row 0 is special: its values are counted at each step and also serve as the
 * gate for the other rows, so its position in the list matters. Each row has its own reader, and
 * the store is walked in blocks.
 */
#include "model/logview/channel_report.h"

#include "model/logmap/log_map_entry.h"
#include "core/log/log_channel_reader.h"
#include "core/log/log_store.h"

#include <algorithm>

namespace {

// Statistics of one row kept in locals over a run: through the row they would be stored and
// reloaded at each value, since the values could alias them.
struct eRunStatistics {
    int32_t minimum, maximum;
    int64_t sum = 0;
    uint32_t count = 0;
    explicit eRunStatistics(const eReportChannel& row) : minimum(row.minimum), maximum(row.maximum) {}
    void addTo(eReportChannel& row) const
    {
        // Minimum and maximum started from the row's own values and can replace them; sum and
        // count started at 0 and have to be added.
        row.minimum = minimum;
        row.maximum = maximum;
        row.sum += sum;
        row.count += count;
    }
};

void accumulate(eReportChannel& row, const int32_t* values, int32_t n)
{
    eRunStatistics s(row);
    for (int32_t k = 0; k < n; ++k) {
        s.minimum = std::min(s.minimum, values[k]);
        s.maximum = std::max(s.maximum, values[k]);
        s.sum += values[k];
    }
    s.count += uint32_t(n);
    s.addTo(row);
}

// Only steps whose gate is strictly above 500 count. Gates 400, 501, 900 with values 7, 20, 31
// give minimum 20, maximum 31, sum 51 and count 2, so an average of 25.
void accumulateGated(eReportChannel& row, const int32_t* values, const int32_t* gates, int32_t n)
{
    eRunStatistics s(row);
    for (int32_t k = 0; k < n; ++k) {
        const bool on = gates[k] > 500;
        const int32_t v = values[k];
        s.minimum = on ? std::min(s.minimum, v) : s.minimum;
        s.maximum = on ? std::max(s.maximum, v) : s.maximum;
        s.sum += on ? int64_t(v) : 0;
        s.count += on ? 1u : 0u;
    }
    s.addTo(row);
}

} // namespace

std::vector<eReportChannel> defaultReportChannels()
{
    // The engine speed has to stay first, because computeChannelReport gates the other rows by
    // rows[0].
    static const char* const names[] = {"ecu.rpm",     "ecu.oilPress", "ecu.oilTemp", "ecu.clt",  "ecu.battery",
                                        "ecu.lambda1", "ecu.lambda2",  "ecu.egt1",    "ecu.egt2", "ecu.ignAngle"};
    std::vector<eReportChannel> rows;
    for (const char* n : names) {
        eReportChannel r;
        r.name = n;
        rows.push_back(r);
    }
    return rows;
}

void computeChannelReport(const eLogStore& store, std::vector<eReportChannel>& rows)
{
    std::vector<eLogChannelReader> cursors(rows.size(), eLogChannelReader(store));
    for (size_t i = 0; i < rows.size(); ++i) {
        eReportChannel& r = rows[i];
        // Start values at the opposite ends of the range, so the first counted value replaces
        // both.
        r.minimum = 2147483647;
        r.maximum = -2147483647 - 1;
        r.sum = 0;
        r.count = 0;
        cursors[i].attachByName(r.name, 0);
        r.code = cursors[i].getChannelCode();
    }
    const int32_t steps = store.tickCount / logTicksPerFrame;
    // A run of steps at a time, channel after channel: each cursor reads its samples in order.
    constexpr int32_t run = 4096;
    std::vector<int32_t> gates(static_cast<size_t>(run)), values(static_cast<size_t>(run));
    // The test for empty rows protects cursors[0] below. The last block is shorter when steps is
    // no multiple of run: 5000 steps are read as 4096 and 904.
    for (int32_t t = 0; t < steps && !rows.empty(); t += run) {
        const int32_t n = std::min(run, steps - t);
        cursors[0].getValuesAt(t, n, gates.data());
        accumulate(rows[0], gates.data(), n);
        for (size_t i = 1; i < rows.size(); ++i) {
            cursors[i].getValuesAt(t, n, values.data());
            accumulateGated(rows[i], values.data(), gates.data(), n);
        }
    }
    for (eLogChannelReader& c : cursors)
        c.reset();
}

eReportTexts channelReportTexts(const eReportChannel& row, const eLogMapEntry& entry)
{
    // With nothing counted, minimum and maximum still hold their start values, which must not be
    // shown as readings.
    if (row.count == 0)
        return {"-", "-", "-"};
    return {entry.formatRaw(row.minimum), entry.formatRaw(row.maximum), entry.formatRaw(row.average())};
}
