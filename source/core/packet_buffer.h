#pragma once
// One outgoing packet of the full front end's device protocol: a 7-byte header (0xE3 with the
// channel in bits 2-4, sequence number A, big-endian length, big-endian CRC-16, sequence
// number B), a payload of items, zero padding up to whole 8-byte frames.
//
// Items: a code byte; codes below 0x90 are followed directly by their data, codes 0x90 and
// above by a big-endian 16-bit length of the data that follow it.
#include <cstddef>
#include <cstdint>

class ePacketBuffer {
public:
    static constexpr int areaSize = 10240;
    static constexpr int headerSize = 7;
    // Payload room, padding included.
    static constexpr int maxPayload = areaSize - headerSize;

    ePacketBuffer();
    ~ePacketBuffer() {}

    void clear();

    // The add operations refuse (return false, append nothing) what would not fit into the
    // packet area once padded, so that a too large packet is never written past its end.
    bool beginItem(uint8_t code);
    void endItem();
    bool addU8(uint8_t value);
    bool addU16(uint16_t value);
    bool addU32(uint32_t value);
    bool addBytes(const void* data, size_t count);
    // True when count more payload bytes fit.
    bool hasRoom(size_t count) const;

    // Writes the header, zeroes CRC field and padding, stores the CRC. May be called again.
    void finalize(uint8_t sequenceA, uint8_t sequenceB, int channel);

    int payloadLength() const { return length; }
    // Header and payload, padding excluded.
    int packetLength() const { return length + headerSize; }
    // What goes on the bus: the packet length rounded up to whole frames.
    int paddedLength() const { return (packetLength() + 7) / 8 * 8; }
    const uint8_t* data() const { return area; }
    bool itemOpen() const { return itemStart >= 0; }

private:
    void append(const void* bytes, size_t count);

    int length = 0;         // payload length written so far
    int itemStart = -1;     // first byte after the open item's code, -1 when none is open
    uint8_t itemCode = 0;
    uint8_t area[areaSize];
};
