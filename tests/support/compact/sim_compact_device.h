#pragma once
// A simulated small device of the compact front end: a node on the simulated bus that speaks
// the device side of the buffer protocol on CAN identifiers 50-53.
//
// - Enumeration (id 50, 4 bytes 0E E3 00 00): answers on 52 with A0 and identity bytes 1-7.
// - setDevice (id 50, 8 bytes, F0 + identity): the device whose identity matches is selected
//   and answers with its version frame; every other setDevice (e.g. the "deselect all" frame
//   F0 FF FF FF 00 00 00 00) deselects it.
// - While selected: a header frame on 50 (E2, sequence, CRC, 00, code, length) followed by
//   ceil(length / 8) body frames on 51. The CRC (header with bytes 2-3 zero, then the body) is
//   checked; a wrong one is answered with ACK_CRC_WRONG. Buffers served: descriptor (F1),
//   variables (F2), info block (F3), custom address (F9), tool start/status (FA/FB, 3 status
//   bytes), writes of variables (F4) and info block (F5), tool cancel (FC), goto bootloader (F0);
//   unknown codes get ACK_CRC_OK_RESULT_NO.
//
// Every request is recorded (requests) with its CRC verdict. Fault knobs act on the replies:
// drop, delay, wrong magic, wrong CRC, refusal code, missing body frames, a length that lies.
// The bus's own fault scripts (eBusFault) work on top of these.
//
// Extending (bootloader, firmware pages, keypads ...): either put a handler for a buffer code
// into handlers, or derive and override handleRequest (call the base for the codes you keep).
// A handler gets the request and returns the reply; eSimReply::ack / data build the usual ones.
// onSetDevice / onEnumeration are virtual too, for devices that answer them differently.
#include "model/compact/kd_buffer_protocol.h"
#include "support/compact/sim_channel_frames.h"
#include "support/simulated_bus.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The device's side of the wire, written from the protocol description with literals of its
// own (never the program's constants, so that a wrong one there is not copied here).
namespace eSimKD {
constexpr uint32_t requestId = 50;  // header, setDevice and enumeration frames
constexpr uint32_t bodyId = 51;
constexpr uint32_t replyId = 52;
constexpr uint32_t replyId2 = 53;
constexpr uint8_t packetMagic = 0xE2;
constexpr uint8_t enumerationReplyMagic = 0xA0;
constexpr uint8_t setDeviceMagic = 0xF0;
// Reply codes (byte 5 of a reply).
constexpr uint8_t ackCrcOk = 2;
constexpr uint8_t ackCrcWrong = 3;
constexpr uint8_t ackCrcOkResultNo = 5;
constexpr uint8_t replyData = 0x92;
// Buffer codes (byte 5 of a request).
constexpr uint8_t gotoBootloader = 0xF0;
constexpr uint8_t descriptor = 0xF1;
constexpr uint8_t variables = 0xF2;
constexpr uint8_t deviceInfo = 0xF3;
constexpr uint8_t writeVariables = 0xF4;
constexpr uint8_t writeDeviceInfo = 0xF5;
constexpr uint8_t verifyFirmware = 0xF8;
constexpr uint8_t customUrl = 0xF9;
constexpr uint8_t toolStart = 0xFA;
constexpr uint8_t toolStatus = 0xFB;
constexpr uint8_t toolCancel = 0xFC;
constexpr uint8_t firmwarePage = 0x90;
constexpr uint8_t firmwareDone = 0x01;
// Descriptor header: magic byte, flags in byte 4, 76 bytes long.
constexpr uint8_t descriptorMagic = 76;
constexpr size_t descriptorHeaderSize = 76;
constexpr uint8_t descriptorLittleEndian = 0x01;
constexpr uint8_t descriptorNoFirmware = 0x04;
} // namespace eSimKD

struct eSimRequest {
    uint8_t sequence = 0;
    uint8_t code = 0;
    uint16_t length = 0;
    std::vector<uint8_t> body;  // length bytes (padding removed)
    uint16_t crc = 0;           // as sent
    bool crcOk = false;
    uint64_t timeUs = 0;
};

