// The buffer protocol against simulated compact devices on the simulated bus.
#include "model/compact/kd_buffer_protocol.h"
#include "model/compact/kd_device.h"
#include "core/crc16.h"
#include "support/bus_peer_node.h"
#include "support/compact/kd_test_bus.h"
#include "support/compact/sim_compact_device.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

namespace {

// A protocol object and one simulated device that is already selected and has an empty bus log.
// Tests set a fault on the device or the adapter, run one exchange, and then look at the result,
// the frames on the bus and what the device recorded.
class eBufferProtocol : public ::testing::Test {
protected:
    void SetUp() override
    {
        bus.attach(device);
        device.setTypeName("KVQ16");
        device.setComment("garage");
        // A device that is not selected stays silent to buffer requests, so each test has to start
        // from a selected one.
        selectDevice();
    }
    void selectDevice()
    {
        eKDDevice d;
        const eKDFrame f = device.setDeviceFrame();
        // The eight identity bytes are what sendSetDevice() puts on the bus, so they are taken
        // from the frame this device answers to.
        std::memcpy(d.identity, f.data(), 8);
        wxString error;
        // An ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(bus.protocol.sendSetDevice(d, error, 500)) << error;
        // Takes the selection itself out of the log, so tests can count their own frames from
        // zero.
        bus.bus.clearLog();
    }
    // Picks the host's frames with one identifier and keeps their order. The mask removes the bits
    // of the id field that are not part of the identifier.
    std::vector<eBusLogEntry> sentOn(uint32_t id) const
    {
        std::vector<eBusLogEntry> out;
        for (const eBusLogEntry& e : bus.written())
            if ((e.frame.id & canIdentifierMask) == id)
                out.push_back(e);
        return out;
    }

    eKDTestBus bus;
    eSimCompactDevice device;
};

// Gives 1, 2, 3, ... and wraps from 255 to 0. Bodies shorter than 256 bytes contain no zero, so
// padding cannot be mistaken for data.
std::vector<uint8_t> counting(size_t n)
{
    std::vector<uint8_t> v(n);
    std::iota(v.begin(), v.end(), uint8_t(1));
    return v;
}

} // namespace

