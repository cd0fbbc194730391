#pragma once
// The texts of one device list row in the device selector, read from a device's identity block.
#include "foundation/build_settings.h"

#include <wx/string.h>

#include <cstdint>

class eDeviceRecord;

// The selector's columns, in their list order after the empty first one.
struct eDeviceIdentityTexts {
    wxString id;
    wxString name;
    wxString firmware;
    wxString crc;
    wxString deviceType;
    wxString serial;
    wxString processorId;
    wxString namePageHex;
    wxString userPageHex;
};

// The identity block's numbers as the trace line gives them.
struct eDeviceIdentityNumbers {
    unsigned firmware = 0;
    unsigned bootloader = 0; // low 12 bits
    unsigned crc = 0;
    unsigned flags = 0;
    unsigned ds = 0; // low 4 bits of byte 16
};

eDeviceIdentityNumbers deviceIdentityNumbers(const uint8_t identity[64]);
// The "Device type" column: the family's names, the variant flag (bit 1) choosing the second.
wxString deviceTypeText(uint8_t flags, const eFamilyBuild& family);
// Row `index` (0-based, shown as index + 1).
eDeviceIdentityTexts deviceIdentityTexts(const eDeviceRecord& device, int index, const eFamilyBuild& family);
