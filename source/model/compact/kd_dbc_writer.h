#pragma once
// DBC export of a compact device's CAN definition: a fixed header, one message per CAN
// identifier with its signals (multiplexed where the slot has a compound index channel), and
// value tables of enumerated channels.
#include <wx/string.h>

#include <cstdint>

class eKDDevice;
class eKDDescriptor;
class wxWindow;

// Writes the file at the path; messages go to the parent window.
void exportDBC(const eKDDevice& device, const eKDDescriptor& descriptor, const wxString& path, wxWindow* parent);

// value / divider as a DBC number: "0" for 0, "%i" for a divider of 0 or 1, else the quotient
// with as many decimals as a divider of 2, 5 or 10 times a power of ten needs ("%.6f" otherwise).
wxString formatDbcNumber(int32_t value, uint32_t divider);
// Message name prefix: only ASCII letters and "_" are kept; "id" when nothing is left.
wxString makeDbcName(const wxString& text);
// Signal name of the same length: ASCII letters, "_" and (not first) digits stay, the rest become "_".
wxString makeDbcIdentifier(const wxString& text);
