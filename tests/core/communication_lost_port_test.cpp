// The Koralink adapter (the simulated one on a pseudo-terminal) unplugged while the
// communication thread polls the connected device, then plugged in again on the same link:
// the write that meets the hung-up port marks it lost, the timer's tick closes it once (the
// connected state cleared first, under the adapter lock) and opens the port again as soon as
// an adapter answers on it. The thread runs throughout, for ThreadSanitizer.
#include "core/comm_thread.h"
#include "core/communication.h"
#include "support/koralink_adapter_peer.h"
#include "support/recording_connection_view.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

// Polls until the condition holds, at most the given time.
template <class Condition> bool within(std::chrono::milliseconds limit, Condition condition)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace

TEST(KoralinkLostPort, ClosedOnceAndOpenedAgainWhenAnAdapterAnswersOnTheLink)
{
    eKoralinkAdapterPeer::Options options;
    options.firmware = "15.1.0";
    eKoralinkAdapterPeer peer(options);
    ASSERT_TRUE(peer.running());
    setenv("KORALINK_PORT", peer.link().c_str(), 1);
    // Every poll on 0x012 gets an answer, so the thread keeps writing.
    ASSERT_EQ(peer.command("peer respond match=0x12 id=0x14 data=E800000000000000").substr(0, 2), "ok");

    eRecordingConnectionView view;
    auto comm = std::make_unique<eCommunication>();
    comm->initialize(&view);
    comm->connectAdapter();
    KoralinkConnector& koralink = comm->koralinkConnector();
    ASSERT_EQ(comm->activeConnector(), &koralink);
    ASSERT_TRUE(koralink.isOpen());
    comm->setConnected(true);
    comm->commThread()->streamingEnabled = true;
    ASSERT_TRUE(comm->startCommThread());
    EXPECT_FALSE(comm->serviceLostPort()) << "nothing lost yet";
    EXPECT_TRUE(comm->isConnected());

    // Unplugged: the port hangs up and its link goes.
    eTraceCapture trace;
    ASSERT_EQ(peer.command("hangup").substr(0, 2), "ok");
    std::remove(peer.link().c_str());
    ASSERT_TRUE(within(std::chrono::seconds(5), [&] { return koralink.isPortLost(); }));
    EXPECT_TRUE(comm->serviceLostPort());
    EXPECT_FALSE(comm->isConnected());
    EXPECT_FALSE(koralink.isOpen());
    EXPECT_EQ(view.panes[0].text, "DISCONNECTED");
    EXPECT_EQ(view.panes[1].text, "NO ADAPTER");
    EXPECT_EQ(view.panes[2].text, "") << "no bus state without the adapter";
    EXPECT_GE(view.devicePanesCleared, 1) << "the device's panes are not shown while none answers";
    // Away: every tick tries the port again and finds nothing, the thread writes nothing more.
    for (int tick = 0; tick < 5; ++tick)
        EXPECT_TRUE(comm->serviceLostPort());
    EXPECT_FALSE(koralink.isOpen());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    // Plugged in on the same link: the next tick opens it.
    ASSERT_EQ(peer.command("reopen").substr(0, 2), "ok");
    EXPECT_FALSE(comm->serviceLostPort());
    EXPECT_TRUE(koralink.isOpen());
    EXPECT_FALSE(koralink.isPortLost());
    EXPECT_EQ(view.panes[0].text, "DISCONNECTED");
    EXPECT_EQ(view.panes[1].text, "Koralink");
    // The port works: the device is searched for on it.
    EXPECT_TRUE(comm->sendDataID_N(0x012, 4, 2, 0, 0, 0, 0, 0, 0, 0, true));
    comm->close();
    // This thread wrote nothing to the closed port meanwhile (the capture hears this thread).
    const std::string t = trace.text();
    EXPECT_EQ(t.find("koralink.write"), std::string::npos) << t;
    EXPECT_NE(t.find("Koralink: port open again"), std::string::npos) << t;
    comm.reset();
    unsetenv("KORALINK_PORT");
}
