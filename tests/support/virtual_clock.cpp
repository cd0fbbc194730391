/*
 * Moves the time forward atomically, then calls the listeners.
 */
#include "support/virtual_clock.h"

void eVirtualClock::advance(uint64_t ns)
{
    uint64_t t = now.fetch_add(ns) + ns;
    std::vector<std::function<void(uint64_t)>> copy;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The listeners run from this copy with the mutex free, so one may add or clear listeners
        // without a deadlock.
        copy = listeners;
    }
    for (auto& l : copy)
        l(t);
}

void eVirtualClock::addListener(std::function<void(uint64_t)> listener)
{
    std::lock_guard<std::mutex> lock(mutex);
    listeners.push_back(std::move(listener));
}

void eVirtualClock::clearListeners()
{
    std::lock_guard<std::mutex> lock(mutex);
    listeners.clear();
}
