#pragma once
// The exchanges of a data-logging device's log memory: receive-log mode, the status word,
// the directory, the erase and its progress. The caller holds the adapter lock; the pages
// themselves come through eCompressedBlockReader.
#include <cstdint>

class eTransport;

constexpr int logDirectorySlots = 256;
constexpr int logDirectorySlotBytes = 20;
constexpr int logDirectoryBytes = logDirectorySlots * logDirectorySlotBytes;
constexpr uint32_t logMemoryStatusReady = 1;
constexpr uint16_t logEraseFinished = 0xFFFF;
constexpr int logEraseProgressEnd = 512;

class eLogMemoryExchange {
public:
    explicit eLogMemoryExchange(eTransport& transport) : transport(transport) {}

    bool enterReceiveMode();
    bool leaveReceiveMode();
    bool eraseAll();
    // Bytes 0..3 of the 8-byte status reply, big-endian.
    bool readStatus(uint32_t& status);
    bool readDirectory(uint8_t directory[logDirectoryBytes]);
    // Bytes 0..1 of the 8-byte progress reply, big-endian.
    bool readEraseProgress(uint16_t& progress);

private:
    eTransport& transport;
};
