// Device enumeration, the device list and the select exchange of the full front end.
#include "core/communication.h"
#include "core/device_record.h"
#include "foundation/configuration.h"
#include "foundation/trace.h"
#include "foundation/ui_utilities.h"
#include "platform/clock.h"

#include <wx/config.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

const std::string ruler(52, '=');

void traceRuler() { tracePrintf("%s\n", ruler.c_str()); }

void traceFrame(const char* prefix, const uint8_t* f, const char* suffix = "")
{
    tracePrintf("%s%02X %02X %02X %02X  %02X %02X %02X %02X%s\n", prefix, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7],
                suffix);
}

struct eFrame8 {
    uint8_t b[8];
};

// Two 8-byte frames as one 16-byte buffer, each first byte's high nibble replaced (its low
// nibble kept), traced with the prefix.
void buildPair(uint8_t out[16], const uint8_t* first, uint8_t firstHigh, const uint8_t* second, uint8_t secondHigh,
               const char* tracePrefix)
{
    std::memcpy(out, first, 8);
    std::memcpy(out + 8, second, 8);
    out[0] = uint8_t(firstHigh | (first[0] & 0x0F));
    out[8] = uint8_t(secondHigh | (second[0] & 0x0F));
    traceFrame(tracePrefix, out);
    traceFrame(tracePrefix, out + 8);
}

} // namespace

eDeviceRecord* eCommunication::deviceAt(int index) const
{
    return index >= 0 && index < int(deviceList.size()) ? deviceList[size_t(index)].get() : nullptr;
}

void eCommunication::clearDeviceList() { deviceList.clear(); }

int eCommunication::findLastUsedDevice(int fallbackIndex)
{
    wxString wanted;
    if (!theConfiguration.regConfig().Read("lastUsedDevice", &wanted) || wanted.empty())
        return fallbackIndex;
    for (size_t i = 0; i < deviceList.size(); ++i)
        if (deviceList[i]->getSerialText() == wanted)
            return int(i);
    return fallbackIndex;
}

bool eCommunication::sendSelect(eDeviceRecord& record, int timeoutMs)
{
    uint8_t frames[16];
    buildPair(frames, record.addressA, 0xF0, record.addressB, 0x90, "sending finalize: ");
    if (!active->writeBuffer(packetIdentifier, frames, 16, false)) {
        tracePrintf("Failed to send finalize\n");
        return false;
    }
    uint8_t reply[8];
    int got = 0;
    if (!read(reply, 1, false, timeoutMs, &got, nullptr, nullptr, nullptr) || got != 1) {
        tracePrintf("Failed to receive finalize reply\n");
        return false;
    }
    return takeSelectReply(reply);
}

bool eCommunication::takeSelectReply(const uint8_t reply[8])
{
    firmwareVersion = 0;
    firmwareMajor = 0;
    firmwareMinor = 0;
    bootloaderVersion = 0;
    flags = 0;
    variant = 0;
    firmwareCrc = 0;
    deviceState = 1;
    if ((reply[0] & 0xF0) != 0x30 || (reply[4] & 0xF0) != 0x20)
        return false;
    const uint16_t version = uint16_t(reply[2] << 8 | reply[3]);
    firmwareVersion = int16_t(version);
    firmwareMajor = int16_t(version / 10);
    firmwareMinor = uint8_t(version % 10);
    bootloaderVersion = reply[5];
    firmwareCrc = uint16_t(reply[6] << 8 | reply[7]);
    deviceState = reply[0] & 0x0F;
    flags = reply[1];
    variant = reply[4] & 0x0F;
    tracePrintf("fw: %i.%i, bl: %i, crc: 0x%04X, f: %02X_%X, ds: %i\n", int(firmwareMajor), int(firmwareMinor),
                int(bootloaderVersion), unsigned(firmwareCrc), unsigned(flags), unsigned(variant), int(deviceState));
    return true;
}

bool eCommunication::selectDevice(int index, int timeoutMs)
{
    eDeviceRecord* record = deviceAt(index);
    if (!record) {
        showMessageBox(wxString::Format("Device #%i not connected.", index + 1), wxOK);
        return false;
    }
    currentDevice = index;
    return sendSelect(*record, timeoutMs);
}

