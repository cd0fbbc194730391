#pragma once
// Reads a device's memory in 512-byte blocks for the log download, compressed by the device
// (each block's references may reach 2,048 bytes back into the blocks before it) or plain,
// and keeps the transfer statistics.
#include <wx/string.h>

#include <cstdint>

class eCommunication;
class eTransport;

class eCompressedBlockReader {
public:
    eCompressedBlockReader(eCommunication& communication, eTransport& transport);

    void setCompressed(bool on) { compressed = on; }
    bool startSector(uint32_t sector);
    bool readBlock(uint8_t* destination, uint32_t address);
    bool finishTransfer();
    wxString getStatisticsText(double seconds) const;

    uint64_t bytesRequested() const { return requested; }
    uint64_t bytesTransferred() const { return transferred; }

    static constexpr int blockSize = 512;
    static constexpr int historySize = 2048;
    static constexpr int outputSize = 1536;

private:
    void clearAreas();

    eCommunication& comm;
    eTransport& transport;
    bool compressed = true;
    uint64_t requested = 0;
    uint64_t transferred = 0;
    uint64_t previousEndNs;
    uint8_t window[historySize + outputSize];
};
