// Log files as users keep them, written by the generator below from the file format alone: a
// parked vehicle's hour (constant values, far more than 16:1 compressed), a channel whose rate
// changes with every packet, samples in the program's statistics channels, stray bytes, and a
// small file that unpacks to gigabytes. Each loads whole (or stops with its message) within
// 256 MB per megabyte of file, and a save and reload keeps every sample.
#include "core/live_log.h"
#include "core/communication.h"
#include "core/log/log_memory_status.h"
#include "core/log_file.h"
#include "log_packet_maker.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <map>

namespace {

// The 128-byte header of a log: magic, format 3, platform 2, blob version 470, the rest 0.
std::vector<uint8_t> fileHeader()
{
    std::vector<uint8_t> h(128, 0);
    const uint8_t start[8] = {0xEF, 0x65, 0x6D, 0x6C, 3, 2, 0x01, 0xD6};
    std::copy(std::begin(start), std::end(start), h.begin());
    return h;
}

// What a generated file holds, by the generator's own count: per channel the sum and count.
struct eGenerated {
    std::string path;
    uint64_t rawBytes = 0;
    std::map<int, std::pair<int64_t, int64_t>> sums;
};

// Writes the header and then what next() gives until it gives nothing; gzip unless plain.
// next(n, out): the bytes of step n (a packet record's packet, or anything else) into out.
eGenerated generate(const std::string& path, bool gzipped,
                    const std::function<bool(int, std::vector<uint8_t>&, eGenerated&)>& next)
{
    eGenerated g;
    g.path = path;
    gzFile gz = gzipped ? gzopen(path.c_str(), "wb9") : nullptr;
    std::FILE* plain = gzipped ? nullptr : std::fopen(path.c_str(), "wb");
    auto put = [&](const std::vector<uint8_t>& bytes) {
        g.rawBytes += bytes.size();
        if (gz)
            EXPECT_EQ(gzwrite(gz, bytes.data(), unsigned(bytes.size())), int(bytes.size()));
        else
            EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), plain), bytes.size());
    };
    put(fileHeader());
    std::vector<uint8_t> bytes;
    for (int n = 0;; ++n) {
        bytes.clear();
        if (!next(n, bytes, g))
            break;
        put(bytes);
    }
    if (gz)
        gzclose(gz);
    else
        std::fclose(plain);
    return g;
}

// A sample packet of 8-bit ranges; the sums count every value of every set.
std::vector<uint8_t> packetOf(const std::vector<eTestRange>& ranges, eGenerated& g, int stamp)
{
    for (const eTestRange& r : ranges) {
        const int sets = testSamplesPerFrame(r.freq);
        for (int set = 0; set < sets; ++set)
            for (int k = 0; k < r.count; ++k) {
                auto& [sum, count] = g.sums[r.first + k];
                sum += r.data[size_t(set) * r.count + size_t(k)];
                ++count;
            }
    }
    const std::vector<uint8_t> record = makeSampleRecord(ranges, uint8_t(stamp % 25));
    return std::vector<uint8_t>(record.begin() + 2, record.end());
}

eTestRange rangeOf(uint16_t first, uint8_t freq, uint16_t count, const std::function<uint8_t(int set, int k)>& value)
{
    eTestRange r{first, freq, count, {}};
    for (int set = 0; set < testSamplesPerFrame(freq); ++set)
        for (int k = 0; k < count; ++k)
            r.data.push_back(value(set, k));
    return r;
}

// Per channel (below 512) the sum and count of what the store holds.
std::map<int, std::pair<int64_t, int64_t>> storeSums(const eLogStore& store, const std::vector<int>& channels)
{
    std::map<int, std::pair<int64_t, int64_t>> out;
    for (int c : channels) {
        auto& [sum, count] = out[c];
        if (const eLogChannelData* s = store.slot(uint32_t(c)))
            for (const eLogBuffer* b : s->buffers)
                for (int32_t i = 0; i < b->count; ++i) {
                    sum += readLogSample(*b, 0, false, i);
                    ++count;
                }
    }
    return out;
}

class LogFileFixtures : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = eTestEnv::freshFolder("logfixtures");
        testPrompt().reset();
    }
    std::string path(const std::string& name) const { return folder + "/" + name; }
    std::vector<wxString> messages() const
    {
        std::vector<wxString> m;
        for (const ePromptRecord& r : testPrompt().records())
            if (r.kind == "message")
                m.push_back(r.message);
        return m;
    }
    // Loads into a fresh store; what the load cost in memory (samples, buffers, records).
    uint64_t load(eLogStore& into, eLiveLog& live, const std::string& file)
    {
        eLogFileContext context{into, live, [] { return uint16_t(453); }, nullptr};
        const int64_t before = logStoreBytesInUse();
        wxString error;
        EXPECT_TRUE(loadLogFile(file, error, false, context)) << error;
        EXPECT_EQ(error, "");
        return uint64_t(logStoreBytesInUse() - before) + live.totalBytes();
    }
    static uint64_t megabytesOf(const std::string& file)
    {
        const uint64_t size = eTestEnv::readFile(file).size();
        return std::max<uint64_t>(1, (size + (1u << 20) - 1) >> 20);
    }
    // Saved and read again: the same sums per channel.
    void expectSaveKeepsEverySample(eLogStore& loaded, eLiveLog& live, const std::vector<int>& channels,
                                    const std::map<int, std::pair<int64_t, int64_t>>& expected)
    {
        const std::string saved = path("saved.kvqlog");
        wxString error;
        eLogFileContext context{loaded, live, [] { return uint16_t(453); }, nullptr};
        ASSERT_TRUE(saveLogFile(saved, error, context)) << error;
        eLogStore again;
        eLiveLog againLive{theCommunication, again};
        load(again, againLive, saved);
        const auto sums = storeSums(again, channels);
        for (int c : channels) {
            SCOPED_TRACE(c);
            ASSERT_TRUE(expected.count(c));
            EXPECT_EQ(sums.at(c), expected.at(c));
        }
    }

    std::string folder;
};

