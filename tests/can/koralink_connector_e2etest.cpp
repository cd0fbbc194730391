// The Koralink connector through the real libKORALINK.so, talking over a pseudo-terminal to
// the simulated adapter (tests/peers/koralink_adapter.py) with a scripted CAN peer behind it.
#include "can/koralink/koralink_connector.h"

#include "foundation/canbus_listener.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "support/koralink_adapter_peer.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using Frame = eKoralinkAdapterPeer::Frame;

std::vector<uint8_t> bytes(std::initializer_list<int> list)
{
    std::vector<uint8_t> out;
    for (int b : list)
        out.push_back(uint8_t(b));
    return out;
}

class eRecordingListener : public eICanbusListener {
public:
    void onCanbusFrame(uint32_t identifier, int length, const uint8_t*, int flags) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        seen.push_back({identifier, length, flags});
    }
    struct eSeen {
        uint32_t identifier;
        int length;
        int flags;
    };
    std::mutex mutex;
    std::vector<eSeen> seen;
};

size_t countOf(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class KoralinkConnectorE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        eKoralinkAdapterPeer::Options options;
        options.firmware = "15.1.0";
        peer = std::make_unique<eKoralinkAdapterPeer>(options);
        ASSERT_TRUE(peer->running());
        setenv("KORALINK_PORT", peer->link().c_str(), 1);
        connector = std::make_unique<KoralinkConnector>();
        ASSERT_TRUE(connector->isBound());
    }

    void TearDown() override
    {
        setCanFrameListener(nullptr);
        connector.reset();
        peer.reset();
        unsetenv("KORALINK_PORT");
        unsetenv("KESTREL_DATA_DIR");
    }

    void open()
    {
        ASSERT_EQ(connector->loadDLL(), loadOpened);
        ASSERT_TRUE(connector->isOpen());
        peer->command("clear");
    }

    // Waits until the simulator has put n frames on the bus.
    std::vector<Frame> framesOnBus(size_t n)
    {
        std::vector<Frame> frames;
        for (int i = 0; i < 200; ++i) {
            frames = peer->frames();
            if (frames.size() >= n)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return frames;
    }

    std::unique_ptr<eKoralinkAdapterPeer> peer;
    std::unique_ptr<KoralinkConnector> connector;
};

} // namespace

TEST_F(KoralinkConnectorE2E, OpensAtTheStoredSpeedAndStartsTheLibraryLogOnce)
{
    connector->setSpeed(canSpeed250k);
    {
        eTraceCapture trace;
        ASSERT_EQ(connector->loadDLL(), loadOpened);
        EXPECT_EQ(trace.text(), "Koralink: version 15.1\n");
    }
    EXPECT_EQ(peer->count("speed"), 7);
    EXPECT_EQ(testPrompt().count(), 0u) << "no offer for the current adapter firmware";

    connector->setSpeed(canSpeed500k);
    EXPECT_EQ(peer->count("speed"), 10);
    connector->setListenOnly(true);
    EXPECT_EQ(peer->count("p1"), 1);
    connector->setListenOnly(false);
    EXPECT_EQ(peer->count("p1"), 0);

    connector->uninitialize();
    EXPECT_FALSE(connector->isOpen());
    ASSERT_EQ(connector->loadDLL(), loadOpened);
    EXPECT_EQ(peer->count("speed"), 10);

    const std::string log = eTestEnv::readFile((eFolders::perUserFolder() + "/Koralink.log").ToStdString());
    EXPECT_EQ(countOf(log, "*** APPLICATION START ***"), 1u);
    EXPECT_EQ(countOf(log, "*** Initialize ***"), 2u);
}

