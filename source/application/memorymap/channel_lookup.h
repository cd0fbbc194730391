#pragma once
// The log map sits above the memory map (its channel records derive from our entries), so
// it lends its channel lookup through this hook when it is built.
#include <wx/string.h>

#include <cstdint>

constexpr int32_t noChannelNumber = 0xC000;

using eChannelLookup = int32_t (*)(const wxString& name);
void setChannelLookup(eChannelLookup lookup);
// Channel number of the name; noChannelNumber when there is none or no log map lends one.
int32_t lookupChannelNumber(const wxString& name);
