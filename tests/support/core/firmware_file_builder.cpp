/*
 * Puts the file together in memory as header, extension blocks, image and trailer, then writes it
 * out in binary. build() pads a copy of the extension, so a builder can be changed and built
 * again. The image CRC covers the image alone, while the header CRC covers the header with its
 * extension blocks and so has to be computed after every other header field is in place.
 */
#include "support/core/firmware_file_builder.h"

#include "core/crc16.h"

#include <algorithm>
#include <cstring>
#include <fstream>

void eFirmwareFileBuilder::setDeviceName(const std::string& name)
{
    if (extension.size() < 32)
        extension.resize(32, 0);
    // Clears the old name first, so a shorter one leaves no tail; extension bytes from 32 on stay.
    // A name of 32 bytes or more fills the field with no NUL.
    std::fill(extension.begin(), extension.begin() + 32, 0);
    std::memcpy(extension.data(), name.data(), std::min<size_t>(name.size(), 32));
}

std::vector<uint8_t> eFirmwareFileBuilder::pattern(size_t n, uint8_t seed)
{
    std::vector<uint8_t> bytes(n);
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        // Takes bits 16 to 23, because the lowest bits of such a generator repeat after very few
        // steps.
        bytes[i] = uint8_t(x >> 16);
    }
    return bytes;
}

std::vector<uint8_t> eFirmwareFileBuilder::build() const
{
    std::vector<uint8_t> ext = extension;
    // Rounds up to whole blocks: 33 bytes become 48, and an empty extension stays empty.
    ext.resize((ext.size() + 15) / 16 * 16, 0);
    const uint8_t blocks = extensionBlockCount ? *extensionBlockCount : uint8_t(ext.size() / 16);
    std::vector<uint8_t> out(20, 0);
    std::memcpy(out.data(), magic, 4);
    out[4] = formatVersion;
    out[5] = blocks;
    out[8] = requiredProgramMajor;
    out[9] = requiredProgramMinor;
    out[10] = uint8_t(firmwareVersion);
    out[11] = uint8_t(firmwareVersion >> 8);
    const uint32_t length = imageLength ? *imageLength : uint32_t(image.size());
    for (int i = 0; i < 4; ++i)
        out[12 + i] = uint8_t(length >> (8 * i));
    const uint16_t crc = imageCrc ? *imageCrc : calculateCrc16(image.data(), image.size());
    out[16] = uint8_t(crc);
    out[17] = uint8_t(crc >> 8);
    out[18] = architecture;
    out[19] = deviceType;
    out.insert(out.end(), ext.begin(), ext.end());
    // Bytes 6 and 7 are still zero here, so the CRC counts its own field as zero.
    const uint16_t hcrc = headerCrc ? *headerCrc : calculateCrc16(out.data(), out.size());
    out[6] = uint8_t(hcrc);
    out[7] = uint8_t(hcrc >> 8);
    out.insert(out.end(), image.begin(), image.end());
    out.insert(out.end(), trailer.begin(), trailer.end());
    return out;
}

void eFirmwareFileBuilder::writeTo(const std::string& path) const
{
    const std::vector<uint8_t> bytes = build();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
