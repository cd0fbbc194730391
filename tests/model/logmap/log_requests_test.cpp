// Log requests and frame usage, computed from frequency words of a test host, and item 150
// as the simulated full-front-end device receives it.
#include "model/logmap/log_map_test_support.h"
#include "core/packet_buffer.h"
#include "support/core/full_device_rig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Holds one loaded map, a request buffer and the two counters for the tests below. It does not
// derive from eLogMapTest, so it leaves the version and family flags as they are.
class LogRequests : public ::testing::Test {
protected:
    void SetUp() override
    {
        testPrompt().clear();
        // 300 u8 channels (0..299), one u32 at 512 (limit128End 512, limit32End 514), cl.timeSlip at 514.
        ASSERT_TRUE(loadDefinition(definitionWith(
            R"(<group name="g"><array name="c$" type="u8" count="150"/><array name="d$" type="u8" count="150"/></group><group name="wg"><symbol name="w" type="u32" groupFreqIndex="2"/></group>)")));
        ASSERT_EQ(g_logMap.limit128End, 512);
        ASSERT_EQ(g_logMap.limit32End, 514);
        // Drops whatever the load showed, so a test starts with no boxes recorded.
        testPrompt().clear();
    }
    // Channels outside the run keep the host's 0x7777, and a count of 0 changes nothing.
    void setRun(int first, int count, uint16_t word)
    {
        for (int c = first; c < first + count; ++c)
            host.channelWords[uint16_t(c)] = word;
    }
    // Copies the words as they lie in memory, so the byte order the log map stored is what gets
    // compared.
    std::vector<uint8_t> bytes(const uint16_t* words, size_t count) const
    {
        std::vector<uint8_t> out(count * 2);
        memcpy(out.data(), words, out.size());
        return out;
    }
    eTestLogMapHost host;
    uint16_t buffer[logRequestBufferWords];
    // Both start at 99, a value no test expects, so a call that leaves them unset is noticed.
    uint32_t ranges = 99, groups = 99;
};

} // namespace

