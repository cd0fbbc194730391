#pragma once
// Writes device firmware files (".bin") for tests: a 20-byte little-endian header ("fwh1",
// format version, extension block count, header CRC, required program version, firmware
// version, image length, image CRC, architecture, device type), the extension blocks and the
// image. The CRCs and the length are computed unless a test overrides them to break the file.
//
//     eFirmwareFileBuilder f;
//     f.formatVersion = 2;
//     f.architecture = 3;
//     f.setDeviceName("KVQ16");            // first extension blocks, NUL-padded to 32 bytes
//     f.image = eFirmwareFileBuilder::pattern(1000);
//     f.writeTo(folder + "/KESTREL_53_2.bin");
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct eFirmwareFileBuilder {
    uint8_t magic[4] = {'f', 'w', 'h', '1'};
    uint8_t formatVersion = 2;
    uint8_t requiredProgramMajor = 2;
    uint8_t requiredProgramMinor = 0;
    uint16_t firmwareVersion = 532;
    uint8_t architecture = 1;
    uint8_t deviceType = 255;
    std::vector<uint8_t> extension;  // padded with zeros to whole 16-byte blocks
    std::vector<uint8_t> image;
    std::vector<uint8_t> trailer;    // bytes after the image (not counted in the length)

    // Overrides that break the file on purpose.
    std::optional<uint16_t> headerCrc;
    std::optional<uint16_t> imageCrc;
    std::optional<uint32_t> imageLength;
    std::optional<uint8_t> extensionBlockCount;

    // The device name field: 32 bytes, NUL-padded (two extension blocks at least).
    void setDeviceName(const std::string& name);
    // n bytes of a recognisable pattern.
    static std::vector<uint8_t> pattern(size_t n, uint8_t seed = 1);

    std::vector<uint8_t> build() const;
    void writeTo(const std::string& path) const;
};
