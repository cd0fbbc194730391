/*
 * Exchanges packets with one selected device over CAN and finds the devices on the bus. Packets
 * carry no device address, so a device must first be chosen with sendSetDevice or readDeviceInfo;
 * sendSetBuffer then sends data and waits for an acknowledgement, while getBuffer asks for data
 * and processGetBuffer collects it. Replies are taken in order of arrival, which is why sendPacket
 * first discards frames left from earlier exchanges. Outgoing and incoming bodies share one
 * buffer, so an object can handle only one exchange at a time.
 */
#include "model/compact/kd_buffer_protocol.h"

#include "model/compact/kd_device.h"
#include "core/communication.h"
#include "core/crc16.h"
#include "foundation/trace.h"
#include "platform/clock.h"

#include <algorithm>
#include <cstring>

namespace {

// Follows the same rule as sendPacket: the CRC covers the header with its CRC bytes 2 and 3 set to
// zero, then the body without padding. Working on a copy leaves the received frame as it came.
uint16_t replyCrc(const uint8_t frame[8], const uint8_t* body, size_t length)
{
    uint8_t copy[8];
    std::memcpy(copy, frame, 8);
    copy[2] = copy[3] = 0;
    eCrc16 crc;
    crc.update(copy, 8);
    if (length)
        crc.update(body, length);
    return crc.value;
}

void traceError(const wxString& error) { tracePrintf("%s\n", static_cast<const char*>(error.utf8_str())); }

} // namespace

wxString kdReplyName(uint8_t code)
{
    switch (code) {
    case ACK_CRC_OK: return "ACK_CRC_OK";
    case ACK_CRC_WRONG: return "ACK_CRC_WRONG";
    case ACK_CRC_OK_RESULT_NO: return "ACK_CRC_OK_RESULT_NO";
    default: return wxString::Format("0x%02X", code);
    }
}

// The buffer gets its full 64 KiB once and is not resized, which is enough for the longest body a
// 16-bit length can announce.
eKDBufferProtocol::eKDBufferProtocol(eCommunication& communication) : comm(communication), buffer(kdBufferRoom) {}

bool eKDBufferProtocol::readFrame(uint8_t frame[8], int timeoutMs)
{
    int got = 0;
    comm.read(frame, 1, false, timeoutMs, &got, nullptr, nullptr, nullptr);
    // Only the frame count decides; the return value of read is not used.
    return got == 1;
}

void eKDBufferProtocol::dropStaleReplies()
{
    // Bounded: a device streaming without end must not hold the request back for ever.
    int dropped = 0;
    uint8_t frame[8];
    // The limit is 65536 / 8 = 8192 frames, as many as the longest body has.
    while (dropped < int(kdBufferRoom / 8) && readFrame(frame, 0))
        ++dropped;
    if (dropped)
        tracePrintf("dropped %i late reply frames\n", dropped);
}

bool eKDBufferProtocol::sendPacket(uint8_t code, const uint8_t* data, uint16_t length, wxString& error)
{
    dropStaleReplies();
    // Bytes 2 and 3 must still be zero while the CRC is computed; they are filled in afterwards.
    uint8_t header[8] = {kdPacketMagic, sequence, 0, 0, 0, code, uint8_t(length >> 8), uint8_t(length)};
    // Runs 254, 255, 1, leaving out 0. The number advances before the write, so a failed send uses
    // one up too.
    sequence = sequence == 255 ? 1 : uint8_t(sequence + 1);
    eCrc16 crc;
    crc.update(header, 8);
    if (length && data)
        crc.update(data, length);
    header[2] = uint8_t(crc.value >> 8);
    header[3] = uint8_t(crc.value);
    if (!comm.writeBuffer(kdRequestId, header, 8, false)) {
        error = "failed to send packet header";
        traceError(error);
        return false;
    }
    if (length == 0)
        return true;
    // Rounds up to whole frames: 13 bytes become 16, and 16 stay 16. The longest body, 65535
    // bytes, becomes 65536 and just fills the buffer. The header still carries the unpadded
    // length.
    const size_t padded = (size_t(length) + 7) & ~size_t(7);
    std::memset(buffer.data(), 0, padded);
    if (data)
        std::memcpy(buffer.data(), data, length);
    if (!comm.writeBuffer(kdBodyId, buffer.data(), unsigned(padded), false)) {
        error = "failed to send packet body";
        traceError(error);
        return false;
    }
    return true;
}