TEST_F(eBufferProtocol, headerAndBodyFramesOnTheWire)
{
    // The body is cut into frames of 8 bytes: 9 bytes need 2 frames, with 7 bytes of padding in
    // the second, and an empty body needs none.
    const struct {
        unsigned length;
        size_t bodyFrames;
    } cases[] = {{0, 0}, {1, 1}, {8, 1}, {9, 2}, {32, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        bus.bus.clearLog();
        device.requests.clear();
        const std::vector<uint8_t> body = counting(c.length);
        // Read before the call, because sending moves the number on.
        const uint8_t sequence = bus.protocol.sequence;
        wxString error;
        ASSERT_TRUE(bus.protocol.sendSetBuffer(KD_BUF_WRITE_VARIABLES, body.data(), uint16_t(c.length), error, ""))
            << error;
        const auto headers = sentOn(kdRequestId);
        const auto bodies = sentOn(kdBodyId);
        ASSERT_EQ(headers.size(), 1u);
        ASSERT_EQ(bodies.size(), c.bodyFrames);
        // One header and the body frames are all that is sent; there is no extra frame to end the
        // packet.
        ASSERT_EQ(bus.written().size(), 1 + c.bodyFrames);
        const eSimFrame& h = headers[0].frame;
        EXPECT_EQ(h.length, 8);
        EXPECT_EQ(h.data[0], 0xE2);
        EXPECT_EQ(h.data[1], sequence);
        EXPECT_EQ(h.data[4], 0);
        EXPECT_EQ(h.data[5], KD_BUF_WRITE_VARIABLES);
        // The length is sent high byte first and counts the body without its padding.
        EXPECT_EQ(h.data[6], c.length >> 8);
        EXPECT_EQ(h.data[7], c.length & 0xFF);
        // CRC-16/MODBUS over the header with the CRC bytes zero, then the body (not the padding).
        std::vector<uint8_t> covered(h.data, h.data + 8);
        covered[2] = covered[3] = 0;
        covered.insert(covered.end(), body.begin(), body.end());
        const uint16_t crc = calculateCrc16(covered.data(), covered.size());
        // The high byte comes first here, the reverse of the order used on a Modbus line.
        EXPECT_EQ(h.data[2], crc >> 8);
        EXPECT_EQ(h.data[3], crc & 0xFF);
        std::vector<uint8_t> padded;
        for (const auto& b : bodies) {
            // The last frame is filled up to 8 bytes and not shortened, so a receiver needs the
            // header's length to find the end.
            EXPECT_EQ(b.frame.length, 8);
            padded.insert(padded.end(), b.frame.data, b.frame.data + 8);
        }
        ASSERT_EQ(padded.size(), 8 * c.bodyFrames);
        EXPECT_TRUE(std::equal(body.begin(), body.end(), padded.begin()));
        EXPECT_TRUE(std::all_of(padded.begin() + c.length, padded.end(), [](uint8_t b) { return b == 0; }));
        // The device saw the same body with a CRC that holds.
        ASSERT_EQ(device.requests.size(), 1u);
        EXPECT_TRUE(device.requests[0].crcOk);
        EXPECT_EQ(device.requests[0].body, body);
        // The write replaces the variables as a whole, so a body of length 0 leaves them empty.
        EXPECT_EQ(device.variables, body);
    }
}

TEST_F(eBufferProtocol, sequenceNumbersWrapFrom255To1)
{
    // A fixed start makes the positions below exact, whatever the selection in SetUp() used.
    bus.protocol.sequence = 1;
    std::vector<int> seen;
    wxString error;
    // 257 requests run through 1..255 once and go two steps beyond the wrap. With no body, each of
    // them is a single frame.
    for (int i = 0; i < 257; ++i)
        ASSERT_TRUE(bus.protocol.sendSetBuffer(KD_BUF_TOOL_CANCEL, nullptr, 0, error, "")) << i << error;
    for (const auto& e : sentOn(kdRequestId))
        seen.push_back(e.frame.data[1]);
    ASSERT_EQ(seen.size(), 257u);
    // Index i carries i + 1 up to index 254, and index 255 starts again at 1.
    EXPECT_EQ(seen[0], 1);
    EXPECT_EQ(seen[254], 255);
    EXPECT_EQ(seen[255], 1);  // never 0
    EXPECT_EQ(seen[256], 2);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 0), 0);
}

