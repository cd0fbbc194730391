// The bus monitor without its window: the All frames statistics and the Transmit list with its
// stored texts, on the virtual clock and the simulated bus.
#include "compact/kd_frame_statistics.h"
#include "compact/kd_trace_recorder.h"
#include "compact/kd_transmit_list.h"
#include "core/communication.h"
#include "foundation/configuration.h"
#include "platform/folders.h"
#include "support/bus_peer_node.h"
#include "support/compact/kd_test_bus.h"
#include "support/scripted_prompt.h"
#include "support/simulated_bus.h"
#include "support/test_env.h"
#include "support/trace_capture.h"
#include "support/virtual_clock.h"

#include <gtest/gtest.h>
#include <wx/confbase.h>
#include <wx/fileconf.h>

#include <map>

namespace {

void record(eKDFrameStatistics& s, uint32_t id, std::initializer_list<uint8_t> bytes, uint64_t time,
            bool received = true)
{
    std::vector<uint8_t> data(bytes);
    data.resize(8);
    s.recordFrame(id, data.data(), uint8_t(bytes.size()), false, time, received);
}

} // namespace

TEST(FrameStatistics, OrderIntervalsAndLimits)
{
    eScopedVirtualClock clock;
    eKDFrameStatistics s;
    EXPECT_TRUE(s.recordFrame(0x20000100, nullptr, 0, false, 10, true));
    EXPECT_TRUE(s.recordFrame(0x7FF, nullptr, 0, false, 20, true));
    EXPECT_TRUE(s.recordFrame(0x100, nullptr, 0, false, 30, true));
    EXPECT_FALSE(s.recordFrame(0x7FF, nullptr, 0, false, 50, true));
    ASSERT_EQ(s.entries().size(), 3u);
    EXPECT_EQ(s.entries()[0].id, 0x100u);
    EXPECT_EQ(s.entries()[1].id, 0x7FFu);
    EXPECT_EQ(s.entries()[2].id, 0x20000100u);
    EXPECT_EQ(s.entries()[0].period, 0u);  // first frame
    EXPECT_EQ(s.entries()[1].period, 30u);
    EXPECT_EQ(s.entries()[1].count, 2u);

    // A frame timed before the last one (own and received frames cross) has interval 0.
    s.recordFrame(0x7FF, nullptr, 0, false, 40, false);
    EXPECT_EQ(s.entries()[1].period, 0u);
    EXPECT_EQ(s.entries()[1].received, 0);

    // A short frame keeps the bytes beyond its length.
    record(s, 0x300, {1, 2, 3, 4, 5, 6, 7, 8}, 100);
    record(s, 0x300, {9, 9}, 200);
    const eKDFrameEntry& e = s.entries()[1];
    ASSERT_EQ(e.id, 0x300u);
    EXPECT_EQ(e.length, 2);
    const uint8_t expected[8] = {9, 9, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(std::vector<uint8_t>(e.data, e.data + 8), std::vector<uint8_t>(expected, expected + 8));
}

TEST(FrameStatistics, CountStopsAt999999)
{
    eKDFrameStatistics s;
    for (uint64_t t = 1; t <= 1000002; ++t)
        s.recordFrame(0x10, nullptr, 1, false, t * 3, true);
    const eKDFrameEntry& e = s.entries()[0];
    EXPECT_EQ(e.count, 999999u);
    EXPECT_EQ(e.lastTime, 3000006u);
    EXPECT_EQ(e.period, 3u);
    uint8_t data[8] = {0xAB};
    s.recordFrame(0x10, data, 1, false, 3000016, true);
    EXPECT_EQ(s.entries()[0].count, 999999u);
    EXPECT_EQ(s.entries()[0].period, 10u);
    EXPECT_EQ(s.entries()[0].data[0], 0xAB);
}

TEST(FrameStatistics, AgeingAndActivity)
{
    eKDFrameStatistics s;
    record(s, 0x100, {1}, 0);
    for (int tick = 1; tick <= 24; ++tick) {
        s.ageFrameStatistics();
        EXPECT_FALSE(s.updateActiveFlags()) << tick;
    }
    s.ageFrameStatistics();
    EXPECT_TRUE(s.updateActiveFlags());  // 25 silent ticks
    EXPECT_EQ(s.entries()[0].enabled, 0);
    s.ageFrameStatistics();
    EXPECT_EQ(s.entries()[0].age, 25);  // stops at 25
    record(s, 0x100, {1}, 1000);
    EXPECT_TRUE(s.updateActiveFlags());  // active again in the same tick
    EXPECT_EQ(s.entries()[0].enabled, 1);
}

TEST(FrameStatistics, WindowTimeBaseAndClear)
{
    eScopedVirtualClock clock;
    eKDFrameStatistics s;
    // The first adapter time sets the offset; later ones keep their distance.
    clock.clock.advanceMs(7);
    EXPECT_EQ(s.toWindowTime(5000000), 0u);
    clock.clock.advanceMs(3);
    EXPECT_EQ(s.elapsedMicroseconds(), 3000u);
    EXPECT_EQ(s.toWindowTime(5000500), 500u);
    s.clear();
    // A difference of 0 gives an offset of all ones: times move by one.
    EXPECT_EQ(s.toWindowTime(0), 1u);
    EXPECT_EQ(s.toWindowTime(41), 42u);
    s.clear();
    EXPECT_TRUE(s.entries().empty());
    EXPECT_EQ(s.elapsedMicroseconds(), 0u);
}

TEST(FrameStatistics, EveryFrameReachesTheTraceRecorder)
{
    eKDTraceRecorder recorder;
    eKDFrameStatistics s(&recorder);
    record(s, 0x100, {1, 2}, 10);
    s.recordFrame(0x20000001, nullptr, 3, true, 20, false);
    ASSERT_EQ(recorder.queuedFrames().size(), 2u);
    EXPECT_EQ(recorder.queuedFrames()[0].id, 0x100u);
    EXPECT_EQ(recorder.queuedFrames()[0].data[1], 2);
    EXPECT_EQ(recorder.queuedFrames()[0].received, 1);
    EXPECT_EQ(recorder.queuedFrames()[1].remote, 1);
    EXPECT_EQ(recorder.queuedFrames()[1].received, 0);
    EXPECT_EQ(recorder.queuedFrames()[1].time, 20u);
}

TEST(TransmitText, ParsedThenWritten)
{
    struct Case {
        const char* text;
        bool valid;
        uint32_t id;
        int length;
        std::vector<uint8_t> data;
        bool remote, cyclic, paused;
        int hz;
        const char* comment;
        const char* written;  // nullptr: the text itself
    } cases[] = {
        {"500  8  11 22 33 44 55 66 77 88  manual=0,cycle=10Hz,paused=0", true, 0x500, 8,
         {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}, false, true, false, 10, "", nullptr},
        {"7FF 2 AA BB manual=1", true, 0x7FF, 2, {0xAA, 0xBB}, false, false, false, 0, "",
         "7FF  2  AA BB  manual=1,cycle=0Hz,paused=0"},
        {"0800  0  RTR manual=0,cycle=5hz,paused=1", true, 0x20000800, 0, {}, true, true, true, 5, "",
         "00000800  0  RTR manual=0,cycle=5Hz,paused=1"},
        {"07FF  0  manual=0", true, 0x7FF, 0, {}, false, true, false, 0, "", "7FF  0   manual=0,cycle=0Hz,paused=0"},
        {"12345  1  01", true, 0x20012345, 1, {0x01}, false, true, false, 0, "",
         "00012345  1  01  manual=0,cycle=0Hz,paused=0"},
        {"18FF0001  0  RTR manual=1,cycle=10Hz,paused=0", true, 0x38FF0001, 0, {}, true, false, false, 10, "",
         nullptr},
        {"500  0   manual=1,cycle=10Hz,paused=0  #a=b", true, 0x500, 0, {}, false, false, false, 10, "a=b", nullptr},
        {"500  1  01  manual=0,cycle=20Hz,paused=0  # x #y= z ", true, 0x500, 1, {1}, false, true, false, 20,
         " x #y= z ", nullptr},
        {"500  1  01 colour=red, manual=1 ,  Cycle = 3 HZ", true, 0x500, 1, {1}, false, false, false, 3, "",
         "500  1  01  manual=1,cycle=3Hz,paused=0"},
        {"500  1  01 cycle=7kHz", true, 0x500, 1, {1}, false, true, false, 0, "",
         "500  1  01  manual=0,cycle=0Hz,paused=0"},
        {"500  1  01 cycle=99999999999999999999999999Hz,manual=000000000000000000000001", true, 0x500, 1, {1}, false,
         false, false, 255, "", "500  1  01  manual=1,cycle=255Hz,paused=0"},
        {"500  9  00", false},
        {"500 8", true, 0x500, 8, {}, false, true, false, 0, "", "500  8  00 00 00 00 00 00 00 00  manual=0,cycle=0Hz,paused=0"},
        {"5008  00", false},  // no blank before the length digit
        {"  8  00", false},   // no identifier
        {"", false},
        {"=", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        eKDFrameEntry e = newTransmitEntry();
        e.count = 5;
        ASSERT_EQ(parseTransmitEntry(e, c.text), c.valid);
        if (!c.valid)
            continue;
        EXPECT_EQ(e.id, c.id);
        EXPECT_EQ(e.length, c.length);
        std::vector<uint8_t> data(c.data);
        data.resize(8);
        EXPECT_EQ(std::vector<uint8_t>(e.data, e.data + 8), data);
        EXPECT_EQ(e.remote, c.remote);
        EXPECT_EQ(e.cyclic, c.cyclic);
        EXPECT_EQ(e.paused, c.paused);
        EXPECT_EQ(e.frequency, c.hz);
        EXPECT_EQ(e.enabled, !(c.cyclic && c.paused));
        EXPECT_EQ(e.comment, c.comment);
        EXPECT_EQ(e.count, 0u);
        EXPECT_EQ(formatTransmitEntry(e), c.written ? c.written : c.text);
    }
}

TEST(TransmitText, LongIdentifierKeepsItsLowBits)
{
    eKDFrameEntry e = newTransmitEntry();
    ASSERT_TRUE(parseTransmitEntry(e, "123456789ABCDEF0123  1  01"));
    EXPECT_EQ(e.id, 0x2DEF0123u);  // the last eight digits, masked to 29 bits
}

TEST(TransmitOrder, IdRemoteLengthThenData)
{
    auto entry = [](uint32_t id, int remote, int length, uint8_t first, const char* name) {
        eKDFrameEntry e = newTransmitEntry();
        e.id = id;
        e.remote = uint8_t(remote);
        e.length = uint8_t(length);
        e.data[0] = first;
        e.comment = name;
        return e;
    };
    eScopedVirtualClock clock;
    eCommunication comm;
    eKDFrameStatistics statistics;
    eKDTransmitList list(comm, statistics);
    list.insertSorted(entry(0x20000001, 0, 8, 0, "extended"));
    list.insertSorted(entry(0x100, 1, 2, 0, "remote"));
    list.insertSorted(entry(0x100, 0, 2, 9, "data 9"));
    list.insertSorted(entry(0x100, 0, 2, 1, "data 1"));
    list.insertSorted(entry(0x100, 0, 1, 5, "short"));
    list.insertSorted(entry(0x100, 0, 2, 1, "data 1 again"));
    EXPECT_EQ(list.insertSorted(entry(0x0FF, 0, 8, 0, "low")), 0u);
    EXPECT_EQ(list.insertSorted(entry(0x100, 0, 2, 1, "data 1 third")), 4u);  // after the equal ones
    std::vector<wxString> names;
    for (const eKDFrameEntry& e : list.entries())
        names.push_back(e.comment);
    EXPECT_EQ(names, (std::vector<wxString>{"low", "short", "data 1", "data 1 again", "data 1 third", "data 9",
                                            "remote", "extended"}));
}

namespace {

class TransmitListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int n = 1; n <= 100; ++n)
            theConfiguration.deleteRegEntry(wxString::Format("transmitFrame%i", n));
        ASSERT_TRUE(comm.isAdapterOpen());
        bus.clearLog();
    }
    void TearDown() override
    {
        for (int n = 1; n <= 100; ++n)
            theConfiguration.deleteRegEntry(wxString::Format("transmitFrame%i", n));
    }
    void store(int n, const wxString& text)
    {
        theConfiguration.regConfig().Write(wxString::Format("transmitFrame%i", n), text);
        theConfiguration.regConfig().Flush();
    }
    static wxString settingsPath() { return eFolders::join(eFolders::settingsFolder(), "KESTREL.conf"); }
    std::string settingsFile()
    {
        return eTestEnv::readFile(settingsPath().ToStdString());
    }
    // Frames the program put on the bus, by identifier.
    std::map<uint32_t, int> sentCounts()
    {
        std::map<uint32_t, int> counts;
        for (const eBusLogEntry& e : testBus.written())
            ++counts[e.frame.id];
        return counts;
    }
    void ticks(eKDTransmitList& list, int n)
    {
        for (int i = 0; i < n; ++i) {
            list.runCycle();
            clockRef.advanceMs(50);
        }
    }

    eKDTestBus testBus;
    eVirtualClock& clockRef = testBus.clock.clock;
    eSimulatedBus& bus = testBus.bus;
    eSimulatedBusAdapter& adapter = testBus.adapter;
    eCommunication& comm = *testBus.communication;
    eBusPeerNode peer;  // acknowledges what the program sends
    struct eAttach {
        eAttach(eSimulatedBus& b, eBusPeerNode& p) { b.attach(p); }
    } attachPeer{bus, peer};
    eKDFrameStatistics statistics;
};

} // namespace

