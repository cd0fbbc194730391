/*
 * Reduces a log to minimum, maximum, sum and count for each requested channel, then formats the
 * figures as text. The first row is the gate: its own samples all count, while another row's
 * sample counts only at steps where the gate is above 500. Callers must therefore keep the gating
 * channel, ecu.rpm in the default list, at index 0.
 */
#include "application/logview/channel_report.h"

#include "application/logmap/log_map_entry.h"
#include "core/log/log_channel_reader.h"
#include "core/log/log_store.h"

#include <algorithm>

namespace {

void accumulate(eReportChannel& row, int32_t value)
{
    row.minimum = std::min(row.minimum, value);
    row.maximum = std::max(row.maximum, value);
    row.sum += value;
    ++row.count;
}

} // namespace

std::vector<eReportChannel> defaultReportChannels()
{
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
        // Starting from the opposite int32 extremes lets the first accumulated sample replace
        // both.
        r.minimum = 2147483647;
        r.maximum = -2147483647 - 1;
        r.sum = 0;
        r.count = 0;
        cursors[i].attachByName(r.name, 0);
        r.code = cursors[i].getChannelCode();
    }
    // Integer division drops an incomplete last frame.
    const int32_t steps = store.tickCount / logTicksPerFrame;
    // A run of steps at a time, channel after channel: each cursor reads its samples in order.
    constexpr int32_t run = 4096;
    std::vector<int32_t> gates(static_cast<size_t>(run)), values(static_cast<size_t>(run));
    for (int32_t t = 0; t < steps && !rows.empty(); t += run) {
        // The last run may be shorter: 10000 steps are read as 4096, 4096 and 1808.
        const int32_t n = std::min(run, steps - t);
        cursors[0].getValuesAt(t, n, gates.data());
        for (int32_t k = 0; k < n; ++k)
            accumulate(rows[0], gates[size_t(k)]);
        for (size_t i = 1; i < rows.size(); ++i) {
            // A gate of exactly 500 rejects the sample, 501 accepts it.
            cursors[i].getValuesAt(t, n, values.data());
            for (int32_t k = 0; k < n; ++k)
                if (gates[size_t(k)] > 500)
                    accumulate(rows[i], values[size_t(k)]);
        }
    }
    for (eLogChannelReader& c : cursors)
        c.reset();
}

eReportTexts channelReportTexts(const eReportChannel& row, const eLogMapEntry& entry)
{
    // A row without counted samples still holds the starting extremes and has no average to show.
    if (row.count == 0)
        return {"-", "-", "-"};
    return {entry.formatRaw(row.minimum), entry.formatRaw(row.maximum), entry.formatRaw(row.average())};
}
