// Log files against the log file peer: files it writes load, files we save it reads; plain and
// gzip copies load the same; broken headers, garbage and truncation; appending; failed saves.
#include "core/live_log.h"
#include "core/communication.h"
#include "core/log/log_segment_sink.h"
#include "core/log_file.h"
#include "log_packet_maker.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What the loader reports to the lap table.
struct eRecordingSegments : eILogSegmentSink {
    // Start ticks in the order reported. A report without append drops the earlier ones first, so
    // after a replacing load only the new log's segments remain, while appended files add to the
    // list.
    std::vector<int32_t> starts;
    // Starts as true so that a test can see the loader switch it off.
    bool live = true;
    void clearSegments() override { starts.clear(); }
    void addLogSegment(int32_t startTick, bool append) override
    {
        if (!append)
            starts.clear();
        starts.push_back(startTick);
    }
    void setLiveRecording(bool on) override { live = on; }
};


// The start of a shell command: callers add the peer's options and a path in single quotes, which
// the test names with spaces in them need.
std::string peer() { return eTestEnv::python() + " " + eTestEnv::sourceDir() + "/tests/peers/log_file_peer.py"; }

// Packet n: channel 5 at 500 Hz (20 values 7k + n), channel 9 at 50 Hz (n), both 8-bit.
std::vector<uint8_t> samplePacket(int n)
{
    // The cast wraps values at 256, for example n = 255, k = 19 gives 388 and is stored as 132.
    // expectedFast() masks with 0xFF to arrive at the same numbers.
    eTestRange fast{5, 0, 1, {}};
    for (int k = 0; k < 20; ++k)
        fast.data.push_back(uint8_t(7 * k + n));
    eTestRange slow{9, 4, 1, {uint8_t(n)}};
    std::vector<uint8_t> record = makeSampleRecord({fast, slow}, uint8_t(n % 25));
    // The record's first two bytes are dropped: both the peer's "packet" lines and addLoadedItem()
    // are given the packet without them.
    return std::vector<uint8_t>(record.begin() + 2, record.end());
}

// A blob of a kind with blob version `version` in bytes 6-7 and `length` in bytes 2-3, padded.
std::vector<uint8_t> blob(uint8_t kind, uint16_t length, uint16_t version = 470)
{
    // The length is written high byte first and does not count the padding: blob(0xEB, 20) says 20
    // but returns 24 bytes, blob(0xE9, 30) says 30 and returns 32. The default version 470 is
    // 0x01D6.
    std::vector<uint8_t> b = {kind, 0, uint8_t(length >> 8), uint8_t(length), 0, 25, uint8_t(version >> 8),
                              uint8_t(version)};
    // Starts at 8 because the first eight bytes are the blob's own head. A length of 8 or less
    // therefore still gives eight bytes.
    for (int i = 8; i < length; ++i)
        b.push_back(uint8_t(i * 3));
    while (b.size() % 8)
        b.push_back(0);
    return b;
}

// One line of the script the peer reads: the kind, a space, then the bytes in hex.
struct Line {
    std::string kind;  // "blob", "packet" or "raw"
    std::vector<uint8_t> bytes;
};

// Two blobs always come first, so packet n sits at index n + 2 and a loaded body gives packets + 2
// items. Tests that replace a line or count items rely on this.
std::vector<Line> standardBody(int packets)
{
    std::vector<Line> lines = {{"blob", blob(0xEB, 20)}, {"blob", blob(0xE9, 30)}};
    for (int n = 0; n < packets; ++n)
        lines.push_back({"packet", samplePacket(n)});
    return lines;
}

// Feeds the lines to the peer on its standard input and returns the path, so that a call can stand
// directly inside load(). The file is gzip unless the options hold --plain. The script stays
// beside it as path.lines.
std::string writeWithPeer(const std::string& path, const std::vector<Line>& lines, const std::string& options = "")
{
    std::string script;
    for (const Line& l : lines)
        script += l.kind + " " + testHex(l.bytes) + "\n";
    eTestEnv::writeFile(path + ".lines", script);
    std::string out;
    // EXPECT rather than ASSERT, since ASSERT macros can only be used in functions returning void.
    // A peer that fails marks the test as failed, but the caller goes on.
    EXPECT_EQ(eTestEnv::run(peer() + " --write '" + path + "' " + options + " < '" + path + ".lines'", &out), 0)
        << out;
    return path;
}

