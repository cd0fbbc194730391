#include "foundation/canbus_listener.h"

#include <atomic>
#include <mutex>

namespace {

// Recursive, so that a listener may remove itself from inside its own call.
std::recursive_mutex listenerMutex;
eICanbusListener* canFrameListener = nullptr;
// Lets the read path skip the lock while nobody listens (the usual case).
std::atomic<bool> listenerInstalled{false};

} // namespace

void setCanFrameListener(eICanbusListener* listener)
{
    std::lock_guard<std::recursive_mutex> lock(listenerMutex);
    canFrameListener = listener;
    listenerInstalled.store(listener != nullptr);
}

void notifyCanFrameListener(uint32_t identifier, int length, const uint8_t* data, int flags)
{
    if (!listenerInstalled.load())
        return;
    std::lock_guard<std::recursive_mutex> lock(listenerMutex);
    if (canFrameListener)
        canFrameListener->onCanbusFrame(identifier, length, data, flags);
}
