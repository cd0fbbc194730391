#pragma once
// The scan of a log's recorded frames, sector by sector, in the order the device wrote them
// across page and sector ends: every page is passed on whole once the scan reaches its end,
// and the page holding the end-of-data word only up to it.
#include <cstdint>
#include <functional>

class eLogFrameScanner {
public:
    static constexpr uint32_t pageBytes = 512;
    static constexpr uint32_t sectorPages = 256;
    static constexpr uint32_t sectorBytes = pageBytes * sectorPages;
    static constexpr uint32_t sampleFrameLimit = 1024;
    static constexpr uint32_t blobFrameLimit = 10240;

    enum class eResult { sectorDone, endOfData, badMagic, badSize, writeFailed };
    using eWriter = std::function<bool(const uint8_t* bytes, uint32_t count)>;

    explicit eLogFrameScanner(eWriter writer) : write(std::move(writer)) {}

    // The next sector of the log (sectorBytes bytes).
    eResult scanSector(const uint8_t* sector);

    // The frame's first four bytes in stored order, after badMagic or badSize.
    uint32_t badWord() const { return word; }
    uint64_t framesScanned() const { return frames; }
    uint64_t pagesWritten() const { return pages; }
    uint64_t bytesScanned() const { return position; }
    uint64_t bytesWritten() const { return written; }

private:
    eWriter write;
    uint64_t sectorStart = 0;  // scan offset of the sector now scanned
    uint64_t position = 0;     // scan offset of the next frame from the log's first byte
    uint64_t frames = 0;
    uint64_t pages = 0;
    uint64_t written = 0;
    uint32_t word = 0;
};