TEST_F(TransmitListTest, SlotsKeysAndComments)
{
    store(1, "100  1  01  manual=1,cycle=10Hz,paused=0");
    store(2, "101  1  01  manual=1,cycle=10Hz,paused=0");
    store(4, "103  1  01  manual=1,cycle=10Hz,paused=0");
    store(5, "500  9  00");  // does not parse: skipped, key kept, slot free
    eTraceCapture trace;
    eKDTransmitList list(comm, statistics);
    list.load();
    EXPECT_NE(trace.text().find("transmitFrame5"), std::string::npos) << trace.text();
    ASSERT_EQ(list.entries().size(), 3u);
    EXPECT_EQ(list.entries()[2].slot, 3);
    EXPECT_EQ(list.firstFreeSlot(), 2);

    eKDFrameEntry e;
    ASSERT_TRUE(list.prepareNew(-1, e));
    EXPECT_EQ(e.slot, 2);
    EXPECT_EQ(e.id, 0x500u);
    e.comment = " odd # comment = with  blanks ";
    list.addConfirmed(e);
    EXPECT_NE(settingsFile().find("transmitFrame3="), std::string::npos);
    ASSERT_TRUE(list.prepareNew(-1, e));
    EXPECT_EQ(e.slot, 4);  // the unparsed text's slot is free
    list.addConfirmed(e);
    EXPECT_EQ(theConfiguration.regConfig().Read("transmitFrame5", ""), formatTransmitEntry(e));

    // A new configuration object reads the comment back whole.
    {
        wxFileConfig fresh("KESTREL", "ZENTRAVOL", settingsPath(), wxString(), wxCONFIG_USE_LOCAL_FILE);
        eKDFrameEntry back = newTransmitEntry();
        ASSERT_TRUE(parseTransmitEntry(back, fresh.Read("transmitFrame3", "")));
        EXPECT_EQ(back.comment, " odd # comment = with  blanks ");
    }

    // Delete removes that key only.
    for (eKDFrameEntry& x : list.entries())
        x.selected = x.slot == 1;
    EXPECT_TRUE(list.deleteSelected());
    EXPECT_FALSE(theConfiguration.regConfig().HasEntry("transmitFrame2"));
    EXPECT_TRUE(theConfiguration.regConfig().HasEntry("transmitFrame1"));
    EXPECT_TRUE(theConfiguration.regConfig().HasEntry("transmitFrame3"));
    EXPECT_EQ(list.entries().size(), 4u);
    EXPECT_FALSE(list.deleteSelected());
}

