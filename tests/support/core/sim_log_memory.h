#pragma once
// The log memory of a simulated data-logging device, on an eSimFullDevice, written from the
// device's side of the exchange with its own numbers:
//  - items 9F (enter receive-log mode), A0 (leave), A1 (erase all);
//  - buffer code 44: 8 bytes, big-endian status word in bytes 0-3 (1 = ready);
//  - buffer code 45: the 5,120-byte directory (256 slots of 20 bytes, big-endian fields);
//  - buffer code 46: the page arg1 << 16 | arg2 (512 bytes);
//  - buffer code 47: erase progress, big-endian in bytes 0-1 (0..512, FFFF = done);
//  - item A4 (first page u32, page count u16): every page as one block of 8 statistics bytes
//    and the page compressed against the sector's earlier pages (2,048 bytes back at most);
//    A5 ends the stream.
// Flash: sectors of 256 pages of 512 bytes, erased bytes FF; unwritten sectors read erased.
#include "support/core/sim_full_device.h"
#include "support/simulated_bus.h"

#include <cstdint>
#include <map>
#include <vector>

class eSimLogMemory {
public:
    eSimLogMemory(eSimFullDevice& device, eSimulatedBus& bus);

    static constexpr uint32_t pageBytes = 512;
    static constexpr uint32_t sectorPages = 256;
    static constexpr uint32_t sectorBytes = pageBytes * sectorPages;

    // ---- flash ----
    // Writes bytes from the start of a sector on, across page and sector ends.
    void writeFlash(uint32_t sector, uint64_t offset, const std::vector<uint8_t>& bytes);
    // Packets back to back from the start of a sector; the byte offset after the last one.
    uint64_t writePackets(uint32_t sector, const std::vector<std::vector<uint8_t>>& packets);
    const uint8_t* page(uint32_t pageNumber);

    // ---- directory ----
    uint8_t directory[256 * 20];
    void clearDirectory();  // every byte FF: all slots empty
    struct eSlot {
        uint32_t start = 0;
        uint32_t end = 0;
        int year = 2024, month = 3, day = 5, hour = 9, minute = 7, second = 0, hundredths = 0;
        bool flagO = false, flagE = false;
        uint16_t seconds = 0;
        bool closed = true;  // the closing copy equals the end sector
    };
    void setSlot(int index, const eSlot& slot);

    // ---- knobs ----
    uint32_t status = 1;
    int notReadyPolls = 0;     // this many status polls answer 0 first
    int64_t failPage = -1;     // this page is never sent (plain) and ends the stream (compressed)
    bool failDirectory = false;
    bool endlessErase = false;  // progress never reaches the end
    uint16_t eraseStep = 128;   // progress per poll
    uint64_t blockGapUs = 300;  // between two compressed blocks
    // Keeps each page's compressed block once made (benchmarks: the device's own work is not
    // the program's); a flash write clears it.
    bool cacheBlocks = false;

    // ---- what happened ----
    std::vector<uint8_t> commands;  // 9F, A0, A1 as they came
    int statusPolls = 0;
    int erasePolls = 0;
    int pagesSent = 0;
    int blocksSent = 0;
    uint64_t blockBytes = 0;  // buffer reply data of the compressed blocks

    // The sim's own encoder, for tests that check it alone.
    static std::vector<uint8_t> compress(const uint8_t* history, size_t historyLength, const uint8_t* data,
                                         size_t length);

private:
    void sendBlock(uint32_t pageNumber, uint32_t generation);

    eSimFullDevice& device;
    eSimulatedBus& bus;
    std::map<uint32_t, std::vector<uint8_t>> sectors;
    std::map<uint32_t, std::vector<uint8_t>> blockCache;
    uint32_t generation = 0;
    bool erasing = false;
    uint32_t eraseProgress = 0;
};
