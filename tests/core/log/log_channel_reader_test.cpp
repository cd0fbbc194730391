// The channel reader over a store filled with real sample packets.
#include "core/log/log_channel_reader.h"
#include "log_packet_maker.h"

#include <gtest/gtest.h>

namespace {

class LogReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        eLogStoreLayout layout;
        layout.limit128End = 520;  // 512..519 128-bit
        layout.limit32End = 530;
        layout.scale = [](uint16_t channel) {
            eLogChannelScale s;
            if (channel == 30) {  // a configured range -5 .. 50, raw x 2 / 10 + 1
                s.multiplier = 2;
                s.divider = 10;
                s.offset = 1;
                s.minimum = -5;
                s.maximum = 50;
            }
            if (channel == 31)
                s.divider = 2500;
            return s;
        };
        store.setLayout(layout);
        // Channel 5: 25 Hz frames 0-4 (values 10..14), absent 5-19, again from frame 20 (values 50..).
        // Channel 6: first sample at tick 1000. Channel 600: 16-bit values 8 then 7.
        // Channel 7: 25 Hz, 10 samples 100..109 from tick 0.
        for (int frame = 0; frame < 60; ++frame) {
            std::vector<eTestRange> ranges;
            if (frame < 5)
                ranges.push_back({5, 4, 1, {uint8_t(10 + frame)}});
            if (frame >= 20 && frame < 25)
                ranges.push_back({5, 4, 1, {uint8_t(50 + frame - 20)}});
            if (frame >= 50)
                ranges.push_back({6, 4, 1, {uint8_t(frame)}});
            if (frame < 10)
                ranges.push_back({7, 4, 1, {uint8_t(100 + frame)}});
            if (frame == 0)
                ranges.push_back({600, 4, 1, {0, 8}});
            if (frame == 1)
                ranges.push_back({600, 4, 1, {0, 7}});
            if (frame < 3)
                ranges.push_back({30, 4, 1, {uint8_t(100 + 75 * frame)}});
            const auto record = makeSampleRecord(ranges);
            ASSERT_TRUE(store.addPacket(record.data(), record.size()));
        }
    }
    eLogStore store;
};

struct ReadCase {
    const char* what;
    uint16_t code;
    int32_t tick;
    int32_t expected;
};

// A run of count frames read in one go gives what reading them frame by frame gives.
void expectRunReadsAsFrameByFrame(eLogStore& store, uint16_t code, int32_t first, int32_t count)
{
    eLogChannelReader single(store), bulk(store);
    single.attach(code, -3);
    bulk.attach(code, -3);
    std::vector<int32_t> expected;
    for (int32_t f = first; f < first + count; ++f)
        expected.push_back(single.getValueAt(f));
    std::vector<int32_t> read(size_t(count), 0);
    bulk.getValuesAt(first, count, read.data());
    EXPECT_EQ(read, expected);
}
} // namespace

TEST_F(LogReader, valuesByTick)
{
    const ReadCase cases[] = {
        {"no channel", 0xC000, 0, -3},
        {"no channel, later", 0xC000, 900, -3},
        {"channel without samples", 200, 40, -3},
        {"1024", 1024, 40, -3},
        {"before the first buffer", 6, 500, -3},
        {"first sample of a late buffer", 6, 1000, 50},
        {"back before it after reading it", 6, 999, -3},
        {"25 Hz, tick 0", 7, 0, 100},
        {"tick 19", 7, 19, 100},
        {"tick 180", 7, 180, 109},
        {"tick 199", 7, 199, 109},
        {"tick 200, no further buffer", 7, 200, 109},
        {"long after", 7, 5000, 109},
        {"in the gap after the first buffer", 5, 250, 14},
        {"the second buffer's first", 5, 400, 50},
        {"back into the first", 5, 20, 11},
        {"bit 3 of 8", 0x4000 | 3 << 10 | 600, 0, 1},
        {"bit 3 of 7", 0x4000 | 3 << 10 | 600, 20, 0},
        {"bit 0 of 7", 0x4000 | 0 << 10 | 600, 20, 1},
    };
    eLogChannelReader reader(store);
    bool attached = false;
    for (const ReadCase& c : cases) {
        if (!attached || reader.getChannelCode() != c.code)
            reader.attach(c.code, -3);
        attached = true;
        EXPECT_EQ(reader.getValueAtTick(c.tick), c.expected) << c.what;
    }
    // By frame: frame 10 of channel 7 is tick 200.
    reader.attach(7, 0);
    EXPECT_EQ(reader.getValueAt(4), 104);
    EXPECT_EQ(reader.getEndTime(), 10);
}

