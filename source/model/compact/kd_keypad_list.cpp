#include "model/compact/kd_keypad_list.h"

#include "core/communication.h"
#include "foundation/trace.h"
#include "platform/clock.h"

#include <cstring>

namespace {

constexpr uint8_t firstKeypadNode = 0x10;
constexpr uint8_t lastKeypadNode = 0x1F;
constexpr int replyTimeoutMs = 500;

} // namespace

bool isKeypadTextChar(uint8_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '.' ||
           c == '_';
}

wxString formatRevisionCode(uint32_t value)
{
    uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    if (bytes[3] == 'V')
        std::swap(bytes[0], bytes[3]), std::swap(bytes[1], bytes[2]);
    wxString text;
    for (uint8_t b : bytes)
        text += isKeypadTextChar(b) ? wxUniChar(b) : wxUniChar('?');
    return text;
}

eKDKeypadList::eKDKeypadList(eCommunication& communication) : comm(communication) {}

bool eKDKeypadList::sendNmtStart() { return comm.sendDataID_N(canopenNmtId, 8, 0x01, 0, 0, 0, 0, 0, 0, 0, true); }

bool eKDKeypadList::sendUpload(uint8_t node, uint8_t command, uint16_t index, uint8_t subindex)
{
    return comm.sendDataID_N(canopenSdoRequestBase + node, 8, command, uint8_t(index), uint8_t(index >> 8), subindex,
                             0, 0, 0, 0, true);
}

bool eKDKeypadList::readReply(uint8_t frame[8])
{
    int got = 0;
    comm.read(frame, 1, false, replyTimeoutMs, &got, nullptr, nullptr, nullptr);
    return got == 1;
}

bool eKDKeypadList::readRegister1(uint8_t node, uint16_t index, uint8_t subindex, const char* name, uint32_t& value)
{
    value = 0;
    uint8_t reply[8] = {};
    if (!sendUpload(node, 0x40, index, subindex) || !readReply(reply) || (reply[0] & 0xF0) != 0x40) {
        tracePrintf("readRegister1: FAILED to get %s\n", name);
        return false;
    }
    value = uint32_t(reply[4]) | uint32_t(reply[5]) << 8 | uint32_t(reply[6]) << 16 | uint32_t(reply[7]) << 24;
    tracePrintf("readRegister1: %20s: %04X\n", name, value);
    return true;
}

bool eKDKeypadList::readRegister3(uint8_t node, uint16_t index, const char* name, wxString& text)
{
    text.clear();
    uint8_t replies[3][8] = {};
    bool ok = sendUpload(node, 0x40, index, 0) && readReply(replies[0]) && (replies[0][0] & 0xF0) == 0x40;
    ok = ok && sendUpload(node, 0x60, 0, 0) && readReply(replies[1]);
    ok = ok && sendUpload(node, 0x70, 0, 0) && readReply(replies[2]);
    if (!ok) {
        tracePrintf("readRegister3: FAILED to get %s\n", name);
        return false;
    }
    for (const auto& reply : replies)
        for (int i = 1; i < 8; ++i)
            if (isKeypadTextChar(reply[i]) && text.length() < 21)
                text += wxUniChar(reply[i]);
    tracePrintf("readRegister3: %20s: %s\n", name, static_cast<const char*>(text.utf8_str()));
    return true;
}

