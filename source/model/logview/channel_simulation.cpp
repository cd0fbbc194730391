/*
 * Builds the simulation item for the device and converts a row's edited value both to text and to
 * the raw number sent. The text and raw conversions choose between flag, real and integer by the
 * same two tests, so what is stored and what is sent come from the same input.
 */
#include "model/logview/channel_simulation.h"

#include "model/logmap/log_map_entry.h"
#include "model/memorymap/var_type.h"
#include "core/packet_buffer.h"
#include "foundation/number_functions.h"

// Words go out high byte first. An entry takes 4, 6 or 18 bytes, and the channel must fit the low
// 10 bits or it would alter the word count above it.
std::vector<uint8_t> simulationEntry(const eSimulatedValue& v)
{
    std::vector<uint8_t> out;
    auto word = [&out](uint16_t w) {
        out.push_back(uint8_t(w >> 8));
        out.push_back(uint8_t(w));
    };
    const uint32_t raw = uint32_t(v.raw);
    if (v.type == varTypeU32 || v.type == varTypeS32) {
        // Two value words, so 1 in bits 10-15: channel 5 with raw 0x00012345 becomes 04 05 00 01
        // 23 45.
        word(uint16_t(v.channel | 0x0400));
        word(uint16_t(raw >> 16));
        word(uint16_t(raw));
    } else if (v.type == varTypeU8x16) {
        // Sixteen bytes are eight words, and 7 << 10 is 0x1C00.
        word(uint16_t(v.channel | 0x1C00));
        out.insert(out.end(), 16, uint8_t(raw));
    } else {
        word(v.channel);
        word(uint16_t(raw));
    }
    return out;
}

bool appendSimulationItem(ePacketBuffer& packet, const std::vector<eSimulatedValue>& rows, bool active,
                          size_t& fitted)
{
    fitted = 0;
    if (!packet.beginItem(simulationItemCode) || !packet.addU16(0)) {
        if (packet.itemOpen())
            packet.endItem();
        return false;
    }
    bool all = true;
    if (active) {
        size_t used = 0;
        for (const eSimulatedValue& v : rows) {
            const std::vector<uint8_t> entry = simulationEntry(v);
            // The first entry that does not fit ends the list, even if a later one is shorter, so
            // the rows sent are exactly the first fitted ones.
            if (used + entry.size() > simulationEntryRoom || !packet.hasRoom(entry.size())) {
                all = false;
                break;
            }
            packet.addBytes(entry.data(), entry.size());
            used += entry.size();
            ++fitted;
        }
    }
    packet.endItem();
    return all;
}

bool isBoolSimulation(const eLogMapEntry& entry) { return entry.type == varTypeBool; }

bool isScaledSimulation(const eLogMapEntry& entry) { return !isBoolSimulation(entry) && entry.getDivider() > 1; }

wxString simulationValueText(const eLogMapEntry& entry, bool flag, double real, int32_t integer)
{
    if (isBoolSimulation(entry))
        return wxString::Format("%i", flag ? 1 : 0);
    if (isScaledSimulation(entry)) {
        wxString text = wxString::FromCDouble(real, entry.getPrecision());
        text.Replace(",", ".");
        return text;
    }
    return wxString::Format("%i", integer);
}

int32_t simulationRawValue(const eLogMapEntry& entry, bool flag, double real, int32_t integer)
{
    if (isBoolSimulation(entry))
        return flag ? 1 : 0;
    if (isScaledSimulation(entry))
        return entry.toRaw(real);
    return integer;
}

// Among "a2", "a10" the label "a9" gets index 1; an equal label goes before the one already there.
size_t simulationInsertIndex(const std::vector<wxString>& labels, const wxString& label)
{
    size_t i = 0;
    while (i < labels.size() && compareNatural(labels[i], label) < 0)
        ++i;
    return i;
}
