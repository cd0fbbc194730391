#pragma once
// CANX export of a compact device's CAN definition: root "CANbuseXport", one "mob" per page of
// each frame slot with one "frame +0" and its channels.
#include <wx/string.h>

#include <cstdint>

class eKDDevice;
class eKDDescriptor;
class wxWindow;

// Writes the file at the path; messages go to the parent window.
void exportCANX(const eKDDevice& device, const eKDDescriptor& descriptor, const wxString& path, wxWindow* parent);

// A channel's scaling in CANX terms: the decimal places folded into multiplier, divider and
// offset while they stay 16-bit numbers.
struct eKDCanxScaling {
    uint32_t multiplier = 1;
    uint32_t divider = 1;
    int32_t offset = 0;
    int decimalPlaces = 0;
};
eKDCanxScaling normaliseCanxScaling(uint16_t multiplier, uint16_t dividerCode, int16_t offset, uint8_t decimals);