TEST_F(KoralinkConnectorE2E, FramesOnTheWire)
{
    open();
    std::vector<uint8_t> twenty(20);
    for (int i = 0; i < 20; ++i)
        twenty[size_t(i)] = uint8_t(i + 1);
    ASSERT_TRUE(connector->writeBuffer(0x012, twenty.data(), 20, true));
    ASSERT_TRUE(connector->writeBuffer(0x050, twenty.data(), 12, false));
    ASSERT_TRUE(connector->writeBuffer(0x051, twenty.data(), 0, true));
    ASSERT_TRUE(connector->writeCommand(0x42));
    ASSERT_TRUE(connector->writeDataN(0x18FF1234u | canExtendedFlag, 3, 9, 8, 7, 6, 5, 4, 3, 2));
    ASSERT_TRUE(connector->writeDataN(0x7E, 2, 0x7D, 0x7E, 0, 0, 0, 0, 0, 0));

    struct eExpected {
        uint32_t id;
        bool extended;
        std::vector<uint8_t> data;
    };
    const std::vector<eExpected> expected = {
        {0x012, false, bytes({1, 2, 3, 4, 5, 6, 7, 8})},
        {0x013, false, bytes({9, 10, 11, 12, 13, 14, 15, 16})},
        {0x013, false, bytes({17, 18, 19, 20})},
        {0x050, false, bytes({1, 2, 3, 4, 5, 6, 7, 8})},
        {0x050, false, bytes({9, 10, 11, 12})},
        {0x051, false, {}},
        {0x012, false, bytes({0x42, 0, 0, 0})},
        {0x18FF1234u, true, bytes({9, 8, 7})},
        {0x7E, false, bytes({0x7D, 0x7E})},
    };
    const auto frames = framesOnBus(expected.size());
    ASSERT_EQ(frames.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames[i].id, expected[i].id);
        EXPECT_EQ(frames[i].extended, expected[i].extended);
        EXPECT_FALSE(frames[i].remote);
        EXPECT_EQ(frames[i].data, expected[i].data);
    }
}

TEST_F(KoralinkConnectorE2E, RemoteAndDataFramesOnTheWire)
{
    open();
    const uint8_t data[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    ASSERT_TRUE(connector->writeSingleFrame(0x321, 6, data, true));
    ASSERT_TRUE(connector->writeSingleFrame(0x18FF0001u | canExtendedFlag, 0, data, true));
    ASSERT_TRUE(connector->writeSingleFrame(0x322, 3, data, false));
    const auto frames = framesOnBus(3);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].id, 0x321u);
    EXPECT_TRUE(frames[0].remote);
    EXPECT_EQ(frames[0].data.size(), 6u);  // the length travels as that many (zero) bytes
    EXPECT_EQ(frames[1].id, 0x18FF0001u);
    EXPECT_TRUE(frames[1].extended);
    EXPECT_TRUE(frames[1].remote);
    EXPECT_TRUE(frames[1].data.empty());
    EXPECT_FALSE(frames[2].remote);
    EXPECT_EQ(frames[2].data, bytes({0x11, 0x22, 0x33}));
}