TEST_F(LogReader, buffersAndRanges)
{
    eLogChannelReader reader(store);
    reader.attach(5, 0);
    EXPECT_TRUE(reader.hasData());
    EXPECT_EQ(reader.findBuffer(0), 0);
    EXPECT_EQ(reader.findBuffer(399), 0);
    EXPECT_EQ(reader.findBuffer(400), 1);
    EXPECT_EQ(reader.getBufferStart(1), 400);
    EXPECT_EQ(reader.getBufferDuration(0), 100);
    EXPECT_EQ(reader.getBufferPeriod(0), 20);
    EXPECT_EQ(reader.getMinMax(), std::make_pair(10, 54));
    EXPECT_EQ(reader.getDisplayRange(), std::make_pair(10, 54)) << "no configured range: the data's";

    // Configured -5 .. 50 at raw x 2 / 10 + 1: raw -30 .. 245; data 100 .. 250 widens the top.
    reader.attach(30, 0);
    EXPECT_EQ(reader.getDisplayRange(), std::make_pair(-30, 250));

    reader.attach(200, 0);
    EXPECT_FALSE(reader.hasData());
    EXPECT_EQ(reader.findBuffer(0), -1);
    EXPECT_EQ(reader.getDisplayRange(), std::make_pair(0, 1)) << "no samples, no range";
    reader.attach(31, 0);
    EXPECT_EQ(reader.getDisplayRange(), std::make_pair(0, 3)) << "divider 2500: up to 3";
    EXPECT_EQ(reader.reset(), 0xC000);
    EXPECT_EQ(reader.getChannelCode(), 0xC000);
    EXPECT_EQ(reader.getEndTime(), 0);
}

TEST_F(LogReader, wideSamplesByFrame)
{
    std::vector<uint8_t> sample;
    for (int i = 0; i < 16; ++i)
        sample.push_back(uint8_t(0xA0 + i));
    const auto record = makeSampleRecord({{512, 4, 8, sample}});
    ASSERT_TRUE(store.addPacket(record.data(), record.size()));
    eLogChannelReader reader(store);
    reader.attach(512, 0x1234);
    uint8_t out[16];
    reader.getWideSampleAt(out, 59);
    EXPECT_EQ(out[0], 0x34) << "before its first sample: the default's low byte";
    EXPECT_EQ(out[15], 0x34);
    reader.getWideSampleAt(out, 60);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 16), sample);
    reader.getWideSampleAt(out, 200);
    EXPECT_EQ(out[3], 0xA3);
}

