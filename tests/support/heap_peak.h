#pragma once
// The most heap a piece of work held at once, above what was held when it started: a thread
// samples the allocator's count of live bytes while the object lives.
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <thread>

extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

class eHeapPeak {
public:
    eHeapPeak() : start(liveBytes()), peak(start)
    {
        sampler = std::thread([this] {
            while (!done.load()) {
                sample();
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    }
    ~eHeapPeak() { stop(); }
    // Bytes above the start at the highest sample, the last one taken now.
    size_t stop()
    {
        if (sampler.joinable()) {
            done = true;
            sampler.join();
            sample();
        }
        return peak.load() > start ? peak.load() - start : 0;
    }

    static size_t liveBytes()
    {
        if (__sanitizer_get_current_allocated_bytes)
            return __sanitizer_get_current_allocated_bytes();
        return mallinfo2().uordblks;
    }

private:
    void sample()
    {
        const size_t now = liveBytes();
        size_t seen = peak.load();
        while (now > seen && !peak.compare_exchange_weak(seen, now)) {
        }
    }

    size_t start;
    std::atomic<size_t> peak;
    std::atomic<bool> done{false};
    std::thread sampler;
};
