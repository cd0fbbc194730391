#pragma once
// A clock for protocol tests: time moves only when someone sleeps or the test advances it.
// Listeners (the simulated bus) are told of every advance so scheduled events can fire.
#include "platform/clock.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

class eVirtualClock : public eClock {
public:
    explicit eVirtualClock(uint64_t startNs = 1000000000ull) : now(startNs) {}

    uint64_t nowNs() override { return now.load(); }
    void sleepNs(uint64_t ns) override { advance(ns ? ns : 1000); }

    void advance(uint64_t ns);
    void advanceMs(uint64_t ms) { advance(ms * 1000000ull); }

    // Called (outside the clock's lock) after every advance with the new time.
    void addListener(std::function<void(uint64_t)> listener);
    void clearListeners();

private:
    std::atomic<uint64_t> now;
    std::mutex mutex;
    std::vector<std::function<void(uint64_t)>> listeners;
};

// Installs a virtual clock for the lifetime of the object.
class eScopedVirtualClock {
public:
    eScopedVirtualClock() { installClock(&clock); }
    ~eScopedVirtualClock() { installClock(nullptr); }
    eVirtualClock clock;
};