// Sends a packet and waits up to 500 ms for the one-frame answer. The checks go from magic to CRC
// to reply code, so the code of a damaged frame is never acted on. Only ACK_CRC_OK counts as
// success.
bool eKDBufferProtocol::sendSetBuffer(uint8_t code, const uint8_t* data, uint16_t length, wxString& error,
                                      const wxString& refusedText)
{
    if (!sendPacket(code, data, length, error))
        return false;
    uint8_t reply[8] = {};
    if (!readFrame(reply, 500)) {
        error = "reply time out";
        traceError(error);
        return false;
    }
    if (reply[0] != kdPacketMagic) {
        error = wxString::Format("sendSetBuffer(0x%02X): invalid packet magic 0x%02X", code, reply[0]);
        tracePrintf("sendSetBuffer(0x%02X): invalid packet magic 0x%02X [%02X %02X %02X %02X - %02X %02X %02X %02X]\n",
                    code, reply[0], reply[0], reply[1], reply[2], reply[3], reply[4], reply[5], reply[6], reply[7]);
        return false;
    }
    // The CRC travels high byte first: bytes 0x12 0x34 are 0x1234.
    const uint16_t received = uint16_t(reply[2] << 8 | reply[3]);
    const uint16_t computed = replyCrc(reply, nullptr, 0);
    if (received != computed) {
        error = wxString::Format("crc failed: header-crc: 0x%04X vs calculated-crc: 0x%04X", received, computed);
        tracePrintf("sendSetBuffer(0x%02X): crc failed: header-crc: 0x%04X vs calculated-crc: 0x%04X\n", code,
                    received, computed);
        return false;
    }
    if (reply[5] == ACK_CRC_OK)
        return true;
    tracePrintf("sendSetBuffer(0x%02X): ack failed: %i\n", code, reply[5]);
    // The caller's text is used only when the packet arrived intact and the device said no. Other
    // codes, or an empty text, give the number.
    if (reply[5] == ACK_CRC_OK_RESULT_NO && !refusedText.empty())
        error = refusedText;
    else
        error = wxString::Format("ack failed: %i", reply[5]);
    return false;
}

// Returns the length the device announced, which can be 0 or more than capacity, or -1 on failure.
// A caller must compare it with the size it expects. With a null destination the body is still
// received and checked, then dropped.
int eKDBufferProtocol::processGetBuffer(uint8_t code, uint8_t* destination, uint32_t capacity, int timeoutMs,
                                        wxString& error)
{
    uint8_t reply[8] = {};
    if (!readFrame(reply, timeoutMs)) {
        error = wxString::Format("processGetBuffer(0x%02X): receive header failed", code);
        traceError(error);
        return -1;
    }
    if (reply[0] != kdPacketMagic) {
        error = wxString::Format("processGetBuffer(0x%02X): invalid packet magic 0x%02X", code, reply[0]);
        tracePrintf(
            "processGetBuffer(0x%02X): invalid packet magic 0x%02X [%02X %02X %02X %02X - %02X %02X %02X %02X]\n",
            code, reply[0], reply[0], reply[1], reply[2], reply[3], reply[4], reply[5], reply[6], reply[7]);
        return -1;
    }
    // Tested before the CRC, because only a data reply is followed by a body, and the CRC can be
    // computed only once that body is in.
    if (reply[5] != KD_REPLY_DATA) {
        error = wxString::Format("processGetBuffer(0x%02X): receive buffer failed (reply: %s)", code,
                                 kdReplyName(reply[5]));
        tracePrintf("processGetBuffer(0x%02X): receive body failed\n", code);
        return -1;
    }
    const unsigned length = unsigned(reply[6]) << 8 | reply[7];
    // 20 bytes arrive in 3 frames, the last one padded.
    const int frames = int((length + 7) / 8);  // at most 8192, the size of the buffer
    int got = 0;
    // The body has its own limit of 500 ms; timeoutMs applies to the header frame only.
    if (frames > 0)
        comm.read(buffer.data(), frames, false, 500, &got, nullptr, nullptr, nullptr);
    if (got < frames) {
        error = wxString::Format("processGetBuffer(0x%02X): receive body failed", code);
        traceError(error);
        return -1;
    }
    const uint16_t received = uint16_t(reply[2] << 8 | reply[3]);
    const uint16_t computed = replyCrc(reply, buffer.data(), length);
    if (received != computed) {
        error = wxString::Format("processGetBuffer(0x%02X): crc failed: header-crc: 0x%04X vs calculated-crc: 0x%04X",
                                 code, received, computed);
        traceError(error);
        return -1;
    }
    // Nothing reaches the destination until the CRC has matched. A body of 40 bytes with a
    // capacity of 32 copies 32 and returns 40; a shorter body leaves the rest of the destination
    // untouched.
    if (destination)
        std::memcpy(destination, buffer.data(), std::min<size_t>(capacity, length));
    return int(length);
}