bool eCommunication::enumAllDevices(bool incremental)
{
    lock();
    const uint64_t started = clockNowNs();
    bool result = false;
    if (incremental) {
        for (auto& r : deviceList)
            r->present = false;
    } else {
        currentDevice = -1;
        clearDeviceList();
    }
    const size_t firstNew = deviceList.size();
    traceRuler();
    tracePrintf("enum%s:\n", incremental ? " (incremental)" : "");
    active->flush();

    if (!sendDataID_N(packetIdentifier, 4, 0x0E, 0xE3, 0x00, 0x04, 0, 0, 0, 0, false)) {
        tracePrintf("send failed\n");
    } else {
        std::vector<eFrame8> responses;
        for (;;) {
            eFrame8 f{};
            int got = 0;
            if (!read(f.b, 1, false, 50, &got, nullptr, nullptr, nullptr) || got != 1)
                break;
            const bool duplicate = std::any_of(responses.begin(), responses.end(),
                                               [&](const eFrame8& r) { return std::memcmp(r.b, f.b, 8) == 0; });
            traceFrame("got response: ", f.b, duplicate ? " -- DUPLICATE" : "");
            if (!duplicate)
                responses.push_back(f);
        }
        traceRuler();
        tracePrintf("confim:\n");
        for (const eFrame8& a : responses) {
            if ((a.b[0] & 0xF0) != 0xA0)
                continue;
            for (const eFrame8& b : responses) {
                if ((b.b[0] & 0xF0) != 0xB0)
                    continue;
                uint8_t confirm[16];
                buildPair(confirm, a.b, 0xC0, b.b, 0xD0, "sending confirm: ");
                if (!active->writeBuffer(packetIdentifier, confirm, 16, false)) {
                    tracePrintf("failed to send to CAN\n");
                    continue;
                }
                uint8_t block[64] = {};
                int frames = 0;
                read(block, 8, false, 20, &frames, nullptr, nullptr, nullptr);
                tracePrintf("numRecvFrames = %i\n", frames);
                if (frames < 8) {
                    tracePrintf("\n");
                    continue;
                }
                block[28] = 0;
                block[29] = 0;
                const wxString name = eDeviceRecord::nameFromIdentity(block);
                auto same = std::find_if(deviceList.begin(), deviceList.end(),
                                         [&](const std::unique_ptr<eDeviceRecord>& r) { return r->sameIdentity(block); });
                if (same != deviceList.end()) {
                    (*same)->present = true;
                } else if (deviceList.size() < size_t(maxDevices)) {
                    auto record = std::make_unique<eDeviceRecord>();
                    record->name = name.Left(32);
                    record->present = true;
                    record->configVersion = 0xFFFF;
                    std::memcpy(record->addressA, a.b, 8);
                    std::memcpy(record->addressB, b.b, 8);
                    record->addressA[0] &= 0x0F;
                    record->addressB[0] &= 0x0F;
                    std::memcpy(record->identity, block, 64);
                    deviceList.push_back(std::move(record));
                }
                tracePrintf("deviceName:          '%s'\n", name.ToStdString().c_str());
                eDeviceRecord probe;
                std::memcpy(probe.identity, block, 64);
                const eSerialNumber serial = probe.getSerialNumber();
                if (serial.valid)
                    tracePrintfWide("serialNumber:        %ls --- %i %i %i\n", serial.display.wc_str(),
                                    int(block[28]), int(block[29]), int(block[30]));
                else
                    tracePrintf("serialNumber:        [7]=0x%02X [0..3]=0x%02X 0x%02X 0x%02X 0x%02X  --- %i %i %i\n",
                                block[31], block[24], block[25], block[26], block[27], int(block[28]), int(block[29]),
                                int(block[30]));
            }
        }
        traceRuler();
        tracePrintf("finalize:\n");
        if (!deviceList.empty()) {
            std::stable_sort(deviceList.begin() + std::ptrdiff_t(firstNew), deviceList.end(),
                             [](const std::unique_ptr<eDeviceRecord>& x, const std::unique_ptr<eDeviceRecord>& y) {
                                 eDeviceIds a, b;
                                 std::memcpy(a.first, x->identity, 8);
                                 std::memcpy(a.second, x->identity + 8, 8);
                                 std::memcpy(b.first, y->identity, 8);
                                 std::memcpy(b.second, y->identity + 8, 8);
                                 return deviceRecordOrder(a, b);
                             });
            int chosen;
            if (incremental && currentDevice >= 0 && currentDevice < int(deviceList.size()))
                chosen = currentDevice;
            else
                chosen = findLastUsedDevice(0);
            result = selectDevice(chosen, 100);
            if (deviceChosen)
                deviceChosen(chosen);
        }
    }
    traceRuler();
    unlock();
    tracePrintf("enumAllDevices took %.3f s\n", double(clockNowNs() - started) / 1e9);
    return result;
}