// Turns the peer's report into a map. "packets 300" becomes key "packets" with value "300"; a sum
// line has a two-word key, so "sum 9 1234 300" becomes key "sum 9" with value "1234 300", the
// total and the number of samples.
std::map<std::string, std::string> peerSums(const std::string& path)
{
    std::string out;
    EXPECT_EQ(eTestEnv::run(peer() + " --sums '" + path + "'", &out), 0) << out;
    std::map<std::string, std::string> result;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        const size_t space = line.find(' ');
        const size_t second = line.find(' ', space + 1);
        if (line.rfind("sum ", 0) == 0)
            result["sum " + line.substr(space + 1, second - space - 1)] = line.substr(second + 1);
        else
            result[line.substr(0, space)] = line.substr(space + 1);
    }
    return result;
}

// The header is the first line of the peer's listing; the record lines after it are cut off.
std::string peerHeader(const std::string& path)
{
    std::string out;
    EXPECT_EQ(eTestEnv::run(peer() + " --lines '" + path + "'", &out), 0) << out;
    return out.substr(0, out.find('\n'));
}

// Joins the channel's buffers in order, so a gap between two buffers does not show in the result.
// A channel without a slot gives an empty vector, which then differs from any expected samples.
std::vector<int> samplesOf(const eLogStore& store, uint32_t channel)
{
    std::vector<int> values;
    if (const eLogChannelData* s = store.slot(channel))
        for (const eLogBuffer* b : s->buffers)
            for (int32_t i = 0; i < b->count; ++i)
                values.push_back(readLogSample(*b, 0, false, i));
    return values;
}

// What samplesOf(store, 5) must return after packets 0 to packets - 1 were loaded in order, 20
// values from each.
std::vector<int> expectedFast(int packets)
{
    std::vector<int> v;
    for (int n = 0; n < packets; ++n)
        for (int k = 0; k < 20; ++k)
            v.push_back((7 * k + n) & 0xFF);
    return v;
}

std::vector<int> expectedSlow(int packets)
{
    std::vector<int> v;
    for (int n = 0; n < packets; ++n)
        v.push_back(n & 0xFF);
    return v;
}

class LogFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = eTestEnv::freshFolder("logfile");
        // The prompt's records outlive a single test, so they are emptied here; otherwise
        // messages() would also return those of the test before.
        testPrompt().reset();
        setLogSegmentSink(&segments);
    }
    // The sink is a member of this fixture and must be taken away before the fixture is destroyed,
    // or the loader would be left with a pointer to a dead object.
    void TearDown() override { setLogSegmentSink(nullptr); }
    std::string path(const std::string& name) const { return folder + "/" + name; }
    // Clears the error first, so that text found afterwards comes from this load. The store and
    // the live log are not cleared here: what remains of them after a second load is the loader's
    // doing, and several tests check just that.
    bool load(const std::string& file, bool append = false)
    {
        error.clear();
        return loadLogFile(file, error, append, context);
    }
    bool save(const std::string& file) { return saveLogFile(file, error, context); }
    // Picks out the records of kind "message"; other prompts do not count towards the tests'
    // message totals.
    std::vector<wxString> messages() const
    {
        std::vector<wxString> m;
        for (const ePromptRecord& r : testPrompt().records())
            if (r.kind == "message")
                m.push_back(r.message);
        return m;
    }

    std::string folder;
    eRecordingSegments segments;
    // The order of these three members matters: live refers to store and context refers to both,
    // and members are constructed in the order they are declared.
    eLogStore store;
    eLiveLog live{theCommunication, store};
    // 453 is the firmware number for logs that have no loaded header to take one from; it shows up
    // as 01c5 in saved headers. The last function supplies the download address quoted in the
    // advice about newer files.
    eLogFileContext context{store, live, [] { return uint16_t(453); }, [] { return wxString("https://maker.test/"); }};
    wxString error;
};

