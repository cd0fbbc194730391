// The live log intake on the simulated bus: the device logs what item 150 asked, the thread
// polls it, each drain hands the records to the intake, which keeps them as live-log items,
// stores their samples and writes the autosave file (read back by the log file peer).
#include "core/comm_thread.h"
#include "core/live_log.h"
#include "core/log/log_channel_reader.h"
#include "core/packet_buffer.h"
#include "log/log_packet_maker.h"
#include "support/core/full_device_rig.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <chrono>
#include <cstring>
#include <sstream>
#include <thread>

namespace {


// What the log file peer read from a file.
struct PeerLog {
    // Header, blobs and packets are hex text, and the two counters stay as the peer printed them,
    // so tests compare strings.
    std::string header;
    std::vector<std::string> blobs;
    std::vector<std::string> packets;
    std::string skipped;
    std::string truncated;
};

// Runs the Python reader on a finished file and sorts its output, pairs of a key and a value, into
// the struct. Repeated blob and packet lines keep their file order, which the tests compare.
PeerLog readWithPeer(const std::string& path)
{
    std::string output;
    const int status = eTestEnv::run(eTestEnv::python() + " " + eTestEnv::sourceDir() +
                                         "/tests/peers/log_file_peer.py --lines '" + path + "'",
                                     &output);
    // An ASSERT is not possible in a function that returns a value, so after a failed run the
    // caller gets whatever was parsed.
    EXPECT_EQ(status, 0) << output;
    PeerLog log;
    std::istringstream in(output);
    std::string key, value;
    // Splitting at white space works as long as each key has a value without blanks; an empty
    // value would shift all later pairs.
    while (in >> key >> value) {
        if (key == "header")
            log.header = value;
        else if (key == "blob")
            log.blobs.push_back(value);
        else if (key == "packet")
            log.packets.push_back(value);
        else if (key == "skipped")
            log.skipped = value;
        else if (key == "truncated")
            log.truncated = value;
    }
    return log;
}

// Joins a simulated device, the communication object, the store and the live log. The polling
// thread's cycle is normally called by hand, so frames come in a fixed number and order; one test
// starts the real thread.
class LiveLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.comm.initialize(&rig.view);
        thread = rig.comm.commThread();
        ASSERT_NE(thread, nullptr);
        ASSERT_TRUE(rig.connect());
        rig.comm.afterConnect(nullptr, true);
        ASSERT_TRUE(rig.comm.isConnected());
        // The device numbers 128-bit values from 512, 32-bit ones from 520, 16-bit from 530, as
        // the store's layout does.
        rig.device.logLimit128 = 520;
        // These limits must match the layout given to the store below. Otherwise the two sides
        // would disagree about the width of a channel such as 520 or 600.
        rig.device.logLimit32 = 530;
        eLogStoreLayout layout;
        layout.limit128End = 520;
        layout.limit32End = 530;
        store.setLayout(layout);
        // The flag is read at each call, so a test can switch autosave on or off between two
        // drains.
        live.autosaveEnabled = [this] { return autosave; };
        live.attach();
        live.logRunning = true;
    }
    void TearDown() override
    {
        // The autosave file is closed while the connection and the store still exist.
        live.closeAutosaveStream();
        rig.comm.close();
        store.clear();
    }
    // Channels 0-9 at 25 Hz, 600 (16-bit) at 500 Hz, 520 (32-bit) at 5 Hz, base condition.
    void requestLog()
    {
        ePacketBuffer p;
        p.beginItem(150);
        p.addU8(3);  // ranges
        p.addU8(0);  // groups
        // Each row is first channel, rate word and size. The rate words differ in the last digit:
        // 0 gives a sample every tick, 4 every 20 ticks and 5 every 100, at 500 ticks a second.
        // The single 32-bit value at 520 has size 2.
        const uint16_t ranges[3][3] = {{0, 0x7774, 10}, {600, 0x7770, 1}, {520, 0x7775, 2}};
        for (const auto& r : ranges)
            for (uint16_t w : r)
                p.addU16(w);
        p.endItem();
        // A failing ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(rig.transport.sendPacketLocked(p, 1));
        ASSERT_EQ(rig.device.logRequests.size(), 3u);
    }
    // Polls one frame per 40 ms and drains every second poll, as the thread and timer do.
    void runFrames(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            thread->runCycle();
            if (i % 2 == 1)
                rig.comm.drainLogRecords();
        }
        // An odd number of frames leaves one record behind, as with 25 frames, where the last
        // drain in the loop comes after the 24th. This call collects it, and for an even number it
        // is one more tick without records.
        rig.comm.drainLogRecords();
    }
    std::vector<uint8_t> namesBlob()
    {
        // Byte 12, right after the text, carries namesVersion, so a snapshot taken after a change
        // can be told from an older one.
        std::vector<uint8_t> b = {0xE9, 0x02, 0x00, 0x0C, 0x00, 0x19, 0x01, 0xD6, 'n', 'a', 'm', 'e', 0, 0, 0, 0};
        b[12] = uint8_t(namesVersion);
        return b;
    }

    eFullDeviceRig rig;
    eCommThread* thread = nullptr;
    eLogStore store;
    // Constructed from rig.comm and store, so it must stay declared after both; members are
    // destroyed in reverse order and it goes first.
    eLiveLog live{rig.comm, store};
    bool autosave = false;
    int namesVersion = 1;
};

} // namespace