TEST_F(TransmitListTest, AHundredAndFirstEntryIsRefused)
{
    eKDTransmitList list(comm, statistics);
    for (int i = 0; i < 100; ++i) {
        eKDFrameEntry e;
        ASSERT_TRUE(list.prepareNew(i ? 0 : -1, e)) << i;
        list.addConfirmed(e);
    }
    EXPECT_EQ(list.firstFreeSlot(), 100);
    eKDFrameEntry e;
    testPrompt().clear();
    EXPECT_FALSE(list.prepareNew(-1, e));
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "Too many frames to transmit (max 100).");
    EXPECT_EQ(list.entries().size(), 100u);
}

TEST_F(TransmitListTest, PeriodicSendingInVirtualTime)
{
    store(1, "110  1  01  manual=0,cycle=10Hz,paused=0");
    store(2, "103  1  01  manual=0,cycle=3Hz,paused=0");
    store(3, "120  1  01  manual=0,cycle=20Hz,paused=0");
    store(4, "100  1  01  manual=0,cycle=0Hz,paused=0");
    store(5, "101  1  01  manual=0,cycle=10Hz,paused=1");
    store(6, "102  1  01  manual=1,cycle=10Hz,paused=0");
    eKDTransmitList list(comm, statistics);
    list.load();
    ticks(list, 14);  // stored running: sending starts right after the load
    std::map<uint32_t, int> sent = sentCounts();
    EXPECT_EQ(sent[0x110], 7);
    EXPECT_EQ(sent[0x103], 2);
    EXPECT_EQ(sent[0x120], 14);
    EXPECT_EQ(sent[0x100], 0);
    EXPECT_EQ(sent[0x101], 0);
    EXPECT_EQ(sent[0x102], 0);
    // Sent frames are counted and recorded as the program's own.
    for (const eKDFrameEntry& e : list.entries())
        if (e.id == 0x120)
            EXPECT_EQ(e.count, 14u);
    ASSERT_FALSE(statistics.entries().empty());
    EXPECT_EQ(statistics.entries().back().id, 0x120u);
    EXPECT_EQ(statistics.entries().back().received, 0);
    EXPECT_EQ(statistics.entries().back().count, 14u);

    // A toggle restarts the count: the 10 Hz entry goes out three ticks after it resumes.
    bus.clearLog();
    size_t ten = 0;
    for (size_t i = 0; i < list.entries().size(); ++i)
        if (list.entries()[i].id == 0x110)
            ten = i;
    list.toggle(ten);  // paused
    EXPECT_EQ(list.entries()[ten].enabled, 0);
    EXPECT_NE(theConfiguration.regConfig().Read("transmitFrame1", "").find("paused=1"), wxString::npos);
    ticks(list, 4);
    EXPECT_EQ(sentCounts()[0x110], 0);
    list.toggle(ten);  // running again
    ticks(list, 2);
    EXPECT_EQ(sentCounts()[0x110], 0);
    ticks(list, 1);
    EXPECT_EQ(sentCounts()[0x110], 1);

    // Offline nothing is sent.
    bus.clearLog();
    list.setOffline(true);
    ticks(list, 10);
    EXPECT_TRUE(testBus.written().empty());
}

