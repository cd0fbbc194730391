#pragma once
// The abstract CAN adapter. Every frame the program sends or receives passes through one
// object of this kind (Koralink, PEAK, Kvaser or the simulator).
//
// Identifier words: bits 0-28 the identifier (standard frames use 0-10), bit 29 set marks an
// extended frame. Frame data in caller buffers: 8 bytes per frame slot.
#include <wx/string.h>

#include <cstdint>

constexpr uint32_t canExtendedFlag = 0x20000000u;
constexpr uint32_t canIdentifierMask = 0x1FFFFFFFu;

// Speed codes.
enum eCanSpeed : int {
    canSpeed1M = 0,
    canSpeed500k = 1,
    canSpeed250k = 2,
    canSpeed125k = 3,
};

// Bit rate in bit/s of a speed code; unknown codes are 1 Mbit/s.
inline int canSpeedBitRate(int speedCode)
{
    switch (speedCode) {
    case canSpeed500k: return 500000;
    case canSpeed250k: return 250000;
    case canSpeed125k: return 125000;
    default: return 1000000;
    }
}

struct eCanFrameInfo {
    uint64_t timeStamp = 0;  // microseconds on the adapter's clock
    uint8_t length = 0;      // 0-8
    uint8_t remote = 0;      // 1 for a remote frame
};
static_assert(sizeof(eCanFrameInfo) == 16, "one 16-byte record per received frame");

// Results of loadDLL.
enum eLoadResult : int {
    loadNoAdapter = 0,
    loadAdapterBusy = 1,
    loadOpened = 2,
};

class UsbInterface {
public:
    virtual ~UsbInterface() = default;

    // 0 = no adapter could be opened, 1 = present but in use or busy, 2 = opened.
    virtual int loadDLL() = 0;
    virtual void uninitialize() = 0;
    virtual int getMaxTransferSize() = 0;
    virtual void setListenOnly(bool on) = 0;
    virtual void setSpeed(int speedCode) = 0;
    // Sends length bytes as frames of 8 (the last shorter; length 0 sends one empty frame);
    // frames after the first go to identifier + 1 when incrementId is set.
    virtual bool writeBuffer(uint32_t identifier, const uint8_t* data, unsigned length, bool incrementId) = 0;
    // One standard frame on 0x012, length 4: the code byte and three zeros.
    virtual bool writeCommand(int code) = 0;
    virtual bool writeDataN(uint32_t identifier, uint8_t length, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3,
                            uint8_t b4, uint8_t b5, uint8_t b6, uint8_t b7) = 0;
    // One frame of eight data bytes (length of them sent); a remote request carries the length
    // and no data. Connectors that cannot send remote frames refuse them.
    virtual bool writeSingleFrame(uint32_t identifier, uint8_t length, const uint8_t* data, bool remote)
    {
        if (remote)
            return false;
        return writeDataN(identifier, length, data[0], data[1], data[2], data[3], data[4], data[5], data[6], data[7]);
    }
    // Fills up to maxFrames slots; true when all were filled. The time-out is per frame.
    // framesRead, identifiers, infos and errorFlag may be null.
    virtual bool read(uint8_t* data, int maxFrames, bool acceptAnyLength, int timeoutMs, int* framesRead,
                      uint32_t* identifiers, eCanFrameInfo* infos, int16_t* errorFlag) = 0;
    virtual void flush() = 0;
    virtual bool isOpen() = 0;
    virtual wxString getCANbusStatusText() = 0;
    virtual wxString getName() = 0;
    // Accepted identifier range, inclusive, compared without the extended flag.
    virtual void setFilter(uint32_t from, uint32_t to) = 0;
};
