#pragma once
// One device of the full front end's device list: what its identity block says, its two
// enumeration addresses and a configuration image kept for it.
#include "foundation/serial_number.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// Size of one configuration image block.
constexpr int configImageSize = 340484;

// The memory map's default image, copied by a record that holds none (the memory map sets it
// and clears it with null; without one such a record reads zeros). Bytes past its size read 0.
void setDefaultConfigImage(const uint8_t* bytes, size_t size);

class eDeviceRecord {
public:
    eDeviceRecord();

    wxString name;
    bool present = false;
    wxString comment;
    bool imageValid = false;
    std::vector<uint8_t> image;      // configImageSize bytes, meaningful while imageValid
    uint16_t configVersion = 0xFFFF; // configuration version of the stored image
    uint8_t addressA[8] = {};        // first enumeration response, byte 0 reduced to its low nibble
    uint8_t addressB[8] = {};        // second enumeration response, likewise
    uint8_t identity[64] = {};       // the identity block as received (bytes 28-29 cleared)

    wxString getNameText() const;
    eSerialNumber getSerialNumber() const;
    wxString getSerialText() const;
    void setSerialAndRevision(const eSerialNumber& serial, int letterIndex, int subRevision);
    wxString getRevisionText() const;
    void getImage(uint8_t* destination) const;
    void setImage(const uint8_t* source);
    // Eight bytes as hexadecimal: "%02X" each, or spaced in two groups of four.
    static wxString formatHex8(const uint8_t bytes[8], bool spaced);
    // Identifier 1 (first) or 2 of the identity block, for display.
    wxString identifierText(int which, bool spaced) const;
    // Same device for the enumeration's duplicate test: identity bytes 0-15 and 24-31.
    bool sameIdentity(const uint8_t otherIdentity[64]) const;

    // The name field of an identity block: 0xFF bytes as blanks, cut at the first zero byte.
    static wxString nameFromIdentity(const uint8_t identity[64]);
    static wxString revisionText(uint8_t code);
};
