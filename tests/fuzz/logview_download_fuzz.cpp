// A device's log directory and its flash as the download meets them: the input's first 5,120
// bytes are the directory (short input is padded with erased bytes), listed for a fixed date;
// the rest is the log's flash, scanned sector by sector (the last one padded erased). What the
// scan writes must be the flash's own first bytes, no more than was scanned.
#include "model/logview/download_directory.h"
#include "model/logview/download_frame_scan.h"
#include "foundation/trace.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = (setTraceMuted(true), true);
    (void)ready;
    uint8_t directory[logDirectoryBytes];
    std::memset(directory, 0xFF, sizeof directory);
    std::memcpy(directory, data, std::min<size_t>(size, sizeof directory));
    const eLogListing listing = listLogDirectory(parseLogDirectory(directory), wxDateTime(1, wxDateTime::Mar, 2024));
    for (const eLogListRow& row : listing.rows)
        if (row.slot < 0 || row.slot >= logDirectorySlots || row.cells[colId].empty())
            std::abort();

    if (size <= sizeof directory)
        return 0;
    const uint8_t* flash = data + sizeof directory;
    const size_t flashBytes = size - sizeof directory;
    std::vector<uint8_t> written;
    eLogFrameScanner scanner([&](const uint8_t* bytes, uint32_t count) {
        written.insert(written.end(), bytes, bytes + count);
        return true;
    });
    std::vector<uint8_t> sector(eLogFrameScanner::sectorBytes);
    for (size_t at = 0; at < flashBytes; at += sector.size()) {
        std::memset(sector.data(), 0xFF, sector.size());
        std::memcpy(sector.data(), flash + at, std::min(sector.size(), flashBytes - at));
        if (scanner.scanSector(sector.data()) != eLogFrameScanner::eResult::sectorDone)
            break;
    }
    if (written.size() != scanner.bytesWritten() || written.size() > flashBytes + eLogFrameScanner::sectorBytes)
        std::abort();
    for (size_t i = 0; i < written.size(); ++i)
        if (written[i] != (i < flashBytes ? flash[i] : 0xFF))
            std::abort();
    return 0;
}