// The intake keeps an open buffer's count, minimum and maximum beside the buffer: a reader
// attached to it, and one attached before, see what the packets stored.
TEST_F(LogReader, followsABufferStillTakingSamples)
{
    const uint8_t values[] = {20, 9, 33, 21, 22};
    auto feed = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            const auto record = makeSampleRecord({{40, 4, 1, {values[i]}}});
            ASSERT_TRUE(store.addPacket(record.data(), record.size()));
        }
    };
    feed(0, 3);  // frames 60-62: ticks 1200, 1220, 1240
    eLogChannelReader early(store);
    early.attach(40, -1);
    EXPECT_EQ(early.getValueAtTick(1240), 33) << "the newest sample";
    EXPECT_EQ(early.getMinMax(), std::make_pair(9, 33));
    EXPECT_EQ(early.getBufferDuration(0), 60);

    feed(3, 5);
    EXPECT_EQ(early.getMinMax(), std::make_pair(9, 33));
    EXPECT_EQ(early.getBufferDuration(0), 100) << "five samples of 20 ticks";
    EXPECT_EQ(early.getEndTime(), 65);
    eLogChannelReader late(store);
    late.attach(40, -1);
    EXPECT_EQ(late.getValueAtTick(1280), 22);
    EXPECT_EQ(late.getValueAtTick(1260), 21);
    ASSERT_NE(store.slot(40), nullptr);
    ASSERT_EQ(store.slot(40)->buffers.size(), 1u);
    EXPECT_EQ(store.slot(40)->buffers[0]->count, 5);

    // A new low and high; then the slot moves while its buffer is open.
    const auto low = makeSampleRecord({{40, 4, 1, {2}}});
    ASSERT_TRUE(store.addPacket(low.data(), low.size()));
    const auto high = makeSampleRecord({{40, 4, 1, {200}}});
    ASSERT_TRUE(store.addPacket(high.data(), high.size()));
    EXPECT_EQ(early.getMinMax(), std::make_pair(2, 200));
    store.swapChannels(40, 41);
    ASSERT_NE(store.slot(41), nullptr);
    EXPECT_EQ(store.slot(41)->buffers[0]->count, 7);
    EXPECT_EQ(store.slot(41)->getMinMax(), std::make_pair(2, 200));
    bool valid = false;
    EXPECT_EQ(store.getLastRawValue(41, valid), 200);
    EXPECT_TRUE(valid);
}

// A run of frames read in one go gives what reading frame by frame gives: across buffers, gaps,
// a late first buffer, 16-bit samples, bit codes and no channel, from any start.
TEST_F(LogReader, aRunOfFramesReadsAsFrameByFrame)
{
    eLogChannelReader run(store);
    run.attach(7, -3);
    std::vector<int32_t> got(12, 0);
    run.getValuesAt(0, 12, got.data());
    EXPECT_EQ(got, (std::vector<int32_t>{100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 109, 109}));
    run.attach(5, -3);
    got.assign(5, 0);
    run.getValuesAt(20, 5, got.data());
    EXPECT_EQ(got, (std::vector<int32_t>{50, 51, 52, 53, 54}));

    // Channels 60-62 from frame 60 on: twenty samples a frame, two a frame, one each 100 ticks.
    for (int frame = 0; frame < 12; ++frame) {
        std::vector<uint8_t> fast, two;
        for (int i = 0; i < 20; ++i)
            fast.push_back(uint8_t(frame * 20 + i));
        two = {uint8_t(2 * frame), uint8_t(2 * frame + 1)};
        const auto record = makeSampleRecord({{60, 0, 1, fast}, {61, 3, 1, two}, {62, 5, 1, {uint8_t(200 + frame)}}});
        ASSERT_TRUE(store.addPacket(record.data(), record.size()));
    }
    // Frame 61 is tick 1220: sample 20 of channel 60, 2 of channel 61, 0 of channel 62.
    for (const auto& [code, value] : {std::pair<uint16_t, int32_t>{60, 20}, {61, 2}, {62, 200}}) {
        run.attach(code, -3);
        int32_t one = 0;
        run.getValuesAt(61, 1, &one);
        EXPECT_EQ(one, value) << "channel " << code;
    }
    const uint16_t codes[] = {5, 6, 7, 30, 600, uint16_t(0x4000 | (3 << 10) | 600), uint16_t(0x4000 | (1 << 10) | 7),
                              200, 0xC000, 60, 61, 62};
    for (const uint16_t code : codes)
        for (const int32_t first : {0, 3, 17, 24, 49, 58, 61}) {
            SCOPED_TRACE(testing::Message() << "code " << code << " from frame " << first);
            expectRunReadsAsFrameByFrame(store, code, first, 40);
        }
}

