#include "application/projectitems/canbus_mob_rules.h"

namespace {
// The span in bits; shifts come from files, so it is kept below 32.
int spanBits(uint8_t rangeBits, uint8_t minShift, uint8_t maxShift)
{
    const int span = int(rangeBits) + int(maxShift) - int(minShift);
    return span < 0 ? 0 : span;
}
} // namespace

uint32_t mobBaseIdMask(uint8_t rangeBits, uint8_t minShift, uint8_t maxShift)
{
    const int span = spanBits(rangeBits, minShift, maxShift);
    if (minShift >= 32)
        return 0;
    const uint64_t ones = span >= 32 ? 0xFFFFFFFFull : (uint64_t(1) << span) - 1;
    return uint32_t((ones << minShift) & 0xFFFFFFFFull);
}

bool isMobBaseIdAligned(uint32_t id, uint8_t rangeBits, uint8_t minShift, uint8_t maxShift)
{
    return (id & mobBaseIdMask(rangeBits, minShift, maxShift)) == 0;
}

wxString mobBaseIdMessage(uint32_t id, uint8_t rangeBits, uint8_t minShift, uint8_t maxShift)
{
    const uint32_t mask = mobBaseIdMask(rangeBits, minShift, maxShift);
    if ((id & mask) == 0)
        return wxString();
    const uint32_t example = id & ~mask;
    if (maxShift == 0)
        return wxString::Format("Base ID must be multiple of %u (e.g. 0x%X)", rangeBits < 32 ? 1u << rangeBits : 0u,
                                example);
    if (spanBits(rangeBits, minShift, maxShift) <= 1)
        return wxString::Format("Bit b%i of Base ID must be zero (e.g. 0x%X)", int(minShift), example);
    return wxString::Format("Bits b%i..b%i of Base ID must be zero (e.g. 0x%X)",
                            int(rangeBits) + int(maxShift) - 1, int(minShift), example);
}
