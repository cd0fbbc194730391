#pragma once
// PEAK adapters through PCAN-Basic.
// Until its adapter library is bound this connector stays unbound: it opens nothing and
// refuses every write.
#include "can/usb_interface.h"

class PeakConnector : public UsbInterface {
public:
    PeakConnector() = default;
    ~PeakConnector() override = default;

    int loadDLL() override;
    void uninitialize() override;
    int getMaxTransferSize() override;
    void setListenOnly(bool on) override;
    void setSpeed(int speedCode) override;
    bool writeBuffer(uint32_t identifier, const uint8_t* data, unsigned length, bool incrementId) override;
    bool writeCommand(int code) override;
    bool writeDataN(uint32_t identifier, uint8_t length, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4,
                    uint8_t b5, uint8_t b6, uint8_t b7) override;
    bool read(uint8_t* data, int maxFrames, bool acceptAnyLength, int timeoutMs, int* framesRead,
              uint32_t* identifiers, eCanFrameInfo* infos, int16_t* errorFlag) override;
    void flush() override;
    bool isOpen() override;
    wxString getCANbusStatusText() override;
    wxString getName() override;
    void setFilter(uint32_t from, uint32_t to) override;

private:
    int speedCode = canSpeed1M;
    uint32_t filterFrom = 0;
    uint32_t filterTo = 0xFFFFFFFFu;
};