int eKDBufferProtocol::getBuffer(uint8_t code, uint8_t* destination, uint32_t capacity, int timeoutMs,
                                 wxString& error)
{
    // The request is a header alone; its length field of zero tells that no body follows.
    if (!sendPacket(code, nullptr, 0, error))
        return -1;
    return processGetBuffer(code, destination, capacity, timeoutMs, error);
}

bool eKDBufferProtocol::writeSetDevice(const uint8_t frame[8])
{
    return comm.sendDataID_N(kdRequestId, 8, frame[0], frame[1], frame[2], frame[3], frame[4], frame[5], frame[6],
                             frame[7], true);
}

// Selects the device by sending its identity frame unchanged. The first frame that arrives within
// timeoutMs is stored as its version frame, without a check of its content.
bool eKDBufferProtocol::sendSetDevice(eKDDevice& device, wxString& error, int timeoutMs)
{
    const uint8_t* f = device.identity;
    dropStaleReplies();  // a late frame would be taken for the answer
    tracePrintf("sending setDevice: %02X %02X %02X %02X  %02X %02X %02X %02X\n", f[0], f[1], f[2], f[3], f[4], f[5],
                f[6], f[7]);
    if (!writeSetDevice(f)) {
        error = "failed to send setDevice command";
        traceError(error);
        return false;
    }
    uint8_t reply[8] = {};
    if (!readFrame(reply, timeoutMs)) {
        error = "failed to get setDevice reply";
        traceError(error);
        return false;
    }
    device.storeVersionFrame(reply);
    tracePrintf("replyFrame:        %02X %02X %02X %02X  %02X %02X %02X %02X\n", reply[0], reply[1], reply[2],
                reply[3], reply[4], reply[5], reply[6], reply[7]);
    return true;
}

// Asks the firmware to leave, then selects the device again and again until it answers. After the
// acknowledgement this can take about 1.6 s: 100 ms at first, then ten tries of 100 ms pause and
// up to 50 ms for the reply.
bool eKDBufferProtocol::gotoBootloader(eKDDevice& device, wxString& error)
{
    tracePrintf("sending gotoBootloader\n");
    if (!sendSetBuffer(KD_BUF_GOTO_BOOTLOADER, nullptr, 0, error, wxString()))
        return false;
    clockSleepMs(100);
    // The former state is put back after the loop, so a caller that had muted the trace keeps it
    // muted.
    const bool wasMuted = isTraceMuted();
    setTraceMuted(true);
    int tries = 0;
    bool done = false;
    while (tries < 10 && !done) {
        ++tries;
        clockSleepMs(100);
        // Cleared on each try, so success leaves no text from earlier tries, and failure leaves
        // the reason of the last one.
        error.clear();
        if (!writeSetDevice(device.identity)) {
            error = "failed to send setDevice command";
            continue;
        }
        uint8_t reply[8] = {};
        if (!readFrame(reply, 50)) {
            error = "failed to get setDevice reply";
            continue;
        }
        device.storeVersionFrame(reply);
        done = true;
    }
    setTraceMuted(wasMuted);
    if (done)
        tracePrintf("setDevice gotoBootloader complete after %i tries\n", tries);
    else
        tracePrintf("failed to setDevice after gotoBootloader\n");
    return done;
}