// Four seconds at 25 frames make 100 items, and each frame stands for 500 / 25 = 20 ticks, 2000 in
// all. Every stored sample is then compared with the wave the device generated for that tick.
TEST_F(LiveLog, requestedChannelsAreStoredSampleForSample)
{
    requestLog();
    const int seconds = 4;
    runFrames(seconds * 25);
    EXPECT_EQ(store.tickCount, seconds * 500);
    ASSERT_EQ(live.itemCount(), size_t(seconds * 25));
    ASSERT_EQ(rig.device.logPacketsSent.size(), size_t(seconds * 25));
    for (size_t i = 0; i < live.itemCount(); ++i)
        ASSERT_EQ(live.item(i), rig.device.logPacketsSent[i]) << "item " << i;
    uint64_t bytes = 0;
    // The byte total counts 18 bytes for each item on top of its packet.
    for (const auto& p : rig.device.logPacketsSent)
        bytes += p.size() + 18;
    EXPECT_EQ(live.totalBytes(), bytes);

    eLogChannelReader reader(store);
    int mismatches = 0, checked = 0;
    for (uint16_t c = 0; c < 10; ++c) {
        reader.attach(c, -1);
        // A single buffer means that the run had no gap.
        ASSERT_EQ(store.slot(c)->buffers.size(), 1u);
        // Only the low 8 bits of the wave are compared for these channels, 16 for channel 600 and
        // all 32 for channel 520.
        for (int32_t tick = 0; tick < seconds * 500; tick += 20, ++checked)
            mismatches += reader.getValueAtTick(tick) != int32_t(uint8_t(eSimFullDevice::logWave(c, uint32_t(tick))));
    }
    reader.attach(600, -1);
    for (int32_t tick = 0; tick < seconds * 500; ++tick, ++checked)
        mismatches += reader.getValueAtTick(tick) != int32_t(uint16_t(eSimFullDevice::logWave(600, uint32_t(tick))));
    reader.attach(520, -1);
    EXPECT_EQ(store.slot(520)->buffers.at(0)->count, seconds * 5);
    for (int32_t tick = 0; tick < seconds * 500; tick += 100, ++checked)
        mismatches += reader.getValueAtTick(tick) != int32_t(eSimFullDevice::logWave(520, uint32_t(tick)));
    EXPECT_EQ(mismatches, 0) << "of " << checked;
    // Guards against loops that compared nothing: ten channels with 100 samples, 2000 for channel
    // 600 and 20 for channel 520.
    EXPECT_EQ(checked, 10 * 100 + 2000 + 20);
}

