// Packets of the device protocol, byte for byte.
#include "core/crc16.h"
#include "core/packet_buffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Takes the padded length, so the pad bytes are in the copy too. Being a copy, it lets
// expectValidHeader blank the CRC field without touching the packet.
std::vector<uint8_t> sent(const ePacketBuffer& p)
{
    return std::vector<uint8_t>(p.data(), p.data() + p.paddedLength());
}

// The header a receiver expects, with the CRC over header and payload (CRC field zero).
void expectValidHeader(const ePacketBuffer& p, uint8_t headerByte, uint8_t a, uint8_t b)
{
    std::vector<uint8_t> bytes = sent(p);
    const int length = p.packetLength();
    EXPECT_EQ(bytes[0], headerByte);
    EXPECT_EQ(bytes[1], a);
    // The length is big-endian and counts the 7 header bytes and the payload but not the padding:
    // one payload byte gives 00 08.
    EXPECT_EQ((bytes[2] << 8) | bytes[3], length);
    EXPECT_EQ(bytes[6], b);
    // Must be read before the next line blanks the field, since the CRC is calculated with its own
    // two bytes as zero.
    const uint16_t stored = uint16_t((bytes[4] << 8) | bytes[5]);
    bytes[4] = bytes[5] = 0;
    EXPECT_EQ(stored, calculateCrc16(bytes.data(), size_t(length)));
    // The CRC stops at the packet length, so nonzero padding would go unnoticed without this loop.
    for (size_t i = size_t(length); i < bytes.size(); ++i)
        EXPECT_EQ(bytes[i], 0) << "pad byte " << i;
}

} // namespace

struct ePacketCase {
    const char* name;
    std::function<void(ePacketBuffer&)> fill;
    int channel;
    std::vector<uint8_t> payload;  // bytes 7.. before padding
    // Header plus payload, 7 + payload.size().
    int packetLength;
    // The packet length rounded up to a multiple of 8: 7 becomes 8, 8 stays 8, 9 becomes 16.
    int sentLength;
};

TEST(ePacketBuffer, layouts)
{
    const std::vector<ePacketCase> cases = {
        {"empty payload", [](ePacketBuffer&) {}, 1, {}, 7, 8},
        {"one byte", [](ePacketBuffer& p) { p.addU8(0x42); }, 1, {0x42}, 8, 8},
        {"two bytes", [](ePacketBuffer& p) { p.addU16(0x1234); }, 1, {0x12, 0x34}, 9, 16},
        {"item with length",
         [](ePacketBuffer& p) {
             // This code is followed by a two-byte length that counts the data alone, here 00 04
             // for the four bytes of addU32. In the next case code 0x05 has no length, so its data
             // follows at once.
             p.beginItem(0x97);
             p.addU32(0x01020304);
             p.endItem();
         },
         1, {0x97, 0x00, 0x04, 0x01, 0x02, 0x03, 0x04}, 14, 16},
        {"item without length",
         [](ePacketBuffer& p) {
             p.beginItem(0x05);
             p.addU8(0x07);
             p.endItem();
         },
         1, {0x05, 0x07}, 9, 16},
        {"length item with no data", [](ePacketBuffer& p) { p.beginItem(0xB2), p.endItem(); }, 0, {0xB2, 0, 0}, 10, 16},
        {"two items and bytes",
         [](ePacketBuffer& p) {
             p.beginItem(0x90);
             const uint8_t b[3] = {9, 8, 7};
             p.addBytes(b, 3);
             p.endItem();
             p.beginItem(0x10);
             p.addU16(0xABCD);
             p.endItem();
         },
         7, {0x90, 0x00, 0x03, 9, 8, 7, 0x10, 0xAB, 0xCD}, 16, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ePacketBuffer p;
        c.fill(p);
        p.finalize(0x21, 0x5A, c.channel);
        EXPECT_EQ(p.packetLength(), c.packetLength);
        EXPECT_EQ(p.paddedLength(), c.sentLength);
        const auto bytes = sent(p);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 7, bytes.begin() + 7 + long(c.payload.size())), c.payload);
        // The channel sits from bit 2 upwards: 0 gives 0xE3, 1 gives 0xE7 and 7 gives 0xFF.
        expectValidHeader(p, uint8_t(0xE3 | (c.channel << 2)), 0x21, 0x5A);
    }
}

TEST(ePacketBuffer, headerBytePerChannel)
{
    ePacketBuffer p;
    p.addU8(1);
    p.finalize(0, 0, 1);
    EXPECT_EQ(p.data()[0], 0xE7);
    // Going from channel 1 back to 0 has to clear a bit, so the header byte must be built anew and
    // not combined with the one already there.
    p.finalize(0, 0, 0);
    EXPECT_EQ(p.data()[0], 0xE3);
}

TEST(ePacketBuffer, finalizeCanBeRepeated)
{
    ePacketBuffer p;
    p.beginItem(0x97);
    p.addU32(0xCAFEBABE);
    p.endItem();
    p.finalize(3, 4, 1);
    const auto first = sent(p);
    // The CRC field is already filled at this point. The bytes can match only if finalize leaves
    // the old CRC out of the new one and does not pad or close anything a second time.
    p.finalize(3, 4, 1);
    EXPECT_EQ(sent(p), first);
    p.finalize(5, 4, 1);
    const auto next = sent(p);
    EXPECT_EQ(next[1], 5);
    EXPECT_NE((next[4] << 8) | next[5], (first[4] << 8) | first[5]);
    expectValidHeader(p, 0xE7, 5, 4);
}

TEST(ePacketBuffer, clearStartsAgain)
{
    ePacketBuffer p;
    p.beginItem(0x95);
    p.addU32(1);
    // The item is still open here, so clear has to drop the open state as well as the bytes.
    p.clear();
    EXPECT_EQ(p.payloadLength(), 0);
    EXPECT_FALSE(p.itemOpen());
    p.finalize(1, 1, 1);
    EXPECT_EQ(p.paddedLength(), 8);
    // With no payload the 7 header bytes are padded to 8, so byte 7 is the one pad byte. It is
    // where the dropped item's code 0x95 stood, and it must be zero again.
    for (int i = 7; i < 8; ++i)
        EXPECT_EQ(p.data()[i], 0);
}

TEST(ePacketBuffer, refusesWhatDoesNotFit)
{
    ePacketBuffer p;
    // Leaves exactly two bytes free.
    std::vector<uint8_t> big(ePacketBuffer::maxPayload - 2, 0x11);
    ASSERT_TRUE(p.addBytes(big.data(), big.size()));
    // A refused call must use up nothing: the addU16 below still finds both free bytes after this
    // call and the refused beginItem.
    EXPECT_FALSE(p.addU32(1));
    EXPECT_FALSE(p.beginItem(0x90));  // code and length placeholder need 3
    EXPECT_FALSE(p.itemOpen());
    EXPECT_TRUE(p.addU16(0x2222));
    EXPECT_FALSE(p.addU8(1));
    // With no byte left even an item without a length is refused, as its code alone needs one.
    EXPECT_FALSE(p.beginItem(0x01));
    EXPECT_EQ(p.payloadLength(), ePacketBuffer::maxPayload);
    p.finalize(1, 2, 1);
    EXPECT_EQ(p.paddedLength(), ePacketBuffer::areaSize);
    expectValidHeader(p, 0xE7, 1, 2);
}