// Every failure of a set-buffer exchange: its error text, its trace line, and false.
TEST_F(eBufferProtocol, setBufferFailures)
{
    // One fault and the three results it must have. The faults are functions so that a row can set
    // a counter, a flag or a whole handler.
    struct eCase {
        const char* name;
        std::function<void(eSimCompactDevice&)> fault;
        // The caller's own text for a refusal. It replaces the error only for acknowledgement 5;
        // the row with a wrong CRC passes "refused" and still gets "ack failed: 3".
        const char* refused;
        // Compared as a beginning only, because the CRC message goes on with values that differ
        // from run to run.
        const char* error;
        const char* trace;
    };
    const eCase cases[] = {
        {"time-out", [](eSimCompactDevice& d) { d.dropReplies = 1; }, "", "reply time out", "reply time out\n"},
        {"wrong magic", [](eSimCompactDevice& d) { d.wrongMagicReplies = 1; }, "",
         "sendSetBuffer(0xF4): invalid packet magic 0xE3", "sendSetBuffer(0xF4): invalid packet magic 0xE3 [E3 "},
        {"bad crc", [](eSimCompactDevice& d) { d.wrongCrcReplies = 1; }, "", "crc failed: header-crc: 0x",
         "sendSetBuffer(0xF4): crc failed: header-crc: 0x"},
        {"refused with text", [](eSimCompactDevice& d) { d.refuseCode = KD_BUF_WRITE_VARIABLES; },
         "The device has rejected the upgrade.", "The device has rejected the upgrade.",
         "sendSetBuffer(0xF4): ack failed: 5\n"},
        {"refused without text", [](eSimCompactDevice& d) { d.refuseCode = KD_BUF_WRITE_VARIABLES; }, "",
         "ack failed: 5", "sendSetBuffer(0xF4): ack failed: 5\n"},
        {"device saw a wrong crc",
         [](eSimCompactDevice& d) {
             d.handlers[KD_BUF_WRITE_VARIABLES] = [](const eSimRequest&) { return eSimReply::ack(ACK_CRC_WRONG); };
         },
         "refused", "ack failed: 3", "sendSetBuffer(0xF4): ack failed: 3\n"},
        {"silent device", [](eSimCompactDevice& d) { d.selected = false; }, "", "reply time out", "reply time out\n"},
    };
    for (const eCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one device, so each fault is taken back before the next is set.
        device.dropReplies = device.wrongMagicReplies = device.wrongCrcReplies = 0;
        device.refuseCode = 0;
        device.handlers.clear();
        device.selected = true;
        c.fault(device);
        const std::vector<uint8_t> body = counting(10);
        // A text that no failure produces, so an error left unwritten would show.
        wxString error = "before";
        eTraceCapture trace;
        EXPECT_FALSE(bus.protocol.sendSetBuffer(KD_BUF_WRITE_VARIABLES, body.data(), 10, error, c.refused));
        EXPECT_TRUE(error.StartsWith(c.error)) << error;
        EXPECT_NE(trace.text().find(c.trace), std::string::npos) << trace.text();
        bus.clock.clock.advanceMs(10);  // let late frames pass
        // Empties the receive queue; a frame left over from this row could otherwise be read as
        // the reply in the next.
        bus.adapter.flush();
    }
}

TEST_F(eBufferProtocol, setBufferCrcErrorNamesBothValues)
{
    device.wrongCrcReplies = 1;
    wxString error;
    EXPECT_FALSE(bus.protocol.sendSetBuffer(KD_BUF_TOOL_CANCEL, nullptr, 0, error, ""));
    unsigned received = 0, computed = 0;
    // Both numbers must be read before they are compared, hence the ASSERT on the count of 2.
    ASSERT_EQ(sscanf(error.utf8_str(), "crc failed: header-crc: 0x%X vs calculated-crc: 0x%X", &received, &computed),
              2);
    // The device sends the right CRC plus one. The mask covers the case where that sum passes
    // 0xFFFF and becomes 0.
    EXPECT_EQ(received, (computed + 1) & 0xFFFF);
}

TEST_F(eBufferProtocol, getBufferReadsDataReplies)
{
    // The largest length that the two length bytes can express.
    device.customUrl = counting(65535);
    std::vector<uint8_t> room(512, 0xAA);
    wxString error;
    // The return value is the length of the reply, not the number of bytes stored, so a caller can
    // see that 100 was too little room.
    EXPECT_EQ(bus.protocol.getBuffer(KD_BUF_CUSTOM_URL, room.data(), 100, 500, error), 65535) << error;
    EXPECT_TRUE(std::equal(room.begin(), room.begin() + 100, device.customUrl.begin()));
    EXPECT_EQ(room[100], 0xAA);  // only the capacity is written
    // All 8192 body frames were taken from the queue, including those that did not fit. Any left
    // there would disturb the next exchange.
    EXPECT_EQ(bus.adapter.pendingFrames(), 0u);

    device.customUrl = counting(13);
    // 13 bytes arrive in two frames; the 3 bytes of padding are not counted.
    EXPECT_EQ(bus.protocol.getBuffer(KD_BUF_CUSTOM_URL, room.data(), 512, 500, error), 13);
    EXPECT_TRUE(std::equal(room.begin(), room.begin() + 13, device.customUrl.begin()));

    device.customUrl.clear();
    // An empty reply is a success with length 0; failures return -1.
    EXPECT_EQ(bus.protocol.getBuffer(KD_BUF_CUSTOM_URL, room.data(), 512, 500, error), 0);

    // Replies on identifier 53 are accepted as well.
    device.replyIdentifier = kdReplyId2;
    device.customUrl = counting(20);
    EXPECT_EQ(bus.protocol.getBuffer(KD_BUF_CUSTOM_URL, room.data(), 512, 500, error), 20) << error;
}