struct eSimReply {
    uint8_t code = eSimKD::ackCrcOk;   // reply code (byte 5)
    std::vector<uint8_t> body;   // sent after a eSimKD::replyData reply frame
    bool silent = false;         // send nothing

    static eSimReply ack(uint8_t code = eSimKD::ackCrcOk) { return eSimReply{code, {}, false}; }
    static eSimReply data(std::vector<uint8_t> body) { return eSimReply{eSimKD::replyData, std::move(body), false}; }
    static eSimReply none() { return eSimReply{0, {}, true}; }
};

class eSimCompactDevice : public eSimNode {
public:
    using eHandler = std::function<eSimReply(const eSimRequest&)>;

    explicit eSimCompactDevice(std::string name = "kd", int speedCode = canSpeed1M);

    // What the device is.
    uint8_t identityBytes[7] = {0x01, 0x00, 0x00, 0x12, 0x34, 0x56, 0x78};  // enumeration reply bytes 1-7
    uint8_t versionFrame[8] = {0x00, 3, 0x00, 15, 0, 0, 0, 0};               // BL3, FW 1.5
    eKDDeviceInfoBlock info{};
    std::vector<uint8_t> descriptor;
    std::vector<uint8_t> variables;
    std::vector<uint8_t> customUrl;
    // Tool status per tool number: finished bit 7 / succeeded bit 0, text index, step.
    std::map<uint8_t, std::vector<uint8_t>> toolStatus;
    // Scripted tools: per tool number the replies to its start and polls, in order; the last
    // one repeats. Wins over toolStatus.
    std::map<uint8_t, std::deque<std::vector<uint8_t>>> toolScript;
    std::map<uint8_t, eHandler> handlers;

    void setComment(const std::string& text);
    void setTypeName(const std::string& text);
    // Identity as the setDevice frame (F0 + bytes 1-7).
    eKDFrame setDeviceFrame() const;
    eKDFrame enumerationReply() const;

    // State seen from outside.
    bool selected = false;
    std::vector<eSimRequest> requests;
    std::vector<eKDFrame> setDeviceFrames;  // every setDevice heard
    int enumerations = 0;
    int permanentRateChanges = 0;  // accepted permanent bit-rate commands
    int bootloaderRequests = 0;

    // Fault knobs for the next replies (counters count down per reply frame sent).
    uint64_t replyDelayUs = 100;
    int dropReplies = 0;          // send nothing for the next n requests
    int wrongMagicReplies = 0;    // byte 0 = 0xE3
    int wrongCrcReplies = 0;      // CRC off by one
    int missingBodyFrames = 0;    // leave out the last n body frames of the next data reply
    int lengthLie = 0;            // added to the announced length of the next data reply
    uint8_t refuseCode = 0;       // a buffer code answered with eSimKD::ackCrcOkResultNo (0 = none)
    bool answerEnumeration = true;
    bool answerSetDevice = true;
    uint32_t replyIdentifier = eSimKD::replyId;  // 52 or 53

    void onFrame(const eSimFrame& frame, uint64_t timeUs) override;

    // Channel frames (sim_channel_frames.h) from the descriptor and the current image, all of
    // them every periodUs from now on, the step counting up. Off until started.
    void startChannelFrames(uint64_t periodUs);
    void stopChannelFrames() { channelPeriodUs = 0; }
    uint32_t channelStep = 0;
    uint64_t channelFramesSent = 0;

protected:
    virtual eSimReply handleRequest(const eSimRequest& request);
    virtual void onEnumeration();
    virtual void onSetDevice(const eKDFrame& frame);
    void sendReply(const eSimRequest& request, const eSimReply& reply);
    void sendFrame(uint32_t id, const uint8_t data[8]);

private:
    void sendChannelFrames(uint64_t generation);
    uint64_t channelPeriodUs = 0;
    uint64_t channelGeneration = 0;
    void finishRequest();
    bool collecting = false;
    eSimRequest pending;
    size_t bodyFramesExpected = 0;
    std::vector<uint8_t> bodyBytes;
};
