#pragma once
// A simulated compact device with a bootloader: the device side of a firmware upgrade over
// the buffer protocol.
//
// - Firmware running: the verification block (0xF8) is accepted when it has the descriptor's
//   verification block size and, if acceptedVerification is set, equals it; otherwise it is
//   refused (eSimKD::ackCrcOkResultNo) and the device stays in its firmware. Go to bootloader
//   (0xF0) is acknowledged, then the device restarts: silent for restartUs, deselected, then
//   in its bootloader.
// - Bootloader: answers setDevice with bootloaderVersionFrame (firmware 0), the descriptor
//   request with the 8-byte short form (eSimKD::descriptorNoFirmware and the page size), and takes
//   pages (0x90: 16-bit big-endian page number, then pageSize bytes; any other length, or a
//   page out of order, is refused; page 0 starts over; refusePage refuses one page on purpose). The end of the
//   upgrade (0x01) is accepted when at least one page came; the pages become the flash and
//   the device restarts into the new firmware (silent for startUs, then firmware with
//   upgradedVersionFrame). Every other request is refused, as a bootloader serves nothing else.
//
//     eSimUpgradableDevice dev;
//     dev.descriptor = builder.verificationBlockSize(16).build();
//     dev.pageSize = 256;
//     bus.attach(dev);
//     ... upgrade ...
//     dev.flash   // the bytes of every page, in order
#include "support/compact/sim_compact_device.h"

#include <cstdint>
#include <optional>
#include <vector>

class eSimUpgradableDevice : public eSimCompactDevice {
public:
    explicit eSimUpgradableDevice(std::string name = "kd", int speedCode = canSpeed1M);

    // Starts without firmware, in the bootloader.
    void startInBootloader();

    uint16_t pageSize = 256;
    bool littleEndianBootloader = false;      // byte order of the short descriptor
    uint8_t bootloaderArchitecture = 0x01;
    uint8_t bootloaderRequiredMajor = 2;      // program version the short descriptor asks for
    uint8_t bootloaderRequiredMinor = 0;
    bool enterBootloader = true;              // false: acknowledges 0xF0 but keeps running its firmware
    std::optional<std::vector<uint8_t>> acceptedVerification;
    int refusePage = -1;                      // page number to refuse
    uint64_t restartUs = 250000;
    uint64_t startUs = 400000;
    uint8_t bootloaderVersionFrame[8] = {0x00, 3, 0x00, 0x00, 0, 0, 0, 0};
    uint8_t upgradedVersionFrame[8] = {0x00, 3, 0x02, 0x14, 0, 0, 0, 0};  // FW 53.2

    // What happened.
    bool inBootloader = false;
    bool restarting = false;
    std::vector<std::vector<uint8_t>> verifications;
    std::vector<uint16_t> pageNumbers;  // pages accepted, in order
    std::vector<uint8_t> flash;         // their bytes, programmed at the end of the upgrade
    bool programmed = false;

    void onFrame(const eSimFrame& frame, uint64_t timeUs) override;

protected:
    eSimReply handleRequest(const eSimRequest& request) override;

private:
    void restartInto(bool bootloader, uint64_t afterUs);
    std::vector<uint8_t> firmwareDescriptor;
    uint8_t firmwareVersionFrame[8] = {};
    std::vector<uint8_t> received;  // pages of the running upgrade
};
