// The simulation item's bytes (entries by channel type, the empty forms, the refused rows past
// the entry room), the stored value texts and raw values, and the rows' natural order.
#include "model/logmap/log_map_entry.h"
#include "model/logview/channel_simulation.h"
#include "core/packet_buffer.h"

#include <gtest/gtest.h>

namespace {

std::vector<uint8_t> payloadOf(const ePacketBuffer& p)
{
    return {p.data() + ePacketBuffer::headerSize, p.data() + ePacketBuffer::headerSize + p.payloadLength()};
}

} // namespace

// The first two bytes hold the channel, its top two bits in the low end of the first byte, joined
// with bits for the value's size: 0x3FF with four bytes gives 0x07, 0xFF. The value follows high
// byte first, cut to its width, so 0x12345 in two bytes leaves 0x23, 0x45.
TEST(ChannelSimulation, entriesByChannelType)
{
    const std::vector<uint8_t> sixteenFives(16, 0x05);
    // The 16-byte form repeats the value's low byte: 0x305 becomes sixteen times 0x05.
    std::vector<uint8_t> wide = {0x1C, 0x03};
    wide.insert(wide.end(), sixteenFives.begin(), sixteenFives.end());
    const struct {
        eSimulatedValue value;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {{0x012, 6, 70000}, {0x04, 0x12, 0x00, 0x01, 0x11, 0x70}},
        {{0x3FF, 7, -2}, {0x07, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}},
        {{0x003, 8, 0x305}, wide},
        {{0x100, 4, -1}, {0x01, 0x00, 0xFF, 0xFF}},
        {{0x200, 21, 1}, {0x02, 0x00, 0x00, 0x01}},
        {{0x001, 2, 0x12345}, {0x00, 0x01, 0x23, 0x45}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(simulationEntry(c.value), c.bytes) << c.value.channel;
}

TEST(ChannelSimulation, theItemIsTheReservedWordWithoutEntriesWhenInactiveOrEmpty)
{
    // The 16-bit length after 0xB4 counts the reserved word and the entries: 2 when empty, 2 + 6 =
    // 8 with one entry of six bytes.
    const std::vector<uint8_t> empty = {0xB4, 0x00, 0x02, 0x00, 0x00};
    const std::vector<eSimulatedValue> one = {{0x012, 6, 70000}};
    const struct {
        std::vector<eSimulatedValue> rows;
        bool active;
        std::vector<uint8_t> payload;
    } cases[] = {
        {{}, true, empty},
        {one, false, empty},
        {one, true, {0xB4, 0x00, 0x08, 0x00, 0x00, 0x04, 0x12, 0x00, 0x01, 0x11, 0x70}},
    };
    for (const auto& c : cases) {
        ePacketBuffer packet;
        size_t fitted = 99;
        EXPECT_TRUE(appendSimulationItem(packet, c.rows, c.active, fitted));
        EXPECT_EQ(fitted, c.active ? c.rows.size() : 0u);
        EXPECT_EQ(payloadOf(packet), c.payload) << c.active;
    }
}

TEST(ChannelSimulation, rowsPastTheEntryRoomAreRefused)
{
    // 18 bytes each: 227 fit into 4096.
    const std::vector<eSimulatedValue> rows(300, eSimulatedValue{0x003, 8, 1});
    ePacketBuffer packet;
    size_t fitted = 0;
    EXPECT_FALSE(appendSimulationItem(packet, rows, true, fitted));
    EXPECT_EQ(fitted, 227u);
    // A refused call still leaves a closed item with the rows that fit: 227 * 18 = 4086 bytes, and
    // the 10 bytes left are too few for another row.
    EXPECT_EQ(packet.payloadLength(), 3 + 2 + 227 * 18);
    EXPECT_FALSE(packet.itemOpen());
    // 1024 16-bit rows fill the room exactly.
    ePacketBuffer full;
    EXPECT_TRUE(appendSimulationItem(full, std::vector<eSimulatedValue>(1024, eSimulatedValue{1, 4, 2}), true, fitted));
    EXPECT_EQ(fitted, 1024u);
}

TEST(ChannelSimulation, valueTextsAndRawValues)
{
    eLogMapEntry scaled;
    scaled.type = 4;
    scaled.divider = 10;
    scaled.precision = 1;
    // With false the double counts, with true the integer: 12.3 times the divider 10 gives 123,
    // while the last case ignores 5.5. Type 21 turns 7 into 1 and leaves its divider unused.
    EXPECT_EQ(simulationValueText(scaled, false, 12.3, 0), "12.3");
    EXPECT_EQ(simulationRawValue(scaled, false, 12.3, 0), 123);
    eLogMapEntry flag;
    flag.type = 21;
    flag.divider = 10;
    EXPECT_EQ(simulationValueText(flag, true, 5.5, 7), "1");
    EXPECT_EQ(simulationRawValue(flag, true, 5.5, 7), 1);
    eLogMapEntry plain;
    plain.type = 6;
    EXPECT_EQ(simulationValueText(plain, true, 5.5, 70000), "70000");
    EXPECT_EQ(simulationRawValue(plain, true, 5.5, 70000), 70000);
}

TEST(ChannelSimulation, rowsKeepNaturalOrder)
{
    std::vector<wxString> labels;
    // The names go in one by one: a2 lands ahead of A10 since 2 is below 10, whatever the case of
    // the letter.
    for (const char* name : {"A10", "a2", "b1", "a1"}) {
        const size_t at = simulationInsertIndex(labels, name);
        labels.insert(labels.begin() + long(at), name);
    }
    const std::vector<wxString> expected = {"a1", "a2", "A10", "b1"};
    EXPECT_EQ(labels, expected);
}
