#pragma once
// The log map sits above the memory map (its channel records derive from our entries), so
// it lends its channel lookup through this hook when it is built.
#include <wx/string.h>

#include <cstdint>

constexpr int32_t noChannelNumber = 0xC000;

using eChannelLookup = int32_t (*)(const wxString& name);
// Returns the lookup it replaces.
eChannelLookup setChannelLookup(eChannelLookup lookup);
// Channel number of the name; noChannelNumber when there is none or no log map lends one.
int32_t lookupChannelNumber(const wxString& name);

// What a table axis reads of a log channel's record.
struct eChannelRecord {
    int32_t type = 0;          // eVarType code of the samples
    uint16_t multiplier = 1;
    int16_t offset = 0;
    double divider = 1.0;
    wxString unit;             // empty when the channel has none
    float lowerLimit = 0.0f;   // the channel's range
    float upperLimit = 0.0f;
};

using eChannelRecordLookup = bool (*)(uint32_t number, eChannelRecord& record);
eChannelRecordLookup setChannelRecordLookup(eChannelRecordLookup lookup);
// False while no log map lends its records.
bool lookupChannelRecord(uint32_t number, eChannelRecord& record);
