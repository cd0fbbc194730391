// The communication timer's tick with the full front end's main frame present, one tick at
// a time on the simulated bus.
#include "core/adapter_notifications.h"
#include "core/comm_thread.h"
#include "core/device_record.h"
#include "core/enum_listener.h"
#include "foundation/ui_utilities.h"
#include "support/core/full_device_rig.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

namespace {

// Steps the communication timer by hand against a simulated device and checks what each tick does
// to the connection, the status panes, the timer period and the log records. The fixture
// initializes the communication object in the rig and borrows its timer and thread. A test then
// alternates thread cycles, which collect log records, with ticks, which pass them to a sink that
// counts them. The listener keeps each device search result in order. Device, adapter and flags
// are changed between ticks to bring on silence, a reboot or a lost adapter.
class eListener : public eIEnumListener {
public:
    void onEnumProgress(bool found) override { results.push_back(found); }
    std::vector<bool> results;
};

class eCommTimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "main", wxDefaultPosition, wxSize(300, 200));
        theMainFrame = frame;
        rig.comm.initialize(&rig.view);
        timer = rig.comm.commTimer();
        // Borrowed from rig.comm. After close() commThread() returns null, but this copy keeps the
        // old address, so do not use it once a test has closed the connection.
        thread = rig.comm.commThread();
        // Only the number of records is kept, as a running total that is never reset, so later
        // expectations in a test include the earlier records.
        rig.comm.setLogRecordSink([this](std::vector<eLogRecord>& r) { drained += int(r.size()); });
        setEnumListener(&listener);
    }
    // Runs after every test, so stop() is also called where start() never was, and close() a
    // second time where the test has already closed. The listener is a member of the fixture and
    // has to be unregistered before the fixture goes away.
    void TearDown() override
    {
        setEnumListener(nullptr);
        theAdapterNotifications.stop();
        rig.comm.close();
        theMainFrame = nullptr;
        // wxWidgets deletes a top-level window later, from the event loop, so events are pumped to
        // let that happen before the next test. theMainFrame is cleared first so that nothing
        // reaches the dying frame through it.
        frame->Destroy();
        eTestEnv::pumpEvents(10);
    }
    // Calls the handler directly, so a tick happens exactly when the test asks and has finished
    // when this returns.
    void tick() { timer->Notify(); }
    // Item 0x97 (variables) writing one byte at offset 1.
    static ePacketBuffer oneByteVariablesPacket()
    {
        ePacketBuffer p;
        p.beginItem(0x97);
        p.addU16(1);
        p.addU16(1);
        p.addU8(1);
        p.endItem();
        return p;
    }
    wxString pane0() { return rig.view.panes[0].text; }

    wxFrame* frame = nullptr;
    eFullDeviceRig rig;
    eCommTimer* timer = nullptr;
    eCommThread* thread = nullptr;
    eListener listener;
    int drained = 0;
};

} // namespace

TEST_F(eCommTimerTest, connectsWhenADeviceAnswers)
{
    // One tick is enough for the whole path: search, connect, switch streaming on and set the
    // short period.
    tick();
    EXPECT_TRUE(rig.comm.isConnected());
    EXPECT_TRUE(thread->streamingEnabled);
    EXPECT_EQ(timer->lastPeriod(), 50);
    EXPECT_EQ(pane0(), "CONNECTED");
    EXPECT_EQ(listener.results, std::vector<bool>{true});
    // Connected: the records move to the log store.
    thread->runCycle();
    thread->runCycle();
    tick();
    EXPECT_EQ(drained, 2);
    // Paused by the device services: they stay.
    thread->runCycle();
    rig.comm.setPaused(true);
    // The third record is collected while paused. The total stays at 2 here and reaches 3 on the
    // first tick after the pause, so pausing delays records and does not drop them.
    tick();
    EXPECT_EQ(drained, 2);
    rig.comm.setPaused(false);
    tick();
    EXPECT_EQ(drained, 3);
}

TEST_F(eCommTimerTest, noDeviceRestartsAt500)
{
    rig.device.goSilent(true);
    tick();
    EXPECT_FALSE(rig.comm.isConnected());
    EXPECT_FALSE(rig.comm.areDevicesFound());
    EXPECT_EQ(timer->lastPeriod(), 500);
    EXPECT_EQ(pane0(), "DISCONNECTED");
    // Comparing the whole vector also proves that the listener was told once only.
    EXPECT_EQ(listener.results, std::vector<bool>{false});
}

TEST_F(eCommTimerTest, busyTickDoesNothingAtAll)
{
    rig.comm.setBusy(true);
    const size_t before = rig.view.history.size();
    tick();
    EXPECT_EQ(rig.view.history.size(), before) << "not even the status refresh";
    EXPECT_TRUE(rig.sent().empty());
    EXPECT_TRUE(listener.results.empty());
    rig.comm.setBusy(false);
    // The same tick with the flag cleared does add history, which shows that the busy flag alone
    // held the first one back.
    tick();
    EXPECT_GT(rig.view.history.size(), before);
}

TEST_F(eCommTimerTest, adapterLostWithPromptsOffSkipsToTheRefresh)
{
    rig.comm.setAdapterLost(true);
    rig.comm.setPromptsEnabled(false);
    tick();
    EXPECT_FALSE(rig.comm.isConnected()) << "no connection attempt";
    // count() is used because it looks for the pane without creating it.
    EXPECT_TRUE(rig.view.panes.count(2)) << "the bus-state pane is refreshed";
    EXPECT_EQ(testPrompt().count(), 0u);
}