TEST_F(LogFileFixtures, AnHourOfAParkedVehicleLoadsWholeAndSavesBack)
{
    // 90,000 packets: channels 10-19 at 500 Hz and 20-29 at 25 Hz, constant.
    const int packets = 90000;
    const eGenerated g = generate(path("parked.kvqlog"), true, [&](int n, std::vector<uint8_t>& out, eGenerated& gen) {
        if (n >= packets)
            return false;
        out = packetOf({rangeOf(10, 0, 10, [](int, int k) { return uint8_t(100 + k); }),
                        rangeOf(20, 4, 10, [](int, int k) { return uint8_t(3 * k); })},
                       gen, n);
        return true;
    });
    const uint64_t fileBytes = eTestEnv::readFile(g.path).size();
    ASSERT_GT(g.rawBytes, 40 * fileBytes) << "far past 16:1";
    eLogStore store;
    eLiveLog live{theCommunication, store};
    const uint64_t cost = load(store, live, g.path);
    EXPECT_TRUE(messages().empty()) << messages()[0];
    EXPECT_EQ(store.tickCount, packets * 20) << "every packet, no false truncation";
    EXPECT_LE(cost, megabytesOf(g.path) * (uint64_t(256) << 20));
    EXPECT_LE(cost, g.rawBytes * 5 / 2) << "memory follows the samples";
    const std::vector<int> channels = {10, 15, 19, 20, 29};
    const auto sums = storeSums(store, channels);
    for (int c : channels) {
        SCOPED_TRACE(c);
        EXPECT_EQ(sums.at(c), g.sums.at(c));
    }
    expectSaveKeepsEverySample(store, live, channels, g.sums);
}

TEST_F(LogFileFixtures, AChannelWhoseRateChangesEveryPacketCostsItsSamples)
{
    // Channel 40 at 500 Hz and at 250 Hz by turns; channel 41 steady at 50 Hz beside it.
    const int packets = 20000;
    const eGenerated g = generate(path("alternating.kvqlog"), true, [&](int n, std::vector<uint8_t>& out, eGenerated& gen) {
        if (n >= packets)
            return false;
        out = packetOf({rangeOf(40, uint8_t(n & 1), 1, [n](int set, int) { return uint8_t(n + set); }),
                        rangeOf(41, 3, 1, [n](int set, int) { return uint8_t(2 * n + set); })},
                       gen, n);
        return true;
    });
    eLogStore store;
    eLiveLog live{theCommunication, store};
    const uint64_t cost = load(store, live, g.path);
    EXPECT_TRUE(messages().empty());
    ASSERT_NE(store.slot(40), nullptr);
    EXPECT_EQ(store.slot(40)->buffers.size(), size_t(packets)) << "a run per packet";
    const eLogMemoryCount counted = countLogMemory(store);
    EXPECT_EQ(counted.pages, s_numPages) << "the status box's count stays that of the allocator";
    // 20,000 buffers of 10 or 20 samples: a page each would be 80 MB.
    const int64_t storeBytes = int64_t(cost - live.totalBytes());
    EXPECT_LT(storeBytes, int64_t(4) << 20);
    EXPECT_LE(cost, megabytesOf(g.path) * (uint64_t(256) << 20));
    const std::vector<int> channels = {40, 41};
    const auto sums = storeSums(store, channels);
    EXPECT_EQ(sums.at(40), g.sums.at(40));
    EXPECT_EQ(sums.at(41), g.sums.at(41));
    expectSaveKeepsEverySample(store, live, channels, g.sums);
}

