#pragma once
// Messages of the adapter's serial protocol: 0x7E-delimited frames, 0x7D byte stuffing and a
// CRC-32/MPEG-2 over command, sub-code and payload.
#include "koralink.h"

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint8_t frameDelimiter = 0x7E;
constexpr uint8_t frameEscape = 0x7D;
constexpr size_t maxMessagePayload = 20;
// 26 body bytes, each possibly doubled, and two delimiters.
constexpr size_t maxFrameBytes = 54;

enum : uint8_t {
    adapterCmdAck = 0x00,
    adapterCmdRxFrame = 0x01,
    adapterCmdTxFrame = 0x02,
    adapterCmdVersion = 0x03,
    adapterCmdUpdateEnd = 0x04,
    adapterCmdFlush = 0x05,
    adapterCmdBootloader = 0x06,
    adapterCmdBufferStatus = 0x07,
    adapterCmdWriteFinished = 0x08,
    adapterCmdSetSpeed = 0x10,
    adapterCmdParameter = 0x11,
};

struct AdapterMessage {
    uint8_t command = 0;
    uint8_t sub = 0;
    uint8_t data[maxMessagePayload] = {};
    uint8_t length = 0;
};

// A received CAN frame with what the adapter reported beside it.
struct eRxFrameRecord {
    KoralinkCanMessage message{};
    uint32_t timeStamp = 0;
    uint8_t errorByte = 0;
};

uint32_t crc32Step(uint32_t crc, uint8_t byte);
uint32_t crc32Buffer(const uint8_t* bytes, size_t count);

// Write the wire frame into out (at least maxFrameBytes); returns its length.
size_t encodePacket(const AdapterMessage& message, uint8_t* out);
size_t encodeCanFrame(const KoralinkCanMessage& frame, uint8_t* out);
std::vector<uint8_t> encodePacketToVector(const AdapterMessage& message);

// Takes the next complete frame (both delimiters) out of the buffer; empty when none is complete.
std::vector<uint8_t> extractPacket(std::vector<uint8_t>& buffer);
// The next frame, decoded. A frame that does not decode (one cut short ends at the opening
// delimiter of the next) gives its closing delimiter back to the buffer, so the next frame
// keeps its start. False when no complete frame is left; decoded tells a good frame.
bool extractMessage(std::vector<uint8_t>& buffer, AdapterMessage& message, bool& decoded);
// Un-stuffs and checks a frame; false for a bad frame (the message is then untouched).
bool decodePacket(const std::vector<uint8_t>& frame, AdapterMessage& message);
bool decodePacket(const uint8_t* frame, size_t size, AdapterMessage& message);
// Reads the payload of a received-frame message; false when it is shorter than its layout.
bool decodeRxFrame(const AdapterMessage& message, eRxFrameRecord& record);
