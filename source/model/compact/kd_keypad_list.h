#pragma once
// The CANopen keypads on the bus, in the order found: discovery by NMT start and SDO uploads
// of the identity objects, bit-rate change of all keypads, and the LED patterns shown after a
// bit-rate change and after enumeration. GUI thread only; waits are sleeps and read time-outs.
#include "model/compact/kd_keypad.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

class eCommunication;

// Letters, digits, space, "." and "_": the characters kept from keypad texts.
bool isKeypadTextChar(uint8_t c);
// Four characters from a 32-bit revision value, lowest byte first (highest first when the
// highest byte is "V"); any other character becomes "?".
wxString formatRevisionCode(uint32_t value);

class eKDKeypadList {
public:
    explicit eKDKeypadList(eCommunication& communication);

    // Finds the keypads at nodes 0x10..0x1F; true when any node answered, recognised or not.
    // The accepted identifiers are left as the last step set them.
    bool discover();
    // The bit-rate change on every keypad, then one read per keypad; true when the last read
    // got a frame (and for no keypads).
    bool setBitRateAll(int speedCode);
    void allLedsOn();
    void clearLeds();
    bool hasThreeColourKeypad() const;

    // SDO uploads: an expedited 32-bit value, and a text from up to three replies.
    bool readRegister1(uint8_t node, uint16_t index, uint8_t subindex, const char* name, uint32_t& value);
    bool readRegister3(uint8_t node, uint16_t index, const char* name, wxString& text);

    std::vector<eKDKeypad> keypads;

private:
    bool sendNmtStart();
    bool sendUpload(uint8_t node, uint8_t command, uint16_t index, uint8_t subindex);
    bool readReply(uint8_t frame[8]);

    eCommunication& comm;
};