TEST_F(LogRequests, frameUsageCases)
{
    struct Run {
        int first, count;
        uint16_t word;
    };
    struct Case {
        const char* name;
        std::vector<Run> runs;
        // The lowest hex digit of a frequency word belongs to condition 0. For 0x0127 that digit
        // is 7, so condition 0 stays at the empty 8 bytes, while condition 3 has digit 0, 500 Hz:
        // 4 + 2 x 20 + 4 = 48.
        uint32_t perCondition[4];
        // Neighbouring channels with one word share a range, so channels 0-9 need one. The runs at
        // 0, 2, 4 and so on are kept apart by unlogged channels and need one each.
        int requestRanges;
    } cases[] = {
        {"nothing logged", {}, {8, 8, 8, 8}, 0},
        {"channels 0-9 at 25 Hz", {{0, 10, 0x4444}}, {24, 24, 24, 24}, 1},
        {"u32 at 500 Hz, base only", {{512, 1, 0x7770}}, {88, 8, 8, 8}, 1},
        {"six 1 Hz runs take the emptiest slots",
         {{0, 1, 0x6666}, {2, 1, 0x6666}, {4, 1, 0x6666}, {6, 1, 0x6666}, {8, 1, 0x6666}, {10, 1, 0x6666}},
         {16, 16, 16, 16}, 6},
        {"five 5 Hz runs take phases 0-4", {{0, 1, 0x5555}, {2, 1, 0x5555}, {4, 1, 0x5555}, {6, 1, 0x5555}, {8, 1, 0x5555}},
         {16, 16, 16, 16}, 5},
        {"a sixth 5 Hz run shares phase 0", {{0, 1, 0x5555}, {2, 1, 0x5555}, {4, 1, 0x5555}, {6, 1, 0x5555}, {8, 1, 0x5555},
                                               {10, 1, 0x5555}},
         {16, 16, 16, 16}, 6},
        {"conditions apart", {{0, 2, 0x0127}}, {8, 24, 32, 48}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.channelWords.clear();
        for (const Run& r : c.runs)
            setRun(r.first, r.count, r.word);
        uint32_t got[4] = {};
        // Sizes round up to a multiple of 8. Ten u8 channels at 25 Hz give 4 + 10 + 4 = 18, so 24;
        // the u32 at 500 Hz gives 4 + 4 x 20 + 4 = 88. Two 5 Hz channels in one phase give 10,
        // which still rounds to 16.
        const uint32_t worst = g_logMap.calculateLogFrameUsage(got);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(got[i], c.perCondition[i]) << i;
        EXPECT_EQ(worst, *std::max_element(c.perCondition, c.perCondition + 4));
        EXPECT_TRUE(g_logMap.prepareLogRequestsToJQT(ranges, groups, buffer));
        EXPECT_EQ(ranges, uint32_t(c.requestRanges));
        // The fixture's groupFreqIndex of 2 makes slots 0 to 2, three words, whatever is logged.
        EXPECT_EQ(groups, 3u);
    }
}

TEST_F(LogRequests, rangesAreBigEndianGroupWordsLittleEndian)
{
    setRun(0, 10, 0x4444);
    setRun(512, 1, 0x1234);
    host.groupWords[1] = 0x1234;
    // The fill makes words that the call leaves alone recognisable further down.
    memset(buffer, 0xFF, sizeof buffer);
    ASSERT_TRUE(g_logMap.prepareLogRequestsToJQT(ranges, groups, buffer));
    ASSERT_EQ(ranges, 2u);
    ASSERT_EQ(groups, 3u);
    // A range is start, frequency word and count. The second one reads 512, 0x1234 and 2: the u32
    // takes the numbers 512 and 513, though only 512 was given a word.
    EXPECT_EQ(bytes(buffer, 6), (std::vector<uint8_t>{0x00, 0x00, 0x44, 0x44, 0x00, 0x0A, 0x02, 0x00, 0x12, 0x34, 0x00, 0x02}));
    // Group words start at 384 = 128 x 3, behind room for the full 128 ranges. Only slot 1 was
    // given a word; the other two show the fallback.
    EXPECT_EQ(bytes(buffer + 384, 3), (std::vector<uint8_t>{0x77, 0x77, 0x34, 0x12, 0x77, 0x77}));
    EXPECT_EQ(buffer[6], 0xFFFF);  // not written: what the caller put there
    EXPECT_EQ(buffer[387], 0xFFFF);
    ePacketBuffer packet;
    ASSERT_TRUE(buildLogRequestsPacket(packet, ranges, groups, buffer));
    // In the packet the group words follow the used ranges directly. The length 0x0014 is 20: two
    // count bytes, 2 x 6 bytes of ranges and 3 x 2 bytes of group words.
    const std::vector<uint8_t> item(packet.data() + ePacketBuffer::headerSize,
                                    packet.data() + ePacketBuffer::headerSize + packet.payloadLength());
    EXPECT_EQ(item, (std::vector<uint8_t>{0x96, 0x00, 0x14, 0x02, 0x03, 0x00, 0x00, 0x44, 0x44, 0x00, 0x0A, 0x02, 0x00,
                                          0x12, 0x34, 0x00, 0x02, 0x77, 0x77, 0x34, 0x12, 0x77, 0x77}));
    EXPECT_EQ(g_logMap.countLogRequestRanges(), 2);
}

TEST_F(LogRequests, limitsShowTheirBoxes)
{
    struct Case {
        const char* name;
        int runs;        // separate single-channel runs at 1 Hz
        int busy;        // channels 0.. at 500 Hz in the base condition
        const char* message;
    } cases[] = {
        {"128 runs fit", 128, 0, nullptr},
        {"129 runs", 129, 0, "Too many channels requested (129, max 128)."},
        {"1000 bytes fit", 0, 49, nullptr},  // 4 + 49 x 20 + 4 = 988 -> 992
        {"over 1000 bytes", 0, 60, "Too much data per log frame (1208 bytes, max 1000 bytes)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.channelWords.clear();
        testPrompt().clear();
        // Every second channel, so no two runs merge. 129 runs reach channel 256, still inside the
        // 300 u8 channels.
        for (int i = 0; i < c.runs; ++i)
            setRun(2 * i, 1, 0x6666);
        // The busy channels are adjacent and form one range, so that case can fail on size alone.
        // 49 channels are the most that fit: 50 would need 4 + 1000 + 4 = 1008 bytes.
        setRun(0, c.busy, 0x7770);
        const bool ok = g_logMap.prepareLogRequestsToJQT(ranges, groups, buffer);
        // The group count is given on failure too, while the range count drops to 0.
        EXPECT_EQ(groups, 3u);
        if (!c.message) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(testPrompt().count(), 0u);
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(ranges, 0u);
        ASSERT_EQ(testPrompt().count(), 1u);
        EXPECT_EQ(testPrompt().last().caption, "Overflow");
        EXPECT_EQ(testPrompt().last().message, c.message);
        // Only these two style bits are compared; others may be set as well.
        EXPECT_EQ(testPrompt().last().style & (wxOK | wxICON_WARNING), wxOK | wxICON_WARNING);
        ePacketBuffer packet;
        // The prompt is cleared after this call, so the later count of 0 speaks for the deferred
        // call alone.
        EXPECT_FALSE(g_logMap.appendLogRequests(packet));
        EXPECT_EQ(packet.payloadLength(), 0);
        // Under the adapter lock the text is handed back instead of shown.
        testPrompt().clear();
        wxString deferred;
        EXPECT_FALSE(g_logMap.prepareLogRequestsToJQT(ranges, groups, buffer, &deferred));
        EXPECT_EQ(deferred, c.message);
        EXPECT_EQ(testPrompt().count(), 0u);
    }
}

TEST(LogRequestsOnTheBus, sendLogRequestsReadBackAtTheDevice)
{
    eTestLogMapHost host;
    testPrompt().clear();
    ASSERT_TRUE(loadDefinition(definitionWith(R"(<group name="g"><array name="c$" type="u8" count="12"/></group>)")));
    // Channels 10 and 11 stay at the fallback, which ends the range at a count of 10.
    for (uint16_t c = 0; c < 10; ++c)
        host.channelWords[c] = 0x4444;
    eFullDeviceRig rig;
    ASSERT_TRUE(rig.connect());
    std::vector<std::vector<uint8_t>> received;
    rig.device.onItem(0x96, [&](const uint8_t* data, size_t length) { received.emplace_back(data, data + length); });
    ASSERT_TRUE(g_logMap.sendLogRequests(rig.transport));
    ASSERT_FALSE(rig.device.appliedPayloads.empty());
    // The length is 8: two count bytes and one range of 6 bytes. The group count is 0 because this
    // definition names no groupFreqIndex.
    EXPECT_EQ(rig.device.appliedPayloads.back(),
              (std::vector<uint8_t>{0x96, 0x00, 0x08, 0x01, 0x00, 0x00, 0x00, 0x44, 0x44, 0x00, 0x0A}));
    uint32_t usage[4];
    // 4 + 10 + 4 = 18 bytes, rounded up to 24.
    EXPECT_EQ(g_logMap.calculateLogFrameUsage(usage), 24u);
    // A device that does not answer: the send fails, and so does the call.
    rig.device.goSilent(true);
    EXPECT_FALSE(g_logMap.sendLogRequests(rig.transport));
}
