#include "model/compact/kd_keypad.h"

#include "core/communication.h"

eKDKeypad::eKDKeypad(eCommunication& communication) : comm(&communication) {}

namespace {

bool isDigit(wxUniChar c) { return c >= '0' && c <= '9'; }

} // namespace

wxString eKDKeypad::getDisplayName() const
{
    wxString name = "keypad ";
    if (modelId.StartsWith("PKP") && modelId.length() > 4 && isDigit(modelId[3]) && isDigit(modelId[4]))
        name += wxString::Format("%cx%c ", char(modelId[4]), char(modelId[3]));
    name += colourVariant == kdKeypadSevenColour ? "RGB" : "RG";
    return name;
}

bool eKDKeypad::sendSdo(const uint8_t b[8])
{
    return comm->sendDataID_N(canopenSdoRequestBase + nodeId, 8, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], true);
}

bool eKDKeypad::setNodeId(uint8_t newId)
{
    const uint8_t seven[8] = {0x2F, 0x13, 0x20, 0x00, newId, 0, 0, 0};
    const uint8_t three[8] = {0x23, 0x00, 0x65, 0x01, 0x70, newId, 0, 0};
    if (!sendSdo(colourVariant == kdKeypadSevenColour ? seven : three))
        return false;
    nodeId = newId;
    return true;
}

bool eKDKeypad::setBitRate(int speedCode)
{
    if (colourVariant == kdKeypadSevenColour) {
        uint8_t v = 2;
        switch (speedCode) {
        case 0: v = 0; break;
        case 1: v = 2; break;
        case 2: v = 3; break;
        case 3: v = 4; break;
        default: break;
        }
        const uint8_t frame[8] = {0x2F, 0x10, 0x20, 0x00, v, 0, 0, 0};
        return sendSdo(frame);
    }
    // The three-colour keypad has no 1 Mbit/s setting: code 0 gets the 500 kbit/s value.
    uint8_t v = 2;
    switch (speedCode) {
    case 2: v = 1; break;
    case 3: v = 0; break;
    default: break;
    }
    const uint8_t frame[8] = {0x23, 0x00, 0x65, 0x01, 0x11, v, 0, 0};
    return sendSdo(frame);
}

bool eKDKeypad::sendPdo(uint32_t base, uint32_t a, uint32_t b, uint32_t c)
{
    uint8_t b0, b1, b2;
    if (colourVariant == kdKeypadSevenColour) {
        b0 = uint8_t(a);
        b1 = uint8_t(b);
        b2 = uint8_t(c);
    } else {
        b0 = uint8_t(a);
        b1 = uint8_t(((a >> 8) & 0x0F) | ((b & 0x0F) << 4));
        b2 = uint8_t(b >> 4);
    }
    return comm->sendDataID_N(base + nodeId, 8, b0, b1, b2, 0, 0, 0, 0, 0, true);
}

bool eKDKeypad::sendPdo1(uint32_t a, uint32_t b, uint32_t c) { return sendPdo(canopenPdo1Base, a, b, c); }

bool eKDKeypad::sendPdo2(uint32_t a, uint32_t b, uint32_t c) { return sendPdo(canopenPdo2Base, a, b, c); }
