#include "model/service/display_meters.h"

#include "core/packet_buffer.h"
#include "core/transport.h"

#include <algorithm>
#include <cmath>

const char* const displayMeterChannels[displayMeterCount] = {"zdx.odometer", "zdx.distanceMeter", "zdx.engineHours",
                                                             "zdx.hoursAtLoad"};

double clampMeterValue(double value, double minimum, double maximum)
{
    return std::max(std::min(value, maximum), std::max(minimum, 0.0));
}

bool meterRawValue(double value, double divider, uint16_t multiplier, uint32_t& raw)
{
    if (multiplier == 0)
        return false;
    const double scaled = std::trunc(divider * value / double(multiplier));
    // Out of the 64-bit range (or NaN) the conversion would be undefined.
    if (!(scaled > -9.2e18 && scaled < 9.2e18))
        return false;
    raw = uint32_t(uint64_t(int64_t(scaled)));
    return true;
}

bool appendMeterItems(ePacketBuffer& packet, std::vector<eMeterSetting>& meters)
{
    for (eMeterSetting& m : meters) {
        m.newValue = clampMeterValue(m.newValue, m.minimum, m.maximum);
        uint32_t raw = 0;
        if (!meterRawValue(m.newValue, m.divider, m.multiplier, raw))
            return false;
        if (!packet.beginItem(meterItemCode) || !packet.addU8(m.meterIndex) || !packet.addU32(raw))
            return false;
        packet.endItem();
    }
    return true;
}

eMetersResult sendMeters(eTransport& transport, std::vector<eMeterSetting>& meters)
{
    ePacketBuffer packet;
    if (!appendMeterItems(packet, meters))
        return eMetersResult::refused;
    return transport.sendPacketLocked(packet, metersPacketChannel) ? eMetersResult::sent : eMetersResult::failed;
}
