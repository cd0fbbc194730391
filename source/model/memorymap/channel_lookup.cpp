/*
 * Keeps two replaceable function pointers and forwards each lookup to the installed one, or
 * answers as not found while there is none.
 */
#include "model/memorymap/channel_lookup.h"

namespace {
eChannelLookup installedLookup = nullptr;
}

eChannelLookup setChannelLookup(eChannelLookup lookup)
{
    // Passing nullptr uninstalls the lookup.
    const eChannelLookup previous = installedLookup;
    installedLookup = lookup;
    return previous;
}

int32_t lookupChannelNumber(const wxString& name)
{
    return installedLookup ? installedLookup(name) : noChannelNumber;
}

namespace {
eChannelRecordLookup installedRecordLookup = nullptr;
}

eChannelRecordLookup setChannelRecordLookup(eChannelRecordLookup lookup)
{
    const eChannelRecordLookup previous = installedRecordLookup;
    installedRecordLookup = lookup;
    return previous;
}

bool lookupChannelRecord(uint32_t number, eChannelRecord& record)
{
    // With nothing installed the record is left untouched.
    return installedRecordLookup && installedRecordLookup(number, record);
}
