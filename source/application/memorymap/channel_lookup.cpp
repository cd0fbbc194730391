/*
 * Keeps one replaceable lookup function; while it is null, every name yields noChannelNumber.
 */
#include "application/memorymap/channel_lookup.h"

namespace {
eChannelLookup installedLookup = nullptr;
}

void setChannelLookup(eChannelLookup lookup) { installedLookup = lookup; }

int32_t lookupChannelNumber(const wxString& name)
{
    return installedLookup ? installedLookup(name) : noChannelNumber;
}
