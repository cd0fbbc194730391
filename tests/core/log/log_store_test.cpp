// The log sample store: packet checks with their trace lines, storing against a naive
// per-tick model in the four widths, newest values, trimming, page accounting, statistics.
#include "core/log/log_channel_reader.h"
#include "core/log/log_store.h"
#include "log_packet_maker.h"
#include "log_store_samples.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <string>

namespace {

// Groups of this test's layout: 8-bit below 512, 128-bit 512..519, 32-bit 520..529, 16-bit from 530.
constexpr uint16_t x128Channel = 512;
// The first number of the 32-bit group, directly behind the 128-bit one, so the border between the
// two widths is exercised as well.
constexpr uint16_t x32Channel = 520;
constexpr uint16_t x16Channel = 600;

// Gives each test an empty store with a known split into widths, and checks afterwards that no
// page was leaked. Special channels and names are left unset; tests that need them change the
// layout themselves.
class LogStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The page counter is shared by the whole program, so the tests compare differences from
        // this starting value instead of absolute numbers.
        pagesBefore = s_numPages;
        eLogStoreLayout layout;
        // Both limits are exclusive ends: 520 is already a 32-bit number and 530 already a 16-bit
        // one.
        layout.limit128End = 520;
        layout.limit32End = 530;
        layout.signedType[40] = true;
        store.setLayout(layout);
    }
    void TearDown() override
    {
        store.clear();
        EXPECT_EQ(s_numPages, pagesBefore) << "every page freed";
    }
    bool add(const std::vector<uint8_t>& record) { return store.addPacket(record.data(), record.size()); }
    // Counts the pages reachable through the slots. Comparing this with the growth of s_numPages
    // shows both a page that was lost without being freed and one that was freed without being
    // counted.
    int countedPages() const
    {
        int pages = 0;
        for (uint32_t c = 0; c < 1024; ++c)
            if (const eLogChannelData* s = store.slot(c))
                for (const eLogBuffer* b : s->buffers)
                    pages += int(b->pages.size());
        return pages;
    }
    eLogStore store;
    int pagesBefore = 0;
};

// One packet with the verdict and the exact trace text it must produce; an accepted packet must
// trace nothing.
struct CheckCase {
    const char* what;
    std::vector<uint8_t> record;
    bool valid;
    const char* trace;
};

// Prefixes the packet with its true length. A case that needs a false length has to spell out the
// whole record itself.
std::vector<uint8_t> raw(std::initializer_list<uint8_t> packet)
{
    std::vector<uint8_t> r = {uint8_t(packet.size()), uint8_t(packet.size() >> 8)};
    r.insert(r.end(), packet);
    return r;
}

// Builds a large packet from its first bytes and zeros. The frame byte is passed separately from
// the size so that the two can be chosen independently; a matching pair satisfies size = (frames +
// 1) * 8, such as 1024 and 127.
std::vector<uint8_t> sized(size_t size, uint8_t frames, std::vector<uint8_t> head)
{
    head.resize(size, 0);
    head[1] = frames;
    std::vector<uint8_t> r = {uint8_t(size), uint8_t(size >> 8)};
    r.insert(r.end(), head.begin(), head.end());
    return r;
}

} // namespace

