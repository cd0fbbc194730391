#pragma once
// A node for tests of frame I/O: it acknowledges what it hears (so the adapter's frames count
// as delivered), records it, and sends frames at times the test scripts.
#include "support/simulated_bus.h"

#include <vector>

class eBusPeerNode : public eSimNode {
public:
    explicit eBusPeerNode(std::string name = "peer", int speedCode = canSpeed1M)
        : eSimNode(std::move(name), speedCode)
    {
    }

    void onFrame(const eSimFrame& frame, uint64_t timeUs) override { heard.push_back(frame); }

    // Sends frame when the virtual clock has moved on by delayUs from now.
    void sendAt(uint64_t delayUs, const eSimFrame& frame) { sendAfterUs(delayUs, frame); }
    void sendNow(const eSimFrame& frame) { send(frame); }

    std::vector<eSimFrame> heard;
};