bool eKDKeypadList::discover()
{
    keypads.clear();
    clockSleepMs(200);
    comm.setFilter(canopenSdoResponseBase + 0x10, canopenSdoResponseBase + 0x1F);
    if (!sendNmtStart()) {
        tracePrintf("failed to send frame\n");
        return false;
    }
    clockSleepMs(200);
    for (int node = firstKeypadNode; node <= lastKeypadNode; ++node)
        sendUpload(uint8_t(node), 0x40, 0x1018, 1);
    clockSleepMs(200);

    constexpr int maxFrames = 32;
    uint8_t frames[8 * maxFrames] = {};
    uint32_t identifiers[maxFrames] = {};
    int got = 0;
    comm.read(frames, maxFrames, false, 100, &got, identifiers, nullptr, nullptr);

    for (int i = 0; i < got; ++i) {
        const uint8_t* f = frames + 8 * i;
        const uint32_t id = identifiers[i] & canIdentifierMask;
        if (id < canopenSdoResponseBase || id - canopenSdoResponseBase >= 32)
            continue;
        if (f[0] != 0x43 || f[1] != 0x18 || f[2] != 0x10 || f[3] != 0x01)
            continue;
        const uint8_t node = uint8_t(id - canopenSdoResponseBase);
        const uint32_t vendor = uint32_t(f[4]) | uint32_t(f[5]) << 8 | uint32_t(f[6]) << 16 | uint32_t(f[7]) << 24;
        tracePrintf("Got VendorID from node 0x%02X: VendorID=%03X", node, vendor);
        eKDKeypad keypad(comm);
        keypad.nodeId = node;
        if (vendor == keypadVendorThreeColour) {
            keypad.colourVariant = kdKeypadThreeColour;
        } else if (vendor == keypadVendorSevenColour) {
            keypad.colourVariant = kdKeypadSevenColour;
        } else {
            tracePrintf(" (NOT RECOGNIZED)\n");
            continue;
        }
        comm.setFilter(canopenSdoResponseBase + node, canopenSdoResponseBase + node);
        const bool seven = keypad.colourVariant == kdKeypadSevenColour;
        tracePrintf(" %s\n", seven ? "[7 colors (RGB)]" : "[3 colors (RG)]");
        readRegister3(node, 0x1008, "Device Name", keypad.deviceName);
        if (seven) {
            uint32_t value = 0;
            readRegister1(node, 0x1009, 0, "Hardware Revision", value);
            keypad.hardwareRevision = formatRevisionCode(value);
            readRegister1(node, 0x100A, 0, "Firmware Revision", value);
            keypad.firmwareRevision = formatRevisionCode(value);
        } else {
            readRegister3(node, 0x1009, "Hardware Revision", keypad.hardwareRevision);
            readRegister3(node, 0x100A, "Firmware Revision", keypad.firmwareRevision);
        }
        readRegister3(node, 0x100B, "Model ID", keypad.modelId);
        keypads.push_back(keypad);
    }
    return got > 0;
}

bool eKDKeypadList::setBitRateAll(int speedCode)
{
    for (eKDKeypad& k : keypads)
        k.setBitRate(speedCode);
    bool gotFrame = true;
    for (size_t i = 0; i < keypads.size(); ++i) {
        uint8_t f[8] = {};
        uint32_t id = 0;
        int got = 0;
        comm.read(f, 1, false, replyTimeoutMs, &got, &id, nullptr, nullptr);
        gotFrame = got == 1;
        if (gotFrame)
            tracePrintf("frame 0x%03X:  %02X %02X %02X %02X  --  %02X %02X %02X %02X\n", id & canIdentifierMask, f[0],
                        f[1], f[2], f[3], f[4], f[5], f[6], f[7]);
        else
            tracePrintf("No frame\n");
    }
    return gotFrame;
}

void eKDKeypadList::allLedsOn()
{
    if (!sendNmtStart())
        return;
    for (eKDKeypad& k : keypads) {
        k.sendPdo1(0xFFFF, 0, 0);
        k.sendPdo2(0xFFFF, 0xFFFFFFFF, 0xFFFF);
    }
}

void eKDKeypadList::clearLeds()
{
    for (eKDKeypad& k : keypads) {
        k.sendPdo1(0, 0xFFFFFFFF, 0);
        k.sendPdo2(0, 0, 0);
    }
}

bool eKDKeypadList::hasThreeColourKeypad() const
{
    for (const eKDKeypad& k : keypads)
        if (k.colourVariant == kdKeypadThreeColour)
            return true;
    return false;
}