TEST_F(LogFile, PeerFileLoadsEveryTickAndSavesBackTheSameBytes)
{
    const int packets = 300;
    const std::string written = writeWithPeer(path("peer.kvqlog"), standardBody(packets));
    ASSERT_TRUE(load(written)) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(samplesOf(store, 5), expectedFast(packets));
    EXPECT_EQ(samplesOf(store, 9), expectedSlow(packets));
    EXPECT_EQ(store.tickCount, packets * 20);
    ASSERT_EQ(live.itemCount(), size_t(packets + 2));
    const uint64_t packetBytes = samplePacket(0).size();
    // The two blobs count with their padding, 20 as 24 and 30 as 32, and every item adds 18 bytes
    // on top of its own.
    EXPECT_EQ(live.totalBytes(), 24 + 18 + 32 + 18 + packets * (packetBytes + 18));
    EXPECT_TRUE(messages().empty());

    const std::string saved = path("saved.kvqlog");
    ASSERT_TRUE(save(saved)) << error;
    std::string out;
    EXPECT_EQ(eTestEnv::run("gzip -t '" + saved + "'", &out), 0) << out;
    auto sums = peerSums(saved);
    EXPECT_EQ(sums["packets"], "300");
    EXPECT_EQ(sums["blobs"], "2");
    // Channel 5: sum over n < 300, k < 20 of (7k + n) mod 256; channel 9: sum of n mod 256.
    long fast = 0, slow = 0;
    // The sums are worked out with the same mod 256 as the packets, then compared as text with the
    // peer's "total count" values: 300 packets of 20 values make 6000 for channel 5.
    for (int n = 0; n < packets; ++n) {
        slow += n & 0xFF;
        for (int k = 0; k < 20; ++k)
            fast += (7 * k + n) & 0xFF;
    }
    EXPECT_EQ(sums["sum 5"], std::to_string(fast) + " 6000");
    EXPECT_EQ(sums["sum 9"], std::to_string(slow) + " 300");
    // The loaded file's header, as the peer wrote it (count 302, firmware 453).
    EXPECT_EQ(peerHeader(saved), "header ef656d6c" "0302" "01d6" "0000012e" "01c5" "034d" + std::string(224, '0'));

    // Loaded again: the same samples; saved again: the same uncompressed bytes.
    eLogStore again;
    eLiveLog againLive{theCommunication, again};
    // The firmware function returns 0 here on purpose: if saving built a new header instead of
    // keeping the loaded one, the field would become 0000 and the checksums below would differ.
    eLogFileContext againContext{again, againLive, [] { return uint16_t(0); }, nullptr};
    ASSERT_TRUE(loadLogFile(saved, error, false, againContext)) << error;
    EXPECT_EQ(samplesOf(again, 5), expectedFast(packets));
    EXPECT_EQ(again.tickCount, packets * 20);
    const std::string savedTwice = path("twice.kvqlog");
    ASSERT_TRUE(saveLogFile(savedTwice, error, againContext)) << error;
    std::string first, second;
    // Compared after zcat, because two gzip files with the same content can differ in their
    // compressed bytes.
    eTestEnv::run("zcat '" + saved + "' | md5sum", &first);
    eTestEnv::run("zcat '" + savedTwice + "' | md5sum", &second);
    EXPECT_EQ(first, second);
    std::string plainWritten;
    eTestEnv::run("zcat '" + written + "' | md5sum", &plainWritten);
    EXPECT_EQ(first, plainWritten) << "the peer's bytes come back as they were";
}

