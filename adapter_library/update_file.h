#pragma once
// The adapter's update file: a 32-byte header (tag, version, length, value, CRC-32/MPEG-2 of
// the image; numbers little-endian) and the image. Read and checked completely before
// anything is sent to the adapter.
#include <cstdint>
#include <string>
#include <vector>

struct eUpdateFile {
    char kind = 0;            // 'F' firmware image, 'B' bootloader image
    uint8_t version[3] = {};  // major, minor, patch
    uint32_t value = 0;       // handed to the adapter in the update-end message
    uint32_t crc = 0;
    std::vector<uint8_t> image;
};

constexpr size_t updatePageBytes = 1024;
constexpr size_t updateHeaderBytes = 32;
// Page commands count from 0x80 (firmware) and 0x70 (bootloader) and must stay in their range.
constexpr size_t maxFirmwarePages = 128;
constexpr size_t maxBootloaderPages = 16;

// 0 and the file, or 241 (not an update file, or a length the page numbering cannot carry)
// or 242 (too short, CRC does not match).
int parseUpdateFile(const uint8_t* bytes, size_t size, eUpdateFile& file);
// 240 when the file cannot be opened or read, else as parseUpdateFile.
int readUpdateFile(const std::string& path, eUpdateFile& file);
