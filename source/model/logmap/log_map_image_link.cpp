// The log map as the configuration images see it (they lie below it).
#include "model/logmap/log_map.h"
#include "model/memorymap/image_log_link.h"

namespace {
// Holds no data and reads g_logMap on each call, so the same object stays usable after the map is
// reloaded. Channel and group indexes are passed on without a range check; callers keep them below
// channelCount() and groupCount().
class eLogMapImageLink : public eImageLogLink {
public:
    uint16_t crc16() const override { return g_logMap.logBaseMap.layoutCrc; }
    int32_t channelCount() const override { return g_logMap.entries.getCount(); }
    uint8_t channelDefaultRate(int32_t channel) const override
    {
        const int32_t code = g_logMap.entries[channel].logFrequency;
        // Codes outside 0..7 become 7, the code for not logged: -1 and 9 both give 7, while 5
        // stays 5.
        return uint8_t(code >= 0 && code <= 7 ? code : 7);
    }
    int32_t groupCount() const override { return g_logMap.groups.getCount(); }
    bool groupDefaultRate(int32_t group, int32_t& rateIndex, uint8_t& code) const override
    {
        const eLogGroup& g = g_logMap.groups[group];
        rateIndex = g.groupFrequencyIndex;
        code = uint8_t(g.groupLogFrequency >= 0 && g.groupLogFrequency <= 7 ? g.groupLogFrequency : 7);
        // Both outputs are already written when this returns false for a negative index.
        return rateIndex >= 0;
    }
    bool prepareLogRequests(ePacketBuffer& packet) override { return g_logMap.prepareLogRequests(packet); }
    void createSourceFiles(const wxString& prefix, uint16_t projectCrc) override
    {
        g_logMap.createSourceFiles(prefix, projectCrc);
    }
};
} // namespace

void registerLogMapImageLink()
{
    // Static, because the pointer handed over must outlive this function.
    static eLogMapImageLink link;
    setImageLogLink(&link);
}