TEST_F(LogFile, PlainAndEveryCompressionLevelLoadTheSame)
{
    const std::string written = writeWithPeer(path("base.kvqlog"), standardBody(50));
    ASSERT_EQ(eTestEnv::run("zcat '" + written + "' > '" + path("plain") + "' && zcat '" + written + "' | gzip -1 > '" +
                            path("fast.gz") + "' && zcat '" + written + "' | gzip -9 > '" + path("best.gz") +
                            "'"),
              0);
    // All three go into the same store, one after the other. Finding exactly 50 packets each time
    // also shows that a load without append replaces the log. None of the names ends in .kvqlog,
    // so the loader cannot depend on the ending.
    for (const char* name : {"plain", "fast.gz", "best.gz"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(load(path(name))) << error;
        EXPECT_EQ(samplesOf(store, 5), expectedFast(50));
        EXPECT_EQ(samplesOf(store, 9), expectedSlow(50));
    }
}

TEST_F(LogFile, BrokenHeadersAreRefusedAndLeaveTheLoadedLog)
{
    // The log that must survive every refused file below: 10 packets and 2 blobs, hence the 12
    // items and the one file checked after each case.
    ASSERT_TRUE(load(writeWithPeer(path("kept.kvqlog"), standardBody(10))));
    std::vector<uint8_t> good(128, 0);
    const uint8_t start[] = {0xEF, 0x65, 0x6D, 0x6C, 3, 2, 0x01, 0xD6};
    std::copy(std::begin(start), std::end(start), good.begin());
    // Copies the good header and changes a single byte, so a case fails for that byte alone.
    auto with = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> h = good;
        h[at] = value;
        return h;
    };
    auto asString = [](const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); };
    std::vector<uint8_t> badMagicInside = with(0, 0xEE);
    std::vector<uint8_t> newer = with(4, 4);
    // Byte 16 announces a reserved area, but only 20 bytes follow the header, too few to hold it.
    std::vector<uint8_t> reservedCut = with(16, 2);
    reservedCut.resize(128 + 20);
    // The number in the error tells how far the loader came: 1 for fewer bytes than the four of
    // the magic, 2 for a header that cannot be read whole, 3 for a wrong magic after unpacking, 4
    // for too old a format, 5 for a reserved area that ends early.
    struct Case {
        const char* name;
        std::string bytes;
        bool gzipped;
        const char* error;
    } cases[] = {
        {"empty", "", false, "Corrupted file (1)"},
        {"three bytes", "\xEF\x65\x6D", false, "Corrupted file (1)"},
        {"short plain header", asString(good).substr(0, 60), false, "Corrupted file (2)"},
        {"not gzip at all", std::string(200, 'x'), false, "Corrupted file (2)"},
        {"wrong magic inside gzip", asString(badMagicInside), true, "Corrupted file (3)"},
        {"format 1", asString(with(4, 1)), false, "Corrupted file (4)"},
        {"other platform", asString(with(5, 3)), false, "Log from different platform"},
        {"format 4", asString(newer), false, "Requires KestrelDesk version 47.0 to open."},
        {"reserved area cut", asString(reservedCut), false, "Corrupted file (5)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = path(std::string(c.name) + ".kvqlog");
        eTestEnv::writeFile(file, c.bytes);
        // Written to a second file and then moved, because the shell empties the target of a
        // redirection before gzip could read it.
        if (c.gzipped)
            ASSERT_EQ(eTestEnv::run("gzip -c '" + file + "' > '" + file + ".gz' && mv '" + file + ".gz' '" + file + "'"), 0);
        EXPECT_FALSE(load(file));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(samplesOf(store, 5), expectedFast(10)) << "the loaded log stays";
        EXPECT_EQ(live.itemCount(), 12u);
        EXPECT_EQ(store.files().size(), 1u);
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(LogFile, ReservedAreaIsSkipped)
{
    ASSERT_TRUE(load(writeWithPeer(path("reserved.kvqlog"), standardBody(5), "--reserved 2")));
    EXPECT_EQ(samplesOf(store, 5), expectedFast(5));
    // Two blobs and five packets. Were the reserved bytes read as records, they would add items or
    // be reported as skipped.
    EXPECT_EQ(live.itemCount(), 7u);
    EXPECT_TRUE(messages().empty());
}

TEST_F(LogFile, NewerBlobStopsWithTheAdviceAndKeepsEarlierPackets)
{
    std::vector<Line> lines = standardBody(4);
    // 846 is one above the 845 that is still read. The load returns true and keeps packets 0 to 3,
    // but stops at this blob, so packet 4 behind it never arrives.
    lines.push_back({"blob", blob(0xE9, 16, 846)});
    lines.push_back({"packet", samplePacket(4)});
    ASSERT_TRUE(load(writeWithPeer(path("newer.kvqlog"), lines)));
    EXPECT_EQ(samplesOf(store, 5), expectedFast(4));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "To open this log file you need KestrelDesk version 84.6 or later.\n"
                             "Download latest software version from https://maker.test/");
    EXPECT_EQ(testPrompt().last().style & wxICON_WARNING, wxICON_WARNING);

    // 845 itself is read.
    testPrompt().reset();
    // Index 6 is the blob added after two blobs and four packets. With 845 in it the load runs on
    // to packet 4, which makes five.
    lines[6].bytes = blob(0xE9, 16, 845);
    ASSERT_TRUE(load(writeWithPeer(path("same.kvqlog"), lines)));
    EXPECT_EQ(samplesOf(store, 5), expectedFast(5));
    EXPECT_TRUE(messages().empty());
}

TEST_F(LogFile, GarbageIsSkippedAndReportedOnceOnlyBeforeAPacket)
{
    const std::vector<uint8_t> garbage = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<Line> between = standardBody(1);
    between.push_back({"raw", garbage});
    between.push_back({"raw", garbage});
    between.push_back({"packet", samplePacket(1)});
    between.push_back({"raw", garbage});
    between.push_back({"packet", samplePacket(2)});
    ASSERT_TRUE(load(writeWithPeer(path("between.kvqlog"), between)));
    EXPECT_EQ(samplesOf(store, 5), expectedFast(3));
    ASSERT_EQ(messages().size(), 1u);
    // Three runs of 8 bytes make 24. Two of them stand next to each other and one comes after a
    // further packet, yet there is a single message with the total.
    EXPECT_EQ(messages()[0], "Corrupted data has been found in this file.\nBytes that begin no packet were skipped: 24.");

    testPrompt().reset();
    std::vector<Line> atEnd = standardBody(2);
    // No packet follows this run, so the load ends without a message.
    atEnd.push_back({"raw", garbage});
    ASSERT_TRUE(load(writeWithPeer(path("end.kvqlog"), atEnd)));
    EXPECT_EQ(samplesOf(store, 5), expectedFast(2));
    EXPECT_TRUE(messages().empty());
}

TEST_F(LogFile, ShortBlobsAndRefusedPacketsCountAsCorruptedData)
{
    // A blob claiming 4 bytes is no record shorter than its 8; a sample packet with 200 entries
    // fails the store's check but stays among the items.
    std::vector<uint8_t> refused = samplePacket(1);
    // Byte 3 of a packet is its number of entries; 200 is far more than the two ranges this one
    // holds.
    refused[3] = 200;
    std::vector<Line> lines = standardBody(1);
    lines.push_back({"raw", {0xE9, 0, 0, 4, 0, 25, 0x01, 0xD6}});
    lines.push_back({"packet", samplePacket(1)});
    lines.push_back({"packet", refused});
    lines.push_back({"packet", samplePacket(2)});
    ASSERT_TRUE(load(writeWithPeer(path("short.kvqlog"), lines)));
    EXPECT_EQ(samplesOf(store, 5), expectedFast(3)) << "packets 0, 1 and 2; the refused one adds none";
    EXPECT_EQ(live.itemCount(), 6u) << "both blobs, four packets";
    ASSERT_EQ(messages().size(), 1u);
    // Only the 8 bytes of the short blob count as skipped. The refused packet has a valid
    // beginning and is kept as an item, so its bytes are not in the number.
    EXPECT_EQ(messages()[0], "Corrupted data has been found in this file.\nBytes that begin no packet were skipped: 8.");
}

TEST_F(LogFile, TruncatedFileKeepsWhatCameBeforeAndSaysSo)
{
    const std::string whole = writeWithPeer(path("whole.kvqlog"), standardBody(20), "--plain");
    const std::string bytes = eTestEnv::readFile(whole);
    const std::string cut = path("cut.kvqlog");
    // 13 bytes are less than the last packet, which holds 21 sample bytes alone, so the cut ruins
    // that one and leaves 19 whole.
    eTestEnv::writeFile(cut, bytes.substr(0, bytes.size() - 13));
    ASSERT_TRUE(load(cut));
    EXPECT_EQ(samplesOf(store, 5), expectedFast(19));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].Find("truncated"), wxNOT_FOUND);
    // A gzip stream cut short the same way.
    testPrompt().reset();
    const std::string zipped = eTestEnv::readFile(writeWithPeer(path("z.kvqlog"), standardBody(20)));
    // The last 8 bytes of a gzip file are its checksum and size, so cutting 30 also takes away
    // compressed data. How many packets that costs depends on the compressor, so the test asks for
    // at least 200 of the 400 samples, all of them correct.
    eTestEnv::writeFile(cut, zipped.substr(0, zipped.size() - 30));
    ASSERT_TRUE(load(cut));
    const std::vector<int> got = samplesOf(store, 5);
    // Must stop the test when it fails: the comparison at the end steps got.size() places into the
    // 400 expected values and would run past them.
    ASSERT_LE(got.size(), expectedFast(20).size());
    const std::vector<int> all = expectedFast(20);
    EXPECT_GE(got.size(), 200u) << "most of it was read";
    EXPECT_EQ(got, std::vector<int>(all.begin(), all.begin() + std::ptrdiff_t(got.size())));
}