// A gap of one frame is bridged within the same buffer, while a gap of three starts a new one. In
// both cases the tick count moves on by the lost time: (60 + 4) * 20 = 1280.
TEST_F(LiveLog, skippedStampsAreWarnedAndKeepTheDeviceTime)
{
    requestLog();
    std::string traced;
    {
        eTraceCapture capture;
        runFrames(20);
        rig.device.skipStampsOnce = 1;  // one frame lost: the runs go on
        runFrames(20);
        rig.device.skipStampsOnce = 3;  // three lost: new buffers
        runFrames(20);
        traced = capture.text();
    }
    EXPECT_NE(traced.find("WARNING: Missing log frame: "), std::string::npos) << traced;
    EXPECT_EQ(store.tickCount, (60 + 4) * 20) << "the lost frames' time passed";
    // Device frames 0-19, 21-40 (one lost: the run goes on), 44-63 (three lost: a new run at
    // the device's time).
    ASSERT_EQ(store.slot(3)->buffers.size(), 2u);
    EXPECT_EQ(store.slot(3)->buffers[0]->count, 40);
    EXPECT_EQ(store.slot(3)->buffers[1]->startTick, 44 * 20);
    eLogChannelReader reader(store);
    reader.attach(3, -1);
    int mismatches = 0;
    for (int32_t frame = 0; frame < 64; ++frame) {
        // The first buffer has 40 samples for 41 frames of device time, so from the lost frame 20
        // on its samples no longer line up with the device's ticks. Frames 41 to 43 were lost.
        // Only frames 0 to 19 and 44 to 63 are compared.
        if (frame >= 20 && frame < 44)
            continue;
        mismatches +=
            reader.getValueAtTick(frame * 20) != int32_t(uint8_t(eSimFullDevice::logWave(3, uint32_t(frame * 20))));
    }
    EXPECT_EQ(mismatches, 0);
}

// While recording is off the records must still be taken from the thread's queue, or it would go
// on filling up. Frames dropped then do not come back: after switching on, only the two new ones
// appear.
TEST_F(LiveLog, recordingOffConsumesAndDrops)
{
    requestLog();
    live.logRunning = false;
    runFrames(10);
    EXPECT_EQ(thread->recordCount(), 0u) << "the queue is drained";
    EXPECT_EQ(live.itemCount(), 0u);
    EXPECT_EQ(store.tickCount, 0);
    live.logRunning = true;
    runFrames(2);
    EXPECT_EQ(live.itemCount(), 2u);
}

// The limit of 10 counts data items only, so 11 frames push out the first one and the names
// snapshot remains as item 0.
TEST_F(LiveLog, historyLimitEvictsTheOldestDataItem)
{
    requestLog();
    live.namesSnapshot = [this] { return namesBlob(); };
    live.historyLimit = 10;
    // Recorded before any frame, so that it leads the list; eviction has to step over it.
    live.recordNamesSnapshot();
    ASSERT_EQ(live.itemCount(), 1u);
    runFrames(11);
    ASSERT_EQ(live.itemCount(), 11u) << "10 data items and the names snapshot";
    EXPECT_EQ(live.item(0), namesBlob()) << "the leading names snapshot stays";
    EXPECT_EQ(live.item(1), rig.device.logPacketsSent[1]) << "the oldest data item went";
    EXPECT_EQ(live.item(10), rig.device.logPacketsSent[10]);
    EXPECT_EQ(live.namesSnapshotCount(), 1);
    // The snapshot carries the same 18 extra bytes, and the evicted item's share must have been
    // subtracted.
    uint64_t bytes = namesBlob().size() + 18;
    for (size_t i = 1; i < 11; ++i)
        bytes += rig.device.logPacketsSent[i].size() + 18;
    EXPECT_EQ(live.totalBytes(), bytes);
}

// With a connection the clear is only noted and carried out by the next drain, which also takes a
// new names snapshot. Without one it happens inside the call and leaves the list empty.
TEST_F(LiveLog, clearWhileConnectedActsAtTheNextTick)
{
    requestLog();
    int taken = 0;
    live.namesSnapshot = [this] { return namesBlob(); };
    live.namesTaken = [&] { ++taken; };
    runFrames(6);
    ASSERT_EQ(live.itemCount(), 6u);
    // Makes the new snapshot differ from the old one, so the check of item 0 proves that it was
    // taken again.
    namesVersion = 2;
    live.clearLogBuffer();
    EXPECT_EQ(live.itemCount(), 6u) << "nothing yet";
    EXPECT_EQ(store.tickCount, 120);
    rig.comm.drainLogRecords();  // the next tick, also without records
    ASSERT_EQ(live.itemCount(), 1u);
    EXPECT_EQ(live.item(0), namesBlob()) << "a fresh names snapshot";
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(store.tickCount, 0);
    // The channel itself is gone from the store, not just its samples.
    EXPECT_EQ(store.slot(3), nullptr);
    runFrames(2);
    EXPECT_EQ(live.itemCount(), 3u);
    EXPECT_EQ(store.tickCount, 40);

    // Not connected: at once, the thread's queue too.
    thread->runCycle();
    ASSERT_EQ(thread->recordCount(), 1u);
    rig.comm.setConnected(false);
    live.clearLogBuffer();
    EXPECT_EQ(live.itemCount(), 0u);
    EXPECT_EQ(thread->recordCount(), 0u);
    EXPECT_EQ(store.tickCount, 0);
}

