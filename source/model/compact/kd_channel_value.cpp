/*
 * Cuts a channel's raw value out of a frame and scales it, in two separate steps:
 * extractChannelValue assembles the bytes and isolates the bit field, and scaleChannelValue takes
 * that result. Unsigned 32-bit values travel as int32_t between them and are turned back by type.
 */
#include "model/compact/kd_channel_value.h"

#include "model/compact/compact_helpers.h"

namespace {

uint32_t readBytes(const uint8_t data[8], unsigned first, unsigned count, uint8_t flags)
{
    uint32_t value = 0;
    for (unsigned i = 0; i < count; ++i) {
        const unsigned at = first + i;
        uint8_t byte = at < 8 ? data[at] : 0;
        // Bytes 0x12 0x34 give 0x1234 with flags below 0x80, 0x3412 from 0x80 on, and 0x4321 from
        // 0xC0 on, where each byte's halves are exchanged first.
        if (flags >= 0xC0)
            byte = uint8_t(byte << 4 | byte >> 4);
        if (flags >= 0x80)
            value |= uint32_t(byte) << (8 * i);
        else
            value = value << 8 | byte;
    }
    return value;
}

} // namespace

int32_t extractChannelValue(const eKDChannelEntry& channel, const uint8_t data[8])
{
    const unsigned first = channel.position & 7;
    uint32_t value = 0;
    switch (channel.type & 0xCF) {
    case 0:
    case 6: value = data[first]; break;
    case 1: value = uint32_t(int32_t(int8_t(data[first]))); break;
    case 2: value = readBytes(data, first, 2, channel.flags); break;
    case 3: value = uint32_t(int32_t(int16_t(readBytes(data, first, 2, channel.flags)))); break;
    case 4:
    case 5: value = readBytes(data, first, 4, channel.flags); break;
    default: return 0;
    }
    const unsigned length = channel.bitCount;
    if (length == 0)
        return int32_t(value);
    const unsigned shift = channel.bitPosition % 32;
    if (channel.type == 1 || channel.type == 3 || channel.type == 5) {
        int32_t shifted = int32_t(value) >> shift;
        if (length >= 32)
            return shifted;
        // Flipping the sign bit and subtracting it extends the sign: with 4 bits, field 13 becomes
        // 5 and then -3.
        const uint32_t sign = 1u << (length - 1);
        const uint32_t field = uint32_t(shifted) & ((sign << 1) - 1);
        return int32_t((field ^ sign) - sign);
    }
    value >>= shift;
    // Shifting a 32-bit one by 32 or more is undefined, so wide fields skip the mask.
    if (length < 32)
        value &= (1u << length) - 1;
    return int32_t(value);
}

double scaleChannelValue(const eKDChannelEntry& channel, int32_t raw)
{
    // A 64-bit product: a u32 raw value times the multiplier passes 2^32 without wrapping.
    const int64_t product = (channel.type & 0xCF) == 4 ? int64_t(channel.multiplier) * int64_t(uint32_t(raw))
                                                        : int64_t(channel.multiplier) * int64_t(raw);
    const double scaled = double(product);
    return scaled / double(nonZeroDivider(decodeLargeNumber(channel.divider))) + channel.offset;
}