TEST_F(eBufferProtocol, getBufferFailures)
{
    // One fault of the device and the beginning of the error it must cause. The message names the
    // requested code, 0xF9 here.
    struct eCase {
        const char* name;
        std::function<void(eSimCompactDevice&)> fault;
        const char* error;
    };
    const eCase cases[] = {
        {"no reply", [](eSimCompactDevice& d) { d.dropReplies = 1; }, "processGetBuffer(0xF9): receive header failed"},
        {"wrong magic", [](eSimCompactDevice& d) { d.wrongMagicReplies = 1; },
         "processGetBuffer(0xF9): invalid packet magic 0xE3"},
        {"refused", [](eSimCompactDevice& d) { d.refuseCode = KD_BUF_CUSTOM_URL; },
         "processGetBuffer(0xF9): receive buffer failed (reply: ACK_CRC_OK_RESULT_NO)"},
        {"plain ack",
         [](eSimCompactDevice& d) {
             d.handlers[KD_BUF_CUSTOM_URL] = [](const eSimRequest&) { return eSimReply::ack(); };
         },
         "processGetBuffer(0xF9): receive buffer failed (reply: ACK_CRC_OK)"},
        {"other code",
         [](eSimCompactDevice& d) {
             d.handlers[KD_BUF_CUSTOM_URL] = [](const eSimRequest&) { return eSimReply::ack(0x17); };
         },
         "processGetBuffer(0xF9): receive buffer failed (reply: 0x17)"},
        {"missing body frames", [](eSimCompactDevice& d) { d.missingBodyFrames = 1; },
         "processGetBuffer(0xF9): receive body failed"},
        {"length longer than the body", [](eSimCompactDevice& d) { d.lengthLie = 8; },
         "processGetBuffer(0xF9): receive body failed"},
        {"bad crc", [](eSimCompactDevice& d) { d.wrongCrcReplies = 1; },
         "processGetBuffer(0xF9): crc failed: header-crc: 0x"},
        {"length shorter than the body", [](eSimCompactDevice& d) { d.lengthLie = -3; },
         "processGetBuffer(0xF9): crc failed: header-crc: 0x"},
    };
    for (const eCase& c : cases) {
        SCOPED_TRACE(c.name);
        device.dropReplies = device.wrongMagicReplies = device.wrongCrcReplies = device.missingBodyFrames = 0;
        device.lengthLie = 0;
        device.refuseCode = 0;
        device.handlers.clear();
        // 40 bytes fill 5 frames. A length 8 too large announces 48 bytes and a sixth frame that
        // never comes, so receiving fails. A length 3 too small, 37, still takes 5 frames, so the
        // body arrives and only the CRC shows the error.
        device.customUrl = counting(40);
        c.fault(device);
        std::vector<uint8_t> room(64, 0xAA);
        wxString error;
        EXPECT_EQ(bus.protocol.getBuffer(KD_BUF_CUSTOM_URL, room.data(), 64, 500, error), -1);
        EXPECT_TRUE(error.StartsWith(c.error)) << error;
        // Nothing is stored until the CRC has been checked, so the caller's buffer keeps its
        // contents on each of these failures.
        EXPECT_TRUE(std::all_of(room.begin(), room.end(), [](uint8_t b) { return b == 0xAA; }));
        // Lets the remaining frames of a broken reply arrive, so that the flush catches them too.
        bus.clock.clock.advanceMs(10);
        bus.adapter.flush();
    }
}

