#include "core/transport.h"

#include "core/communication.h"
#include "foundation/trace.h"
#include "platform/clock.h"

#include <algorithm>
#include <cstdio>
#include <thread>

eTransport theTransport(theCommunication);

std::atomic<bool> eTransport::sendTraceOn{true};

namespace {

int roundedUpMs(uint64_t ns) { return int((ns + 999999) / 1000000); }

int rateKBs(int bytes, uint64_t ns)
{
    const double seconds = double(ns) / 1e9;
    const int rate = seconds > 0 ? int(double(bytes) / seconds / 1000.0) : bytes;
    return std::max(rate, 1);
}

// A zero-length sleep: lets the other threads run.
void yieldNow() { std::this_thread::yield(); }

} // namespace

int estimatedTransferMs(int bytes)
{
    const int64_t frames = (int64_t(bytes) + 7) / 8;
    return int((frames * 120000 + 999999) / 1000000);
}

std::string eTransport::bufferName(uint8_t code)
{
    switch (code) {
    case 0x40: return "configuration variables";
    case 0x41: return "tables";
    case 0x42: return "log requests";
    case 0x43: return "symbol names";
    case 0x44: return "log memory status";
    case 0x45: return "log memory directory";
    case 0x46: return "log memory";
    case 0x47: return "log memory erase progress";
    case 0x48: return "output calibration";
    case 0x49: return "owner texts";
    case 0x4A: return "scope capture";
    case 0x4B: return "scope state";
    case 0x4C: return "texture bank";
    default: return "data";
    }
}

eTransport::eTransport(eCommunication& communication) : comm(communication), startNs(clockNowNs()) {}

void eTransport::advance()
{
    seqA = seqA == 255 ? 1 : uint8_t(seqA + 1);
    seqB = seqB == 255 ? 1 : uint8_t(seqB + 1);
}

bool eTransport::sendPacket(ePacketBuffer& packet, int channel)
{
    if (packet.payloadLength() == 0)
        return true;
    if (!comm.canTransmit()) {
        packet.clear();
        return false;
    }
    // A late or repeated answer of an earlier exchange would be taken for this one's.
    comm.dropPendingFrames("packet");
    bool ok = false;
    for (int attempt = 0; attempt < attempts && !ok; ++attempt) {
        packet.finalize(seqA, seqB, channel);
        const int length = packet.paddedLength();
        const uint64_t sendStart = clockNowNs();
        const bool sent = comm.sendBuffer(packet.data(), unsigned(length));
        const uint64_t sendNs = clockNowNs() - sendStart;
        if (!sent) {
            tracePrintf("    send failed\n");
            ++retryCount;
            continue;
        }
        yieldNow();
        const uint64_t waitStart = clockNowNs();
        const int result = comm.waitForAck(seqA);
        const uint64_t waitNs = clockNowNs() - waitStart;
        if (sendTraceOn) {
            const uint64_t sinceStartMs = (clockNowNs() - startNs) / 1000000;
            tracePrintf("    [%06u.%03u] SEND: seq %3i/0x%02X: send took %3i ms, ack received after %3i ms (%3i ms "
                        "est.), %4i bytes sent,%3i kB/s\n",
                        unsigned(sinceStartMs / 1000), unsigned(sinceStartMs % 1000), int(seqA), unsigned(seqA),
                        roundedUpMs(sendNs), roundedUpMs(waitNs), estimatedTransferMs(length), length,
                        rateKBs(length, sendNs + waitNs));
        }
        if (result != 0) {
            tracePrintf("    ACK failed: %s\n", eCommunication::getAckResultName(result));
            ++retryCount;
            continue;
        }
        ok = true;
    }
    advance();
    packet.clear();
    if (!ok) {
        comm.setLogStreamLost(true);
        return false;
    }
    return true;
}

bool eTransport::sendPacketLocked(ePacketBuffer& packet, int channel)
{
    comm.lock();
    const bool ok = sendPacket(packet, channel);
    comm.unlock();
    return ok;
}

bool eTransport::sendCommandItem(uint8_t code, int channel)
{
    ePacketBuffer packet;
    packet.beginItem(code);
    packet.endItem();
    return sendPacket(packet, channel);
}

bool eTransport::sendCommandItemLocked(uint8_t code, int channel)
{
    comm.lock();
    const bool ok = sendCommandItem(code, channel);
    comm.unlock();
    return ok;
}

bool eTransport::requestBuffer(uint8_t code, uint8_t* destination, uint16_t argument1, uint16_t argument2,
                               uint16_t expectedSize)
{
    comm.dropPendingFrames("request");
    const uint8_t request[8] = {0xE0,
                                seqA,
                                seqB,
                                code,
                                uint8_t(argument1 >> 8),
                                uint8_t(argument1),
                                uint8_t(argument2 >> 8),
                                uint8_t(argument2)};
    const uint64_t sendStart = clockNowNs();
    comm.sendBuffer(request, 8);  // a failed send shows up as a missing reply
    const uint64_t sendNs = clockNowNs() - sendStart;
    const uint16_t mustArrive = code == 0x46 ? expectedSize : argument2;
    yieldNow();
    const uint64_t waitStart = clockNowNs();
    const int received = comm.waitForBuffer(seqA, destination, expectedSize);
    const uint64_t waitNs = clockNowNs() - waitStart;
    const int shown = std::max(received, 0);
    tracePrintf("    RECV: seq %3i: send took %3i ms, recv after %3i ms (%3i ms est.),%5i bytes recv,%3i kB/s\n",
                int(seqA), roundedUpMs(sendNs), roundedUpMs(waitNs), estimatedTransferMs(shown), received,
                rateKBs(shown, sendNs + waitNs));
    advance();
    const bool answered = received >= 0 && uint16_t(received) == mustArrive;
    if (answered) {
        unansweredText.clear();
    } else {
        char text[160];
        std::snprintf(text, sizeof text, "The device did not answer the request for its %s (buffer 0x%02X) within %i ms.",
                      bufferName(code).c_str(), unsigned(code), roundedUpMs(sendNs + waitNs));
        unansweredText = text;
        tracePrintf("requestBuffer: %s\n", text);
    }
    return answered;
}

bool eTransport::requestBufferChunked(uint8_t code, uint8_t* destination, uint32_t offset, uint32_t totalSize,
                                      uint32_t unit, int limit)
{
    if (totalSize == 0)
        return true;
    if (unit == 0 || !comm.activeConnector())
        return false;
    const uint16_t piece = uint16_t(std::min(comm.activeConnector()->getMaxTransferSize(), limit));
    if (piece == 0)
        return false;
    uint32_t done = 0;
    while (done < totalSize) {
        const uint32_t missing = totalSize - done;
        uint32_t size = std::min<uint32_t>(piece, missing);
        size = (size + 7) / 8 * 8;
        if (size > 0xFFFF)
            size = 0xFFF8;
        const uint64_t argument1 = (uint64_t(offset) + done) / unit;
        if (argument1 > 0xFFFF)
            return false;
        if (!requestBuffer(code, destination + done, uint16_t(argument1), uint16_t(size), uint16_t(size)))
            return false;
        done += size;
    }
    return true;
}
