#pragma once
// Where the element commands send (theTransport unless replaced), and the two ways they send.
#include <functional>

class eTransport;
class eCommunication;
class ePacketBuffer;

// Returns the transport it replaces.
eTransport* setElementCommandTransport(eTransport* transport);
eTransport& elementCommandTransport();

// Sends the packet when it holds anything (caller holds the communication lock) and clears it.
// The image keeps the change when the device does not acknowledge: a whole upload brings it
// in step again.
void sendCommandPacket(ePacketBuffer& packet);
// Appends through fill; a full packet is sent first (the lock is held) and fill tried again.
void queueItem(ePacketBuffer& packet, const std::function<bool(ePacketBuffer&)>& fill);
// The same, taking the lock for the send only.
void sendCommandPacketLocked(ePacketBuffer& packet);

// Holds the communication lock with the records received so far stored, so that no sample
// lands in a slot after its channel moved.
class eDrainedLock {
public:
    eDrainedLock();
    ~eDrainedLock();
    eDrainedLock(const eDrainedLock&) = delete;
    eDrainedLock& operator=(const eDrainedLock&) = delete;

private:
    eCommunication& comm;
};
