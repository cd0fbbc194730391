/*
 * Answers a simulated device's buffer reads from a configuration image and keeps what items write.
 * The image and the log requests exist twice: a working copy that reads are answered from, and a
 * flash copy that command 08 refreshes. reboot() puts the flash copy back, so changes not made
 * permanent are lost, while the calibration and the url kept here stay. The handlers hold this
 * object's address, so it must stay in place while the device may call them.
 */
#include "support/core/sim_device_config.h"

#include <algorithm>
#include <cstring>

namespace {
uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
} // namespace

eSimDeviceConfig::eSimDeviceConfig(eSimFullDevice& device, eSimDeviceImage& image)
    : dev(device), img(image), flashImage(image.image), flashLogRequests(logRequests)
{
    dev.onBuffer(0x40, [this](uint16_t a1, uint16_t a2, std::vector<uint8_t>& out) {
        return answerArea(0x40, 0, variablesArea, a1, a2, out);
    });
    dev.onBuffer(0x41, [this](uint16_t a1, uint16_t a2, std::vector<uint8_t>& out) {
        return answerArea(0x41, eSimDeviceImage::tables, eSimDeviceImage::tablesArea, a1, a2, out);
    });
    dev.onBuffer(0x43, [this](uint16_t a1, uint16_t a2, std::vector<uint8_t>& out) {
        return answerArea(0x43, eSimDeviceImage::names, eSimDeviceImage::namesArea, a1, a2, out);
    });
    dev.onBuffer(0x4C, [this](uint16_t a1, uint16_t a2, std::vector<uint8_t>& out) {
        // Here a1 counts 256-byte pages, which lets 16 bits reach beyond 64 KiB: a1 = 0x0400
        // starts at 0x40000.
        return answerArea(0x4C, textures, texturesArea, uint64_t(a1) * 256, a2, out);
    });
    dev.onBuffer(0x42, [this](uint16_t a1, uint16_t a2, std::vector<uint8_t>& out) {
        // A range that runs past the end is refused whole, not shortened.
        if (!answers(0x42) || uint32_t(a1) + a2 > logRequests.size())
            return false;
        out.assign(logRequests.begin() + a1, logRequests.begin() + a1 + a2);
        return true;
    });
    dev.onBuffer(0x48, [this](uint16_t a1, uint16_t a2, std::vector<uint8_t>& out) {
        if (!answers(0x48) || uint32_t(a1) + a2 > calibration.size())
            return false;
        out.assign(calibration.begin() + a1, calibration.begin() + a1 + a2);
        return true;
    });
    // Item 150 also sets what the device streams; what it asked is kept until a reboot.
    dev.onItem(0x96, [this](const uint8_t* d, size_t n) {
        dev.takeLogRequests(d, n);
        // Copied after the call, so that it holds the block as the device has it once the item is
        // taken.
        logRequests = dev.logRequestBlock;
    });
    dev.onItem(0xA6, [this](const uint8_t* d, size_t n) {
        // Replaces bytes 32 to 63 of the identity and leaves the first 32; a payload of another
        // length changes nothing.
        if (n == 32)
            std::memcpy(dev.identity + 32, d, 32);
    });
    dev.onItem(0xA7, [this](const uint8_t* d, size_t n) {
        if (n != 168)
            return;
        calibrationIdentity.assign(d, d + 8);
        // From here on buffer 48 has 160 bytes: a read of 10 from 150 is answered, one of 11 is
        // refused.
        calibration.assign(d + 8, d + 168);
    });
    dev.onItem(0xB3, [this](const uint8_t* d, size_t n) {
        url.assign(reinterpret_cast<const char*>(d), n);
        ++urlWrites;
    });
    dev.onItem(0x9D, [this](const uint8_t* d, size_t n) { captureRequests.emplace_back(d, d + n); });
    dev.onItem(0x9E, [this](const uint8_t*, size_t) { ++captureStops; });
    dev.onCommand = [this](const uint8_t* d) {
        if (d[0] == 0x08 && d[1] == 0 && d[2] == 0 && d[3] == 0) {
            ++permanentCommands;
            flashImage = img.image;
            flashLogRequests = logRequests;
        }
    };
}

bool eSimDeviceConfig::answers(uint8_t code) const
{
    return std::find(unanswered.begin(), unanswered.end(), code) == unanswered.end();
}

// The start is relative to the area and base places it in the image. The check is against the
// area's size, so a read cannot run on into whatever follows it in the image; on refusal out is
// left untouched.
bool eSimDeviceConfig::answerArea(uint8_t code, uint32_t base, uint32_t area, uint64_t from, uint16_t length,
                                  std::vector<uint8_t>& out) const
{
    if (!answers(code) || from + length > area)
        return false;
    const auto start = img.image.begin() + std::ptrdiff_t(base + from);
    out.assign(start, start + length);
    return true;
}

void eSimDeviceConfig::reboot(uint64_t downUs)
{
    img.image = flashImage;
    logRequests = flashLogRequests;
    dev.reboot(downUs);
}

// Each range is three big-endian words, so index 2 starts at byte 12. The caller must pass an
// index whose six bytes lie within the block.
eSimDeviceConfig::eRange eSimDeviceConfig::range(int index) const
{
    const uint8_t* r = logRequests.data() + 6 * index;
    return {be16(r), be16(r + 2), be16(r + 4)};
}

// Group words start at byte 768, where 128 ranges of six bytes would end; group 3 is at 774.
uint16_t eSimDeviceConfig::groupWord(int group) const { return be16(logRequests.data() + 768 + 2 * group); }