TEST_F(LogStore, checkPacketCases)
{
    // An entry's first two bytes hold channel and code: 0x1F 0xE4 is 0x1FE = 510 with code 4.
    // Three channels at 500 Hz need 3 * 20 = 60 bytes behind 8 bytes of header and table, so 64
    // bytes are too few and 72 suffice. Five 16-bit values need 10 bytes where 8 are left. The
    // order matters for the case that repeats the table of the 72-byte packet: a table accepted
    // just before must not spare the data its length check.
    const CheckCase cases[] = {
        {"size 8, no entries", raw({0xE8, 0, 0, 0, 0, 0, 0, 0}), true, ""},
        {"dataPackets 127", sized(1024, 127, {0xE8, 127, 0, 0}), true, ""},
        {"dataPackets 128", sized(1032, 128, {0xE8, 128, 0, 0}), false,
         "WARNING: checkPacket(): size 1032 too big - max 1024\n"},
        {"510 + 1", raw({0xE8, 1, 0, 1, 0x1F, 0xE4, 0, 1, 9, 0, 0, 0, 0, 0, 0, 0}), true, ""},
        {"511 + 1", raw({0xE8, 1, 0, 1, 0x1F, 0xF4, 0, 1, 9, 0, 0, 0, 0, 0, 0, 0}), false,
         "WARNING: checkPacket(): count out of range: PACKET CORRUPTED\n"},
        {"1022 + 1", raw({0xE8, 1, 0, 1, 0x3F, 0xE4, 0, 1, 9, 9, 0, 0, 0, 0, 0, 0}), true, ""},
        {"1023 + 1", raw({0xE8, 1, 0, 1, 0x3F, 0xF4, 0, 1, 9, 9, 0, 0, 0, 0, 0, 0}), false,
         "WARNING: checkPacket(): count out of range: PACKET CORRUPTED\n"},
        {"chnlId 1024", raw({0xE8, 1, 0, 1, 0x40, 0x04, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}), false,
         "WARNING: checkPacket(): chnlId out of range: PACKET CORRUPTED\n"},
        {"count 0", raw({0xE8, 1, 0, 1, 0x00, 0x54, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), false,
         "WARNING: checkPacket(): count=0 not allowed: PACKET CORRUPTED\n"},
        {"code 7", raw({0xE8, 1, 0, 1, 0x00, 0x57, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}), false,
         "WARNING: checkPacket(): freq=OFF not allowed here: PACKET CORRUPTED\n"},
        {"5 Hz, 3 channels: 3 bytes", raw({0xE8, 1, 0, 1, 0x00, 0x55, 0, 3, 1, 2, 3, 0, 0, 0, 0, 0}), true, ""},
        {"500 Hz, 3 channels: 60 bytes", sized(64, 7, {0xE8, 7, 0, 1, 0x00, 0x50, 0, 3}), false,
         "WARNING: checkPacket(): end of packet while parsing sampledata: PACKET CORRUPTED\n"},
        {"500 Hz, 3 channels in 72 bytes", sized(72, 8, {0xE8, 8, 0, 1, 0x00, 0x50, 0, 3}), true, ""},
        {"the table just stored, its data past the end", sized(64, 7, {0xE8, 7, 0, 1, 0x00, 0x50, 0, 3}), false,
         "WARNING: checkPacket(): end of packet while parsing sampledata: PACKET CORRUPTED\n"},
        {"16-bit pair at 25 Hz: 4 bytes", raw({0xE8, 1, 0, 1, 0x25, 0x84, 0, 2, 1, 2, 3, 4, 0, 0, 0, 0}), true, ""},
        {"16-bit pair past the end", raw({0xE8, 1, 0, 1, 0x25, 0x84, 0, 5, 1, 2, 3, 4, 0, 0, 0, 0}), false,
         "WARNING: checkPacket(): end of packet while parsing sampledata: PACKET CORRUPTED\n"},
        {"0x21 and its byte", raw({0xE8, 0, 0, 0, 0, 0, 0x21, 5}), true, ""},
        {"0x21 last", raw({0xE8, 0, 0, 0, 0, 0, 0, 0x21}), false,
         "WARNING: checkPacket(): customData broken: PACKET BROKEN\n"},
        {"item longer than the rest", raw({0xE8, 0, 0, 0, 0x24, 1, 2, 0}), false,
         "WARNING: checkPacket(): customData broken: PACKET BROKEN\n"},
        {"wrong magic", raw({0x12, 0, 0, 0, 0, 0, 0, 0}), false, "WARNING: checkPacket(): wrong magic 0x12\n"},
        {"size 3", raw({0xE8, 0, 0}), false, "WARNING: checkPacket(): size 3 is too small - at least 4 for header\n"},
        {"size against header", raw({0xE8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), false,
         "WARNING: checkPacket(): size 16 does not match sizeFromHeader 8\n"},
        {"entry table past the size", raw({0xE8, 0, 0, 3, 0, 0x14, 0, 1}), false,
         "WARNING: checkPacket(): 3 entries do not fit in size 8: PACKET CORRUPTED\n"},
        {"name buffer of any size", raw({0xE9, 1, 2}), true, ""},
        {"base buffer of any size", raw({0xEB}), true, ""},
        {"size beyond the record", {100, 0, 0xE8, 0, 0, 0, 0, 0, 0, 0}, false,
         "WARNING: checkPacket(): size 100 beyond the record of 10 bytes\n"},
    };
    for (const CheckCase& c : cases) {
        // The cases share one store, so the time each packet adds is measured as a difference.
        const int32_t ticks = store.tickCount;
        std::string traced;
        bool result;
        {
            // The capture ends with this block, before the expectations run, and its text is
            // copied out first.
            eTraceCapture capture;
            result = add(c.record);
            traced = capture.text();
        }
        EXPECT_EQ(result, c.valid) << c.what;
        EXPECT_EQ(traced, c.trace) << c.what;
        // Byte 2 of the record is the packet's first byte. An accepted sample packet advances the
        // clock by one frame of 20 ticks; name and base buffers are accepted without taking time,
        // and a refused packet must not move the clock.
        const bool sample = c.record.size() > 2 && c.record[2] == 0xE8;
        EXPECT_EQ(store.tickCount - ticks, c.valid && sample ? 20 : 0) << c.what;
    }
    // These are the highest numbers accepted in the cases above, one in the 8-bit group and one in
    // the 16-bit group. Their sample must really be stored, not just pass the check.
    EXPECT_EQ(store.slot(510)->buffers.at(0)->count, 1) << "510 + 1 stored its sample";
    EXPECT_EQ(store.slot(1022)->buffers.at(0)->count, 1);
}

namespace {

// A naive per-tick model: every sample with the tick the device took it at; the value at a
// tick is the newest sample at or before it.
struct NaiveChannel {
    // Keyed by the absolute tick of the sample; the bytes are kept as they were on the wire.
    std::map<int32_t, std::vector<uint8_t>> samples;
    bool at(int32_t tick, std::vector<uint8_t>& out) const
    {
        // upper_bound finds the first sample later than the tick, so the one before it is the
        // answer. With samples at 0 and 20, tick 19 gives the first, tick 20 the second, and tick
        // -1 gives none because the search already ends at the beginning.
        auto it = samples.upper_bound(tick);
        if (it == samples.begin())
            return false;
        out = std::prev(it)->second;
        return true;
    }
};

// A wide value spans several channel numbers on the wire, two bytes for each: 4 bytes take 2
// numbers and 16 bytes take 8. The range's count must therefore be numbers and not 1.
struct WidthCase {
    const char* name;
    uint16_t channel;
    int bytes;  // per value on the wire
    int numbers;
};

std::vector<uint8_t> valueBytes(int bytes, uint32_t seed)
{
    std::vector<uint8_t> v;
    // Neighbouring bytes differ by 7 and consecutive seeds by 13, so swapped bytes or a value from
    // the wrong frame show up. Seed 1 gives 14, 21, 28, 35.
    for (int i = 0; i < bytes; ++i)
        v.push_back(uint8_t(seed * 13 + uint32_t(i) * 7 + 1));
    return v;
}

int32_t asValue(const WidthCase& w, const std::vector<uint8_t>& v)
{
    // Values are big-endian on the wire, so the two bytes 14, 21 read as 14 * 256 + 21 = 3605. The
    // 16-byte width has no single number; the caller compares its bytes instead and does not come
    // here.
    switch (w.bytes) {
    case 1: return v[0];
    case 2: return int32_t(uint16_t(v[0] << 8 | v[1]));
    case 4: return int32_t(uint32_t(v[0]) << 24 | uint32_t(v[1]) << 16 | uint32_t(v[2]) << 8 | v[3]);
    }
    return 0;
}

} // namespace

TEST_F(LogStore, frequencyChangesAgainstTheNaiveModel)
{
    // One representative of each width goes through the same sequence of frequencies, since each
    // width is stored and read in its own way.
    const WidthCase widths[] = {
        {"8-bit", 100, 1, 1}, {"x128", x128Channel, 16, 8}, {"x32", x32Channel, 4, 2}, {"16-bit", x16Channel, 2, 1}};
    for (const WidthCase& w : widths) {
        store.clear();
        NaiveChannel model;
        uint32_t seed = 0;
        // 10 frames at 25 Hz, 10 at 5 Hz (present in every fifth), 10 at 25 Hz.
        for (int frame = 0; frame < 30; ++frame) {
            // At 5 Hz a value is due every fifth frame, so of frames 10 to 19 only 10 and 15 carry
            // one. The others are sent as packets without entries, which still move the clock by
            // 20 ticks.
            const int freq = frame >= 10 && frame < 20 ? 5 : 4;
            std::vector<eTestRange> ranges;
            if (freq == 4 || frame % 5 == 0) {
                const auto v = valueBytes(w.bytes, ++seed);
                ranges.push_back({w.channel, uint8_t(freq), uint16_t(w.numbers), v});
                model.samples[frame * 20] = v;
            }
            ASSERT_TRUE(add(makeSampleRecord(ranges))) << w.name;
        }
        const eLogChannelData* s = store.slot(w.channel);
        ASSERT_NE(s, nullptr) << w.name;
        // A change of frequency must close the running buffer, because a buffer has a single code
        // for all its samples. The starts follow from the frames: 10 * 20 = 200 and 20 * 20 = 400.
        ASSERT_EQ(s->buffers.size(), 3u) << w.name << ": 25 Hz, 5 Hz, 25 Hz";
        EXPECT_EQ(s->buffers[0]->startTick, 0);
        EXPECT_EQ(s->buffers[1]->startTick, 200);
        EXPECT_EQ(s->buffers[1]->count, 2);
        EXPECT_EQ(s->buffers[2]->startTick, 400);
        eLogChannelReader reader(store);
        // -7 is the value the reader must give for ticks before the first sample.
        reader.attach(w.channel, -7);
        int mismatches = 0;
        // The range begins before the first sample and runs 100 ticks past the last frame, which
        // ends at 600, so both the default value and the holding of the newest value are covered.
        for (int32_t tick = -40; tick < 700; ++tick) {
            std::vector<uint8_t> expected;
            const bool has = model.at(tick, expected);
            if (w.bytes == 16) {
                uint8_t got[16];
                reader.getWideSampleAt(got, tick / 20);
                if (tick % 20)
                    continue;  // wide samples are read by frame
                // Without a sample the 16 bytes are each filled with the low byte of the default,
                // 249 for -7.
                const std::vector<uint8_t> want = has ? expected : std::vector<uint8_t>(16, uint8_t(-7));
                mismatches += std::memcmp(got, want.data(), 16) != 0;
            } else {
                const int32_t want = has ? asValue(w, expected) : -7;
                mismatches += reader.getValueAtTick(tick) != want;
            }
        }
        EXPECT_EQ(mismatches, 0) << w.name;
    }
}

// The summary of every buffer as a live log builds it, as its front is cut, after more
// samples, after a clear and a new log, and for samples appended one by one.
TEST_F(LogStore, theSummaryFollowsAppendsCutsAndClears)
{
    // One channel per stored width that has a summary, with an additional signed 8-bit one, since
    // sign changes which value is the smallest.
    const struct {
        uint16_t channel;
        int bytes;
        uint16_t numbers;
    } kinds[] = {{100, 1, 1}, {40, 1, 1}, {x32Channel, 4, 2}, {x16Channel, 2, 1}};  // 40 is signed
    uint32_t seed = 1;
    // keep: seconds of history a live log keeps, trimmed after every frame (0: all).
    const auto feed = [&](int frames, int keep) {
        // A frame at code 0 holds 20 sets, so each channel gets 20 values per frame. Frames 40 to
        // 79 of every 120 are noise, the rest alternate between two neighbouring values.
        for (int frame = 0; frame < frames; ++frame) {
            std::vector<eTestRange> ranges;
            for (const auto& k : kinds) {
                std::vector<uint8_t> data;
                for (int i = 0; i < 20 * k.bytes; ++i) {
                    // A fixed generator in wrapping unsigned arithmetic, so the data is the same
                    // on each run.
                    seed = seed * 1103515245u + 12345u;
                    // Long calm stretches with rare swings, so blocks differ from each other.
                    data.push_back(uint8_t((frame / 40) % 3 == 1 ? (seed >> 16) : (frame & 0x3F) ^ (i & 1)));
                }
                ranges.push_back({k.channel, 0, k.numbers, data});
            }
            ASSERT_TRUE(add(makeSampleRecord(ranges)));
            // Trimming after each frame, not once at the end, moves the front of the buffers while
            // the summary is still growing at the back.
            if (keep)
                store.trimHistory(keep);
        }
    };
    const auto expectRight = [&](const char* when) {
        for (const auto& k : kinds) {
            // The slot must be checked first: summaryMismatches returns 0 for a channel that has
            // none, which would pass as a match.
            ASSERT_NE(store.slot(k.channel), nullptr) << when;
            EXPECT_EQ(summaryMismatches(store, k.channel), 0) << when << " " << k.channel;
        }
    };
    feed(1000, 0);  // 20,000 samples a channel
    expectRight("appended");
    feed(400, 10);  // 5,000 ticks kept: the first pages go
    // One page of the 8-bit channel covers 4096 ticks at 500 Hz. A start at or below -4096 would
    // mean that a page lying wholly before tick 0 was kept.
    EXPECT_GT(store.slot(100)->buffers.at(0)->startTick, -4096);
    EXPECT_EQ(store.tickCount, 5000);
    expectRight("cut");
    // Appending 15,540 more samples shows that the summary of the shortened buffers is continued
    // at the right block.
    feed(777, 0);
    expectRight("appended after the cut");
    feed(50, 20);
    expectRight("cut again");
    store.clear();
    // The new log is shorter than the earlier ones, so summary data left over from before the
    // clear would be noticed.
    feed(300, 0);
    expectRight("a new log after a clear");

    eLogChannelData* s = store.slot(x16Channel);
    // This bypasses the packets and appends to a buffer directly, starting where the log ends.
    eLogBuffer* b = s->newBuffer(0, store.tickCount);
    // 70,000 samples reach beyond the 65,536 and 65,537 range borders that summaryMismatches
    // tries, which the logs above do not. The factor is odd, so the first 65,536 samples take each
    // 16-bit value once.
    for (int32_t i = 0; i < 70000; ++i)
        s->appendValue(*b, (i * 7919) % 65536);
    EXPECT_EQ(summaryMismatches(store, x16Channel), 0) << "appended one by one";

    // Bits that change at random every 128 samples, in a block's middle and where two blocks
    // meet: a bit rises once inside a run, once at its edge, or both.
    eLogBuffer* slow = s->newBuffer(0, b->endTick());
    // The quotient i / 128 is constant for half a block of 256, so each block holds two values:
    // the first holds 0 and then 40503. The shift leaves a 16-bit number.
    for (int32_t i = 0; i < 70000; ++i)
        s->appendValue(*slow, int32_t((uint32_t(i / 128) * 2654435761u) >> 16));
    EXPECT_EQ(summaryMismatches(store, x16Channel), 0) << "bits that change every 128 samples";
}

TEST_F(LogStore, missingFramesContinueOrStartABuffer)
{
    // Channel 7 at 25 Hz; frame 5 lacks it (the run goes on), frames 10 and 11 lack it (a new one).
    for (int frame = 0; frame < 14; ++frame) {
        // At 25 Hz one sample is due per frame, so one missing frame is one missing sample.
        std::vector<eTestRange> ranges;
        if (frame != 5 && frame != 10 && frame != 11)
            ranges.push_back({7, 4, 1, {uint8_t(frame)}});
        ASSERT_TRUE(add(makeSampleRecord(ranges)));
    }
    const eLogChannelData* s = store.slot(7);
    ASSERT_EQ(s->buffers.size(), 2u);
    // A gap of one sample is bridged without a filler, so the first buffer has 9 samples for 10
    // frames, and sample 5 is the one from frame 6. Two missing in a row end the run; the next
    // buffer starts at frame 12, 12 * 20 = 240.
    EXPECT_EQ(s->buffers[0]->startTick, 0);
    EXPECT_EQ(s->buffers[0]->count, 9) << "frames 0-4 and 6-9";
    EXPECT_EQ(s->buffers[1]->startTick, 240);
    EXPECT_EQ(s->buffers[1]->count, 2);
}

TEST_F(LogStore, oneHertzChannelStaysInOneBuffer)
{
    // One period at 1 Hz is 500 ticks, or 25 frames. The samples come in frames 3, 28, 53 and 78,
    // and the 24 frames between them without a value must not be taken for a gap.
    for (int frame = 0; frame < 100; ++frame) {
        std::vector<eTestRange> ranges;
        if (frame % 25 == 3)
            ranges.push_back({9, 6, 1, {uint8_t(frame)}});
        ASSERT_TRUE(add(makeSampleRecord(ranges)));
    }
    ASSERT_EQ(store.slot(9)->buffers.size(), 1u);
    EXPECT_EQ(store.slot(9)->buffers[0]->count, 4);
}

TEST_F(LogStore, extremeWideValues)
{
    // The sign bit alone is the smallest 32-bit value, which a wrong conversion or a clumsy
    // starting value for the minimum would spoil.
    std::vector<uint8_t> most;
    putBig32(most, 0x80000000u);
    ASSERT_TRUE(add(makeSampleRecord({{x32Channel, 4, 2, most}})));
    bool valid = false;
    EXPECT_EQ(store.getLastRawValue(x32Channel, valid), INT32_MIN);
    EXPECT_TRUE(valid);
    EXPECT_EQ(store.slot(x32Channel)->getMinMax().first, INT32_MIN);

    // The plain sample holds 10..25. The marked one has 0xFF 0x00 at bytes 4 and 5 and holds
    // values from 0 to 255, so counting it would widen the range to 0..255.
    std::vector<uint8_t> plain(16), marked(16);
    for (int i = 0; i < 16; ++i) {
        plain[size_t(i)] = uint8_t(10 + i);
        marked[size_t(i)] = uint8_t(i * 16);
    }
    marked[4] = 0xFF;
    marked[5] = 0x00;
    ASSERT_TRUE(add(makeSampleRecord({{x128Channel, 4, 8, plain}})));
    ASSERT_TRUE(add(makeSampleRecord({{x128Channel, 4, 8, marked}})));
    EXPECT_EQ(store.slot(x128Channel)->getMinMax(), std::make_pair(10, 25)) << "the marked sample leaves them";
    const uint8_t* last = store.getLastWideSample(x128Channel, valid);
    ASSERT_TRUE(valid);
    EXPECT_EQ(std::vector<uint8_t>(last, last + 16), marked) << "and is stored as received";
    // A 128-bit channel has no single raw value: the result is 0, yet it counts as valid because a
    // fresh sample exists.
    EXPECT_EQ(store.getLastRawValue(x128Channel, valid), 0);
    EXPECT_TRUE(valid);

    // Signed after the layout's type: channel 40 is signed, 41 is not.
    ASSERT_TRUE(add(makeSampleRecord({{40, 4, 2, {0xFE, 0xFE}}})));
    // The same byte 0xFE arrives for both channels; the difference between -2 and 254 comes from
    // the layout's type alone.
    EXPECT_EQ(store.getLastRawValue(40, valid), -2);
    EXPECT_EQ(store.getLastRawValue(41, valid), 254);
}

TEST_F(LogStore, newestValueGoesStaleAfterTwoPeriods)
{
    // At 25 Hz the period is one frame, so each packet without entries makes the value one period
    // older.
    ASSERT_TRUE(add(makeSampleRecord({{3, 4, 1, {77}}})));
    bool valid = false;
    EXPECT_EQ(store.getLastRawValue(3, valid), 77);
    EXPECT_TRUE(valid);
    ASSERT_TRUE(add(makeSampleRecord({})));
    store.getLastRawValue(3, valid);
    EXPECT_TRUE(valid) << "one period old";
    ASSERT_TRUE(add(makeSampleRecord({})));
    EXPECT_EQ(store.getLastRawValue(3, valid), 0);
    EXPECT_FALSE(valid) << "two periods old";
    // Numbers beyond the 1024 slots and the "no channel" number must be answered with 0 and
    // invalid, and not used as an index.
    EXPECT_EQ(store.getLastRawValue(3000, valid), 0);
    EXPECT_FALSE(valid);
    EXPECT_EQ(store.getLastRawValue(logNoChannel, valid), 0);
    EXPECT_FALSE(valid);
}

TEST_F(LogStore, trimKeepsTheNewestTicksAndFreesWholePages)
{
    // 500 Hz 8-bit samples, one per tick: 4096 ticks per page. A live log trims after each frame.
    NaiveChannel model;
    // 10 seconds at 500 ticks per second.
    const int keepSeconds = 10;  // 5,000 ticks
    for (int frame = 0; frame < 1000; ++frame) {
        std::vector<uint8_t> set;
        for (int i = 0; i < 20; ++i)
            set.push_back(uint8_t(frame * 3 + i));
        ASSERT_TRUE(add(makeSampleRecord({{1, 0, 1, set}})));
        // The model keeps the ticks of the whole recording, while the store renumbers its ticks
        // with each trim; shift below joins the two.
        for (int i = 0; i < 20; ++i)
            model.samples[frame * 20 + i] = {set[size_t(i)]};
        store.trimHistory(keepSeconds);
        // Checked in each round, so a page miscounted at one trim cannot be hidden by a later one.
        ASSERT_EQ(s_numPages - pagesBefore, countedPages());
    }
    EXPECT_EQ(store.tickCount, 5000);
    const eLogBuffer* b = store.slot(1)->buffers.at(0);
    // Whole pages are dropped, so the buffer may begin before tick 0. Recorded tick 15,000 becomes
    // tick 0 and lies in the page that begins at 12,288, which puts the start at 12,288 - 15,000 =
    // -2712.
    EXPECT_GT(b->startTick, -4096) << "no whole page before tick 0 is kept";
    EXPECT_LE(b->startTick, 0);
    EXPECT_EQ(b->startTick + b->count, 5000);
    eLogChannelReader reader(store);
    reader.attach(1, 0);
    int mismatches = 0;
    // 1000 frames of 20 ticks were recorded and 5,000 ticks remain, so tick 0 of the store is tick
    // 15,000 of the model.
    const int32_t shift = 20000 - 5000;
    for (int32_t tick = 0; tick < 5000; ++tick) {
        std::vector<uint8_t> expected;
        model.at(tick + shift, expected);
        mismatches += reader.getValueAtTick(tick) != expected[0];
    }
    EXPECT_EQ(mismatches, 0);

    // A log shorter than the limit is left alone.
    const int32_t start = b->startTick;
    // 20 seconds would be 10,000 ticks, more than the 5,000 present, so neither the clock nor the
    // buffer's start may change.
    store.trimHistory(20);
    EXPECT_EQ(store.tickCount, 5000);
    EXPECT_EQ(store.slot(1)->buffers.at(0)->startTick, start);
}

TEST_F(LogStore, pagesCountedAfterClearRemoveAndSwap)
{
    // Three channels of 20 sets each, numbers 10, 11 and 12; the zeros are good enough because
    // only pages are counted here.
    std::vector<uint8_t> set(20 * 3);
    for (int frame = 0; frame < 300; ++frame)
        ASSERT_TRUE(add(makeSampleRecord({{10, 0, 3, set}})));
    EXPECT_EQ(s_numPages - pagesBefore, countedPages());
    EXPECT_EQ(countedPages(), 3 * 2) << "6,000 samples per channel: two pages each";
    // Slot 500 is empty before, so the swap leaves 10 empty. The data changes places without a
    // page being allocated or freed.
    store.swapChannels(10, 500);
    EXPECT_EQ(store.slot(10), nullptr);
    ASSERT_NE(store.slot(500), nullptr);
    EXPECT_EQ(s_numPages - pagesBefore, countedPages());

    // Window 8..15: removing 11..12 moves 13..15 down and empties the last two.
    store.removeChannels(3, 0, 8, 8);
    EXPECT_NE(store.slot(11), nullptr) << "a count of 0 changes nothing";
    // The pointer is kept to show that the channel's data itself moves down and is not copied.
    const eLogChannelData* twelve = store.slot(12);
    // The first argument is an offset in the window: 8 + 3 = 11 is removed, a single channel, and
    // what was in 12 takes its place. Its two pages are freed, which leaves two each for slots 11
    // and 500.
    store.removeChannels(3, 1, 8, 8);
    EXPECT_EQ(store.slot(11), twelve);
    EXPECT_EQ(store.slot(12), nullptr);
    EXPECT_EQ(s_numPages - pagesBefore, countedPages());
    EXPECT_EQ(countedPages(), 2 * 2);
    // Offset 6 plus 5 channels would end at 11, past the window's 8, and must leave the slots as
    // they are.
    store.removeChannels(6, 5, 8, 8);
    EXPECT_NE(store.slot(11), nullptr) << "past the window: refused";
    store.clear();
    EXPECT_EQ(s_numPages - pagesBefore, 0);
}

TEST_F(LogStore, statisticsAfterEverySamplePacket)
{
    // Starts from the fixture's layout so that the limits of the widths stay as they were; only
    // the special channels are filled in. They all lie in the 16-bit group. 600 to 607 are written
    // by the store, while 608 is read by it and comes from the device.
    eLogStoreLayout layout = store.layout();
    const uint16_t channels[statChannelCount] = {600, 601, 602, 603, 604, 605, 606, 607, 608};
    for (int i = 0; i < statChannelCount; ++i)
        layout.special[size_t(i)] = channels[i];
    store.setLayout(layout);
    auto last = [&](uint16_t c) {
        bool valid = false;
        const int32_t v = store.getLastRawValue(c, valid);
        // A stale or missing value is turned into a number that no 16-bit channel can hold, so it
        // cannot be mistaken for a result.
        return valid ? v : -99999;
    };
    // Four 8-byte units, condition 2, stamp 17.
    ASSERT_TRUE(add(makeSampleRecord({}, 2 << 5 | 17, {}, 32)));
    EXPECT_EQ(last(600), 4);
    EXPECT_EQ(last(601), 32);
    EXPECT_EQ(last(602), 1400);
    EXPECT_EQ(last(603), 3);
    EXPECT_EQ(last(604), 17);
    ASSERT_NE(store.slot(605), nullptr);
    // This channel gets 20 values per packet at code 0 where the others get one, counting 1 to 20
    // through the frame.
    const eLogBuffer* ramp = store.slot(605)->buffers.at(0);
    ASSERT_EQ(ramp->count, 20);
    EXPECT_EQ(ramp->freqCode, 0);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(readLogSample(*ramp, 605, false, i), i + 1);
    EXPECT_EQ(store.slot(606), nullptr) << "no compression rows without the size channel";
    EXPECT_EQ(store.compressionSum, 0u);

    // The device's compressed size 100 in a 16-byte packet: 100 x 1000 / 16.
    std::vector<uint8_t> size;
    // The packet has 4 header bytes, 4 of table and 2 of data, filled up to 16. On the first
    // packet the current and the average ratio are the same.
    putBig16(size, 100);
    ASSERT_TRUE(add(makeSampleRecord({{608, 4, 1, size}})));
    EXPECT_EQ(last(606), 6250);
    EXPECT_EQ(last(607), 6250);
    EXPECT_EQ(store.compressionSum, 100u);
    EXPECT_EQ(store.compressionBytes, 16u);
    // Still fresh one frame later, in a 24-byte packet: 100 x 1000 / 24; average 200 x 1000 / 40.
    ASSERT_TRUE(add(makeSampleRecord({}, 0, {}, 24)));
    // The division drops the fraction: 100,000 / 24 = 4166.67 becomes 4166. The average is formed
    // from the sums of both packets, 200 and 16 + 24 = 40, not from the two ratios.
    EXPECT_EQ(last(606), 4166);
    EXPECT_EQ(last(607), 5000);
    // Two periods old in the next frame but one: no rows, sums unchanged, the others written.
    ASSERT_TRUE(add(makeSampleRecord({})));
    // The value is still fresh here and is counted a third time, with an 8-byte packet: the sums
    // become 300 and 48. With the next packet it is too old, and the sums and the three rows must
    // stay.
    EXPECT_EQ(store.compressionSum, 300u);
    ASSERT_TRUE(add(makeSampleRecord({})));
    EXPECT_EQ(store.slot(606)->buffers.back()->count, 3);
    EXPECT_EQ(store.compressionSum, 300u);
    EXPECT_EQ(store.compressionBytes, 48u);
    EXPECT_EQ(last(600), 1);
    // The value 0 adds none either.
    std::vector<uint8_t> zero = {0, 0};
    // This value is fresh again, so it is the zero itself that keeps the packet out of the rows
    // and the sums.
    ASSERT_TRUE(add(makeSampleRecord({{608, 4, 1, zero}})));
    EXPECT_EQ(store.slot(606)->buffers.back()->count, 3);
    EXPECT_EQ(store.compressionBytes, 48u);
}

TEST_F(LogStore, statisticsOfAMissingChannelAreSkipped)
{
    // The layout's special channels are all "no channel" (a failed map load): nothing is written.
    ASSERT_TRUE(add(makeSampleRecord({}, 0x3F, {}, 64)));
    EXPECT_EQ(countedPages(), 0);
    for (uint32_t c = 0; c < 1024; ++c)
        ASSERT_EQ(store.slot(c), nullptr) << c;
}

TEST_F(LogStore, numbersMappedAcrossWidthsAreDropped)
{
    // Stream number 5 (8-bit) mapped to the 16-bit slot 600, 601 (16-bit) to the 8-bit slot 20,
    // 530 unmapped: those values are dropped and the neighbours still read their own bytes.
    store.channelMap[5] = 600;
    store.channelMap[531] = 20;
    store.channelMap[530] = 0xFFFF;
    std::vector<uint8_t> wide;
    putBig16(wide, 0x1111);
    putBig16(wide, 0x2222);
    putBig16(wide, 0x3333);
    ASSERT_TRUE(add(makeSampleRecord({{4, 4, 3, {0x44, 0x55, 0x66}}, {530, 4, 3, wide}})));
    bool valid = false;
    // Numbers 4 and 6 surround the dropped 5, and 532 follows the two dropped 16-bit numbers. They
    // are right only if a dropped value still moves the read position on by its own width.
    EXPECT_EQ(store.getLastRawValue(4, valid), 0x44);
    EXPECT_EQ(store.getLastRawValue(6, valid), 0x66);
    EXPECT_EQ(store.getLastRawValue(532, valid), 0x3333);
    EXPECT_EQ(store.slot(600), nullptr);
    EXPECT_EQ(store.getLastRawValue(600, valid), 0);
    EXPECT_FALSE(valid);
    EXPECT_EQ(store.getLastRawValue(20, valid), 0);
    EXPECT_FALSE(valid);
    EXPECT_EQ(store.slot(530), nullptr);
    // An x128 value cut by the end of its range is not read either.
    ASSERT_TRUE(add(makeSampleRecord({{x128Channel, 4, 3, {1, 2, 3, 4, 5, 6}}})));
    EXPECT_EQ(store.slot(x128Channel), nullptr);
    store.resetChannelMap();
    EXPECT_EQ(store.channelMap[5], 5);
}

namespace {

// Records each call with a copy of the bytes, so the check after addPacket does not depend on the
// packet's memory.
struct BlobSpy : eILogBlobListener {
    void onLogBlob(uint8_t type, const uint8_t* data, int length) override
    {
        seen.push_back({type, std::vector<uint8_t>(data, data + length)});
    }
    std::vector<std::pair<uint8_t, std::vector<uint8_t>>> seen;
};

} // namespace

TEST_F(LogStore, blobItemsReachTheListener)
{
    BlobSpy spy;
    store.setPacketListener(&spy);
    // A filler, a BLOB of type 9 with two bytes, an item of id 2, a BLOB with only its type.
    ASSERT_TRUE(add(makeSampleRecord({{1, 4, 1, {5}}}, 0, {0x00, 0x23, 9, 0xAB, 0xCD, 0x41, 1, 0x21, 4})));
    ASSERT_EQ(spy.seen.size(), 2u);
    EXPECT_EQ(spy.seen[0].first, 9);
    EXPECT_EQ(spy.seen[0].second, (std::vector<uint8_t>{0xAB, 0xCD}));
    EXPECT_EQ(spy.seen[1].first, 4);
    EXPECT_TRUE(spy.seen[1].second.empty());
    // The spy is a local object and the store outlives it, so the pointer is taken back before the
    // test ends.
    store.setPacketListener(nullptr);
}

TEST_F(LogStore, nameAndBaseBuffersAreRememberedUntilReset)
{
    ASSERT_TRUE(add(raw({0xE9, 2, 0, 8, 1, 2, 3, 4})));
    // Eight bytes, so the packet is remembered without the two size bytes of the record.
    EXPECT_EQ(store.rememberedNameBuffer().size(), 8u);
    ASSERT_TRUE(add(raw({0xEB, 2, 0, 8, 1, 2, 3, 4})));
    EXPECT_TRUE(store.baseBufferTaken);
    store.clear();
    EXPECT_EQ(store.rememberedNameBuffer().size(), 8u) << "a clear keeps the stream's layout";
    EXPECT_EQ(store.tickCount, 0);
    // This is the counterpart to clear: it forgets the stream's layout, so the next name and base
    // buffers count as new.
    store.resetChannelMap();
    EXPECT_TRUE(store.rememberedNameBuffer().empty());
    EXPECT_FALSE(store.baseBufferTaken);
}

TEST_F(LogStore, fileRecordsAndTheFirstHeader)
{
    ASSERT_TRUE(add(makeSampleRecord({{1, 4, 1, {5}}})));
    uint8_t header[128] = {};
    // No file has been added yet, so there is no header to hand out and the first byte stays 0.
    store.getFirstFileHeader(header);
    EXPECT_EQ(header[0], 0);
    header[12] = 0x03;
    header[13] = 0x32;
    // The flag tells whether the file is appended. Without it the samples stored above have to go;
    // with it the second file joins the first in the list.
    store.addFileRecord("/logs/a.kvqlog", header, false);
    EXPECT_EQ(store.slot(1), nullptr) << "loading without append clears";
    store.addFileRecord("/logs/b.kvqlog", header, true);
    ASSERT_EQ(store.files().size(), 2u);
    uint8_t first[128];
    store.getFirstFileHeader(first);
    EXPECT_EQ(first[13], 0x32);
}

TEST_F(LogStore, dumpOfAPacket)
{
    eLogStoreLayout layout = store.layout();
    layout.channelName = [](uint16_t c) { return wxString::Format("ch%d", int(c)); };
    // Gives channel 5 a sign, so that the two neighbours 4 and 5 print differently.
    layout.signedType[5] = true;
    store.setLayout(layout);
    // Condition 1, stamp 7; channels 4-5 at 25 Hz (8-bit), 600 at 5 Hz (16-bit), a BLOB item.
    const auto record = raw({0xE8, 2, 0x27, 2, 0x00, 0x44, 0, 2, 0x25, 0x85, 0, 1, 0x05, 0xFB, 0x12, 0x34, 0x22, 9,
                             0xAB, 0, 0, 0, 0, 0});
    std::string traced;
    {
        eTraceCapture capture;
        store.dumpPacket(record.data(), record.size());
        traced = capture.text();
    }
    // 0x27 is condition 1 << 5 plus stamp 7. The data offsets count from the start of the packet:
    // 4 header bytes and two entries of 4 give 12, and two 8-bit values later 14. 0xFB prints as
    // -5 through the signed type, and 0x12 0x34 is 4660.
    const std::string expected = "magic:\t\t  0xE8\n"
                                 "dataPackets: 2 (24 bytes)\n"
                                 "condition:   1\n"
                                 "timestamp:   7\n"
                                 "numEntries:  2\n"
                                 "\n"
                                 "chnlId: 4, count: 2, freq: 25 Hz (data at 12)\n"
                                 "  (  4)                       ch4: 5\n"
                                 "  (  5)                       ch5: -5\n"
                                 "\n"
                                 "chnlId: 600, count: 1, freq: 5 Hz (data at 14)\n"
                                 "  (600)                     ch600: 4660\n"
                                 "customID 0x1 'BLOB', 2 bytes: 0x09 0xAB\n"
                                 "STATUS: OKAY\n";
    EXPECT_EQ(traced, expected);

    // Data past the end of a truncated record.
    const auto cut = raw({0xE8, 0, 0, 1, 0x00, 0x40, 0, 3});
    {
        // The entry asks for 3 channels of 20 sets, 60 bytes, in a packet that ends right behind
        // its table. The dump is called directly, without addPacket's check in front, so it has to
        // stop at the end by itself.
        eTraceCapture capture;
        store.dumpPacket(cut.data(), cut.size());
        traced = capture.text();
    }
    EXPECT_NE(traced.find("  (  4)                       ch4: -- BROKEN --\n"), std::string::npos) << traced;
    EXPECT_NE(traced.find("STATUS: ERROR: parsing of packet terminated...\n"), std::string::npos);
}

TEST_F(LogStore, dumpOfTheChannels)
{
    eLogStoreLayout layout = store.layout();
    layout.channelName = [](uint16_t c) { return wxString::Format("ch%d", int(c)); };
    layout.channelText = [](uint16_t) { return wxString("text"); };
    store.setLayout(layout);
    // Three packets with one sample each continue the same buffer, hence one buffer with count 3
    // in the text.
    for (uint8_t v = 7; v <= 9; ++v)
        ASSERT_TRUE(add(makeSampleRecord({{2, 4, 1, {v}}})));
    ASSERT_TRUE(add(makeSampleRecord({{x16Channel, 4, 1, {0x12, 0x34}}})));
    std::string traced;
    {
        eTraceCapture capture;
        store.dumpChannels();
        traced = capture.text();
    }
    // Just the two channels that hold data are listed. The width of the column follows the width
    // of the values.
    EXPECT_EQ(traced, "---------------------------------\n"
                      "channel #2: ch2, text\n"
                      "    buffer #0: freq=4, count=3, numPages=1\n"
                      "    --- page #0 ------------------------------------------------\n"
                      "  7   8   9 \n"
                      "---------------------------------\n"
                      "channel #600: ch600, text\n"
                      "    buffer #0: freq=4, count=1, numPages=1\n"
                      "    --- page #0 ------------------------------------------------\n"
                      " 4660 \n");
}

TEST_F(LogStore, slotsCopiedOutAndBackForUndo)
{
    ASSERT_TRUE(add(makeSampleRecord({{2, 4, 2, {1, 2}}})));
    // Receives pointers, not copies of the samples; the store still owns the data they point to.
    eLogChannelData* saved[1024];
    store.copySlotsTo(saved);
    EXPECT_EQ(saved[2], store.slot(2));
    EXPECT_EQ(saved[5], nullptr);
    // Starts out with null pointers, so slots that are not assigned below become empty in the
    // store. Both channels that hold data have to be put back somewhere, as the call does not free
    // what it replaces.
    eLogChannelData* moved[1024] = {};
    moved[7] = saved[2];
    moved[8] = saved[3];
    store.copySlotsFrom(moved);
    EXPECT_EQ(store.slot(2), nullptr);
    EXPECT_EQ(store.slot(7), saved[2]);
    bool valid = false;
    // Slot 8 now has what was stored for channel 3, whose value was 2.
    EXPECT_EQ(store.getLastRawValue(8, valid), 2);
    EXPECT_EQ(s_numPages - pagesBefore, countedPages()) << "nothing freed or lost";
}

TEST_F(LogStore, aRepeatedEntryTableIsReadAfreshEachPacket)
{
    // Two entries, numbers 0 to 2 and 4 to 5, with values counting up from the argument. Number 3
    // is left out, so the second entry does not simply continue the first.
    const auto tableA = [](uint8_t a) {
        return makeSampleRecord({{0, 4, 3, {a, uint8_t(a + 1), uint8_t(a + 2)}}, {4, 4, 2, {uint8_t(a + 3), uint8_t(a + 4)}}});
    };
    ASSERT_TRUE(add(tableA(10)));
    ASSERT_TRUE(add(tableA(20)));
    // The table's bytes are the same as before and only the map differs, so a result kept from the
    // previous packet would wrongly store 31 in slot 1.
    store.channelMap[1] = 0xFFFF;  // number 1 goes nowhere for one packet
    ASSERT_TRUE(add(tableA(30)));
    store.channelMap[1] = 1;
    // As many entries, the second a 16-bit value instead.
    ASSERT_TRUE(add(makeSampleRecord({{0, 4, 3, {40, 41, 42}}, {x16Channel, 4, 1, {1, 2}}})));
    // The earlier table returns after a different one with the same number of entries, so
    // comparing just the count would not be enough.
    ASSERT_TRUE(add(tableA(50)));
    const auto samples = [&](uint16_t c) {
        std::vector<int32_t> out;
        const eLogChannelData* s = store.slot(c);
        // A slot that does not exist is treated as one without buffers.
        for (const eLogBuffer* b : s ? s->buffers : std::vector<eLogBuffer*>{})
            for (int32_t i = 0; i < b->count; ++i)
                out.push_back(readLogSample(*b, c, false, i));
        return out;
    };
    EXPECT_EQ(samples(0), (std::vector<int32_t>{10, 20, 30, 40, 50}));
    // 31 is missing because of the blocked number, while 41 comes from the packet with the other
    // table.
    EXPECT_EQ(samples(1), (std::vector<int32_t>{11, 21, 41, 51}));
    EXPECT_EQ(samples(2), (std::vector<int32_t>{12, 22, 32, 42, 52}));
    EXPECT_EQ(samples(3), std::vector<int32_t>{});
    // 43 does not appear: in the fourth packet the second entry was the 16-bit channel.
    EXPECT_EQ(samples(4), (std::vector<int32_t>{13, 23, 33, 53}));
    EXPECT_EQ(samples(5), (std::vector<int32_t>{14, 24, 34, 54}));
    EXPECT_EQ(samples(x16Channel), std::vector<int32_t>{0x0102});
}

TEST_F(LogStore, twoNumbersOfOneSlotStayInterleaved)
{
    // Numbers 5 and 6 now share slot 5, so the slot receives two samples per set. They must follow
    // the wire order, set by set: 10 and 20 from the first, 11 and 21 from the second. Storing
    // number by number would give 10, 11, 20, 21.
    store.channelMap[6] = 5;
    ASSERT_TRUE(add(makeSampleRecord({{5, 3, 2, {10, 20, 11, 21}}})));  // 50 Hz: two sets
    const eLogBuffer* b = store.slot(5)->buffers.at(0);
    ASSERT_EQ(b->count, 4);
    const int expected[4] = {10, 20, 11, 21};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(readLogSample(*b, 5, false, i), expected[i]) << i;
    EXPECT_EQ(store.slot(6), nullptr);
}

namespace {

struct ByteSetsCase {
    const char* name;
    uint8_t freq;
    int sets;  // samples per frame at that code
};

// The test's own bytes: channel k of set s of frame f.
uint8_t byteOf(int frame, int set, int k)
{
    // The product alone would repeat after 256 frames, as the result is cut to a byte; mixing in
    // frame >> 3 tells such frames apart.
    return uint8_t((frame * 31 + set * 7 + k * 13) ^ (frame >> 3));
}

} // namespace

TEST_F(LogStore, byteRangesOfSeveralSetsKeepEverySampleInOrder)
{
    // 37 numbers from 30 (number 40 is signed in this layout), 33 unmapped, 35 sent to slot
    // 300; enough frames to fill a page and start the next; frame 7 missing (the run goes on).
    const ByteSetsCase cases[] = {{"500 Hz", 0, 20}, {"250 Hz", 1, 10}, {"125 Hz", 2, 5}, {"50 Hz", 3, 2}};
    // Covers numbers 30 to 66, all in the 8-bit group.
    constexpr int first = 30, numbers = 37;
    for (const ByteSetsCase& c : cases) {
        store.clear();
        // The map survives a clear, so it is put back before the two changes are made for the next
        // frequency.
        store.resetChannelMap();
        store.channelMap[33] = 0xFFFF;
        store.channelMap[35] = 300;
        // One of these frames is left out, and the samples still pass 4096 without reaching a
        // third page: 206 * 20 = 4120 at 500 Hz and 2050 * 2 = 4100 at 50 Hz.
        const int frames = 4096 / c.sets + 3;
        std::map<int, std::vector<int>> want;  // slot -> bytes in order
        for (int frame = 0; frame < frames; ++frame) {
            if (frame == 7) {
                ASSERT_TRUE(add(makeSampleRecord({}))) << c.name;
                continue;
            }
            std::vector<uint8_t> data;
            // The wire order is set by set, with the 37 numbers side by side inside a set.
            for (int set = 0; set < c.sets; ++set)
                for (int k = 0; k < numbers; ++k) {
                    data.push_back(byteOf(frame, set, k));
                    const int number = first + k;
                    if (number != 33)
                        want[number == 35 ? 300 : number].push_back(byteOf(frame, set, k));
                }
            ASSERT_TRUE(add(makeSampleRecord({{first, c.freq, numbers, data}}))) << c.name << " frame " << frame;
        }
        EXPECT_EQ(store.slot(33), nullptr) << c.name;
        EXPECT_EQ(store.slot(35), nullptr) << c.name;
        for (const auto& [slot, bytes] : want) {
            const eLogChannelData* s = store.slot(uint32_t(slot));
            ASSERT_NE(s, nullptr) << c.name << " slot " << slot;
            // A single buffer shows that neither the missing frame nor the start of the second
            // page broke the run.
            ASSERT_EQ(s->buffers.size(), 1u) << c.name << " slot " << slot;
            EXPECT_EQ(s->buffers[0]->count, int(bytes.size())) << c.name << " slot " << slot;
            EXPECT_EQ(s->buffers[0]->pages.size(), 2u) << c.name << " slot " << slot;
            EXPECT_EQ(storedSamples(store, uint32_t(slot)), std::vector<int>(bytes.begin(), bytes.end()))
                << c.name << " slot " << slot;
            // The expected bytes are kept unsigned, as storedSamples reads them; the sign of
            // channel 40 matters only for the smallest and largest value.
            int lo = INT32_MAX, hi = INT32_MIN;
            for (uint8_t b : bytes) {
                const int v = slot == 40 ? int(int8_t(b)) : int(b);
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
            EXPECT_EQ(s->getMinMax(), std::make_pair(lo, hi)) << c.name << " slot " << slot;
        }
        EXPECT_LT(store.slot(40)->getMinMax().first, 0) << c.name << ": read as signed";
    }
    store.resetChannelMap();
}

TEST_F(LogStore, lostFramesCountTowardsTheFullLog)
{
    // The clock is set by hand to 100 ticks before its largest value, since filling a log that far
    // is out of reach for a test.
    store.tickCount = INT32_MAX - 100;
    const auto record = makeSampleRecord({{7, 4, 1, {9}}});
    eTraceCapture trace;
    // The third argument is the number of frames lost before this packet: 24 * 20 = 480 ticks do
    // not fit in the remaining 100. The packet must be refused as a whole, with the clock
    // unchanged and no sample stored.
    EXPECT_FALSE(store.addPacket(record.data(), record.size(), 24)) << "480 ticks lost would pass the end";
    EXPECT_EQ(store.tickCount, INT32_MAX - 100);
    EXPECT_NE(trace.text().find("WARNING: addPacket(): the log is full\n"), std::string::npos);
    EXPECT_EQ(store.slot(7), nullptr);
    EXPECT_TRUE(store.addPacket(record.data(), record.size(), 1));
    // One lost frame and the packet's own make 2 * 20 = 40 ticks, which still fit.
    EXPECT_EQ(store.tickCount, INT32_MAX - 100 + 40);
    store.tickCount = 0;
}

TEST_F(LogStore, pagesFreedByTrimmingAreTakenAgainIntact)
{
    // 48 channels at 500 Hz for 2,300 frames: 46,000 samples, 12 pages each, 576 pages, more
    // than one block of the page heap. Then 600 frames more as the live log takes them, each
    // followed by a trim to 40 s (20,000 ticks): a page per call while the oldest lies before
    // tick 0, so pages 0-5 at once and 6-8 later go; the new pages 12-14 take freed ones.
    constexpr int channels = 48;
    // The content depends on the frame number, so a page that was reused without being fully
    // overwritten shows up in the comparison at the end.
    auto frame = [&](int f) {
        std::vector<uint8_t> data;
        for (int set = 0; set < 20; ++set)
            for (int k = 0; k < channels; ++k)
                data.push_back(byteOf(f, set, k));
        return makeSampleRecord({{0, 0, channels, data}});
    };
    for (int f = 0; f < 2300; ++f)
        ASSERT_TRUE(add(frame(f))) << f;
    // 46,000 samples at 4096 per page are 11 full pages and a part of the twelfth.
    EXPECT_EQ(s_numPages - pagesBefore, channels * 12);
    for (int f = 2300; f < 2900; ++f) {
        ASSERT_TRUE(add(frame(f))) << f;
        store.trimHistory(40);
    }
    // 58,000 samples reach into page 14, and the oldest tick kept is 38,000, which lies in page 9.
    // Pages 9 to 14 remain, six per channel.
    EXPECT_EQ(s_numPages - pagesBefore, channels * 6);
    EXPECT_EQ(s_numPages - pagesBefore, countedPages());
    int mismatches = 0;
    for (int k = 0; k < channels; ++k) {
        const std::vector<int> got = storedSamples(store, uint32_t(k));
        // Samples 36,864 (page 9) and on of the 58,000 written.
        ASSERT_EQ(got.size(), size_t(58000 - 36864)) << k;
        for (size_t i = 0; i < got.size(); ++i) {
            // Turns the position back into the sample's place in the recording: the first one,
            // 36,864, is set 4 of frame 1843.
            const int n = 36864 + int(i);
            mismatches += got[i] != byteOf(n / 20, n % 20, k);
        }
    }
    EXPECT_EQ(mismatches, 0);
}
