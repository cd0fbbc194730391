/*
 * Reads an update file into memory and turns its bytes into an eUpdateFile, or returns a status
 * code. readUpdateFile does the file access and hands the bytes to parseUpdateFile, which works on
 * memory alone. The checks run from tag to length to CRC, so each header field is read only once
 * enough bytes are known to be there.
 */
#include "update_file.h"

#include "adapter_message.h"

#include <cstdio>
#include <cstring>

namespace {

uint32_t littleEndian32(const uint8_t* p)
{
    // Each byte is widened before its shift: as a promoted int, a byte of 0x80 or more shifted by
    // 24 would reach the sign bit. Bytes 00 04 00 00 give 1024.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

int parseUpdateFile(const uint8_t* bytes, size_t size, eUpdateFile& file)
{
    if (size < 16)
        return KORALINK_STAT_UPD_FILE_READ_ERR;
    // The tag ends at its first zero byte or after 16 bytes; whatever follows the zero is ignored.
    const std::string tag(reinterpret_cast<const char*>(bytes), strnlen(reinterpret_cast<const char*>(bytes), 16));
    char kind;
    if (tag == "KORALINK_FW")
        kind = 'F';
    else if (tag == "KORALINK_BL")
        kind = 'B';
    else
        return KORALINK_STAT_UPD_WRONG_FILE_ERR;
    if (size < updateHeaderBytes)
        return KORALINK_STAT_UPD_FILE_READ_ERR;
    const uint32_t length = littleEndian32(bytes + 20);
    // An image of no page, or of more pages than its kind's command range holds, would turn
    // into other commands of the adapter.
    const size_t maxPages = kind == 'F' ? maxFirmwarePages : maxBootloaderPages;
    if (length == 0 || length > maxPages * updatePageBytes)
        return KORALINK_STAT_UPD_WRONG_FILE_ERR;
    // The subtraction cannot wrap, since size is at least the header by now. Bytes after the image
    // are accepted and ignored.
    if (size - updateHeaderBytes < length)
        return KORALINK_STAT_UPD_FILE_READ_ERR;
    file.kind = kind;
    // The file stores patch first: bytes 3, 2, 1 at offset 16 become version 1.2.3.
    file.version[0] = bytes[18];
    file.version[1] = bytes[17];
    file.version[2] = bytes[16];
    file.value = littleEndian32(bytes + 24);
    file.crc = littleEndian32(bytes + 28);
    if (crc32Buffer(bytes + updateHeaderBytes, length) != file.crc)
        return KORALINK_STAT_UPD_FILE_READ_ERR;
    file.image.assign(bytes + updateHeaderBytes, bytes + updateHeaderBytes + length);
    return KORALINK_STAT_OK;
}

int readUpdateFile(const std::string& path, eUpdateFile& file)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return KORALINK_STAT_UPD_FILE_OPEN_ERR;
    // Never more than the header and the largest image the page numbering allows.
    const size_t limit = updateHeaderBytes + maxFirmwarePages * updatePageBytes;
    std::vector<uint8_t> bytes(limit);
    const size_t n = std::fread(bytes.data(), 1, limit, f);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
        return KORALINK_STAT_UPD_FILE_READ_ERR;
    return parseUpdateFile(bytes.data(), n, file);
}
