#pragma once
// A connector without hardware: it produces one 8-byte frame per millisecond since it was
// opened, identifiers cycling through 0x660-0x66F, and swallows everything written to it.
#include "can/usb_interface.h"

class eKDSimulatorConnector : public UsbInterface {
public:
    eKDSimulatorConnector() = default;
    ~eKDSimulatorConnector() override = default;

    int loadDLL() override;
    void uninitialize() override {}
    int getMaxTransferSize() override { return 61440; }
    void setListenOnly(bool) override {}
    void setSpeed(int) override {}
    bool writeBuffer(uint32_t, const uint8_t*, unsigned, bool) override { return true; }
    bool writeCommand(int) override { return true; }
    bool writeDataN(uint32_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t,
                    uint8_t) override
    {
        return true;
    }
    bool writeSingleFrame(uint32_t, uint8_t, const uint8_t*, bool) override { return true; }
    // Never waits: timeoutMs and acceptAnyLength are ignored. True when a frame was produced.
    bool read(uint8_t* data, int maxFrames, bool acceptAnyLength, int timeoutMs, int* framesRead,
              uint32_t* identifiers, eCanFrameInfo* infos, int16_t* errorFlag) override;
    void flush() override {}
    bool isOpen() override { return true; }
    wxString getCANbusStatusText() override { return "OK"; }
    wxString getName() override { return "SIMULATOR"; }
    void setFilter(uint32_t from, uint32_t to) override
    {
        filterFrom = from;
        filterTo = to;
    }

    static constexpr uint32_t firstIdentifier = 0x660;

private:
    uint32_t filterFrom = 0;
    uint32_t filterTo = 0xFFFFFFFFu;
    uint64_t openedAt = 0;  // stopwatch value of the last open
    uint64_t frameCounter = 0;
};
