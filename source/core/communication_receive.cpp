// Receive side of the full front end's device protocol: acknowledgements, buffer replies and
// the queue of frames still pending.
#include "core/comm_thread.h"
#include "core/communication.h"
#include "core/crc16.h"
#include "core/reply_wait.h"
#include "foundation/trace.h"
#include "foundation/ui_utilities.h"

#include <wx/msgdlg.h>
#include <wx/thread.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int replyTimeoutMs = 500;

bool readFrame(eCommunication& comm, uint8_t* frame, int timeoutMs)
{
    return readFramesWithin(comm, frame, 1, timeoutMs) == 1;
}

// Reads frames into area until count arrived or one is missing; the number read.
int readFrames(eCommunication& comm, uint8_t* area, int count)
{
    int total = 0;
    while (total < count) {
        const int got = readFramesWithin(comm, area + 8 * size_t(total), count - total, replyTimeoutMs);
        if (got <= 0)
            break;
        total += got;
    }
    return total;
}

// Waits for a 0xE2 reply header; time-outs and other frames share one attempt counter.
bool waitForReplyHeader(eCommunication& comm, uint8_t* header)
{
    for (int attempt = 0;; ++attempt) {
        if (!readFrame(comm, header, replyTimeoutMs)) {
            if (attempt > 3) {
                tracePrintf("waitForBuffer: timeout 3 times\n");
                comm.setLogStreamLost(true);
                return false;
            }
            std::this_thread::yield();
            continue;
        }
        if (header[0] != 0xE2) {
            if (attempt > 10) {
                tracePrintf("waitForBuffer: magic failed 10 times\n");
                comm.setLogStreamLost(true);
                return false;
            }
            std::this_thread::yield();
            continue;
        }
        return true;
    }
}

// Reads and forgets the data frames of a reply that is not taken, so that the next exchange
// does not read them as its header.
void drainReply(eCommunication& comm, int frames)
{
    std::vector<uint8_t> scratch(8 * size_t(frames));
    const int got = readFrames(comm, scratch.data(), frames);
    tracePrintf("    reply refused: %i of %i data frame(s) drained\n", got, frames);
}

} // namespace

const char* eCommunication::getAckResultName(int code)
{
    switch (code) {
    case 0: return "ACK_CRC_OK";
    case 1: return "ACK_CRC_FAILED";
    case 2: return "NOT_ACK_PACKET";
    case 3: return "INVALID_ACK_NUMBER";
    case 4: return "NOT_E3_PACKET";
    case 5: return "TIMEOUT";
    default: return "???";
    }
}

int eCommunication::waitForAck(uint8_t expectedNumber)
{
    lastAck = 0;
    uint8_t frame[8];
    if (!readFrame(*this, frame, replyTimeoutMs))
        return 5;
    if (frame[0] != 0xE3)
        return 4;
    if (frame[6] != expectedNumber) {
        tracePrintf("pkt._header._ack: %i vs %i :expected ack\n", int(frame[6]), int(expectedNumber));
        return 3;
    }
    lastAck = frame[7];
    switch (frame[7]) {
    case 2:
    case 4:
    case 5: return 0;
    case 3: return 1;
    default: return 2;
    }
}

int eCommunication::waitForBuffer(uint8_t expectedNumber, uint8_t* destination, int maximumSize)
{
    uint8_t header[8];
    if (!waitForReplyHeader(*this, header))
        return -1;
    if (header[4] != expectedNumber)
        return -1;
    const int length = header[6] << 8 | header[7];
    const int frames = (length + 7) / 8;
    if (length > maximumSize || !destination) {
        drainReply(*this, frames);
        return -1;
    }
    // Whole frames arrive; the destination only has room for the length.
    std::vector<uint8_t> data(8 * size_t(frames));
    if (readFrames(*this, data.data(), frames) != frames)
        return -1;
    demixLogFrames(data.data(), frames);
    if (firmwareVersion >= 192) {
        const uint16_t headerCrc = uint16_t(header[2] << 8 | header[3]);
        header[2] = 0;
        header[3] = 0;
        eCrc16 crc;
        crc.update(header, 8);
        crc.update(data.data(), data.size());
        if (crc.value != headerCrc) {
            const wxString message = wxString::Format("Incoming packet CRC Failed.\nheaderCRC=0x%04X, dataCRC=0x%04X",
                                                      unsigned(headerCrc), unsigned(crc.value));
            // Not under the adapter lock: the communication thread would stall behind the box.
            if (thread && thread->adapterLock.heldByMe())
                pendingCrcMessage = message;
            else if (wxThread::IsMain())
                showMessageBox(message, wxOK | wxICON_WARNING);
            else
                tracePrintfWide("%ls\n", message.wc_str());
            return -1;
        }
    }
    if (length > 0)
        std::memcpy(destination, data.data(), size_t(length));
    return length;
}

int eCommunication::receiveBufferReply(uint8_t* destination, int capacity)
{
    uint8_t header[8];
    if (!waitForReplyHeader(*this, header))
        return -1;
    const int length = header[6] << 8 | header[7];
    const int frames = (length + 7) / 8;
    if (!destination || int64_t(capacity) < 8 + 8 * int64_t(frames)) {
        drainReply(*this, frames);
        return -1;
    }
    if (readFrames(*this, destination + 8, frames) != frames)
        return -1;
    demixLogFrames(destination + 8, frames);
    std::memcpy(destination, header, 8);
    return length + 8;
}

int eCommunication::dropPendingFrames(const char* before)
{
    uint8_t frame[8];
    int dropped = 0;
    for (;;) {
        int got = 0;
        read(frame, 1, true, 0, &got, nullptr, nullptr, nullptr);
        if (got != 1)
            break;
        ++dropped;
    }
    if (dropped)
        tracePrintf("    dropped %i stale frame(s) before the %s\n", dropped, before);
    return dropped;
}

void eCommunication::waitForReadQueueEmpty()
{
    uint8_t frame[8];
    uint32_t identifier = 0;
    eCanFrameInfo info;
    int count = 0;
    for (;;) {
        int got = 0;
        std::memset(frame, 0, sizeof frame);
        read(frame, 1, true, 0, &got, &identifier, &info, nullptr);
        if (got != 1)
            break;
        ++count;
        tracePrintf("%03X:  DLC=%i %02X %02X %02X %02X  %02X %02X %02X %02X\n", unsigned(identifier & canIdentifierMask),
                    int(info.length), frame[0], frame[1], frame[2], frame[3], frame[4], frame[5], frame[6], frame[7]);
    }
    tracePrintf("waitForReadQueueEmpty: %i frame(s)\n", count);
}

void eCommunication::demixLogFrames(uint8_t* frames, int count)
{
    // Zero without a password: the frames pass unchanged.
    const uint64_t value = streamScramble.load();
    if (value == 0)
        return;
    for (int i = 0; i < count; ++i)
        for (int b = 0; b < 8; ++b)
            frames[8 * size_t(i) + size_t(b)] ^= uint8_t(value >> (56 - 8 * b));
}
