#include "model/logview/download_frame_scan.h"

eLogFrameScanner::eResult eLogFrameScanner::scanSector(const uint8_t* sector)
{
    const uint64_t end = sectorStart + sectorBytes;
    // Pages of this sector the scan has passed go out whole.
    auto flushPassed = [&]() -> bool {
        while (pages < (end / pageBytes) && (pages + 1) * pageBytes <= position) {
            if (!write(sector + (pages * pageBytes - sectorStart), pageBytes))
                return false;
            ++pages;
            written += pageBytes;
        }
        return true;
    };
    while (position < end) {
        // Frame sizes are multiples of 8: a frame's first 4 bytes never straddle a page end.
        const uint8_t* f = sector + (position - sectorStart);
        word = uint32_t(f[0]) << 24 | uint32_t(f[1]) << 16 | uint32_t(f[2]) << 8 | f[3];
        if (word == 0xFFFFFFFFu) {
            const uint32_t inPage = uint32_t(position % pageBytes);
            if (inPage) {
                if (!write(f - inPage, inPage))
                    return eResult::writeFailed;
                written += inPage;
            }
            sectorStart = end;
            return eResult::endOfData;
        }
        uint32_t size = 0;
        if (f[0] == 0xE8) {
            size = (uint32_t(f[1]) + 1) * 8;
            if (size > sampleFrameLimit)
                return eResult::badSize;
        } else if (f[0] == 0xE9 || f[0] == 0xEB) {
            const uint32_t declared = uint32_t(f[2]) << 8 | f[3];
            // A blob shorter than its own 8 bytes would never move the scan on.
            size = (declared + 7) & ~7u;
            if (declared < 8 || size > blobFrameLimit)
                return eResult::badSize;
        } else {
            return eResult::badMagic;
        }
        ++frames;
        position += size;
        if (!flushPassed())
            return eResult::writeFailed;
    }
    if (!flushPassed())
        return eResult::writeFailed;
    sectorStart = end;
    return eResult::sectorDone;
}
