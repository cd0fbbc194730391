#pragma once
// A plain mutex that knows its owner. The adapter lock and the record lock do not nest: a
// thread that takes one it already holds is a programming error. Debug builds stop at once
// with a message; release builds trace the misuse and go on without blocking, so the
// program never hangs on it. Being a std::mutex, ThreadSanitizer checks the lock order.
#include <atomic>
#include <mutex>
#include <thread>

class eCheckedMutex {
public:
    explicit eCheckedMutex(const char* name) : lockName(name) {}
    eCheckedMutex(const eCheckedMutex&) = delete;
    eCheckedMutex& operator=(const eCheckedMutex&) = delete;

    // False (nothing taken) when the calling thread holds it already.
    bool lock();
    void unlock();
    bool heldByMe() const { return owner.load() == std::this_thread::get_id(); }
    bool isFree() const { return owner.load() == std::thread::id(); }
    const char* name() const { return lockName; }

private:
    const char* lockName;
    std::mutex mutex;
    std::atomic<std::thread::id> owner{};
};

// Holds an eCheckedMutex for a scope.
class eCheckedLock {
public:
    explicit eCheckedLock(eCheckedMutex& m) : mutex(m), taken(m.lock()) {}
    ~eCheckedLock()
    {
        if (taken)
            mutex.unlock();
    }
    eCheckedLock(const eCheckedLock&) = delete;
    eCheckedLock& operator=(const eCheckedLock&) = delete;

private:
    eCheckedMutex& mutex;
    bool taken;
};
