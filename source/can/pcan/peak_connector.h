#pragma once
// PEAK adapters (PCAN-USB, PCAN-LAN gateways) through PCAN-Basic, bound at run time.
// Without the library the connector stays unbound: every call fails with
// PCAN_ERROR_UNKNOWN and opening gives 0.
#include "can/pcan/pcan_basic_library.h"
#include "can/usb_interface.h"

#include <cstdint>

class PeakConnector : public UsbInterface {
public:
    PeakConnector() = default;

    int loadDLL() override;
    void uninitialize() override;
    int getMaxTransferSize() override { return 0xF000; }
    void setListenOnly(bool on) override;
    void setSpeed(int speedCode) override;
    bool writeBuffer(uint32_t identifier, const uint8_t* data, unsigned length, bool incrementId) override;
    bool writeCommand(int code) override;
    bool writeSingleFrame(uint32_t identifier, uint8_t length, const uint8_t* data, bool remote) override;
    bool writeDataN(uint32_t identifier, uint8_t length, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4,
                    uint8_t b5, uint8_t b6, uint8_t b7) override;
    bool read(uint8_t* data, int maxFrames, bool acceptAnyLength, int timeoutMs, int* framesRead,
              uint32_t* identifiers, eCanFrameInfo* infos, int16_t* errorFlag) override;
    void flush() override;
    bool isOpen() override { return opened; }
    wxString getCANbusStatusText() override;
    wxString getName() override;
    void setFilter(uint32_t from, uint32_t to) override;

    // The PCAN-Basic bit-rate code of an interface speed code (unknown codes: 1 Mbit/s).
    static TPCANBaudrate bitRateCode(int speedCode);

private:
    bool writeFrame(uint32_t identifier, uint8_t length, const uint8_t* bytes, bool remote = false);

    PcanBasicLibrary binding;
    bool opened = false;
    TPCANHandle channel = pcanUsbBus1;
    TPCANBaudrate bitRate = pcanBaud1M;
    uint32_t filterFrom = 0;
    uint32_t filterTo = 0;
};