// The first of three frames is too large. It counts as an item but adds no samples and no time, so
// the store shows 2 * 20 = 40 ticks.
TEST_F(LiveLog, oversizePacketsStayAmongTheItems)
{
    requestLog();
    rig.device.logOversizeOnce = true;
    runFrames(3);
    ASSERT_EQ(live.itemCount(), 3u);
    EXPECT_EQ(live.item(0).size(), 1032u) << "kept, so it is saved with the log";
    EXPECT_EQ(store.tickCount, 40) << "but not stored";
}

// With a blob at every second packet, four frames must reach the listener twice, each time with
// type 7 and three bytes.
TEST_F(LiveLog, blobItemsReachTheStoresListener)
{
    struct Spy : eILogBlobListener {
        void onLogBlob(uint8_t type, const uint8_t* data, int length) override
        {
            types.push_back(type);
            lengths.push_back(length);
            first = data[0];
        }
        std::vector<int> types, lengths;
        uint8_t first = 0;
    } spy;
    store.setPacketListener(&spy);
    requestLog();
    rig.device.logBlobEvery = 2;
    runFrames(4);
    EXPECT_EQ(spy.types, (std::vector<int>{7, 7}));
    EXPECT_EQ(spy.lengths, (std::vector<int>{3, 3}));
    EXPECT_EQ(spy.first, 0xB1);
    // The listener is a local object, so it has to be unhooked before it goes out of scope;
    // TearDown still uses the store afterwards.
    store.setPacketListener(nullptr);
}

// ---- autosave ----------------------------------------------------------------------------------

namespace {

std::vector<uint8_t> baseBlob()
{
    // The filler byte is neither zero nor 0xFF, so lost or padded bytes would show in the
    // comparison.
    std::vector<uint8_t> b(24, 0x5B);
    b[0] = 0xEB;
    b[1] = 0x02;
    b[2] = 0x00;
    b[3] = 0x14;  // 20 bytes, padded to 24
    return b;
}

} // namespace

// Checks the file twice: while it is open, by its path and the status pane, and after closing,
// through gzip and the Python reader.
TEST_F(LiveLog, autosaveFileReadByThePeer)
{
    live.namesSnapshot = [this] { return namesBlob(); };
    live.baseSnapshot = [] { return baseBlob(); };
    // A fixed clock makes the file name predictable: 2 March 2024, 13:05:09 becomes
    // 20240302_1305_09.
    live.localNow = [] { return wxDateTime(2, wxDateTime::Mar, 2024, 13, 5, 9); };
    requestLog();
    autosave = true;
    runFrames(40);
    ASSERT_TRUE(live.isAutosaveOpen());
    // The environment variable must be set, since a std::string cannot be built from a null
    // pointer.
    const std::string expectedPath =
        std::string(getenv("KESTREL_DOCUMENTS_DIR")) + "/KestrelDesk/Sim device/LogAutosave/20240302_1305_09.kvqlog";
    EXPECT_EQ(live.autosavePath().utf8_string(), expectedPath);
    EXPECT_TRUE(wxFileName::FileExists(expectedPath)) << "written under its own name, so a crash leaves a log Open finds";
    EXPECT_EQ(rig.view.panes[13].textColour, *wxGREEN);
    EXPECT_EQ(rig.view.panes[13].background, *wxBLACK);

    autosave = false;
    runFrames(1);  // the next tick closes it
    EXPECT_FALSE(live.isAutosaveOpen());
    EXPECT_EQ(rig.view.panes[13].textColour, wxColour(128, 128, 128)) << "grey";
    EXPECT_EQ(rig.view.panes[13].text, "");
    ASSERT_TRUE(wxFileName::FileExists(expectedPath));
    std::string gzipOutput;
    // The test option of gzip reads the whole stream and its checksum, so a file closed without
    // its ending would fail.
    EXPECT_EQ(eTestEnv::run("gzip -t '" + expectedPath + "'", &gzipOutput), 0) << gzipOutput;

    const PeerLog log = readWithPeer(expectedPath);
    const uint16_t firmware = uint16_t(rig.comm.firmwareVersion);
    // These are the first 16 header bytes as 32 hex digits, with the firmware version stored high
    // byte first. The remaining 112 bytes must be zero, which gives a header of 128 bytes.
    const std::string head = "ef656d6c030201d6ffffffff" + testHex({uint8_t(firmware >> 8), uint8_t(firmware)}) + "034d";
    EXPECT_EQ(log.header.substr(0, 32), head);
    EXPECT_EQ(log.header.substr(32), std::string(224, '0'));
    // The base snapshot comes before the names snapshot.
    EXPECT_EQ(log.blobs, (std::vector<std::string>{testHex(baseBlob()), testHex(namesBlob())}));
    std::vector<std::string> sent;
    // The 41st packet was sent after autosave went off, so it must not be in the file.
    for (size_t i = 0; i < 40; ++i)
        sent.push_back(testHex(rig.device.logPacketsSent[i]));
    EXPECT_EQ(log.packets, sent) << "exactly the device's packets while autosave was on";
    EXPECT_EQ(log.skipped, "0");
    EXPECT_EQ(log.truncated, "0");
}

