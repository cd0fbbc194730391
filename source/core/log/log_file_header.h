#pragma once
// The 128-byte header that starts every log file.
#include <cstdint>

// The extension of log files, for every reader and writer.
constexpr const char* logFileExtension = ".kvqlog";
// The program's own version in tenths (84.5), written into the header it makes.
constexpr uint16_t logClientVersionTenths = 845;
// The record count of a header whose file is still growing (autosave, device downloads).
constexpr uint32_t logRecordCountOpen = 0xFFFFFFFFu;

// Magic EF 65 6D 6C, format 3, platform 2, blob version 470 (big-endian), the record count
// and the firmware version (major x 10 + minor) big-endian, the client version, zeros after.
void makeLogFileHeader(uint8_t out[128], uint32_t recordCount, uint16_t firmwareVersion);
