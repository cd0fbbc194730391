#include "platform/clock.h"

#include <atomic>
#include <time.h>

namespace {

class eMonotonicClock final : public eClock {
public:
    uint64_t nowNs() override
    {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return uint64_t(ts.tv_sec) * 1000000000u + uint64_t(ts.tv_nsec);
    }
    void sleepNs(uint64_t ns) override
    {
        timespec ts{time_t(ns / 1000000000u), long(ns % 1000000000u)};
        while (nanosleep(&ts, &ts) != 0) {
        }
    }
};

eMonotonicClock monotonic;
std::atomic<eClock*> installed{nullptr};

} // namespace

eClock& monotonicClock() { return monotonic; }

eClock& theClock()
{
    eClock* c = installed.load(std::memory_order_acquire);
    return c ? *c : monotonic;
}

void installClock(eClock* clock) { installed.store(clock, std::memory_order_release); }
