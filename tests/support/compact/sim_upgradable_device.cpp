#include "support/compact/sim_upgradable_device.h"

#include "compact/kd_descriptor.h"

#include <cstring>

eSimUpgradableDevice::eSimUpgradableDevice(std::string name, int speedCode)
    : eSimCompactDevice(std::move(name), speedCode)
{
}

void eSimUpgradableDevice::startInBootloader()
{
    inBootloader = true;
    std::memcpy(versionFrame, bootloaderVersionFrame, 8);
    received.clear();
    pageNumbers.clear();
    flash.clear();
}

void eSimUpgradableDevice::onFrame(const eSimFrame& frame, uint64_t timeUs)
{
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
                if (!firmwareDescriptor.empty())
                    descriptor = firmwareDescriptor;
                std::memcpy(versionFrame, upgradedVersionFrame, 8);
            }
        });
    });
}

eSimReply eSimUpgradableDevice::handleRequest(const eSimRequest& r)
{
    if (!inBootloader) {
        if (r.code == KD_BUF_VERIFY_FIRMWARE) {
            verifications.push_back(r.body);
            uint16_t blockSize = 0;
            if (descriptor.size() >= kdDescriptorHeaderSize) {
                const bool little = descriptor[4] & KD_DESC_LITTLE_ENDIAN;
                blockSize = little ? uint16_t(descriptor[74] | descriptor[75] << 8)
                                   : uint16_t(descriptor[74] << 8 | descriptor[75]);
            }
            const bool ok = r.body.size() == blockSize && (!acceptedVerification || *acceptedVerification == r.body);
            return eSimReply::ack(ok ? ACK_CRC_OK : ACK_CRC_OK_RESULT_NO);
        }
        if (r.code == KD_BUF_GOTO_BOOTLOADER) {
            eSimReply reply = eSimCompactDevice::handleRequest(r);
            if (enterBootloader)
                restartInto(true, restartUs);
            return reply;
        }
        return eSimCompactDevice::handleRequest(r);
    }
    switch (r.code) {
    case KD_BUF_DESCRIPTOR: {
        const uint16_t p = pageSize;
        std::vector<uint8_t> d = {kdDescriptorMagic, bootloaderArchitecture, bootloaderRequiredMajor,
                                  bootloaderRequiredMinor,
                                  uint8_t(KD_DESC_NO_FIRMWARE | (littleEndianBootloader ? KD_DESC_LITTLE_ENDIAN : 0)),
                                  0};
        if (littleEndianBootloader) {
            d.push_back(uint8_t(p));
            d.push_back(uint8_t(p >> 8));
        } else {
            d.push_back(uint8_t(p >> 8));
            d.push_back(uint8_t(p));
        }
        return eSimReply::data(d);
    }
    case KD_BUF_DEVICE_INFO: return eSimCompactDevice::handleRequest(r);
    case KD_BUF_FIRMWARE_PAGE: {
        if (r.body.size() != size_t(pageSize) + 2)
            return eSimReply::ack(ACK_CRC_OK_RESULT_NO);
        const uint16_t number = uint16_t(r.body[0] << 8 | r.body[1]);
        if (number == 0) {  // a new upgrade starts over
            received.clear();
            pageNumbers.clear();
        }
        if (number != pageNumbers.size() || int(number) == refusePage)
            return eSimReply::ack(ACK_CRC_OK_RESULT_NO);
        pageNumbers.push_back(number);
        received.insert(received.end(), r.body.begin() + 2, r.body.end());
        return eSimReply::ack();
    }
    case KD_BUF_FIRMWARE_DONE:
        if (pageNumbers.empty())
            return eSimReply::ack(ACK_CRC_OK_RESULT_NO);
        flash = received;
        programmed = true;
        restartInto(false, startUs);
        return eSimReply::ack();
    default: return eSimReply::ack(ACK_CRC_OK_RESULT_NO);
    }
}
