// Framing of the adapter's serial protocol, byte for byte.
#include "adapter_message.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each pair of digits becomes one byte, so "7e03" gives 0x7E, 0x03. The bound i + 1 < size leaves
// out a last digit that has no partner, and an empty text gives no bytes.
std::vector<uint8_t> hex(const std::string& text)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(uint8_t(std::stoul(text.substr(i, 2), nullptr, 16)));
    return out;
}

std::string toHex(const std::vector<uint8_t>& bytes)
{
    std::string out;
    // Room for two digits and the terminating null that snprintf adds.
    char b[3];
    for (uint8_t v : bytes) {
        std::snprintf(b, sizeof(b), "%02x", v);
        out += b;
    }
    return out;
}

// The length comes from the payload's size, and the copy loop goes by that size alone, so a
// payload must fit the message's data array. A body that is too long has to be built by hand, as
// OverlongBodyIsNotAMessage does.
AdapterMessage message(uint8_t command, uint8_t sub, const std::vector<uint8_t>& payload)
{
    AdapterMessage m;
    m.command = command;
    m.sub = sub;
    m.length = uint8_t(payload.size());
    for (size_t i = 0; i < payload.size(); ++i)
        m.data[i] = payload[i];
    return m;
}

// Every complete message the receive side would take out of a byte stream.
std::vector<AdapterMessage> messagesOf(std::vector<uint8_t> stream)
{
    std::vector<AdapterMessage> out;
    AdapterMessage m;
    bool decoded = false;
    // The return value keeps the loop going, while decoded says whether m holds a message. The
    // stream is this function's own copy, so the caller's bytes stay as they are.
    while (extractMessage(stream, m, decoded))
        if (decoded)
            out.push_back(m);
    return out;
}

} // namespace

TEST(AdapterCrc, CheckValueAndCrcmodAgree)
{
    const std::string check = "123456789";
    EXPECT_EQ(0x0376E6E7u, crc32Buffer(reinterpret_cast<const uint8_t*>(check.data()), check.size()));
    // No input leaves the start value as it is: no final inversion is applied.
    EXPECT_EQ(0xFFFFFFFFu, crc32Buffer(nullptr, 0));

    // The same buffers through python3-crcmod's predefined 'crc-32-mpeg'.
    std::mt19937 rng(7);
    std::vector<std::vector<uint8_t>> buffers = {{0x00}, {0x03, 0x00}, {0x7E, 0x7D, 0x7E}};
    for (int i = 0; i < 5; ++i) {
        // One to 40 bytes. The fixed seed gives the same buffers on each run.
        std::vector<uint8_t> b(1 + rng() % 40);
        for (auto& v : b)
            v = uint8_t(rng());
        buffers.push_back(b);
    }
    std::string list;
    for (const auto& b : buffers)
        list += "'" + toHex(b) + "',";
    // The hex strings are in single quotes because the script itself goes on the command line in
    // double quotes. Python accepts the comma left after the last item. The results are printed in
    // list order with blanks between them, which is how the loop below reads them back.
    const std::string script = "import crcmod.predefined as p; f=p.mkCrcFun('crc-32-mpeg'); "
                               "print(' '.join('%08x' % f(bytes.fromhex(h)) for h in [" + list + "]))";
    std::string output;
    ASSERT_EQ(0, eTestEnv::run(eTestEnv::python() + " -c \"" + script + "\"", &output)) << output;
    std::istringstream in(output);
    for (const auto& b : buffers) {
        std::string expected;
        in >> expected;
        SCOPED_TRACE(toHex(b));
        EXPECT_EQ(std::stoul(expected, nullptr, 16), crc32Buffer(b.data(), b.size()));
        // Stepping byte by byte from the same start value must end at the buffer's result, with
        // nothing more to do after the last byte.
        uint32_t stepped = 0xFFFFFFFFu;
        for (uint8_t v : b)
            stepped = crc32Step(stepped, v);
        EXPECT_EQ(stepped, crc32Buffer(b.data(), b.size()));
    }
}

// The wire text is the whole frame in lower-case hex, delimiters and stuffing included, because it
// is compared with what toHex produces.
struct eEncodeCase {
    const char* name;
    AdapterMessage message;
    const char* wire;
};

