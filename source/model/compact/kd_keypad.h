#pragma once
// One CANopen keypad found on the bus: its node id, colour variant and identity texts, and the
// frames that change its node id and bit rate and drive its key LEDs. Every frame goes out
// with 8 data bytes; node-id and bit-rate changes are not confirmed by the keypad.
#include <wx/string.h>

#include <cstdint>

class eCommunication;

// CANopen identifiers (node n): NMT, SDO request and response, receive PDOs.
constexpr uint32_t canopenNmtId = 0x000;
constexpr uint32_t canopenSdoRequestBase = 0x600;
constexpr uint32_t canopenSdoResponseBase = 0x580;
constexpr uint32_t canopenPdo1Base = 0x200;
constexpr uint32_t canopenPdo2Base = 0x300;

// CANopen vendor identifiers of the two keypad families.
constexpr uint32_t keypadVendorThreeColour = 858;
constexpr uint32_t keypadVendorSevenColour = 994;

enum eKDKeypadColourVariant : int {
    kdKeypadThreeColour = 0,  // red and green ("RG")
    kdKeypadSevenColour = 1,  // red, green and blue ("RGB")
};

class eKDKeypad {
public:
    explicit eKDKeypad(eCommunication& communication);

    // "keypad ", the size from a model id such as PKP2600 ("6x2 "), then "RGB" or "RG".
    wxString getDisplayName() const;
    // Sends the node-id change; when the frame went out, nodeId is the new id.
    bool setNodeId(uint8_t newId);
    // Speed code 0 = 1 Mbit/s, 1 = 500, 2 = 250, 3 = 125 kbit/s.
    bool setBitRate(int speedCode);
    bool sendPdo1(uint32_t a, uint32_t b, uint32_t c);
    bool sendPdo2(uint32_t a, uint32_t b, uint32_t c);

    uint8_t nodeId = 0;
    int colourVariant = kdKeypadThreeColour;
    wxString deviceName;        // object 0x1008
    wxString hardwareRevision;  // object 0x1009
    wxString firmwareRevision;  // object 0x100A
    wxString modelId;           // object 0x100B
    wxString infoText;          // the identifier ranges, the Info column of its row

private:
    bool sendPdo(uint32_t base, uint32_t a, uint32_t b, uint32_t c);
    bool sendSdo(const uint8_t bytes[8]);
    eCommunication* comm;
};