// Runs long enough to cross pages (4096 8-bit, 2048 16-bit, 1024 32-bit samples a page): each
// width and sign, a buffer that starts mid-way and one after a gap, read in one go and frame by
// frame from starts on both sides of the page boundaries.
TEST(LogReaderPages, runsAcrossPagesReadAsFrameByFrame)
{
    eLogStore store;
    eLogStoreLayout layout;
    layout.limit128End = 520;
    layout.limit32End = 530;
    store.setLayout(layout);
    eLogChannelData* slots[logStoreChannelCount] = {};
    store.copySlotsTo(slots);
    struct Fill {
        uint16_t channel;
        bool isSigned;
        eLogSlotGroup group;
        int freqCode;
        int32_t startTick;
        int32_t samples;
    };
    // 8-bit signed, 500 Hz, three pages; 16-bit unsigned, 500 Hz, then a gap and a 50 Hz run;
    // 32-bit, 250 Hz from tick 300; 16-bit signed at 25 Hz.
    const Fill fills[] = {{1, true, eLogSlotGroup::x8, 0, 0, 9000},      {2, false, eLogSlotGroup::x16, 0, 0, 5000},
                          {2, false, eLogSlotGroup::x16, 3, 6000, 400},  {3, false, eLogSlotGroup::x32, 1, 300, 3000},
                          {4, true, eLogSlotGroup::x16, 4, 0, 500}};
    for (const Fill& f : fills) {
        eLogChannelData*& s = slots[f.channel];
        if (!s)
            s = new eLogChannelData(f.channel, f.isSigned, f.group);
        eLogBuffer* b = s->newBuffer(f.freqCode, f.startTick);
        for (int32_t i = 0; i < f.samples; ++i)
            s->appendValue(*b, f.group == eLogSlotGroup::x8 ? int32_t(int8_t(i * 7))
                               : f.group == eLogSlotGroup::x32 ? i * 100003
                               : f.isSigned ? int32_t(int16_t(-i * 37))
                                            : int32_t(uint16_t(i * 37)));
    }
    store.copySlotsFrom(slots);
    store.tickCount = 10000;

    // Frame 103 (tick 2060): the first frame on the second 16-bit page, sample 2060 x 37 =
    // 76220, 10684 in 16 bits; the 8-bit sample 2060 x 7 = 14420, 84 in 8 bits; the 32-bit
    // sample (2060 - 300) / 2 = 880, 88002640. Frame 260 (tick 5200) is in the gap after the
    // first 16-bit run: its last sample, 4999 x 37 = 184963, 53891 in 16 bits. Frame 310
    // (tick 6200): sample 20 of the 50 Hz run, 740.
    eLogChannelReader reader(store);
    const struct {
        uint16_t code;
        int32_t frame;
        int32_t expected;
    } known[] = {{2, 102, 9944}, {2, 103, 10684}, {1, 103, 84}, {3, 103, 88002640}, {3, 14, -3}, {2, 260, 53891},
                 {2, 310, 740}, {4, 1, -37}, {2, 400, 7400}};
    for (const auto& c : known) {
        reader.attach(c.code, -3);
        int32_t got[3] = {};
        reader.getValuesAt(c.frame - 1, 3, got);
        EXPECT_EQ(got[1], c.expected) << "channel " << c.code << " frame " << c.frame;
    }

    const uint16_t codes[] = {1, 2, 3, 4, uint16_t(0x4000 | (5 << 10) | 2), uint16_t(0x4000 | (15 << 10) | 3)};
    for (const uint16_t code : codes)
        for (const int32_t first : {0, 14, 50, 101, 102, 103, 204, 205, 249, 250, 299, 300, 380, 495}) {
            SCOPED_TRACE(testing::Message() << "code " << code << " from frame " << first);
            expectRunReadsAsFrameByFrame(store, code, first, 120);
        }
}
