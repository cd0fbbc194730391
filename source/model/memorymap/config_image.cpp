/*
 * Reads the big-endian used sizes out of the image bytes and fills the four-byte log rate entries
 * in place.
 */
#include "model/memorymap/config_image.h"

#include <cstring>

using namespace imageLayout;

uint16_t eConfigImage::tablesSize() const
{
    const uint8_t* p = bytes + tablesOffset;
    // Bytes 01 2C give 300, whatever the host's byte order.
    return uint16_t((p[0] << 8) | p[1]);
}

uint16_t eConfigImage::namesSize() const
{
    const uint8_t* p = bytes + namesOffset + 2;
    return uint16_t((p[0] << 8) | p[1]);
}

void eConfigImage::clearLogFrequencies()
{
    std::memset(bytes + channelRatesOffset, notLogged, 4 * channelRateCount);
    std::memset(bytes + groupRatesOffset, notLogged, 4 * groupRateCount);
}

void eConfigImage::setChannelRateByte(uint32_t channel, uint32_t k, uint8_t code)
{
    // channelRate does no bounds check itself, so channel 1024 or k = 4 must stop here.
    if (channel < channelRateCount && k < 4)
        channelRate(channel)[k] = code;
}

void eConfigImage::setGroupRateByte(uint32_t group, uint32_t k, uint8_t code)
{
    if (group < groupRateCount && k < 4)
        groupRate(group)[k] = code;
}
