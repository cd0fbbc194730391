/*
 * Hooks handlers into a simulated device so that an upgrade can fill three flash memories. The
 * command opens bootloader mode, the page items act in that mode alone, and item 01 ends it and
 * settles which firmware the device then reports. The handlers hold this object's address, so it
 * must stay in place for as long as the device may call them.
 */
#include "support/core/sim_bootloader.h"

#include <algorithm>

eSimBootloader::eSimBootloader(eSimFullDevice& dev)
    : text(0x100000, 0xFF), texture(0x80000, 0xFF), data(0x10000, 0xFF), device(dev)
{
    device.onCommand = [this](const uint8_t* d) {
        if (d[0] != 0x03 || d[1] != 0 || d[2] != 0 || d[3] != 0)
            return;
        ++bootloaderEntries;
        // The entry is counted but inBootloader stays false, so page items that still arrive are
        // ignored.
        if (silentAfterCommand) {
            device.goSilent(true);
            return;
        }
        device.reboot(restartUs);
        inBootloader = true;
        device.deviceFlags = uint8_t(device.deviceFlags | 0x01);
    };
    device.onItem(0x90, [this](const uint8_t* d, size_t n) {
        if (!inBootloader || n != 2 + 512)
            return;
        const uint32_t page = uint32_t(d[0]) << 8 | d[1];
        pages.push_back({0x90, page});
        // Page 2047 is the last that fits in 1 MiB; a higher one is listed in pages but writes
        // nothing.
        if ((page + 1) * 512 <= text.size())
            std::copy_n(d + 2, 512, text.begin() + std::ptrdiff_t(page * 512));
    });
    device.onItem(0xAC, [this](const uint8_t* d, size_t n) {
        if (!inBootloader || n != 4 + 256)
            return;
        const uint32_t offset = uint32_t(d[0]) << 24 | uint32_t(d[1]) << 16 | uint32_t(d[2]) << 8 | d[3];
        pages.push_back({0xAC, offset});
        // The 64-bit sum keeps an offset near 4 GiB from wrapping round and passing the check.
        if (uint64_t(offset) + 256 <= texture.size())
            std::copy_n(d + 4, 256, texture.begin() + std::ptrdiff_t(offset));
    });
    device.onItem(0x91, [this](const uint8_t* d, size_t n) {
        if (!inBootloader || n != 1 + 256)
            return;
        pages.push_back({0x91, d[0]});
        // Needs no bounds check: a one-byte page number times 256 bytes spans exactly the 64 KiB.
        std::copy_n(d + 1, 256, data.begin() + std::ptrdiff_t(d[0]) * 256);
    });
    device.shortItemSizes[0x01] = 0;
    device.onItem(0x01, [this](const uint8_t*, size_t) {
        if (!inBootloader)
            return;
        ++restarts;
        inBootloader = false;
        device.deviceFlags = uint8_t(device.deviceFlags & ~0x01);
        const uint16_t read = versionOfText ? versionOfText(text) : 0;
        device.firmware = read ? read : firmwareAfter;
        if (staysDown)
            device.goSilent(true);
        else
            device.reboot(restartUs);
    });
}
