#pragma once
// Before elements are deleted: every place of the configuration that still reads a channel
// of an element about to go, or an enumeration about to go. Only reads.
#include "model/projectitems/adapter_manager.h"

#include <wx/string.h>

#include <array>
#include <cstdint>
#include <vector>

class eEntryStructure;
class eMemoryMapEntry;

// One flag per element of each kind (index = element index; set: it will be deleted).
using eDeletionFlags = std::array<std::vector<uint8_t>, elementKindCount>;

// Flags sized to every kind's capacity, none set.
eDeletionFlags makeDeletionFlags();

// An entry of type channel adds text when its operand names a flagged channel; a structure
// adds its fields as text + "." + field, bases after the structure's own. data is the
// displacement the entry's offset is taken from.
void addEntryConnections(std::vector<wxString>& list, const uint8_t* channelFlags, const eMemoryMapEntry& entry,
                         int32_t data, const wxString& text, int depth = 0);
void addStructureConnections(std::vector<wxString>& list, const uint8_t* channelFlags,
                             const eEntryStructure& structure, int32_t data, const wxString& prefix, int depth = 0);

// Channel flags (elementChannelLimit bytes) of every flagged element.
std::vector<uint8_t> flaggedChannels(const eDeletionFlags& flags);
// The connections the deletion loses, in the order they are found.
std::vector<wxString> findLostConnections(const eDeletionFlags& flags);
// The warning text: the count, the first 12 connections and a line when there are more.
wxString lostConnectionsMessage(const std::vector<wxString>& connections);
