#include "support/compact/sim_channel_frames.h"

#include <algorithm>
#include <cstddef>

namespace {

// Descriptor layout as the device documents it: a 76-byte header, then the variable structs
// (12 bytes), variables (44), rules (8), value texts (32), channel structs (12), channels (32).
constexpr size_t headerBytes = 76;
constexpr size_t varStructBytes = 12, variableBytes = 44, ruleBytes = 8, textBytes = 32;
constexpr size_t chanStructBytes = 12, channelBytes = 32;
constexpr int deepest = 8;

class eBytes {
public:
    eBytes(const std::vector<uint8_t>& bytes, bool little) : bytes(bytes), little(little) {}
    uint32_t u8(size_t at) const { return at < bytes.size() ? bytes[at] : 0; }
    uint32_t u16(size_t at) const { return little ? u8(at) | u8(at + 1) << 8 : u8(at) << 8 | u8(at + 1); }
    uint32_t u32(size_t at) const
    {
        return little ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2);
    }

private:
    const std::vector<uint8_t>& bytes;
    bool little;
};

struct eChannel {
    uint32_t position;  // absolute
    uint8_t type, flags, bitCount, bitPosition;
    uint32_t number;    // order in the set, for its own moving value
};

struct eSlot {
    bool hasBase = false;
    uint32_t base = 0;
    uint32_t offset = 0;
    uint32_t muxBase = 0;
    std::vector<eChannel> channels;
};

uint32_t mix(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

class eLayout {
public:
    eLayout(const std::vector<uint8_t>& descriptor)
        : d(descriptor, descriptor.size() > 4 && (descriptor[4] & 0x01))
    {
        varStructs = d.u8(72);
        chanStructs = d.u8(73);
        variables = d.u16(62);
        rules = d.u16(64);
        texts = d.u16(66);
        channels = d.u16(68);
        varStructAt = headerBytes;
        variableAt = varStructAt + varStructBytes * varStructs;
        chanStructAt = variableAt + variableBytes * variables + ruleBytes * rules + textBytes * texts;
        channelAt = chanStructAt + chanStructBytes * chanStructs;
        for (uint32_t s = 0; s < varStructs; ++s)
            firstTopVariable += d.u16(varStructAt + varStructBytes * s + 2);
        for (uint32_t s = 0; s < chanStructs; ++s) {
            chanStructFirst.push_back(firstTopChannel);
            firstTopChannel += d.u16(chanStructAt + chanStructBytes * s + 2);
        }
    }

    eBytes d;
    uint32_t varStructs, chanStructs, variables, rules, texts, channels;
    size_t varStructAt, variableAt, chanStructAt, channelAt;
    uint32_t firstTopVariable = 0, firstTopChannel = 0;
    std::vector<uint32_t> chanStructFirst;
};

// A variable's value in the image: by its type, in the device's byte order.
uint32_t imageValue(const eBytes& image, uint32_t type, uint32_t offset)
{
    switch (type & 0xDF) {
    case 0:
    case 6: return image.u8(offset);
    case 1: return uint32_t(int32_t(int8_t(image.u8(offset))));
    case 2: return image.u16(offset);
    case 3: return uint32_t(int32_t(int16_t(image.u16(offset))));
    case 4:
    case 5: return image.u32(offset);
    default: return 0;
    }
}

void collect(const eLayout& l, uint32_t first, uint32_t end, uint32_t base, int depth, std::vector<eChannel>& out)
{
    if (depth > deepest)
        return;
    for (uint32_t c = first; c < end && c < l.channels; ++c) {
        const size_t at = l.channelAt + channelBytes * c;
        const uint32_t type = l.d.u8(at + 20);
        const uint32_t position = base + l.d.u16(at + 18);
        if (type == 255)
            continue;
        if (type == 8 || type == 24) {
            const uint32_t s = l.d.u8(at + 24);
            if (s >= l.chanStructs)
                continue;
            const uint32_t size = l.d.u16(l.chanStructAt + chanStructBytes * s);
            const uint32_t memberEnd = l.chanStructFirst[s] + l.d.u16(l.chanStructAt + chanStructBytes * s + 2);
            const uint32_t elements = type == 8 ? 1 : l.d.u8(at + 22);
            for (uint32_t k = 0; k < elements; ++k)
                collect(l, l.chanStructFirst[s], memberEnd, position + k * size, depth + 1, out);
            continue;
        }
        out.push_back({position, uint8_t(type), uint8_t(l.d.u8(at + 21)), uint8_t(l.d.u8(at + 22)),
                       uint8_t(l.d.u8(at + 23)), uint32_t(out.size())});
    }
}

int widthOf(uint8_t type)
{
    switch (type & 0xCF) {
    case 0:
    case 1:
    case 6: return 1;
    case 2:
    case 3: return 2;
    case 4:
    case 5: return 4;
    default: return 0;
    }
}

// Writes value into the channel's place in the frame, bit field and byte order included.
void put(uint8_t frame[8], const eChannel& c, uint32_t value)
{
    const int width = widthOf(c.type);
    if (width == 0)
        return;
    const unsigned first = c.position % 8;
    const bool little = c.flags >= 0x80 && width > 1;
    const bool nibbles = c.flags >= 0xC0 && width > 1;
    auto byteAt = [&](int i) -> uint8_t {
        const unsigned at = first + unsigned(little ? i : width - 1 - i);  // i counts from the low byte
        if (at >= 8)
            return 0;
        const uint8_t b = frame[at];
        return nibbles ? uint8_t(b << 4 | b >> 4) : b;
    };
    uint32_t container = 0;
    for (int i = 0; i < width; ++i)
        container |= uint32_t(byteAt(i)) << (8 * i);
    const unsigned bits = unsigned(width) * 8;
    if (c.bitCount == 0) {
        container = value;
    } else {
        const unsigned shift = c.bitPosition % 32;
        const unsigned length = std::min<unsigned>(c.bitCount, 32);
        const uint32_t mask = length >= 32 ? 0xFFFFFFFFu : (1u << length) - 1;
        container = (container & ~(mask << shift)) | ((value & mask) << shift);
    }
    if (bits < 32)
        container &= (1u << bits) - 1;
    for (int i = 0; i < width; ++i) {
        const unsigned at = first + unsigned(little ? i : width - 1 - i);
        if (at >= 8)
            continue;
        const uint8_t b = uint8_t(container >> (8 * i));
        frame[at] = nibbles ? uint8_t(b << 4 | b >> 4) : b;
    }
}

} // namespace

