/*
 * Translates the channel numbers of a recorded stream into the program's own by matching group,
 * variable and element names. readBaseBuffer has to run before buildChannelMap, which walks the
 * groups it parsed and looks each one up in the program's map. buildChannelMap reads the name
 * record itself; those names matter only where both variables carry a link. Channels without a
 * match stay 0xFFFF.
 */
#include "core/log/log_stream_layout.h"

#include "foundation/string_functions.h"

#include <cstring>

namespace {

constexpr uint16_t unmapped = 0xFFFF;
constexpr uint16_t noLink = 0xFFFF;

// The packet bytes of a record and their count, within what the caller holds.
size_t packetOf(const uint8_t* record, size_t recordBytes, const uint8_t*& packet)
{
    packet = nullptr;
    if (!record || recordBytes < 2)
        return 0;
    // The size field can claim more than the caller holds: a field of 16 in a 10-byte record
    // yields 8.
    const size_t size = std::min<size_t>(size_t(record[0] | record[1] << 8), recordBytes - 2);
    packet = record + 2;
    return size;
}

// A fixed-width, possibly unterminated name field.
template <size_t N>
std::string fieldText(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

} // namespace

void eLogStreamLayout::readNameBuffer(const uint8_t* record, size_t recordBytes)
{
    names.clear();
    std::memset(nameHeader, 0, sizeof nameHeader);
    const uint8_t* p;
    const size_t size = packetOf(record, recordBytes, p);
    for (size_t i = 0; i < 3 && 4 * i + 4 <= size; ++i)
        std::memcpy(&nameHeader[i], p + 4 * i, 4);
    if (size < 12)
        return;
    // Big-endian, unlike the record's size field: bytes 01 02 give 258.
    const unsigned count = unsigned(p[10] << 8 | p[11]);
    size_t pos = 12;
    // Each name takes at least its length byte, so the bytes left bound the reservation whatever
    // the count claims.
    names.reserve(std::min<size_t>(count, size - 12));
    for (unsigned n = 0; n < count; ++n) {
        if (pos >= size)
            break;
        const size_t length = p[pos];
        // A name cut short ends the list; those before it keep their index, which links rely on.
        if (pos + 1 + length > size)
            break;
        names.push_back(stringFromBytes(reinterpret_cast<const char*>(p + pos + 1), length));
        pos += 1 + length;
    }
}

void eLogStreamLayout::readBaseBuffer(const uint8_t* record, size_t recordBytes)
{
    const uint8_t* p;
    const size_t size = packetOf(record, recordBytes, p);
    baseMap.parseBuffer(p, uint16_t(std::min<size_t>(size, 0xFFFF)));
}

// Returns the number of stream groups walked, matched or not, or -1 with every channel unmapped
// when no base map was read.
int eLogStreamLayout::buildChannelMap(std::array<uint16_t, 1024>& channelMap, const uint8_t* record,
                                      size_t recordBytes, const eLogBaseMap& program,
                                      const eSymbolNameSource& symbolName)
{
    readNameBuffer(record, recordBytes);
    channelMap.fill(unmapped);
    if (baseMap.groups.getCount() == 0)
        return -1;
    int walked = 0;
    for (size_t g = 0; g < size_t(baseMap.groups.getCount()); ++g) {
        const logBaseGroup& group = baseMap.groups[g];
        ++walked;
        const logBaseGroup* ours = program.findGroup(fieldText(group.name).c_str());
        if (!ours)
            continue;
        const size_t end = std::min<size_t>(size_t(group.firstVariable) + group.variableCount,
                                            size_t(baseMap.variables.getCount()));
        for (size_t v = group.firstVariable; v < end; ++v) {
            const logBaseVariable& theirs = baseMap.variables[v];
            const logBaseVariable* mine = program.findVariable(fieldText(theirs.name).c_str(), ours);
            if (!mine)
                continue;
            for (unsigned j = 0; j < theirs.count; ++j) {
                const uint32_t from = uint32_t(theirs.channelNumber) + j;
                if (from >= channelMap.size())
                    break;
                uint32_t to = unmapped;
                // Without links on both sides elements pair by position: from 100 and 140, element
                // 3 maps 103 to 143.
                if (theirs.link == noLink || mine->link == noLink) {
                    to = uint32_t(mine->channelNumber) + j;
                } else {
                    const size_t nameIndex = size_t(theirs.link) + j;
                    const wxString name = nameIndex < names.size() ? names[nameIndex] : wxString();
                    // Linked elements pair by name, so their order may differ: the stream's
                    // element 2 can become the program's element 5.
                    const uint16_t k = findElementName(mine->link, mine->count, name, symbolName);
                    if (k != unmapped)
                        to = uint32_t(mine->channelNumber) + k;
                }
                // 0xFFFF lies beyond the map too, so this one test drops unmatched and
                // out-of-range targets.
                if (to < channelMap.size())
                    channelMap[from] = uint16_t(to);
            }
        }
    }
    return walked;
}

uint16_t findElementName(int32_t firstName, int count, const wxString& name, const eSymbolNameSource& symbolName)
{
    // A name absent from the record arrives here empty and must not match a blank symbol.
    if (name.empty() || !symbolName)
        return unmapped;
    // The first of equal names wins, and k stops short of 0xFFFF so that an index cannot read as
    // no match.
    for (int k = 0; k < count && k < unmapped; ++k)
        if (symbolName(firstName + k) == name)
            return uint16_t(k);
    return unmapped;
}
