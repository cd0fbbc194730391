#include "core/checked_mutex.h"

#include "foundation/trace.h"

#include <cstdio>
#include <cstdlib>

bool eCheckedMutex::lock()
{
    if (heldByMe()) {
#ifndef NDEBUG
        std::fprintf(stderr, "%s taken twice by the same thread\n", lockName);
        std::abort();
#else
        tracePrintf("ERROR: %s taken twice by the same thread\n", lockName);
        return false;
#endif
    }
    mutex.lock();
    owner.store(std::this_thread::get_id());
    return true;
}

void eCheckedMutex::unlock()
{
    owner.store(std::thread::id());
    mutex.unlock();
}
