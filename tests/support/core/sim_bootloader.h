#pragma once
// The bootloader of the simulated full-front-end device, written from the wire protocol with
// its own numbers: command 03 00 00 00 on 0x012 restarts the device into its bootloader
// (select reply flags bit 0 set); there packet items 90 (16-bit page, 512 bytes), AC (32-bit
// offset, 256 bytes) and 91 (8-bit page, 256 bytes) fill its program, texture and 64 KB data
// flash; item 01 restarts it on the new firmware.
#include "support/core/sim_full_device.h"

#include <cstdint>
#include <functional>
#include <vector>

class eSimBootloader {
public:
    explicit eSimBootloader(eSimFullDevice& device);

    std::vector<uint8_t> text;     // 1 MiB, erased (FF)
    std::vector<uint8_t> texture;  // 512 KiB, erased
    std::vector<uint8_t> data;     // 64 KiB, erased
    // Every page item in order: code and page (or offset).
    struct ePage {
        uint8_t code;
        uint32_t at;
    };
    std::vector<ePage> pages;

    bool inBootloader = false;
    int bootloaderEntries = 0;
    int restarts = 0;
    // After command 3 the device never answers again (no bootloader comes up).
    bool silentAfterCommand = false;
    // After item 01 the device never comes back.
    bool staysDown = false;
    // The version the device runs after item 01 (major x 10 + minor); when versionOfText is
    // set, the version it reads from the program flash instead (0: firmwareAfter).
    uint16_t firmwareAfter = 845;
    std::function<uint16_t(const std::vector<uint8_t>& text)> versionOfText;
    uint64_t restartUs = 200000;

private:
    eSimFullDevice& device;
};
