#pragma once
// The CAN side of the simulated Koralink adapter (tests/peers/koralink_adapter.py with
// --can-socket) joined to a simulated bus: frames the adapter puts on the bus arrive on the
// socket and go on the simulated bus; frames the simulated stations send go back over the
// socket, tagged with the adapter's rate generation (a frame sent at an old rate is not heard
// at the new one). The bridge hears nothing until the adapter names its rate.
//
//     const int fd = eKoralinkCanBridge::connectTo(socketPath);
//     eKoralinkCanBridge bridge(fd);
//     bus.attach(bridge);
//     while (running && bridge.pump(clock, started, startNs)) {}
#include "support/simulated_bus.h"
#include "support/virtual_clock.h"

#include <chrono>
#include <functional>
#include <string>

class eKoralinkCanBridge : public eSimNode {
public:
    using eFrameLog = std::function<void(const char* from, const eSimFrame& frame)>;
    using eRateLog = std::function<void(const std::string& kbps)>;

    // socketFd: a connected stream socket, set non-blocking here. The logs are told of every
    // frame ("bus" or "adapter") and of every rate the adapter names.
    explicit eKoralinkCanBridge(int socketFd, eFrameLog frameLog = {}, eRateLog rateLog = {});

    // A stream socket connected to the adapter's CAN side, or -1 (errno tells why).
    static int connectTo(const std::string& socketPath);
    // 0 (1 Mbit/s) to 3 (125 kbit/s), -1 for any other rate.
    static int speedCodeOfKbps(long kbps);

    void onFrame(const eSimFrame& frame, uint64_t timeUs) override;
    // Takes what the adapter said; false when it went away.
    bool readSocket();
    // One round of the loop that keeps the bus running: waits up to waitMs for the adapter,
    // takes what it said and moves the virtual clock to the real time since started (when
    // it stood at startNs). False when the adapter went away.
    bool pump(eVirtualClock& clock, std::chrono::steady_clock::time_point started, uint64_t startNs,
              int waitMs = 1);

private:
    void handleLine(const std::string& line);
    void writeAll(const std::string& text);

    int fd;
    eFrameLog frameLog;
    eRateLog rateLog;
    std::string pending;
    std::string generation = "0";
};