TEST(AdapterFraming, EncodesMessagesByteForByte)
{
    // The first case reads 7e, command 03, sub 00, CRC 72 5c 3b ae, 7e: the payload length is not
    // sent. In the acknowledgement the CRC is 00 b7 64 7d, and its last byte goes out as 7d 5d,
    // the escape followed by the byte XOR 0x20. In the same way 0x7E becomes 7d 5e.
    const eEncodeCase cases[] = {
        {"version request", message(0x03, 0, {}), "7e0300725c3bae7e"},
        {"acknowledgement, CRC byte 0x7D stuffed", message(0x00, 0, {}), "7e000000b7647d5d7e"},
        {"CRC byte 0x7E stuffed", message(0x3B, 1, {}), "7e3b01cc27c87d5e7e"},
        {"received frame", message(0x01, 0, hex("000001230c0102030405060708")), "7e0100000001230c0102030405060708d1e5c2f37e"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t out[maxFrameBytes];
        const size_t n = encodePacket(c.message, out);
        EXPECT_EQ(c.wire, toHex(std::vector<uint8_t>(out, out + n)));
        EXPECT_EQ(c.wire, toHex(encodePacketToVector(c.message)));
    }
}

TEST(AdapterFraming, TransmitFrameStuffsIdentifierAndData)
{
    KoralinkCanMessage frame{};
    frame.id = 0x7E;
    frame.dlc = 1;
    frame.data[0] = 0x7D;
    uint8_t out[maxFrameBytes];
    const size_t n = encodeCanFrame(frame, out);
    // Identifier 00 00 00 7D 5E, flags 01, data 7D 5D.
    EXPECT_EQ("7e02000000007d5e017d5d8785ae5f7e", toHex(std::vector<uint8_t>(out, out + n)));

    // Flags: remote in bit 5, extended in bit 4, the length in bits 0-3; data past dlc ignored.
    KoralinkCanMessage ext{};
    ext.id = 0x18FF1234;
    ext.extended = 1;
    ext.remote = 1;
    ext.dlc = 0;
    ext.data[0] = 0x55;
    const size_t m = encodeCanFrame(ext, out);
    AdapterMessage decoded;
    ASSERT_TRUE(decodePacket(out, m, decoded));
    EXPECT_EQ(adapterCmdTxFrame, decoded.command);
    // Four identifier bytes, then flags 0x30, which is 0x20 for remote plus 0x10 for extended with
    // length 0. The 0x55 in data[0] is not sent.
    EXPECT_EQ("18ff123430", toHex(std::vector<uint8_t>(decoded.data, decoded.data + decoded.length)));
}

TEST(AdapterFraming, LongestFrameFitsTheWorstCase)
{
    // Command, sub and the whole payload consist of bytes that need an escape, so each takes two
    // bytes on the wire. Decoding the result shows that nothing was cut off.
    std::vector<uint8_t> payload(maxMessagePayload, 0x7E);
    uint8_t out[maxFrameBytes];
    const size_t n = encodePacket(message(0x7E, 0x7D, payload), out);
    EXPECT_LE(n, maxFrameBytes);
    AdapterMessage back;
    ASSERT_TRUE(decodePacket(out, n, back));
    EXPECT_EQ(0x7E, back.command);
    EXPECT_EQ(0x7D, back.sub);
    EXPECT_EQ(maxMessagePayload, back.length);
}

struct eStreamCase {
    const char* name;
    std::string stream;
    std::vector<uint8_t> commands; // of the messages delivered, in order
    size_t leftOver;               // bytes kept for a frame still incomplete
};

TEST(AdapterFraming, ExtractsFramesFromTheStream)
{
    const std::string ver = "7e0300725c3bae7e";
    const std::string ack = "7e000000b7647d5d7e";
    // A cut frame, traced: between the first two delimiters stand 03 00 72 5c 3b, five bytes, one
    // fewer than command, sub and CRC need. It is refused, but its closing delimiter stays and
    // opens the acknowledgement behind it. In the last case 104 digits make 52 bytes, 53 with the
    // delimiter, and these are kept; one byte more and all are dropped.
    const eStreamCase cases[] = {
        {"leading garbage discarded", ("55aa" + ver + ack), {0x03, 0x00}, 0},
        {"ten bytes without a delimiter discarded", "00112233445566778899", {}, 0},
        {"short fragment passed over", ("7e01027e" + ack), {0x00}, 0},
        {"frames back to back", (ver + ver + ack), {0x03, 0x03, 0x00}, 0},
        {"bad CRC dropped, next frame kept", ("7e0300725c3baf7e" + ack), {0x00}, 0},
        {"incomplete frame kept", (ack + "7e0300725c"), {0x00}, 5},
        // A frame that does not decode keeps its closing delimiter: it may open the next frame.
        {"body shorter than command, sub and CRC", "7e0102030405067e", {}, 1},
        {"escape before the end delimiter", "7e0300725c3bae7d7e", {}, 1},
        // Cut after six bytes: the next frame's opening delimiter ends it, and stays the next one's.
        {"frame cut before its end, next frame kept", ("7e0300725c3b" + ack), {0x00}, 0},
        {"cut frame between two good ones", (ver + "7e0300725c3b" + ver + ack), {0x03, 0x03, 0x00}, 0},
        // A stray delimiter and nothing framed after it: kept only as long as a frame can be.
        {"run after a stray delimiter longer than a frame dropped", ("7e" + std::string(106, '5')), {}, 0},
        {"run after a stray delimiter as long as a frame kept", ("7e" + std::string(104, '5')), {}, 53},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> stream = hex(c.stream);
        std::vector<uint8_t> commands;
        AdapterMessage m;
        bool decoded = false;
        while (extractMessage(stream, m, decoded))
            if (decoded)
                commands.push_back(m.command);
        EXPECT_EQ(c.commands, commands);
        // Extraction takes the used bytes out of the stream, so what remains is what the next read
        // would be appended to.
        EXPECT_EQ(c.leftOver, stream.size());
    }
}

TEST(AdapterFraming, OverlongBodyIsNotAMessage)
{
    // 21 payload bytes fit between delimiters 53 apart but are more than a message holds.
    std::vector<uint8_t> body = {0x11, 0x00};
    for (int i = 0; i < 21; ++i)
        body.push_back(uint8_t(i));
    const uint32_t crc = crc32Buffer(body.data(), body.size());
    // Most significant byte first, as on the wire. The CRC matches the body, so the frame is not
    // one with a merely wrong checksum.
    for (int s = 24; s >= 0; s -= 8)
        body.push_back(uint8_t(crc >> s));
    std::vector<uint8_t> frame = {frameDelimiter};
    frame.insert(frame.end(), body.begin(), body.end());
    frame.push_back(frameDelimiter);
    EXPECT_TRUE(messagesOf(frame).empty());
}

// The fields after delivered are compared just for frames that decode; the refused cases fill them
// with zeros.
struct eRxCase {
    const char* name;
    AdapterMessage message;
    bool delivered;
    uint32_t id;
    uint8_t extended, remote, dlc;
    const char* data;
    uint32_t timeStamp;
    uint8_t errorByte;
};

TEST(AdapterFraming, DecodesReceivedFrames)
{
    // In the second case 18ff1234 is the identifier and 12 the flags, extended with length 2. Then
    // follow the data aa bb, the time stamp 01020304 with its high byte first, and the error byte
    // 0c. Sub 1 promises those last five bytes, so a message without them is refused, as is one
    // with fewer data bytes than its flags announce.
    const eRxCase cases[] = {
        {"length 12 in the flags counts as 8", message(0x01, 0, hex("000001230c0102030405060708")), true, 0x123, 0, 0,
         8, "0102030405060708", 0, 0},
        {"time stamp and error byte with sub 1", message(0x01, 1, hex("18ff123412aabb010203040c")), true, 0x18FF1234, 1,
         0, 2, "aabb", 0x01020304, 0x0C},
        {"remote frame", message(0x01, 0, hex("0000007f20")), true, 0x7F, 0, 1, 0, "", 0, 0},
        {"data shorter than its length", message(0x01, 0, hex("0000012304aabb")), false, 0, 0, 0, 0, "", 0, 0},
        {"sub 1 without time stamp", message(0x01, 1, hex("0000012301aa")), false, 0, 0, 0, 0, "", 0, 0},
        {"no flags byte", message(0x01, 0, hex("00000123")), false, 0, 0, 0, 0, "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eRxFrameRecord record;
        ASSERT_EQ(c.delivered, decodeRxFrame(c.message, record));
        if (!c.delivered)
            continue;
        EXPECT_EQ(c.id, record.message.id);
        EXPECT_EQ(c.extended, record.message.extended);
        EXPECT_EQ(c.remote, record.message.remote);
        EXPECT_EQ(c.dlc, record.message.dlc);
        EXPECT_EQ(c.data, toHex(std::vector<uint8_t>(record.message.data, record.message.data + record.message.dlc)));
        // Unused data bytes and the pad byte must be zero, not leftovers, so that equal frames are
        // also equal as whole structures.
        for (int i = record.message.dlc; i < 8; ++i)
            EXPECT_EQ(0, record.message.data[i]);
        EXPECT_EQ(0, record.message.pad);
        EXPECT_EQ(c.timeStamp, record.timeStamp);
        EXPECT_EQ(c.errorByte, record.errorByte);
    }
}
