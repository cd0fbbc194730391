#pragma once
// The one global hook through which a window watches every CAN frame an adapter delivers.
// The adapter's read path may call it on any thread; installing, removing and each delivery
// share one lock, so that once setCanFrameListener(nullptr) returns no call is running and
// none follows. A listener must not wait for the GUI thread inside onCanbusFrame: it hands
// GUI work over (CallAfter) and returns.
#include <cstdint>

class eICanbusListener {
public:
    virtual ~eICanbusListener() = default;
    // identifier (bit 29 set for extended frames), data length 0-8, the data bytes, and a
    // fourth value the Koralink connector passes as 0.
    virtual void onCanbusFrame(uint32_t identifier, int length, const uint8_t* data, int flags) = 0;
};

// Replaces the listener (not owned); null removes it. Waits for a delivery in progress.
void setCanFrameListener(eICanbusListener* listener);

// Called by an adapter's read path for every frame it takes, before its own filtering.
void notifyCanFrameListener(uint32_t identifier, int length, const uint8_t* data, int flags);