TEST_F(KoralinkConnectorE2E, AScriptedPeerAnswersAndFramesOutsideTheFilterOnlyReachTheListener)
{
    open();
    eRecordingListener listener;
    setCanFrameListener(&listener);
    connector->setFilter(0x34, 0x35);
    peer->command("peer respond match=0x32 id=0x30 data=AA");            // outside the range
    peer->command("peer respond match=0x32 id=0x34 data=0102030405060708");
    peer->command("peer respond match=0x32 id=0x35 data=0909");          // in range, 2 bytes
    ASSERT_TRUE(connector->writeDataN(0x32, 8, 1, 2, 3, 4, 5, 6, 7, 8));

    uint8_t data[16] = {};
    uint32_t ids[2] = {};
    eCanFrameInfo infos[2];
    int count = -1;
    int16_t error = 7;
    EXPECT_FALSE(connector->read(data, 2, false, 300, &count, ids, infos, &error));
    ASSERT_EQ(count, 1) << "the 2-byte frame is consumed, not returned, without accept-any-length";
    EXPECT_EQ(ids[0], 0x34u);
    EXPECT_EQ(std::vector<uint8_t>(data, data + 8), bytes({1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(infos[0].length, 8);
    EXPECT_EQ(error, 0);
    {
        std::lock_guard<std::mutex> lock(listener.mutex);
        ASSERT_EQ(listener.seen.size(), 3u);
        EXPECT_EQ(listener.seen[0].identifier, 0x30u);
        EXPECT_EQ(listener.seen[1].identifier, 0x34u);
        EXPECT_EQ(listener.seen[2].identifier, 0x35u);
        EXPECT_EQ(listener.seen[2].length, 2);
        EXPECT_EQ(listener.seen[2].flags, 0);
    }

    ASSERT_TRUE(connector->writeDataN(0x32, 8, 1, 2, 3, 4, 5, 6, 7, 8));
    EXPECT_TRUE(connector->read(data, 2, true, 300, &count, ids, infos, &error));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(ids[1], 0x35u);
    EXPECT_EQ(infos[1].length, 2);
}

TEST_F(KoralinkConnectorE2E, AQuietBusTimesOutAfterTheTimeOut)
{
    open();
    uint8_t data[8];
    int count = -1;
    constexpr int timeOutMs = 500;
    constexpr int roundingMs = 5;   // whole milliseconds on both clocks
    constexpr int marginMs = 1000;  // ASan on a loaded machine
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(connector->read(data, 1, false, timeOutMs, &count, nullptr, nullptr, nullptr));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(count, 0);
    EXPECT_GE(ms, timeOutMs - roundingMs);
    EXPECT_LT(ms, timeOutMs + marginMs);
}

namespace {

// A clock that moves a millisecond at every look: a queue that never runs dry outlasts any
// time-out.
class eTickingClock : public eClock {
public:
    uint64_t nowNs() override { return now += 1000000; }
    void sleepNs(uint64_t ns) override { now += ns; }

private:
    std::atomic<uint64_t> now{1000000000ull};
};

} // namespace

// Frames outside the filter are dropped, but they do not hold the read past its time-out.
TEST_F(KoralinkConnectorE2E, DroppedFramesDoNotHoldTheReadBeyondItsTimeOut)
{
    open();
    connector->setFilter(0x50, 0x53);
    for (int i = 0; i < 60; ++i)
        ASSERT_EQ(peer->command("inject id=0x40 data=0102030405060708"), "ok");
    eRecordingListener listener;
    setCanFrameListener(&listener);
    // The frames travel into the library's queue; they reach the listener only when read.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    eTickingClock ticking;
    installClock(&ticking);
    uint8_t data[8];
    int count = -1;
    EXPECT_FALSE(connector->read(data, 1, false, 10, &count, nullptr, nullptr, nullptr));
    installClock(nullptr);
    EXPECT_EQ(count, 0);
    std::lock_guard<std::mutex> lock(listener.mutex);
    EXPECT_LE(listener.seen.size(), 12u) << "frames taken after the time-out had passed";
    EXPECT_GE(listener.seen.size(), 1u);
}

TEST_F(KoralinkConnectorE2E, TheErrorByteGivesTheStatusTextAndTheFrameIsStillDelivered)
{
    open();
    struct eCase {
        int errorByte;
        const char* text;
    };
    const std::vector<eCase> cases = {
        {0x21, "warning - bitrec"}, {0x0C, "busoff - stuff"}, {0x32, "passive - crc"},
        {0x18, "normal - ack"},     {0x11, "warning - form"}, {0x2A, "passive - bitdom"},
        {0x08, "normal - stuff"}, {0x01, "warning -"},  // code 0: no error recorded
        {0x39, "warning -"},  // error code 7 is not defined: only the bus state counts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errorByte);
        peer->command("inject id=0x40 data=0102030405060708 err=" + std::to_string(c.errorByte));
        uint8_t data[8] = {};
        uint32_t id = 0;
        int count = -1;
        int16_t error = 0;
        EXPECT_TRUE(connector->read(data, 1, false, 1000, &count, &id, nullptr, &error));
        EXPECT_EQ(count, 1);
        EXPECT_EQ(id, 0x40u);
        EXPECT_EQ(data[7], 8);
        EXPECT_EQ(error, 1);
        EXPECT_EQ(connector->getCANbusStatusText().ToStdString(), c.text);

        peer->command("inject id=0x41 data=0102030405060708");
        EXPECT_TRUE(connector->read(data, 1, false, 1000, &count, &id, nullptr, &error));
        EXPECT_EQ(error, 0);
        EXPECT_EQ(connector->getCANbusStatusText(), "OK");
    }
}

TEST_F(KoralinkConnectorE2E, AdapterTimeStampsCountTheirWraps)
{
    open();
    peer->command("inject id=0x40 data=0102030405060708 ts=0xFFFFFF00");
    peer->command("inject id=0x40 data=0102030405060708 ts=0x10");
    uint8_t data[16];
    eCanFrameInfo infos[2];
    int count = 0;
    EXPECT_TRUE(connector->read(data, 2, false, 1000, &count, nullptr, infos, nullptr));
    EXPECT_EQ(infos[0].timeStamp, 0xFFFFFF00ull);
    EXPECT_EQ(infos[1].timeStamp, 0x100000010ull);
}

TEST_F(KoralinkConnectorE2E, AnAdapterHeldByAnotherProgramIsBusy)
{
    ASSERT_EQ(peer->command("hold mode=both"), "ok");
    eTraceCapture trace;
    EXPECT_EQ(connector->loadDLL(), loadAdapterBusy);
    EXPECT_EQ(trace.text(), "Koralink: failed\nkoralink.initialize: KORALINK_STAT_CREATE_FILE_ERR\nKoralink: busy.\n");
    EXPECT_FALSE(connector->isOpen());
}

TEST_F(KoralinkConnectorE2E, NoAdapterIsNotOpened)
{
    setenv("KORALINK_PORT", "", 1);
    setenv("KORALINK_SYSFS_ROOT", eTestEnv::freshFolder("empty-sysfs").c_str(), 1);
    eTraceCapture trace;
    EXPECT_EQ(connector->loadDLL(), loadNoAdapter);
    eTestEnv::useEmptySysfs();
    EXPECT_EQ(trace.text(), "Koralink: failed\nkoralink.initialize: KORALINK_STAT_DEV_NOT_FOUND\n");
    EXPECT_EQ(testPrompt().count(), 0u);
}

// No image shipped: nothing to offer and nothing to show, at every search; traced once.
TEST_F(KoralinkConnectorE2E, AFirmwareImageNotShippedIsTracedOnceWithoutABox)
{
    const std::string data = eTestEnv::freshFolder("data-without-image");
    setenv("KESTREL_DATA_DIR", data.c_str(), 1);
    // An old adapter firmware, which an image would be offered for.
    ASSERT_EQ(peer->command("version fw=15.0.0"), "ok");
    eTraceCapture trace;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(connector->loadDLL(), loadOpened);
        connector->uninitialize();
    }
    EXPECT_EQ(testPrompt().count(), 0u);
    EXPECT_EQ(peer->count("c06"), 0);
    EXPECT_EQ(countOf(trace.text(), "Koralink: no device software file shipped ('" + data +
                                         "/Resources/Firmware/Koralink/KORALINK_FW_v15.1.0.bin')\n"),
              1u);
}

// An image in its place that cannot be read is a broken installation: shown at each search.
TEST_F(KoralinkConnectorE2E, AnUnreadableFirmwareImageIsShownAndTheAdapterStillOpens)
{
    const std::string data = eTestEnv::freshFolder("data-unreadable-image");
    // A folder where the file belongs cannot be read as one, also by root.
    eTestEnv::run("mkdir -p '" + data + "/Resources/Firmware/Koralink/KORALINK_FW_v15.1.0.bin'");
    setenv("KESTREL_DATA_DIR", data.c_str(), 1);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        testPrompt().clear();
        EXPECT_EQ(connector->loadDLL(), loadOpened);
        ASSERT_EQ(testPrompt().count(), 1u);
        const auto shown = testPrompt().last();
        EXPECT_EQ(shown.kind, "message");
        EXPECT_EQ(shown.caption, "Zentravol Kestrel Desk");
        EXPECT_EQ(shown.message, "Koralink device software file not found.\n\nFile: '" + data +
                                     "/Resources/Firmware/Koralink/KORALINK_FW_v15.1.0.bin'");
        EXPECT_TRUE(shown.style & wxICON_ERROR);
        connector->uninitialize();
    }
}

// Nobody else on the bus: the adapter keeps the frame, reports the missing acknowledgement and
// puts nothing on the bus; a listening adapter transmits nothing and sees no error.
TEST_F(KoralinkConnectorE2E, AnEmptyBusKeepsTheFrameAndReportsTheMissingAcknowledgement)
{
    open();
    ASSERT_EQ(peer->command("bus empty"), "ok");
    connector->setFilter(52, 52);
    uint8_t data[8] = {};
    int count = -1;
    int16_t error = -1;

    connector->setListenOnly(true);
    EXPECT_TRUE(connector->writeDataN(0x32, 4, 0x0E, 0xE3, 0, 0, 0, 0, 0, 0));
    EXPECT_FALSE(connector->read(data, 1, false, 200, &count, nullptr, nullptr, &error));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(connector->getCANbusStatusText(), "OK");

    connector->setListenOnly(false);
    EXPECT_TRUE(connector->writeDataN(0x32, 4, 0x0E, 0xE3, 0, 0, 0, 0, 0, 0));
    EXPECT_FALSE(connector->read(data, 1, false, 200, &count, nullptr, nullptr, &error));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(connector->getCANbusStatusText(), "passive - ack");
    EXPECT_TRUE(peer->frames().empty());
    // 17 wire bytes each (more when a byte is stuffed): both still wait in the adapter.
    EXPECT_LE(peer->count("free"), 2000 - 2 * 17);

    // Another station joins: the waiting frames leave.
    ASSERT_EQ(peer->command("bus peers"), "ok");
    EXPECT_EQ(framesOnBus(2).size(), 2u);
}
