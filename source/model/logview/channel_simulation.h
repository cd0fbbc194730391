#pragma once
// The channel simulation a device takes as item 0xB4: a reserved word, then, while the
// simulation is active, one entry per simulated channel: a header word (the channel, the number
// of value words minus one in bits 10-15) and the raw value (4 bytes for 32-bit channels, 16
// bytes of the low byte for 16-byte channels, else the low 16 bits).
#include <wx/string.h>

#include <cstdint>
#include <vector>

class eLogMapEntry;
class ePacketBuffer;

struct eSimulatedValue {
    uint16_t channel = 0;
    int32_t type = 0;  // the channel's variable type
    int32_t raw = 0;
};

constexpr uint8_t simulationItemCode = 0xB4;
// The entries' room: at most 1024 entries of 16-bit channels, fewer of wider ones.
constexpr size_t simulationEntryRoom = 4096;

// The bytes of one entry.
std::vector<uint8_t> simulationEntry(const eSimulatedValue& value);
// Appends the whole item to the packet; entries only when active. Rows whose entries do not
// fit into the entry room or the packet are refused: false, and the packet holds the item
// with the rows that fit (fitted says how many).
bool appendSimulationItem(ePacketBuffer& packet, const std::vector<eSimulatedValue>& rows, bool active,
                          size_t& fitted);

// A row's value as stored: "%i" of the flag for bool channels, the physical value with the
// channel's decimals and a point for scaled ones (divider above 1), else "%i" of the integer.
wxString simulationValueText(const eLogMapEntry& entry, bool flag, double real, int32_t integer);
// The raw value sent: the flag, the physical value made raw by the channel, or the integer.
int32_t simulationRawValue(const eLogMapEntry& entry, bool flag, double real, int32_t integer);
bool isScaledSimulation(const eLogMapEntry& entry);
bool isBoolSimulation(const eLogMapEntry& entry);
// Where a label goes among labels kept in natural order (case-insensitive, digit runs by value):
// before the first that is not smaller.
size_t simulationInsertIndex(const std::vector<wxString>& labels, const wxString& label);
