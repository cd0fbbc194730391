#pragma once
// The channel report's statistics: minimum, maximum and average of ten engine channels over the
// sample store, the others counted only at the time steps where the first one (the engine
// speed) is above 500, so they describe the running engine.
#include <wx/string.h>

#include <cstdint>
#include <vector>

class eLogStore;
class eLogMapEntry;

struct eReportChannel {
    wxString name;
    uint16_t code = 0xC000;  // the channel the last computation read (0xC000: none)
    int32_t minimum = 2147483647;
    int32_t maximum = -2147483647 - 1;
    int64_t sum = 0;
    uint32_t count = 0;
    // Truncated toward zero; 0 with nothing counted.
    int32_t average() const { return count ? int32_t(sum / int64_t(count)) : 0; }
};

// "ecu.rpm" first, then oil pressure and temperature, coolant, battery, both lambdas, both
// exhaust temperatures and the ignition angle.
std::vector<eReportChannel> defaultReportChannels();
// Clears the rows' statistics and reads the whole store (a missing channel reads 0).
void computeChannelReport(const eLogStore& store, std::vector<eReportChannel>& rows);
// The Min, Max and Avg cells: "-" with nothing counted, else the entry's text of the raw value.
struct eReportTexts {
    wxString minimum, maximum, average;
};
eReportTexts channelReportTexts(const eReportChannel& row, const eLogMapEntry& entry);
