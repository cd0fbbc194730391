#pragma once
// Collects small changes of the configuration image while the user edits, merges repeated
// changes of the same place, and sends everything queued so far as one packet whenever the
// editor wakes it. The queue lock is never held while a packet is sent.
#include "core/checked_mutex.h"

#include <wx/thread.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class eTransport;
class ePacketBuffer;

class eDeferredPacketSender : public wxThread {
public:
    struct eEntry {
        uint32_t address = 0;
        uint16_t length = 0;
        uint8_t data[32] = {};
    };
    static constexpr int maxEntryLength = 32;

    // image: the configuration image the entries are copied from (the working image).
    eDeferredPacketSender(eTransport& transport, const uint8_t* image, uint32_t imageSize);
    ~eDeferredPacketSender() override;

    bool start();
    // Queues the bytes at imageOffset + elementOffset, storageSize long. False (and traced)
    // for an entry longer than 32 bytes, one past the image, or one whose address the
    // packet's 16-bit field cannot carry.
    bool enqueue(uint32_t imageOffset, int storageSize, uint32_t elementOffset);
    void wake();
    // Empties the queue; a packet already taken from it has reached the device (or failed)
    // when this returns, so that a write made next cannot be overtaken by older values.
    void clear();
    // Sends what is still queued, then ends the thread and waits for it.
    void stop();

    // Adds an item per entry while the packet has room; the number added.
    static size_t addItems(ePacketBuffer& packet, const std::vector<eEntry>& entries);
    size_t queued();
    int packetsSent() const { return sent; }

protected:
    ExitCode Entry() override;

private:
    // One packet of what is queued; false when nothing was queued.
    bool sendQueued();

    eTransport& transport;
    const uint8_t* image;
    uint32_t imageSize;
    wxSemaphore wakeSignal{0, 1};
    eCheckedMutex queueLock{"queue lock"};
    // Held from taking entries until their packet is sent; taken before the queue lock.
    eCheckedMutex sendLock{"send lock"};
    std::atomic<bool> exitRequested{false};
    std::atomic<bool> wakePending{false};
    std::vector<eEntry> queue;
    std::atomic<int> sent{0};
    bool running = false;
};
