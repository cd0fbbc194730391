#pragma once
// Time source of the whole program. Production uses the monotonic clock; protocol
// tests install a virtual clock so that time-outs and retries cost no real time.
#include <cstdint>

class eClock {
public:
    virtual ~eClock() = default;
    // Nanoseconds on a monotonic scale (arbitrary origin).
    virtual uint64_t nowNs() = 0;
    virtual void sleepNs(uint64_t ns) = 0;
};

// The clock every subsystem uses; the monotonic one unless a test installed another.
eClock& theClock();
// Installs a clock (not owned); nullptr restores the monotonic clock.
void installClock(eClock* clock);

inline uint64_t clockNowNs() { return theClock().nowNs(); }
inline uint64_t clockNowMs() { return theClock().nowNs() / 1000000u; }
inline void clockSleepMs(uint64_t ms) { theClock().sleepNs(ms * 1000000u); }

// The real monotonic clock, also for code that must not be virtualised (thread joins).
eClock& monotonicClock();