TEST_F(LogFile, AppendStartsAtTheNextTenMinutes)
{
    // 300000 ticks at 500 Hz are 600 seconds. The start is always a later boundary, never the
    // current tick: an empty log gives 300000, not 0, and exactly 300000 gives 600000.
    EXPECT_EQ(logAppendStartTick(0), 300000);
    EXPECT_EQ(logAppendStartTick(299999), 300000);
    EXPECT_EQ(logAppendStartTick(300000), 600000);
    const std::string file = writeWithPeer(path("a.kvqlog"), standardBody(3));
    ASSERT_TRUE(load(file, true));
    EXPECT_EQ(store.tickCount, 300000 + 60);
    ASSERT_EQ(store.files().size(), 1u);
    EXPECT_EQ(store.files()[0].startTick, 300000);
    EXPECT_EQ(store.files()[0].endTick, 300060);
    // Puts the end of the log exactly on a boundary, so that the load itself has to move on to the
    // next one.
    store.tickCount = 300000;
    ASSERT_TRUE(load(file, true));
    ASSERT_EQ(store.files().size(), 2u);
    EXPECT_EQ(store.files()[1].startTick, 600000);
    EXPECT_EQ(store.tickCount, 600060);
    // Two loads of two blobs and three packets each.
    EXPECT_EQ(live.itemCount(), 10u) << "each file adds its records";
    ASSERT_EQ(segments.starts.size(), 2u);
    EXPECT_EQ(segments.starts[1], 600000);
    const eLogChannelData* slow = store.slot(9);
    ASSERT_NE(slow, nullptr);
    // The second file's samples get a buffer of their own starting at 600000 instead of running on
    // in the first file's buffer.
    ASSERT_GE(slow->buffers.size(), 2u);
    EXPECT_EQ(slow->buffers.back()->startTick, 600000);
    // Without append the log is replaced.
    ASSERT_TRUE(load(file));
    EXPECT_EQ(store.files().size(), 1u);
    // Three packets of 20 ticks, counted from 0 again and not from a ten minute boundary.
    EXPECT_EQ(store.tickCount, 60);
    EXPECT_EQ(live.itemCount(), 5u);
}

