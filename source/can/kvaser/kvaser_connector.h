#pragma once
// Kvaser adapters through CANlib, bound at run time; only the first CANlib channel is used.
// Without the library every call fails with canERR_DYNALOAD and opening gives 0.
#include "can/kvaser/canlib_library.h"
#include "can/usb_interface.h"

#include <cstdint>

class KvaserConnector : public UsbInterface {
public:
    KvaserConnector() = default;

    int loadDLL() override;
    void uninitialize() override;
    int getMaxTransferSize() override { return 256; }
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
    // "Error" once after a failed write or a received error frame, then "OK".
    wxString getCANbusStatusText() override;
    wxString getName() override { return "Kvaser"; }
    void setFilter(uint32_t from, uint32_t to) override;

    // CANlib's name of a status code ("NotRecognizedStatus" outside 0..-41).
    static const char* statusName(canStatus status);
    // Widest hardware mask under which from and to look alike (the read's own range check
    // makes the result exact).
    static uint32_t acceptanceMask(uint32_t from, uint32_t to);
    // CANlib's predefined bit rate of an interface speed code (unknown codes: 1 Mbit/s).
    static long bitRateConstant(int speedCode);

private:
    bool writeFrame(const char* operation, uint32_t identifier, uint8_t length, const uint8_t* bytes);

    CanlibLibrary binding;
    bool opened = false;
    uint32_t filterFrom = 0;
    uint32_t filterTo = 0;
    long bitRate = canBitRate1M;
    bool errorFlag = false;
    bool listenOnly = false;
    uint32_t wrapCounter = 0;
    unsigned long lastTime = 0;
};
