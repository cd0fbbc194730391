// The Koralink adapter (the simulated one on a pseudo-terminal) hangs up in the middle of the
// full front end's exchanges: the exchange ends within its time-out with a trace line, and the
// reconnection attempt leaves the status at "DISCONNECTED".
#include "core/comm_thread.h"
#include "core/communication.h"
#include "core/transport.h"
#include "support/koralink_adapter_peer.h"
#include "support/recording_connection_view.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>

TEST(KoralinkHangUp, ExchangeEndsAndTheStatusGoesToDisconnected)
{
    eKoralinkAdapterPeer::Options options;
    options.firmware = "15.1.0";
    eKoralinkAdapterPeer peer(options);
    ASSERT_TRUE(peer.running());
    setenv("KORALINK_PORT", peer.link().c_str(), 1);
    // Every frame on 0x012 is acknowledged as packet 1.
    ASSERT_EQ(peer.command("peer respond match=0x12 id=0x14 data=E300000000000102").substr(0, 2), "ok");

    eRecordingConnectionView view;
    auto comm = std::make_unique<eCommunication>();
    comm->initialize(&view);
    comm->connectAdapter();
    ASSERT_EQ(comm->activeConnector(), &comm->koralinkConnector());
    comm->setConnected(true);
    eTransport transport(*comm);
    ASSERT_TRUE(transport.sendCommandItem(0xA5, 1));

    peer.command("hangup");
    eTraceCapture trace;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(transport.sendCommandItem(0xA5, 1));
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LE(took, 8 * 500 + 1500) << "eight attempts of at most 500 ms each";
    EXPECT_TRUE(comm->isLogStreamLost());

    comm->setConnected(false);
    comm->setLogStreamLost(false);
    EXPECT_FALSE(comm->commTimer()->tryConnect());
    const std::string t = trace.text();
    EXPECT_TRUE(t.find("ACK failed: TIMEOUT") != std::string::npos || t.find("    send failed") != std::string::npos)
        << t;
    EXPECT_NE(t.find("enum (incremental):\n"), std::string::npos);
    EXPECT_EQ(view.panes[0].text, "DISCONNECTED");
    comm->close();
    comm.reset();
    unsetenv("KORALINK_PORT");
}
