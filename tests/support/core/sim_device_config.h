#pragma once
// The rest of a simulated full-front-end device's configuration, on top of its image
// (sim_device_image.h), written from the protocol with numbers of its own:
//  - buffer codes 0x40 variables (0 .. 0x7800), 0x41 tables (0x7800, 0x8000 bytes), 0x43 names
//    (0x10880, 9216 bytes): argument 1 the offset, argument 2 the length; 0x42 the 1,024-byte
//    log request block; 0x48 the 160 calibration bytes; 0x4C the texture bank (0x12C80, offset
//    in units of 256). A request past its area is not answered.
//  - items: 0x96 (150) log requests into the request block (the device's own reading,
//    eSimFullDevice::logRequestBlock); 0xA6 32-byte name into identity bytes 32-63; 0xA7 8 identity bytes and 160
//    calibration bytes; 0xB3 the web address; 0x9D capture request; 0x9E capture stop.
//  - command 8 (08 00 00 00): image and request block stored in flash; reboot() restarts the
//    device, which comes back with what the flash holds.
#include "support/core/sim_device_image.h"
#include "support/core/sim_full_device.h"

#include <cstdint>
#include <string>
#include <vector>

class eSimDeviceConfig {
public:
    eSimDeviceConfig(eSimFullDevice& device, eSimDeviceImage& image);

    static constexpr uint32_t variablesArea = 0x7800;
    static constexpr uint32_t textures = 0x12C80;
    static constexpr uint32_t texturesArea = 0x40578;

    std::vector<uint8_t> logRequests = std::vector<uint8_t>(1024, 0);
    std::vector<uint8_t> calibration = std::vector<uint8_t>(160, 0);
    std::vector<uint8_t> calibrationIdentity;  // the 8 identity bytes of the last item A7
    std::string url;
    int urlWrites = 0;
    std::vector<std::vector<uint8_t>> captureRequests;  // data of each item 9D
    int captureStops = 0;
    int permanentCommands = 0;

    // The flash: what command 8 stored (the image as it was built, until then).
    std::vector<uint8_t> flashImage;
    std::vector<uint8_t> flashLogRequests;
    // Restarts the device (silent for downUs); it comes back with the flash's configuration.
    void reboot(uint64_t downUs);
    // Requests of that code from then on are not answered (a reply lost on the way).
    void stopAnswering(uint8_t code) { unanswered.push_back(code); }
    void answerAll() { unanswered.clear(); }

    // The log request block's entries: first channel, code word, count.
    struct eRange {
        uint16_t first, codes, count;
    };
    eRange range(int index) const;
    uint16_t groupWord(int group) const;

private:
    bool answerArea(uint8_t code, uint32_t base, uint32_t area, uint64_t from, uint16_t length,
                    std::vector<uint8_t>& out) const;
    bool answers(uint8_t code) const;
    eSimFullDevice& dev;
    eSimDeviceImage& img;
    std::vector<uint8_t> unanswered;
};
