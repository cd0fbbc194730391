/*
 * Fills the caller's 128 bytes with a log file header, writing numbers of two and four bytes high
 * byte first, whatever order the machine itself uses.
 */
#include "core/log/log_file_header.h"

#include <cstring>

void makeLogFileHeader(uint8_t out[128], uint32_t recordCount, uint16_t firmwareVersion)
{
    std::memset(out, 0, 128);
    out[0] = 0xEF;
    out[1] = 0x65;
    out[2] = 0x6D;
    out[3] = 0x6C;
    out[4] = 3;
    out[5] = 2;
    // 470 is 0x01D6, so the two bytes become 01 and D6.
    out[6] = 470 >> 8;
    out[7] = 470 & 0xFF;
    out[8] = uint8_t(recordCount >> 24);
    out[9] = uint8_t(recordCount >> 16);
    out[10] = uint8_t(recordCount >> 8);
    out[11] = uint8_t(recordCount);
    out[12] = uint8_t(firmwareVersion >> 8);
    out[13] = uint8_t(firmwareVersion);
    out[14] = uint8_t(logClientVersionTenths >> 8);
    out[15] = uint8_t(logClientVersionTenths & 0xFF);
}