std::vector<eSimChannelFrame> simChannelFrames(const std::vector<uint8_t>& descriptor,
                                               const std::vector<uint8_t>& imageBytes, uint32_t step)
{
    std::vector<eSimChannelFrame> frames;
    // A full descriptor only: the short form of a device without firmware has no tables.
    if (descriptor.size() < headerBytes || descriptor[0] != 76 || (descriptor[4] & 0x04))
        return frames;
    const eLayout l(descriptor);
    if (l.channelAt + channelBytes * l.channels > descriptor.size())
        return frames;
    const eBytes image(imageBytes, descriptor[4] & 0x01);

    eSlot slots[16];
    uint32_t set = 0;
    for (uint32_t v = l.firstTopVariable; v < l.variables; ++v) {
        const size_t at = l.variableAt + variableBytes * v;
        const uint32_t type = l.d.u8(at + 22), role = l.d.u8(at + 23);
        if (l.d.u8(at) == 0 || type == 255 || (type & 0x10) || (type & 0xDF) == 8)
            continue;
        const uint32_t value = imageValue(image, type, l.d.u16(at + 20));
        eSlot& slot = slots[role & 0x0F];
        switch (role & 0xF0) {
        case 0x10: set = value & 0xFF; break;
        case 0x20:
        case 0x60:
        case 0x70:
            slot.hasBase = true;
            slot.base = value;
            break;
        case 0x30: slot.offset = value & 0xFF; break;
        case 0x40: slot.muxBase = value & 0xFF; break;
        default: break;
        }
    }

    // The set: the run of top-level channels after `set` entries with an empty name.
    uint32_t first = l.firstTopChannel, run = 0;
    std::vector<eChannel> chosen;
    for (uint32_t c = l.firstTopChannel; c <= l.channels; ++c) {
        if (c < l.channels && l.d.u8(l.channelAt + channelBytes * c) != 0)
            continue;
        if (run++ == set) {
            collect(l, first, c, 0, 0, chosen);
            break;
        }
        first = c + 1;
    }
    for (const eChannel& c : chosen)
        slots[c.flags & 0x0F].channels.push_back(c);

    for (const eSlot& slot : slots) {
        if (!slot.hasBase || slot.channels.empty())
            continue;
        uint32_t pages = 0;
        bool multiplexed = false;
        for (const eChannel& c : slot.channels) {
            pages = std::max(pages, c.position / 8 + 1);
            multiplexed = multiplexed || (c.flags & 0x10);
        }
        for (uint32_t page = 0; page < pages && page < 256; ++page) {
            eSimChannelFrame frame;
            frame.id = slot.base + slot.offset + (multiplexed ? 0 : page);
            for (const eChannel& c : slot.channels) {
                if (c.position / 8 != page)
                    continue;
                const uint32_t value = (c.flags & 0x10) ? page + slot.muxBase
                                                        : mix(c.number * 977 + 1) + step * ((mix(c.number + 5000) & 0x0F) | 1);
                put(frame.data, c, value);
            }
            frames.push_back(frame);
        }
    }
    return frames;
}