TEST_F(LogFile, LoadingStopsLiveRecording)
{
    // Only the flag is set; no recording takes place. The load has to clear it and also tell the
    // sink, whose own flag started as true.
    live.logRunning = true;
    ASSERT_TRUE(load(writeWithPeer(path("l.kvqlog"), standardBody(1))));
    EXPECT_FALSE(live.logRunning);
    EXPECT_FALSE(segments.live);
}

TEST_F(LogFile, SavedHeaders)
{
    // A loaded file's header is kept, its reserved count set to 0 and no reserved area written.
    ASSERT_TRUE(load(writeWithPeer(path("r.kvqlog"), standardBody(2), "--reserved 3 --firmware 700")));
    ASSERT_TRUE(save(path("r-saved.kvqlog"))) << error;
    // The count 4 is two blobs and two packets. 02bc is 700, the firmware from the file; the
    // fixture's 453 is not used while a loaded header exists.
    EXPECT_EQ(peerHeader(path("r-saved.kvqlog")),
              "header ef656d6c" "0302" "01d6" "00000004" "02bc" "034d" + std::string(224, '0'));
    EXPECT_EQ(peerSums(path("r-saved.kvqlog"))["packets"], "2");

    // A live log: a header of our own, and our own blobs where the records have none.
    eLogStore liveStore;
    eLiveLog recorded{theCommunication, liveStore};
    recorded.baseSnapshot = [] { return blob(0xEB, 12); };
    // Ten bytes without padding. The saver must fill them up to 16 with zeros, as the peer's
    // listing shows below, while the length field stays 10.
    recorded.namesSnapshot = [] { return std::vector<uint8_t>{0xE9, 0, 0, 10, 0, 25, 1, 0xD6, 0x41, 0x42}; };
    for (int n = 0; n < 3; ++n) {
        const std::vector<uint8_t> p = samplePacket(n);
        recorded.addLoadedItem(p.data(), uint16_t(p.size()));
    }
    eLogFileContext liveContext{liveStore, recorded, [] { return uint16_t(453); }, nullptr};
    ASSERT_TRUE(saveLogFile(path("live.kvqlog"), error, liveContext)) << error;
    // The count is 3, the packets alone: the two snapshot blobs are written to the file but not
    // counted. The firmware 01c5 is the context's 453.
    EXPECT_EQ(peerHeader(path("live.kvqlog")),
              "header ef656d6c" "0302" "01d6" "00000003" "01c5" "034d" + std::string(224, '0'));
    std::string out;
    eTestEnv::run(peer() + " --lines '" + path("live.kvqlog") + "'", &out);
    EXPECT_NE(out.find("blob e900000a001901d64142000000000000\n"), std::string::npos) << out;
    EXPECT_NE(out.find("blob " + testHex(blob(0xEB, 12)) + "\n"), std::string::npos) << out;
    // The peer got through the whole file without losing its place, so the lengths and the padding
    // agree.
    EXPECT_NE(out.find("skipped 0\ntruncated 0"), std::string::npos) << out;
}

