/*
 * Adds a firmware upgrade to the simulated device by switching between two request sets, chosen by
 * inBootloader. In firmware it checks the verification block and passes other codes to the base
 * class; in the bootloader it collects pages in order until the end request turns them into flash.
 * Both changes of mode go through restartInto, which deselects the device, so the other side must
 * send setDevice again before its next request.
 */
#include "support/compact/sim_upgradable_device.h"

#include "model/compact/kd_descriptor.h"

#include <cstring>

eSimUpgradableDevice::eSimUpgradableDevice(std::string name, int speedCode)
    : eSimCompactDevice(std::move(name), speedCode)
{
}

void eSimUpgradableDevice::startInBootloader()
{
    inBootloader = true;
    // The base class answers setDevice with versionFrame, so changing it is what shows the mode
    // outside.
    std::memcpy(versionFrame, bootloaderVersionFrame, 8);
    received.clear();
    pageNumbers.clear();
    flash.clear();
}

void eSimUpgradableDevice::onFrame(const eSimFrame& frame, uint64_t timeUs)
{
    // Dropped before the base class sees them, so enumeration and setDevice frames are neither
    // answered nor counted during a restart.
    if (restarting)
        return;
    eSimCompactDevice::onFrame(frame, timeUs);
}

void eSimUpgradableDevice::restartInto(bool bootloader, uint64_t delayUs)
{
    // The reply to the request that caused the restart leaves first.
    afterUs(replyDelayUs + 10, [this, bootloader, delayUs] {
        restarting = true;
        selected = false;
        afterUs(delayUs, [this, bootloader] {
            restarting = false;
            inBootloader = bootloader;
            if (bootloader) {
                firmwareDescriptor = descriptor;
                std::memcpy(firmwareVersionFrame, versionFrame, 8);
                std::memcpy(versionFrame, bootloaderVersionFrame, 8);
                received.clear();
                pageNumbers.clear();
            } else {
                // Empty when the device began in startInBootloader without an earlier restart;
                // descriptor then stays as the test set it.
                if (!firmwareDescriptor.empty())
                    descriptor = firmwareDescriptor;
                std::memcpy(versionFrame, upgradedVersionFrame, 8);
            }
        });
    });
}

eSimReply eSimUpgradableDevice::handleRequest(const eSimRequest& r)
{
    if (cutOff)
        return eSimReply::none();
    if (!inBootloader) {
        if (r.code == eSimKD::verifyFirmware) {
            verifications.push_back(r.body);
            // Stays 0 when the descriptor is shorter than its header, so only an empty block can
            // pass. Otherwise bytes 74-75 hold the size: 10 00 with the little-endian flag, or 00
            // 10 without it, gives 16.
            uint16_t blockSize = 0;
            if (descriptor.size() >= eSimKD::descriptorHeaderSize) {
                const bool little = descriptor[4] & eSimKD::descriptorLittleEndian;
                blockSize = little ? uint16_t(descriptor[74] | descriptor[75] << 8)
                                   : uint16_t(descriptor[74] << 8 | descriptor[75]);
            }
            const bool ok = r.body.size() == blockSize && (!acceptedVerification || *acceptedVerification == r.body);
            return eSimReply::ack(ok ? eSimKD::ackCrcOk : eSimKD::ackCrcOkResultNo);
        }
        if (r.code == eSimKD::gotoBootloader) {
            // The base class counts the request even when enterBootloader is false.
            eSimReply reply = eSimCompactDevice::handleRequest(r);
            if (enterBootloader)
                restartInto(true, restartUs);
            return reply;
        }
        return eSimCompactDevice::handleRequest(r);
    }
    switch (r.code) {
    case eSimKD::descriptor: {
        const uint16_t p = pageSize;
        std::vector<uint8_t> d = {eSimKD::descriptorMagic, bootloaderArchitecture, bootloaderRequiredMajor,
                                  bootloaderRequiredMinor,
                                  uint8_t(eSimKD::descriptorNoFirmware | (littleEndianBootloader ? eSimKD::descriptorLittleEndian : 0)),
                                  0};
        // Page size 256 goes out as 00 01 in little-endian order, else as 01 00; the flag in byte
        // 4 tells the reader which.
        if (littleEndianBootloader) {
            d.push_back(uint8_t(p));
            d.push_back(uint8_t(p >> 8));
        } else {
            d.push_back(uint8_t(p >> 8));
            d.push_back(uint8_t(p));
        }
        return eSimReply::data(d);
    }
    case eSimKD::deviceInfo: return eSimCompactDevice::handleRequest(r);
    case eSimKD::firmwarePage: {
        if (r.body.size() != size_t(pageSize) + 2)
            return eSimReply::ack(eSimKD::ackCrcOkResultNo);
        const uint16_t number = uint16_t(r.body[0] << 8 | r.body[1]);
        if (int(number) == silentFromPage) {
            cutOff = true;
            return eSimReply::none();
        }
        if (number == 0) {  // a new upgrade starts over
            received.clear();
            pageNumbers.clear();
        }
        // The count of pages held is the next number expected: after pages 0 and 1 only 2
        // continues, and a repeated 1 is refused. Page 0 always fits, as the list was just
        // emptied.
        if (number != pageNumbers.size() || int(number) == refusePage)
            return eSimReply::ack(eSimKD::ackCrcOkResultNo);
        pageNumbers.push_back(number);
        received.insert(received.end(), r.body.begin() + 2, r.body.end());
        return eSimReply::ack();
    }
    case eSimKD::firmwareDone:
        if (pageNumbers.empty())
            return eSimReply::ack(eSimKD::ackCrcOkResultNo);
        // Copied only here, so an upgrade broken off midway leaves flash as it was.
        flash = received;
        programmed = true;
        restartInto(false, startUs);
        return eSimReply::ack();
    default: return eSimReply::ack(eSimKD::ackCrcOkResultNo);
    }
}