TEST_F(TransmitListTest, RefusedFramesAreNeitherCountedNorRecorded)
{
    store(1, "120  1  01  manual=0,cycle=20Hz,paused=0");
    eKDTransmitList list(comm, statistics);
    list.load();
    adapter.uninitialize();  // a closed adapter refuses every frame
    ticks(list, 5);
    EXPECT_EQ(list.entries()[0].count, 0u);
    EXPECT_TRUE(statistics.entries().empty());
}

TEST_F(TransmitListTest, StartPauseAndToggleOnMixedSelections)
{
    store(1, "100  1  01  manual=0,cycle=10Hz,paused=0");  // running
    store(2, "101  1  01  manual=0,cycle=10Hz,paused=1");  // paused
    store(3, "102  0  RTR manual=1,cycle=10Hz,paused=0");  // manual remote
    eKDTransmitList list(comm, statistics);
    list.load();
    auto state = [&] {
        std::string s;
        for (const eKDFrameEntry& e : list.entries())
            s += e.cyclic ? (e.paused ? 'P' : 'R') : 'M';
        return s;
    };
    EXPECT_EQ(list.tools(), eKDTransmitTools{});
    EXPECT_TRUE(list.selectAll());
    EXPECT_FALSE(list.selectAll());
    EXPECT_EQ(list.tools(), (eKDTransmitTools{false, true, true, true}));
    EXPECT_TRUE(list.startSelected());  // the paused one runs, the manual one goes out once
    EXPECT_EQ(state(), "RRM");
    std::vector<eBusLogEntry> sent = testBus.written();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].frame.id, 0x102u);
    EXPECT_TRUE(sent[0].frame.remote);
    EXPECT_EQ(list.entries()[2].count, 1u);
    EXPECT_TRUE(list.pauseSelected());
    EXPECT_EQ(state(), "PPM");
    EXPECT_EQ(testBus.written().size(), 1u);  // pausing sends nothing
    EXPECT_TRUE(list.toggleSelected());  // Space: each toggled, the manual one sent
    EXPECT_EQ(state(), "RRM");
    EXPECT_EQ(testBus.written().size(), 2u);
    for (eKDFrameEntry& e : list.entries())
        e.selected = e.id == 0x100;
    EXPECT_EQ(list.tools(), (eKDTransmitTools{true, true, false, true}));
    for (eKDFrameEntry& e : list.entries())
        e.selected = e.id == 0x102;
    EXPECT_EQ(list.tools(), (eKDTransmitTools{true, true, true, false}));
    EXPECT_FALSE(list.pauseSelected());
}

TEST_F(TransmitListTest, EditKeepsTheSlotAndResorts)
{
    store(7, "100  1  01  manual=1,cycle=10Hz,paused=0");
    store(8, "200  1  01  manual=1,cycle=10Hz,paused=0");
    eKDTransmitList list(comm, statistics);
    list.load();
    eKDFrameEntry edited = list.entries()[0];
    edited.id = 0x300;
    edited.slot = 50;  // the dialog's copy; the entry keeps its own slot
    EXPECT_EQ(list.replaceConfirmed(0, edited), 1u);
    EXPECT_EQ(list.entries()[1].id, 0x300u);
    EXPECT_EQ(list.entries()[1].slot, 6);
    EXPECT_EQ(theConfiguration.regConfig().Read("transmitFrame7", ""), "300  1  01  manual=1,cycle=10Hz,paused=0");
    // A duplicate is a copy with a new slot.
    eKDFrameEntry copy;
    ASSERT_TRUE(list.prepareNew(1, copy));
    EXPECT_EQ(copy.id, 0x300u);
    EXPECT_EQ(copy.slot, 0);
}
