// The adapter loop-back test end to end: the real Koralink connector (libKORALINK) talks to the
// simulated adapter (tests/peers/koralink_adapter.py) on a pseudo-terminal, whose CAN side is
// joined to a simulated bus; a simulated-bus adapter stands in the PEAK connector's place.
// Both directions, all ten repeats.
#include "full/tests/test_canbusadapters.h"
#include "can/koralink/koralink_connector.h"
#include "support/koralink_adapter_peer.h"
#include "support/koralink_can_bridge.h"
#include "support/simulated_bus.h"
#include "support/test_env.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

size_t occurrences(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(AdapterLoopBackThroughKoralink, bothDirectionsPassWithTheRealConnector)
{
    eKoralinkAdapterPeer::Options options;
    options.firmware = "15.1.0";
    options.canSocket = eTestEnv::freshFolder("loopback-can") + "/can";
    eKoralinkAdapterPeer adapter(options);
    ASSERT_TRUE(adapter.running());
    setenv("KORALINK_PORT", adapter.link().c_str(), 1);
    const int socketFd = eKoralinkCanBridge::connectTo(options.canSocket);
    ASSERT_GE(socketFd, 0) << "the adapter's CAN side";

    eVirtualClock busClock;
    eSimulatedBus bus(busClock);
    eKoralinkCanBridge bridge(socketFd);
    bus.attach(bridge);
    eSimulatedBusAdapter peak(bus, "PEAK");
    // The bus follows real time on a thread of its own while the connectors talk.
    std::atomic<bool> running{true};
    std::thread busThread([&] {
        const auto started = std::chrono::steady_clock::now();
        const uint64_t startNs = busClock.nowNs();
        while (running && bridge.pump(busClock, started, startNs)) {
        }
    });

    int status = -1;
    std::string text;
    {
        KoralinkConnector koralink;
        ASSERT_TRUE(koralink.isBound());
        eTraceCapture trace;
        status = runAdapterLoopBackTest(koralink, peak);
        text = trace.text();
        EXPECT_FALSE(koralink.isOpen());
    }
    running = false;
    busThread.join();
    bus.detach(bridge);
    ::close(socketFd);
    unsetenv("KORALINK_PORT");

    EXPECT_EQ(status, 0) << text.substr(text.size() > 2000 ? text.size() - 2000 : 0);
    EXPECT_EQ(occurrences(text, " koralink -> peak -------\n"), 10u);
    EXPECT_EQ(occurrences(text, " peak -> koralink -------\n"), 10u);
    EXPECT_NE(text.find("ds = "), std::string::npos);
    EXPECT_EQ(text.find("myassertFailed"), std::string::npos);
    // Every frame of both sides crossed the bus: the Koralink adapter's through the bridge.
    EXPECT_EQ(bus.framesFrom("PEAK").size(), 27200u);
    EXPECT_EQ(bus.framesFrom("koralink").size(), 27200u);
    EXPECT_FALSE(peak.isOpen());
}