// Fills replies with the distinct answers and returns the error flags of all reads combined, or 1
// when the request could not be sent.
uint16_t eKDBufferProtocol::enumerateDevices(std::vector<eKDFrame>& replies)
{
    replies.clear();
    // Listens to identifier 52 alone while devices answer. Both ways out must restore the range 52
    // to 53, which later exchanges rely on.
    comm.setFilter(kdReplyId, kdReplyId);
    dropStaleReplies();  // a late frame would count as an answer
    uint16_t flags = 0;
    if (!comm.sendDataID_N(kdRequestId, 4, 0x0E, 0xE3, 0x00, 0x00, 0, 0, 0, 0, true)) {
        comm.setFilter(kdReplyId, kdReplyId2);
        return 1;
    }
    // Ends at the first read that brings no frame within 50 ms, so the number of devices need not
    // be known.
    for (;;) {
        eKDFrame frame{};
        int got = 0;
        int16_t errorFlag = 0;
        comm.read(frame.data(), 1, false, 50, &got, nullptr, nullptr, &errorFlag);
        flags = uint16_t(flags | uint16_t(errorFlag));
        if (got != 1)
            break;
        const char* note = "";
        // Frames with another first byte and exact repeats of all eight bytes appear in the trace
        // but are not returned.
        if (frame[0] != kdEnumerationReplyMagic)
            note = " -- INVALID";
        else if (std::find(replies.begin(), replies.end(), frame) != replies.end())
            note = " -- DUPLICATE";
        else
            replies.push_back(frame);
        tracePrintf("got response:      %02X %02X %02X %02X  %02X %02X %02X %02X%s\n", frame[0], frame[1], frame[2],
                    frame[3], frame[4], frame[5], frame[6], frame[7], note);
    }
    comm.setFilter(kdReplyId, kdReplyId2);
    return flags;
}

// Selects one enumerated device and reads its information block. The record is zeroed first, so
// after a failure the parts that were not received are zero.
bool eKDBufferProtocol::readDeviceInfo(eKDIdentityRecord& record, const eKDFrame& reply, wxString& error)
{
    std::memset(&record, 0, sizeof record);
    // The answer to enumeration already holds bytes 1 to 7 of the selection frame; only the first
    // byte changes, from 0xA0 to 0xF0.
    record.setDeviceFrame[0] = kdSetDeviceMagic;
    std::memcpy(record.setDeviceFrame + 1, reply.data() + 1, 7);
    comm.setFilter(kdReplyId, kdReplyId);
    dropStaleReplies();  // a late frame would be taken for the version frame
    if (!writeSetDevice(record.setDeviceFrame)) {
        comm.setFilter(kdReplyId, kdReplyId2);
        error = "failed to send frame";
        traceError(error);
        return false;
    }
    const bool gotVersion = readFrame(record.versionFrame, 20);
    // Restored before the result is tested, so that success and failure both leave the normal
    // range.
    comm.setFilter(kdReplyId, kdReplyId2);
    if (!gotVersion) {
        error = "failed to read version frame";
        traceError(error);
        return false;
    }
    // Works only because the frame above has just selected the device. The capacity keeps a longer
    // block from writing past info; its extra bytes are ignored.
    const int length = getBuffer(KD_BUF_DEVICE_INFO, reinterpret_cast<uint8_t*>(&record.info), kdDeviceInfoSize, 500,
                                 error);
    if (length < 0)
        return false;
    if (length < int(kdDeviceInfoSize)) {
        // Only the bytes that came count.
        std::memset(reinterpret_cast<uint8_t*>(&record.info) + length, 0, kdDeviceInfoSize - size_t(length));
        error = wxString::Format("device information too short: %i bytes", length);
        traceError(error);
        return false;
    }
    return true;
}

// The rate goes high byte first: 500 is sent as 0x01 0xF4. No answer is read, so the result speaks
// only of the sending.
bool kdSendPermanentBitRate(eCommunication& comm, int kbps)
{
    static constexpr uint8_t key[4] = {0x4B, 0x44, 0x42, 0x52};
    return comm.sendDataID_N(kdRequestId, 8, 0x05, key[0], key[1], key[2], key[3], 0x00, uint8_t(kbps >> 8),
                             uint8_t(kbps & 0xFF), false);
}

// Uses the same first byte as a selection, with 0xFF in bytes 1 to 3, and reads no reply.
bool kdSendRelease(eCommunication& comm)
{
    return comm.sendDataID_N(kdRequestId, 8, kdSetDeviceMagic, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, true);
}
