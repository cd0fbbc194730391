#include "core/deferred_packet_sender.h"

#include "core/communication.h"
#include "core/packet_buffer.h"
#include "core/transport.h"
#include "foundation/thread_name.h"
#include "foundation/trace.h"

#include <cstring>

eDeferredPacketSender::eDeferredPacketSender(eTransport& t, const uint8_t* configImage, uint32_t size)
    : wxThread(wxTHREAD_JOINABLE), transport(t), image(configImage), imageSize(size)
{
    queue.reserve(100);
}

eDeferredPacketSender::~eDeferredPacketSender() { stop(); }

bool eDeferredPacketSender::start()
{
    if (running)
        return true;
    transport.communication().registerSender(this);
    running = Create() == wxTHREAD_NO_ERROR && Run() == wxTHREAD_NO_ERROR;
    if (!running)
        transport.communication().unregisterSender(this);
    return running;
}

bool eDeferredPacketSender::enqueue(uint32_t imageOffset, int storageSize, uint32_t elementOffset)
{
    const uint64_t address = uint64_t(imageOffset) + elementOffset;
    if (storageSize <= 0 || storageSize > maxEntryLength) {
        tracePrintf("packetSender: entry of %i bytes at 0x%llX refused (1 to 32 bytes)\n", storageSize,
                    static_cast<unsigned long long>(address));
        return false;
    }
    // The item carries 16 address bits: a larger address would write elsewhere in the device.
    if (address + uint64_t(storageSize) > 0x10000 || address + uint64_t(storageSize) > imageSize) {
        tracePrintf("packetSender: entry at 0x%llX (%i bytes) refused: out of reach\n",
                    static_cast<unsigned long long>(address), storageSize);
        return false;
    }
    eEntry entry;
    entry.address = uint32_t(address);
    entry.length = uint16_t(storageSize);
    std::memcpy(entry.data, image + address, size_t(storageSize));
    eCheckedLock guard(queueLock);
    if (queue.empty())
        wakePending = true;
    for (eEntry& e : queue)
        if (e.address == entry.address) {
            e = entry;
            return true;
        }
    queue.push_back(entry);
    return true;
}

void eDeferredPacketSender::wake()
{
    if (wakePending.exchange(false))
        wakeSignal.Post();
}

void eDeferredPacketSender::clear()
{
    eCheckedLock sending(sendLock);
    eCheckedLock guard(queueLock);
    queue.clear();
}

size_t eDeferredPacketSender::queued()
{
    eCheckedLock guard(queueLock);
    return queue.size();
}

void eDeferredPacketSender::stop()
{
    {
        eCheckedLock guard(queueLock);  // no enqueue is half done
    }
    exitRequested = true;
    wakeSignal.Post();
    if (running) {
        Wait();
        running = false;
        transport.communication().unregisterSender(this);
    }
}

size_t eDeferredPacketSender::addItems(ePacketBuffer& packet, const std::vector<eEntry>& entries)
{
    size_t added = 0;
    for (const eEntry& e : entries) {
        if (!packet.hasRoom(size_t(7) + e.length))
            break;
        ++added;
        packet.beginItem(0x97);
        packet.addU16(uint16_t(e.address));
        packet.addU16(e.length);
        packet.addBytes(e.data, e.length);
        packet.endItem();
    }
    return added;
}

bool eDeferredPacketSender::sendQueued()
{
    eCheckedLock sending(sendLock);
    ePacketBuffer packet;
    {
        eCheckedLock guard(queueLock);
        const size_t added = addItems(packet, queue);
        queue.erase(queue.begin(), queue.begin() + std::ptrdiff_t(added));
        // What did not fit goes into the next packet, sent right after this one.
        if (!queue.empty())
            wakeSignal.Post();
    }
    if (packet.payloadLength() == 0)
        return false;
    transport.sendPacketLocked(packet, 1);  // a failure has marked the log stream lost
    ++sent;
    return true;
}

wxThread::ExitCode eDeferredPacketSender::Entry()
{
    setThreadName("packetSender");
    for (;;) {
        wakeSignal.Wait();
        sendQueued();
        if (exitRequested) {
            // The last edits before closing still reach the device.
            while (sendQueued()) {
            }
            break;
        }
    }
    return nullptr;
}