TEST_F(eBufferProtocol, enumerationListsEachDeviceOnce)
{
    eSimCompactDevice second("kd2");
    // Differs from the first device in the last byte of its identity, which is enough to count as
    // another device.
    second.identityBytes[6] = 0x99;
    bus.attach(second);
    eBusPeerNode foreign("foreign");
    bus.attach(foreign);
    // A duplicate of the first device's reply and a foreign reply beginning A1.
    bus.bus.addFault(eBusFault::duplicateNth(1, "kd", kdReplyId));
    foreign.sendAt(1000, eSimFrame::make(kdReplyId, {0xA1, 1, 2, 3, 4, 5, 6, 7}));

    eTraceCapture trace;
    std::vector<eKDFrame> replies;
    // 0 means that the request was sent; the number of devices is the size of the list.
    EXPECT_EQ(bus.protocol.enumerateDevices(replies), 0);
    // Four frames arrive: two devices, one repeat and one foreign frame. The last two appear in
    // the trace only.
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0], device.enumerationReply());
    EXPECT_EQ(replies[1], second.enumerationReply());
    const std::string& t = trace.text();
    EXPECT_NE(t.find("got response:      A0 01 00 00  12 34 56 78 -- DUPLICATE"), std::string::npos) << t;
    EXPECT_NE(t.find("got response:      A1 01 02 03  04 05 06 07 -- INVALID\n"), std::string::npos) << t;
    EXPECT_NE(t.find("got response:      A0 01 00 00  12 34 56 99\n"), std::string::npos) << t;
    // The enumeration frame: 4 bytes 0E E3 00 00 on 50; the filter is back at 52..53.
    const auto sent = sentOn(kdRequestId);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].frame, eSimFrame::make(kdRequestId, {0x0E, 0xE3, 0x00, 0x00}));
    // Enumeration has to restore the filter, because buffer replies may come on either identifier.
    EXPECT_EQ(bus.adapter.acceptedFrom(), kdReplyId);
    EXPECT_EQ(bus.adapter.acceptedTo(), kdReplyId2);
}

TEST_F(eBufferProtocol, enumerationWithoutDevicesAndWithAFailedSend)
{
    device.answerEnumeration = false;
    // Starts with an old entry to show that the list is emptied even if nobody answers.
    std::vector<eKDFrame> replies{eKDFrame{}};
    EXPECT_EQ(bus.protocol.enumerateDevices(replies), 0);
    EXPECT_TRUE(replies.empty());
    // Refuses the next frame handed to the adapter, which is the enumeration request.
    bus.adapter.refuseFrame(1);
    EXPECT_EQ(bus.protocol.enumerateDevices(replies), 1);
    // The filter has to be restored on the failing path as well, or later replies would not get
    // through.
    EXPECT_EQ(bus.adapter.acceptedTo(), kdReplyId2);
}