TEST_F(eCommTimerTest, adapterLostPromptOnlyWhileTheMainWindowIsActive)
{
    theAdapterNotifications.start(rig.comm, frame, nullptr);
    rig.comm.releaseAdapters();
    ASSERT_TRUE(rig.comm.isAdapterLost());
    // The window is not active yet, so the question is put off and the lost flag has to stay set
    // for a later tick to ask it.
    tick();
    EXPECT_EQ(testPrompt().count(), 0u);
    EXPECT_TRUE(rig.comm.isAdapterLost()) << "asked on a later tick";
    ASSERT_TRUE(eTestEnv::activateWindow(frame));
    testPrompt().pushButton(wxCANCEL);  // "Work offline"
    tick();
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "Access to CAN adapter has been lost.\n\nDo you want to restore connection?");
    EXPECT_FALSE(rig.comm.isAdapterLost());
    EXPECT_FALSE(rig.comm.isAdapterOpen());
    EXPECT_EQ(rig.view.panes[0].text, "OFFLINE");
    EXPECT_EQ(rig.view.panes[1].text, "NO ADAPTER");
}

TEST_F(eCommTimerTest, deviceRebootMidStream)
{
    tick();
    ASSERT_TRUE(rig.comm.isConnected());
    ASSERT_EQ(rig.comm.deviceCount(), 1);
    eDeviceRecord* record = rig.comm.deviceAt(0);
    std::vector<uint8_t> image(configImageSize, 0x3C);
    // The fill value is a marker: if the reconnection reloaded or cleared the image, the byte
    // checked at the end would differ.
    record->setImage(image.data());
    thread->runCycle();
    tick();
    EXPECT_EQ(drained, 1);

    rig.device.reboot(2000000);
    // Enough cycles without log data for the stream to be declared lost. The assertion after the
    // loop stops the test if that has not happened.
    for (int i = 0; i < 11; ++i)
        thread->runCycle();
    ASSERT_TRUE(rig.comm.isLogStreamLost());
    tick();  // the stream is lost: no longer connected, streaming off
    EXPECT_FALSE(rig.comm.isConnected());
    EXPECT_FALSE(thread->streamingEnabled);
    // Recovery takes separate ticks: the previous one only dropped the connection, this one
    // searches, finds nothing, clears the lost flag and falls back to the slow period.
    tick();  // the device does not answer yet
    EXPECT_EQ(pane0(), "DISCONNECTED");
    EXPECT_FALSE(rig.comm.isLogStreamLost());
    EXPECT_EQ(timer->lastPeriod(), 500);

    rig.clock.clock.advanceMs(2000);
    tick();
    EXPECT_TRUE(rig.comm.isConnected());
    EXPECT_EQ(pane0(), "CONNECTED");
    ASSERT_EQ(rig.comm.deviceCount(), 1);
    EXPECT_EQ(rig.comm.deviceAt(0), record) << "the same record";
    EXPECT_TRUE(record->imageValid);
    EXPECT_EQ(record->image[12345], 0x3C) << "image untouched";
    EXPECT_TRUE(thread->streamingEnabled);
    thread->runCycle();
    tick();
    EXPECT_EQ(drained, 2) << "streaming again";
}

TEST_F(eCommTimerTest, adapterGoneMidTransfer)
{
    tick();
    ASSERT_TRUE(rig.comm.isConnected());
    // The adapter disappears while the device is answering a request.
    rig.device.onBuffer(0x40, [this](uint16_t, uint16_t size, std::vector<uint8_t>& out) {
        // The handler still fills the buffer and reports success, so the request can fail only
        // because the answer no longer gets through.
        rig.adapter.uninitialize();
        out.assign(size, 0x12);
        return true;
    });
    eTraceCapture trace;
    uint8_t dest[64];
    const uint64_t start = rig.nowMs();
    // The lock is held around the direct buffer request and released again before
    // sendPacketLocked() is called.
    rig.comm.lock();
    EXPECT_FALSE(rig.transport.requestBuffer(0x40, dest, 0, 64, 64));
    rig.comm.unlock();
    EXPECT_LE(rig.nowMs() - start, 2500u) << "within the wait's time-outs";
    ePacketBuffer p = oneByteVariablesPacket();
    EXPECT_FALSE(rig.transport.sendPacketLocked(p, 1));
    tick();
    tick();
    const std::string t = trace.text();
    EXPECT_NE(t.find("waitForBuffer: timeout 3 times\n"), std::string::npos) << t;
    EXPECT_NE(t.find("enum (incremental):\n"), std::string::npos);
    EXPECT_NE(t.find("send failed\n"), std::string::npos);
    EXPECT_EQ(pane0(), "DISCONNECTED");
}

TEST_F(eCommTimerTest, establishConnectionRunsTheThread)
{
    eTraceCapture trace;
    EXPECT_TRUE(rig.comm.establishConnection());
    EXPECT_TRUE(rig.comm.isThreadStarted());
    // Here the thread is started for real instead of being stepped with runCycle().
    EXPECT_EQ(timer->lastPeriod(), 100);
    EXPECT_NE(trace.text().find("establishConnection took "), std::string::npos);
    rig.comm.close();
    EXPECT_FALSE(rig.comm.isThreadStarted());
    EXPECT_EQ(rig.comm.commThread(), nullptr);
}

TEST_F(eCommTimerTest, aStreamLostBeforeAConnectionDoesNotBlockItsPackets)
{
    // Left from an earlier connection, as after a device that stopped streaming.
    rig.comm.setLogStreamLost(true);
    ASSERT_TRUE(rig.comm.establishConnection());
    // establishConnection() has to clear the old flag, because a lost stream makes the full front
    // end refuse to send packets.
    EXPECT_FALSE(rig.comm.isLogStreamLost());
    ePacketBuffer p = oneByteVariablesPacket();
    EXPECT_TRUE(rig.transport.sendPacketLocked(p, 1));
    rig.comm.close();
}