TEST_F(LogFileFixtures, SamplesInTheStatisticsChannelsAreDroppedWithOneNote)
{
    // A file that fills channels 3-7 at 500 Hz, where the store writes its statistics at 25 Hz.
    const int packets = 500;
    const eGenerated g = generate(path("statistics.kvqlog"), true, [&](int n, std::vector<uint8_t>& out, eGenerated& gen) {
        if (n >= packets)
            return false;
        out = packetOf({rangeOf(3, 0, 5, [](int set, int k) { return uint8_t(set + k); }),
                        rangeOf(8, 4, 1, [n](int, int) { return uint8_t(n); })},
                       gen, n);
        return true;
    });
    eLogStore store;
    eLogStoreLayout layout = store.layout();
    const uint16_t own[statChannelCount] = {3, 4, 5, 6, 7, 30, 31, 32, 33};
    for (int i = 0; i < statChannelCount; ++i)
        layout.special[size_t(i)] = own[i];
    store.setLayout(layout);
    eLiveLog live{theCommunication, store};
    eTraceCapture trace;
    load(store, live, g.path);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(store.ownChannelSamplesDropped(), uint64_t(packets) * 20 * 5);
    size_t notes = 0;
    for (size_t at = trace.text().find("statistics channels"); at != std::string::npos;
         at = trace.text().find("statistics channels", at + 1))
        ++notes;
    EXPECT_EQ(notes, 1u) << trace.text();
    EXPECT_NE(trace.text().find("Dropped 50000 samples"), std::string::npos) << trace.text();
    // Channel 3 holds the store's own packet length (8-byte units) once per packet, one run.
    ASSERT_NE(store.slot(3), nullptr);
    EXPECT_EQ(store.slot(3)->buffers.size(), 1u);
    EXPECT_EQ(store.slot(3)->buffers[0]->count, packets);
    EXPECT_EQ(storeSums(store, {8}).at(8), g.sums.at(8));
    // The records keep the file's samples: a saved copy holds them, as the peer reads it.
    const std::string saved = path("statistics-saved.kvqlog");
    wxString error;
    eLogFileContext context{store, live, [] { return uint16_t(453); }, nullptr};
    ASSERT_TRUE(saveLogFile(saved, error, context)) << error;
    eLogStore plain;  // no statistics channels: every sample is stored
    eLiveLog plainLive{theCommunication, plain};
    load(plain, plainLive, saved);
    const auto sums = storeSums(plain, {3, 5, 7});
    for (int c : {3, 5, 7}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(sums.at(c), g.sums.at(c));
    }
}

TEST_F(LogFileFixtures, StrayBytesCostOnlyThemselves)
{
    struct eCase {
        const char* name;
        std::vector<uint8_t> stray;
        bool gzipped;
    };
    const eCase cases[] = {
        {"three bytes", {0x11, 0x22, 0x33}, true},
        {"one byte, plain", {0x5A}, false},
        {"a false start among them", {0xE8, 0x40, 0x00, 0x07, 0x01, 0x02, 0x03}, true},
        {"thirteen bytes", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, true},
    };
    const int packets = 10010;
    for (const eCase& c : cases) {
        SCOPED_TRACE(c.name);
        testPrompt().reset();
        const eGenerated g =
            generate(path(std::string(c.name) + ".kvqlog"), c.gzipped, [&](int n, std::vector<uint8_t>& out, eGenerated& gen) {
                if (n == 10) {  // after the tenth packet
                    out = c.stray;
                    return true;
                }
                const int packet = n < 10 ? n : n - 1;
                if (packet >= packets)
                    return false;
                out = packetOf({rangeOf(50, 2, 2, [packet](int set, int k) { return uint8_t(packet * 3 + set + k); })},
                               gen, packet);
                return true;
            });
        eLogStore store;
        eLiveLog live{theCommunication, store};
        load(store, live, g.path);
        EXPECT_EQ(store.tickCount, packets * 20);
        EXPECT_EQ(live.itemCount(), size_t(packets));
        EXPECT_EQ(storeSums(store, {50, 51}), (std::map<int, std::pair<int64_t, int64_t>>{
                                                   {50, g.sums.at(50)}, {51, g.sums.at(51)}}));
        ASSERT_EQ(messages().size(), 1u) << "said once";
        EXPECT_EQ(messages()[0], wxString::Format("Corrupted data has been found in this file.\n"
                                                  "Bytes that begin no packet were skipped: %d.",
                                                  int(c.stray.size())));
    }
}

TEST_F(LogFileFixtures, ASmallFileUnpackingToGigabytesStopsWithItsMessage)
{
    // 20 good packets, then 300 MB of zeros: about 300 KB on disk.
    const int packets = 20;
    const eGenerated g = generate(path("bomb.kvqlog"), true, [&](int n, std::vector<uint8_t>& out, eGenerated& gen) {
        if (n < packets) {
            out = packetOf({rangeOf(60, 4, 4, [n](int, int k) { return uint8_t(n + k); })}, gen, n);
            return true;
        }
        if (n >= packets + 300)
            return false;
        out.assign(size_t(1) << 20, 0);
        return true;
    });
    ASSERT_LT(eTestEnv::readFile(g.path).size(), size_t(1) << 20);
    eLogStore store;
    eLiveLog live{theCommunication, store};
    const uint64_t cost = load(store, live, g.path);
    EXPECT_LE(cost, uint64_t(256) << 20);
    EXPECT_EQ(store.tickCount, packets * 20) << "the packets before it stay";
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "The file unpacks to more than 256 MB in memory: it is no log of its size. The packets "
                             "before that point were loaded.");
}

} // namespace