TEST_F(eBufferProtocol, setDeviceSelectsOneDeviceAndStoresItsVersionFrame)
{
    eSimCompactDevice second("kd2");
    second.identityBytes[6] = 0x99;
    // 42 is the 2A in the traced reply, so the stored frame is known to come from the second
    // device.
    second.versionFrame[3] = 42;
    bus.attach(second);
    eKDDevice d;
    const eKDFrame f = second.setDeviceFrame();
    std::memcpy(d.identity, f.data(), 8);
    wxString error;
    eTraceCapture trace;
    ASSERT_TRUE(bus.protocol.sendSetDevice(d, error, 500)) << error;
    EXPECT_TRUE(second.selected);
    // A selection also deselects the devices it does not name; otherwise two of them would answer
    // the next request.
    EXPECT_FALSE(device.selected);
    EXPECT_EQ(d.versionFrame[3], 42);
    EXPECT_NE(trace.text().find("sending setDevice: F0 01 00 00  12 34 56 99\n"), std::string::npos);
    EXPECT_NE(trace.text().find("replyFrame:        00 03 00 2A  00 00 00 00\n"), std::string::npos);

    // The unfinalize frame deselects every device; it is a setDevice that nobody answers.
    std::memset(d.identity, 0, 8);
    const uint8_t unfinalize[8] = {0xF0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    std::memcpy(d.identity, unfinalize, 8);
    EXPECT_FALSE(bus.protocol.sendSetDevice(d, error, 50));
    // The frame itself went out and did its work; only the reply is missing. A frame that could
    // not be sent has its own text below.
    EXPECT_EQ(error, "failed to get setDevice reply");
    EXPECT_FALSE(second.selected);
    EXPECT_FALSE(device.selected);

    bus.adapter.refuseFrame(1);
    EXPECT_FALSE(bus.protocol.sendSetDevice(d, error, 50));
    EXPECT_EQ(error, "failed to send setDevice command");
}

TEST_F(eBufferProtocol, readDeviceInfoFillsTheIdentityRecord)
{
    eKDIdentityRecord record;
    wxString error;
    // The selection frame is derived from the enumeration reply: the first byte turns from A0 to
    // F0, and the other seven stay.
    ASSERT_TRUE(bus.protocol.readDeviceInfo(record, device.enumerationReply(), error)) << error;
    const eKDFrame f = device.setDeviceFrame();
    EXPECT_EQ(0, std::memcmp(record.setDeviceFrame, f.data(), 8));
    EXPECT_EQ(0, std::memcmp(record.versionFrame, device.versionFrame, 8));
    // The information block is 32 bytes long and is taken over unchanged.
    EXPECT_EQ(0, std::memcmp(&record.info, &device.info, 32));
    EXPECT_EQ(bus.adapter.acceptedTo(), kdReplyId2);

    // Without a version frame the device is not selected as far as the host knows, so reading
    // stops there.
    device.answerSetDevice = false;
    EXPECT_FALSE(bus.protocol.readDeviceInfo(record, device.enumerationReply(), error));
    EXPECT_EQ(error, "failed to read version frame");
    EXPECT_EQ(bus.adapter.acceptedTo(), kdReplyId2);

    device.answerSetDevice = true;
    // Three bytes where 32 are expected: the exchange itself is fine, but a short block must not
    // be taken for device information.
    device.handlers[KD_BUF_DEVICE_INFO] = [](const eSimRequest&) { return eSimReply::data({1, 2, 3}); };
    EXPECT_FALSE(bus.protocol.readDeviceInfo(record, device.enumerationReply(), error));

    bus.adapter.refuseFrame(1);
    EXPECT_FALSE(bus.protocol.readDeviceInfo(record, device.enumerationReply(), error));
    EXPECT_EQ(error, "failed to send frame");
}

TEST_F(eBufferProtocol, gotoBootloaderRetriesTheSelection)
{
    eKDDevice d;
    const eKDFrame f = device.setDeviceFrame();
    std::memcpy(d.identity, f.data(), 8);
    // The device restarts: it answers the first setDevice frames only after a while.
    device.handlers[KD_BUF_GOTO_BOOTLOADER] = [this](const eSimRequest&) {
        // The request is still acknowledged, and only selections go unanswered afterwards, as with
        // a device that is restarting.
        device.answerSetDevice = false;
        device.versionFrame[3] = 0;
        // The bus counts in microseconds, so the device is back after 400 ms.
        bus.bus.schedule(400000, [this] { device.answerSetDevice = true; });
        return eSimReply::ack();
    };
    eTraceCapture trace;
    wxString error;
    EXPECT_TRUE(bus.protocol.gotoBootloader(d, error)) << error;
    // Byte 3 comes from the reply after the restart, which shows that the version frame was stored
    // anew.
    EXPECT_EQ(d.versionFrame[3], 0);
    EXPECT_NE(trace.text().find("sending gotoBootloader\n"), std::string::npos);
    // Two selections go unanswered during the 400 ms and the third gets its reply.
    EXPECT_NE(trace.text().find("setDevice gotoBootloader complete after 3 tries\n"), std::string::npos)
        << trace.text();

    // This time the device never answers again, so the retries have to end by themselves.
    device.handlers[KD_BUF_GOTO_BOOTLOADER] = [this](const eSimRequest&) {
        device.answerSetDevice = false;
        return eSimReply::ack();
    };
    eTraceCapture second;
    EXPECT_FALSE(bus.protocol.gotoBootloader(d, error));
    // The error is that of the last selection, because the jump request itself was acknowledged.
    EXPECT_EQ(error, "failed to get setDevice reply");
    EXPECT_NE(second.text().find("failed to setDevice after gotoBootloader\n"), std::string::npos);
}

TEST_F(eBufferProtocol, sendFailuresOfTheAdapter)
{
    // Nine bytes make one header and two body frames, so frame 2 is the first of the body.
    const uint8_t body[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const struct {
        int refuse;  // n-th frame handed to the adapter
        const char* error;
    } cases[] = {{1, "failed to send packet header"}, {2, "failed to send packet body"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        // Counts from this call on, so each row starts at its own header.
        bus.adapter.refuseFrame(c.refuse);
        wxString error;
        eTraceCapture trace;
        EXPECT_FALSE(bus.protocol.sendSetBuffer(KD_BUF_WRITE_VARIABLES, body, sizeof body, error, ""));
        EXPECT_EQ(error, c.error);
        EXPECT_NE(trace.text().find(std::string(c.error) + "\n"), std::string::npos);
        // The next exchange must work although the device may still hold a header without its
        // body. With no room given, only the length is returned.
        EXPECT_EQ(bus.protocol.getBuffer(KD_BUF_DEVICE_INFO, nullptr, 0, 500, error) >= 0, true);
        // Longer than the time-out of 500 ms, so nothing of this row can arrive during the next.
        bus.clock.clock.advanceMs(600);
        bus.adapter.flush();
    }
}

TEST_F(eBufferProtocol, toolRequestsCarryTheToolNumber)
{
    // The status belongs to tool 1, so a request with another number would not return these bytes.
    device.toolStatus[1] = {0x81, 2, 3};
    const uint8_t tool = 1;
    wxString error;
    // Sending and receiving are called separately because getBuffer() has no parameter for a
    // request body, and the tool number has to go in one.
    ASSERT_TRUE(bus.protocol.sendPacket(KD_BUF_TOOL_START, &tool, 1, error)) << error;
    uint8_t status[3] = {};
    // Must name the same code as the request, since it appears in the error texts.
    EXPECT_EQ(bus.protocol.processGetBuffer(KD_BUF_TOOL_START, status, 3, 500, error), 3) << error;
    EXPECT_EQ(status[0], 0x81);
    EXPECT_EQ(status[1], 2);
    EXPECT_EQ(status[2], 3);
    ASSERT_EQ(device.requests.size(), 1u);
    EXPECT_EQ(device.requests[0].body, std::vector<uint8_t>{1});
    EXPECT_TRUE(device.requests[0].crcOk);
    EXPECT_TRUE(bus.protocol.sendSetBuffer(KD_BUF_TOOL_CANCEL, &tool, 1, error, "")) << error;

    // The information block written back with F5.
    eKDDeviceInfoBlock info{};
    std::memcpy(info.comment, "new comment", 11);
    std::memcpy(info.typeName, "KVQ16", 5);
    // 32 is the size of the whole block; comment and type name are written together.
    EXPECT_TRUE(bus.protocol.sendSetBuffer(KD_BUF_WRITE_DEVICE_INFO, reinterpret_cast<uint8_t*>(&info), 32, error, ""))
        << error;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(device.info.comment)), "new comment");
}

TEST_F(eBufferProtocol, lateRepliesCountAsTimeOuts)
{
    // One millisecond over the time-out of sendSetBuffer(), which is 500 ms.
    device.replyDelayUs = 501000;
    wxString error;
    EXPECT_FALSE(bus.protocol.sendSetBuffer(KD_BUF_TOOL_CANCEL, nullptr, 0, error, ""));
    EXPECT_EQ(error, "reply time out");
    // By now 600 ms have passed since the request, so the reply is in the queue and the flush
    // removes it.
    bus.clock.clock.advanceMs(100);
    bus.adapter.flush();
    // Here the caller sets the time-out: 200 ms, far below the delay of 501.
    EXPECT_EQ(bus.protocol.getBuffer(KD_BUF_DEVICE_INFO, nullptr, 0, 200, error), -1);
    EXPECT_EQ(error, "processGetBuffer(0xF3): receive header failed");
    // Covers the 301 ms that the reply still needs.
    bus.clock.clock.advanceMs(600);
    bus.adapter.flush();
    device.replyDelayUs = 400000;  // within the time-out
    EXPECT_TRUE(bus.protocol.sendSetBuffer(KD_BUF_TOOL_CANCEL, nullptr, 0, error, "")) << error;
}

// Without a flush between the exchanges: the late reply still waiting in the queue must not
// be taken for the answer to the next request.
TEST_F(eBufferProtocol, aLateReplyIsNotTheAnswerToTheNextRequest)
{
    device.replyDelayUs = 501000;
    wxString error;
    // The device does acknowledge, only too late, so the frame left behind is a valid positive
    // answer.
    EXPECT_FALSE(bus.protocol.sendSetBuffer(KD_BUF_TOOL_CANCEL, nullptr, 0, error, ""));
    EXPECT_EQ(error, "reply time out");
    bus.clock.clock.advanceMs(100);  // the late acknowledgement arrives and waits
    device.selected = false;         // the next request gets no answer at all
    eTraceCapture trace;
    // If the waiting frame were accepted, this would return true for a request that nobody
    // answered.
    EXPECT_FALSE(bus.protocol.sendSetBuffer(KD_BUF_TOOL_CANCEL, nullptr, 0, error, ""));
    EXPECT_EQ(error, "reply time out");
    // An acknowledgement has no body, so exactly one frame is dropped.
    EXPECT_NE(trace.text().find("dropped 1 late reply frames\n"), std::string::npos) << trace.text();
    device.selected = true;
    device.replyDelayUs = 0;
    // Dropping old frames must not cost the reply to the current request.
    EXPECT_TRUE(bus.protocol.sendSetBuffer(KD_BUF_TOOL_CANCEL, nullptr, 0, error, "")) << error;
}

// A late acknowledgement still queued must not be taken for the answer of a selection or for
// an enumeration reply.
TEST_F(eBufferProtocol, aLateReplyIsNoSelectionAnswerAndNoEnumerationReply)
{
    device.replyDelayUs = 501000;
    wxString error;
    EXPECT_FALSE(bus.protocol.sendSetBuffer(KD_BUF_TOOL_CANCEL, nullptr, 0, error, ""));
    bus.clock.clock.advanceMs(100);  // the late acknowledgement arrives and waits
    device.replyDelayUs = 0;
    eKDDevice d;
    // Well formed, but no device on the bus has this identity, so the only frame that could pass
    // for an answer is the old one.
    const uint8_t nobody[8] = {0xF0, 0x01, 0x00, 0x00, 0x77, 0x77, 0x77, 0x77};
    std::memcpy(d.identity, nobody, 8);
    EXPECT_FALSE(bus.protocol.sendSetDevice(d, error, 50));
    EXPECT_EQ(error, "failed to get setDevice reply");

    // Selecting nobody has deselected the device, and without this it would not produce the second
    // late reply.
    selectDevice();
    device.replyDelayUs = 501000;
    EXPECT_FALSE(bus.protocol.sendSetBuffer(KD_BUF_TOOL_CANCEL, nullptr, 0, error, ""));
    bus.clock.clock.advanceMs(100);
    device.replyDelayUs = 0;
    // With the device silent, the queued frame is the only one that enumeration could pick up.
    device.answerEnumeration = false;
    std::vector<eKDFrame> replies;
    eTraceCapture trace;
    EXPECT_EQ(bus.protocol.enumerateDevices(replies), 0);
    EXPECT_TRUE(replies.empty());
    // The frame is dropped before the search begins and not merely rejected during it, since a
    // rejected one would be traced as invalid.
    EXPECT_EQ(trace.text().find("-- INVALID"), std::string::npos) << trace.text();
}
