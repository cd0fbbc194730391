#pragma once
// Sequenced packet transport of the full front end: packets the program sends (each
// acknowledged by one ACK frame, retried up to 8 times with the same sequence numbers) and
// buffers it requests (a reply header and data frames, received by the communication
// object's receive side). The caller holds the adapter lock, except for the Locked forms.
#include "core/packet_buffer.h"

#include <atomic>
#include <cstdint>
#include <string>

class eCommunication;

class eTransport {
public:
    explicit eTransport(eCommunication& communication);

    bool sendPacket(ePacketBuffer& packet, int channel);
    bool sendPacketLocked(ePacketBuffer& packet, int channel);
    bool sendCommandItem(uint8_t code, int channel);
    bool sendCommandItemLocked(uint8_t code, int channel);
    bool requestBuffer(uint8_t code, uint8_t* destination, uint16_t argument1, uint16_t argument2,
                       uint16_t expectedSize);
    bool requestBufferChunked(uint8_t code, uint8_t* destination, uint32_t offset, uint32_t totalSize, uint32_t unit,
                              int limit);

    uint8_t sequenceA() const { return seqA; }
    uint8_t sequenceB() const { return seqB; }
    void setSequenceNumbers(uint8_t a, uint8_t b)
    {
        seqA = a;
        seqB = b;
    }
    uint32_t retries() const { return retryCount; }
    // The last buffer request that ended without its whole reply, as the user reads it (what
    // the device did not answer, and for how long the program waited); empty after an answered
    // one. Read on the thread that asked.
    const std::string& unanswered() const { return unansweredText; }
    // What a buffer code reads, in the user's words ("data" for one the program does not ask
    // for).
    static std::string bufferName(uint8_t code);
    eCommunication& communication() { return comm; }

    // The send trace lines; on from program start, off during a firmware upgrade.
    static std::atomic<bool> sendTraceOn;
    static constexpr int attempts = 8;

private:
    void advance();

    eCommunication& comm;
    uint8_t seqA = 1;
    uint8_t seqB = 0;
    uint64_t startNs;
    uint32_t retryCount = 0;
    std::string unansweredText;
};

// The program's one transport, on theCommunication.
extern eTransport theTransport;

// The time of 8-byte frames at 0.12 ms each, in whole milliseconds rounded up.
int estimatedTransferMs(int bytes);
