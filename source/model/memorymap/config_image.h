#pragma once
// One device configuration image as the device stores it (big-endian values), followed by
// the few fields the device never sees.
#include <cstdint>

namespace imageLayout {
constexpr uint32_t variablesOffset = 0x0000;
constexpr uint32_t variablesSize = 0x7800;
constexpr uint32_t tablesOffset = 0x7800;
constexpr uint32_t tablesSize = 0x8000;
constexpr uint32_t channelRatesOffset = 0xF800;
constexpr uint32_t channelRateCount = 1024;
constexpr uint32_t groupRatesOffset = 0x10800;
constexpr uint32_t groupRateCount = 32;
constexpr uint32_t namesOffset = 0x10880;
constexpr uint32_t namesSize = 0x2400;
constexpr uint32_t texturesOffset = 0x12C80;
constexpr uint32_t texturesSize = 0x40578;
constexpr uint32_t imageSize = 0x531F8;
constexpr uint8_t notLogged = 7;
} // namespace imageLayout

struct eConfigImage {
    uint8_t bytes[imageLayout::imageSize] = {};
    uint32_t guard = 0;
    uint32_t textureBankSize = 0;
    uint8_t conversionPending = 0;

    uint8_t* variables() { return bytes + imageLayout::variablesOffset; }
    uint8_t* tables() { return bytes + imageLayout::tablesOffset; }
    uint8_t* names() { return bytes + imageLayout::namesOffset; }
    uint8_t* channelRate(uint32_t channel) { return bytes + imageLayout::channelRatesOffset + 4 * channel; }
    uint8_t* groupRate(uint32_t group) { return bytes + imageLayout::groupRatesOffset + 4 * group; }
    const uint8_t* channelRate(uint32_t channel) const
    {
        return bytes + imageLayout::channelRatesOffset + 4 * channel;
    }
    const uint8_t* groupRate(uint32_t group) const { return bytes + imageLayout::groupRatesOffset + 4 * group; }

    // Used sizes held in the image: tables area offset 0, names block offset 2.
    uint16_t tablesSize() const;
    uint16_t namesSize() const;
    // Every channel and group entry 07 07 07 07.
    void clearLogFrequencies();
    // Byte k (0..3) of an entry; indices outside the tables change nothing.
    void setChannelRateByte(uint32_t channel, uint32_t k, uint8_t code);
    void setGroupRateByte(uint32_t group, uint32_t k, uint8_t code);
};