TEST_F(LogFile, FailedSavesAreReportedAndKeepTheOldFile)
{
    ASSERT_TRUE(load(writeWithPeer(path("x.kvqlog"), standardBody(200))));
    // Two ways to fail: the first target cannot be created because its folder is missing, while
    // /dev/full can be opened but reports a full disk on every write.
    for (const std::string target : {path("no/such/folder.kvqlog"), std::string("/dev/full")}) {
        EXPECT_FALSE(save(target));
        EXPECT_EQ(error, wxString::Format("Failed to write to file '%s'.", target));
    }
    struct stat st{};
    ASSERT_EQ(stat("/dev/full", &st), 0);
    // A save that moved a finished file over its target would have replaced the device with an
    // ordinary file; it must still be a character device.
    EXPECT_TRUE(S_ISCHR(st.st_mode));

    const std::string kept = path("kept.kvqlog");
    eTestEnv::writeFile(kept, "the old log");
    // The file size limit holds for a whole process, and an ordinary process cannot raise its hard
    // limit again, so a child takes it and the test process stays as it was.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal ends the process when the limit is passed. Ignored, it lets the
        // write fail with an error the saver can report.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 256;
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool saved = save(kept);
        // The child has its own copy of the memory, so failed expectations in it would not reach
        // the parent; the exit code carries the answer. _exit leaves without running the exit
        // handlers or flushing output buffers copied from the parent.
        _exit(!saved && error == wxString::Format("Failed to write to file '%s'.", kept) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal stops the test here; the exit code has a meaning only after a
    // normal exit.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The failed save must not have emptied, shortened or replaced the file that was there.
    EXPECT_EQ(eTestEnv::readFile(kept), "the old log");
}

} // namespace