// With 10 packets to a file, 25 frames give files of 10, 10 and 5.
TEST_F(LiveLog, autosaveRollsOverAtTheInjectedCount)
{
    int second = 0;
    // Each call moves the clock on by a second, so the names 00, 01 and 02 also show that it is
    // read once for each file.
    live.localNow = [&] { return wxDateTime(2, wxDateTime::Mar, 2024, 13, 5, wxDateTime::wxDateTime_t(second++)); };
    live.rolloverCount = 10;
    const std::string folder = eTestEnv::freshFolder("rollover");
    live.deviceDirectory = [folder] { return wxString::FromUTF8(folder); };
    requestLog();
    autosave = true;
    runFrames(25);
    live.closeAutosaveStream();
    const char* names[] = {"20240302_1305_00", "20240302_1305_01", "20240302_1305_02"};
    const size_t counts[] = {10, 10, 5};
    size_t next = 0;
    for (int i = 0; i < 3; ++i) {
        const std::string path = folder + "/LogAutosave/" + names[i] + ".kvqlog";
        ASSERT_TRUE(wxFileName::FileExists(path)) << path;
        const PeerLog log = readWithPeer(path);
        ASSERT_EQ(log.packets.size(), counts[i]) << path;
        // The index runs on across the files, which proves that no packet is lost or written twice
        // at a change of file.
        for (const std::string& p : log.packets)
            EXPECT_EQ(p, testHex(rig.device.logPacketsSent[next++])) << path;
    }
    EXPECT_EQ(next, 25u);
}

// The clock stands still while 12 frames fill two files of 6, so both want the same name. The
// second gets the suffix _2 instead of overwriting the first.
TEST_F(LiveLog, autosaveInTheSameSecondKeepsBothFiles)
{
    live.localNow = [] { return wxDateTime(2, wxDateTime::Mar, 2024, 13, 5, 9); };
    live.rolloverCount = 6;
    const std::string folder = eTestEnv::freshFolder("samesecond");
    live.deviceDirectory = [folder] { return wxString::FromUTF8(folder); };
    requestLog();
    autosave = true;
    runFrames(12);
    live.closeAutosaveStream();
    EXPECT_EQ(readWithPeer(folder + "/LogAutosave/20240302_1305_09.kvqlog").packets.size(), 6u);
    EXPECT_EQ(readWithPeer(folder + "/LogAutosave/20240302_1305_09_2.kvqlog").packets.size(), 6u);
}

TEST_F(LiveLog, autosaveFailureTurnsRedAndIsReportedOnce)
{
    const std::string folder = eTestEnv::freshFolder("blocked");
    // A plain file stands where the device folder should be, so no LogAutosave folder can be
    // created below it.
    eTestEnv::writeFile(folder + "/file", "not a folder");
    live.deviceDirectory = [folder] { return wxString::FromUTF8(folder + "/file"); };
    requestLog();
    autosave = true;
    testPrompt().pushButton(wxOK);
    std::string traced;
    {
        eTraceCapture capture;
        // Autosave stays on for all the drains of these 20 frames, so a report at each attempt
        // would show up as more than one box.
        runFrames(20);
        traced = capture.text();
    }
    ASSERT_EQ(testPrompt().count(), 1u) << "reported once";
    EXPECT_NE(testPrompt().last().message.Find("could not be saved automatically"), wxNOT_FOUND);
    EXPECT_EQ(rig.view.panes[13].textColour, *wxRED);
    size_t reports = 0;
    for (size_t at = traced.find("ERROR: autosave"); at != std::string::npos; at = traced.find("ERROR: autosave", at + 1))
        ++reports;
    EXPECT_EQ(reports, 1u) << traced;
    EXPECT_EQ(live.itemCount(), 20u) << "the live log goes on";
}

