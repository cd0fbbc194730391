#pragma once
// The layout a log stream or file was recorded under: the symbol names of its name buffer
// (kind E9) and the log base map of its log base buffer (kind EB). The channel map built from
// them sends each channel of the stream to the slot of the same group, variable and element
// in the program's log base map; what finds no match is dropped.
#include "core/log/log_base_map.h"

#include <wx/string.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// Symbol number to name, as the program's memory map has them.
using eSymbolNameSource = std::function<wxString(int32_t symbol)>;

class eLogStreamLayout {
public:
    // Both take a record: a little-endian u16 size and the packet, recordBytes what the caller holds.
    // Names are read only within the record: a count running past it ends the list there.
    void readNameBuffer(const uint8_t* record, size_t recordBytes);
    void readBaseBuffer(const uint8_t* record, size_t recordBytes);
    // Reads the name buffer, then fills the map from the received base map against the
    // program's; the number of groups walked, -1 when the received map has none.
    int buildChannelMap(std::array<uint16_t, 1024>& channelMap, const uint8_t* record, size_t recordBytes,
                        const eLogBaseMap& program, const eSymbolNameSource& symbolName);
    void clearNames() { names.clear(); }

    uint32_t nameHeader[3] = {};
    std::vector<wxString> names;
    eLogBaseMap baseMap;
};

// The position k (0 .. count - 1) of the first symbol name firstName + k that equals name;
// 0xFFFF when none does or the name is empty.
uint16_t findElementName(int32_t firstName, int count, const wxString& name, const eSymbolNameSource& symbolName);