// The thread polls on its own while the GUI thread drains into the live log and clears it.
TEST_F(LiveLog, runningThreadBesideTheIntake)
{
    requestLog();
    live.namesSnapshot = [this] { return namesBlob(); };
    ASSERT_TRUE(rig.comm.startCommThread());
    size_t drained = 0;
    for (int i = 0; i < 40; ++i) {
        // The deadline keeps a thread that delivers nothing from hanging the test; the drain is
        // then simply empty.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (thread->recordCount() == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        rig.comm.drainLogRecords();
        drained = std::max(drained, live.itemCount());
        // The thread is still polling here. The clear is only requested, and the drain of the next
        // round carries it out.
        if (i == 20)
            live.clearLogBuffer();
    }
    // Stopping the thread first makes the following drain final, because no record can arrive
    // after it.
    rig.comm.stopCommThread();
    rig.comm.drainLogRecords();
    EXPECT_GT(drained, 0u);
    ASSERT_GT(live.itemCount(), 0u);
    EXPECT_EQ(live.item(0), namesBlob()) << "the clear took effect at a tick";
    // Item 0 is the snapshot and takes no time, and each other item is worth 20 ticks. The
    // equation holds only if the clear emptied the items and the store at the same tick.
    EXPECT_EQ(int64_t(store.tickCount), int64_t(live.itemCount() - 1) * 20);
}

// The switch for the stream reaches the thread, and the lost mark is visible through the
// communication object too.
TEST_F(LiveLog, streamFlags)
{
    EXPECT_FALSE(live.isLogStreamLost());
    live.enableLogStream(false);
    EXPECT_FALSE(thread->streamAllowed);
    thread->runCycle();
    EXPECT_EQ(thread->recordCount(), 0u) << "no poll while the bus is needed alone";
    live.enableLogStream(true);
    EXPECT_TRUE(thread->streamAllowed);
    live.flagLogStreamLost();
    EXPECT_TRUE(live.isLogStreamLost());
    EXPECT_TRUE(rig.comm.isLogStreamLost());
}

// The default history: 450,000 data items beside the names snapshot.
TEST(LiveLogHistory, theDataItemAfterTheLimitEvictsTheOldestDataItem)
{
    // No device or thread is needed, as the records are handed straight to processLogFrames.
    eLogStore store;
    eCommunication comm;
    eLiveLog live(comm, store);
    live.autosaveEnabled = [] { return false; };
    live.logRunning = true;
    const std::vector<uint8_t> names = {0xE9, 0x02, 0x00, 0x08, 0x00, 0x19, 0x01, 0xD6};
    live.namesSnapshot = [&] { return names; };
    live.recordNamesSnapshot();
    std::vector<eLogRecord> batch(1000);
    uint32_t next = 0;
    for (int round = 0; round < 451; ++round) {
        // 450 rounds of 1000 and a last one of a single record make 450001, one more than the
        // limit.
        batch.resize(round == 450 ? 1 : 1000);
        for (eLogRecord& r : batch) {
            // The stamp in byte 2 runs from 0 to 24 and wraps, so the frames follow each other
            // without a gap. The running number is spread over bytes 5 to 7, high byte first.
            r.byteCount = 8;
            // Numbered in a custom item of id 2 and three bytes.
            const uint8_t packet[8] = {0xE8, 0, uint8_t(next % 25), 0, 0x43, uint8_t(next >> 16), uint8_t(next >> 8),
                                       uint8_t(next)};
            std::memcpy(r.data, packet, 8);
            ++next;
        }
        live.processLogFrames(batch);
    }
    ASSERT_EQ(next, 450001u);
    ASSERT_EQ(live.itemCount(), 450001u);
    EXPECT_EQ(live.item(0), names);
    EXPECT_EQ(live.item(1)[7], 1) << "data item 0 went, item 1 is the oldest";
    // With the snapshot at index 0 and data item 0 evicted, index and number agree again. The high
    // byte of 450000 is 6.
    EXPECT_EQ(live.item(450000)[5], uint8_t(450000 >> 16));
    EXPECT_EQ(live.namesSnapshotCount(), 1);
    // All 450001 frames would be worth 9000020 ticks; the store stops at 9000000, which is 18000
    // seconds.
    EXPECT_EQ(store.tickCount, 18000 * 500) << "the store keeps five hours";
}
