/*
 * Plays a device on the simulated bus that answers buffer requests and can misbehave on demand.
 * Frames enter at onFrame: enumeration, bit-rate and setDevice frames are taken in any state,
 * request headers and bodies only while selected. A complete request goes to finishRequest, which
 * records it, picks the answer and hands it to sendReply, where most fault counters apply. Channel
 * frames run beside this on their own timer, from the same descriptor and variables.
 */
#include "support/compact/sim_compact_device.h"

#include "core/crc16.h"

#include <algorithm>
#include <cstring>

eSimCompactDevice::eSimCompactDevice(std::string name, int speedCode) : eSimNode(std::move(name), speedCode) {}

void eSimCompactDevice::setComment(const std::string& text)
{
    // Clearing first removes the tail of a longer earlier text. A text that fills the field leaves
    // no terminating zero.
    std::memset(info.comment, 0, sizeof info.comment);
    std::memcpy(info.comment, text.data(), std::min(text.size(), sizeof info.comment));
}

void eSimCompactDevice::setTypeName(const std::string& text)
{
    std::memset(info.typeName, 0, sizeof info.typeName);
    std::memcpy(info.typeName, text.data(), std::min(text.size(), sizeof info.typeName));
}

eKDFrame eSimCompactDevice::setDeviceFrame() const
{
    eKDFrame f{};
    f[0] = eSimKD::setDeviceMagic;
    // onSetDevice compares these same seven bytes, so the frame built here selects this device.
    std::memcpy(f.data() + 1, identityBytes, 7);
    return f;
}

eKDFrame eSimCompactDevice::enumerationReply() const
{
    eKDFrame f = setDeviceFrame();
    f[0] = eSimKD::enumerationReplyMagic;
    return f;
}

void eSimCompactDevice::sendFrame(uint32_t id, const uint8_t data[8])
{
    eSimFrame f;
    f.id = id;
    f.length = 8;
    std::memcpy(f.data, data, 8);
    sendAfterUs(replyDelayUs, f);
}

void eSimCompactDevice::startChannelFrames(uint64_t periodUs)
{
    channelPeriodUs = periodUs;
    // The counter moves even for period 0, so a tick still waiting from an earlier start finds its
    // number stale and ends. Without it, a stop and a quick restart would leave two schedules
    // running. channelStep carries on from its last value.
    const uint64_t generation = ++channelGeneration;
    if (periodUs)
        afterUs(periodUs, [this, generation] { sendChannelFrames(generation); });
}

void eSimCompactDevice::sendChannelFrames(uint64_t generation)
{
    // A restart or a stop ends the earlier schedule.
    if (generation != channelGeneration || channelPeriodUs == 0)
        return;
    // Built afresh at each tick, so a write of the variables shows in the next batch.
    for (const eSimChannelFrame& c : simChannelFrames(descriptor, variables, channelStep)) {
        eSimFrame f;
        f.id = c.id;
        f.length = 8;
        std::memcpy(f.data, c.data, 8);
        send(f);
        ++channelFramesSent;
    }
    ++channelStep;
    afterUs(channelPeriodUs, [this, generation] { sendChannelFrames(generation); });
}

void eSimCompactDevice::onFrame(const eSimFrame& frame, uint64_t timeUs)
{
    const uint32_t id = frame.id & canIdentifierMask;
    if (id == eSimKD::requestId && frame.length == 4 && frame.data[0] == 0x0E && frame.data[1] == 0xE3 &&
        frame.data[2] == 0 && frame.data[3] == 0) {
        ++enumerations;
        onEnumeration();
        return;
    }
    // The permanent bit-rate command: 05, the key 4B 44 42 52, 00, the rate in kbit/s high
    // byte first. The device talks at the new rate from then on.
    if (id == eSimKD::requestId && frame.length == 8 && frame.data[0] == 0x05 && frame.data[1] == 0x4B && frame.data[2] == 0x44 &&
        frame.data[3] == 0x42 && frame.data[4] == 0x52 && frame.data[5] == 0x00) {
        const int kbps = frame.data[6] << 8 | frame.data[7];
        const int codes[][2] = {{1000, 0}, {500, 1}, {250, 2}, {125, 3}};
        // 500 kbit/s arrives as 01 F4 and sets speedCode 1. A rate outside the table changes
        // nothing and is not counted.
        for (const auto& c : codes)
            if (c[0] == kbps) {
                speedCode = c[1];
                ++permanentRateChanges;
            }
        return;
    }
    if (id == eSimKD::requestId && frame.length == 8 && frame.data[0] == eSimKD::setDeviceMagic) {
        eKDFrame f;
        std::memcpy(f.data(), frame.data, 8);
        setDeviceFrames.push_back(f);
        onSetDevice(f);
        return;
    }
    if (!selected)
        return;
    if (id == eSimKD::requestId && frame.length == 8 && frame.data[0] == eSimKD::packetMagic) {
        // A new header replaces a request still being collected, which then never reaches
        // requests.
        pending = eSimRequest{};
        pending.sequence = frame.data[1];
        pending.crc = uint16_t(frame.data[2] << 8 | frame.data[3]);
        pending.code = frame.data[5];
        pending.length = uint16_t(frame.data[6] << 8 | frame.data[7]);
        pending.timeUs = timeUs;
        uint8_t header[8];
        std::memcpy(header, frame.data, 8);
        header[2] = header[3] = 0;
        bodyBytes.assign(header, header + 8);
        // Rounded up: length 20 takes 3 body frames. Length 0 takes none, so the request is
        // finished straight from its header.
        bodyFramesExpected = (size_t(pending.length) + 7) / 8;
        collecting = bodyFramesExpected > 0;
        if (!collecting)
            finishRequest();
        return;
    }
    if (id == eSimKD::bodyId && collecting && frame.length == 8) {
        bodyBytes.insert(bodyBytes.end(), frame.data, frame.data + 8);
        if (--bodyFramesExpected == 0) {
            collecting = false;
            finishRequest();
        }
    }
}

void eSimCompactDevice::finishRequest()
{
    // Padding is cut off and left out of the CRC: for length 20, bodyBytes holds 8 + 24 bytes and
    // the check covers 28.
    pending.body.assign(bodyBytes.begin() + 8, bodyBytes.begin() + 8 + pending.length);
    pending.crcOk = calculateCrc16(bodyBytes.data(), 8 + size_t(pending.length)) == pending.crc;
    // Recorded before the answer is chosen, so requests with a wrong CRC or a refused code are
    // listed too.
    requests.push_back(pending);
    eSimReply reply;
    if (!pending.crcOk)
        reply = eSimReply::ack(eSimKD::ackCrcWrong);
    else if (refuseCode && pending.code == refuseCode)
        reply = eSimReply::ack(eSimKD::ackCrcOkResultNo);
    else
        reply = handleRequest(pending);
    sendReply(pending, reply);
}

eSimReply eSimCompactDevice::handleRequest(const eSimRequest& r)
{
    // Handlers come first, so a test can replace even a built-in code.
    auto handler = handlers.find(r.code);
    if (handler != handlers.end())
        return handler->second(r);
    switch (r.code) {
    case eSimKD::descriptor: return eSimReply::data(descriptor);
    case eSimKD::variables: return eSimReply::data(variables);
    case eSimKD::deviceInfo: {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&info);
        return eSimReply::data(std::vector<uint8_t>(p, p + sizeof info));
    }
    case eSimKD::customUrl: return eSimReply::data(customUrl);
    case eSimKD::writeVariables:
        variables = r.body;
        return eSimReply::ack();
    case eSimKD::writeDeviceInfo:
        // The copy below reads a full block, so a shorter body would be read past its end.
        if (r.body.size() != sizeof info)
            return eSimReply::ack(eSimKD::ackCrcOkResultNo);
        std::memcpy(&info, r.body.data(), sizeof info);
        return eSimReply::ack();
    case eSimKD::toolStart:
    case eSimKD::toolStatus: {
        const uint8_t tool = r.body.empty() ? 0 : r.body[0];
        auto script = toolScript.find(tool);
        if (script != toolScript.end() && !script->second.empty()) {
            std::vector<uint8_t> next = script->second.front();
            // Start and polls draw from one queue. With A and B queued, the first request gets A
            // and later ones B, since the last entry stays.
            if (script->second.size() > 1)
                script->second.pop_front();
            return eSimReply::data(next);
        }
        auto status = toolStatus.find(tool);
        if (status == toolStatus.end())
            return eSimReply::ack(eSimKD::ackCrcOkResultNo);
        return eSimReply::data(status->second);
    }
    case eSimKD::toolCancel: return eSimReply::ack();
    case eSimKD::gotoBootloader: ++bootloaderRequests; return eSimReply::ack();
    default: return eSimReply::ack(eSimKD::ackCrcOkResultNo);
    }
}

void eSimCompactDevice::sendReply(const eSimRequest& request, const eSimReply& reply)
{
    // Tested before the counters, so a silent reply uses up no fault.
    if (reply.silent)
        return;
    if (dropReplies > 0) {
        --dropReplies;
        return;
    }
    const bool data = reply.code == eSimKD::replyData;
    const size_t length = data ? reply.body.size() : 0;
    // With a 20-byte body and lengthLie 4 the header announces 24, but the body frames still
    // follow the real 20. The CRC covers the altered header.
    const uint16_t announced = uint16_t(int(length) + (data ? lengthLie : 0));
    if (data)
        lengthLie = 0;
    uint8_t frame[8] = {eSimKD::packetMagic, request.sequence, 0, 0, 0, reply.code, uint8_t(announced >> 8),
                        uint8_t(announced)};
    if (!data)
        frame[6] = frame[7] = 0;
    eCrc16 crc;
    crc.update(frame, 8);
    if (length)
        crc.update(reply.body.data(), length);
    uint16_t value = crc.value;
    if (wrongCrcReplies > 0) {
        --wrongCrcReplies;
        value = uint16_t(value + 1);
    }
    frame[2] = uint8_t(value >> 8);
    frame[3] = uint8_t(value);
    if (wrongMagicReplies > 0) {
        --wrongMagicReplies;
        // Changed after the CRC was taken, which therefore still belongs to a header starting with
        // E2.
        frame[0] = 0xE3;
    }
    sendFrame(replyIdentifier, frame);
    if (!data)
        return;
    size_t frames = (length + 7) / 8;
    // Limited to the frames there are, so a larger count gives 0 instead of wrapping around.
    frames -= std::min<size_t>(frames, size_t(std::max(missingBodyFrames, 0)));
    missingBodyFrames = 0;
    for (size_t i = 0; i < frames; ++i) {
        uint8_t body[8] = {};
        // The last frame is filled up with zeros: of 20 bytes it carries 4.
        std::memcpy(body, reply.body.data() + 8 * i, std::min<size_t>(8, length - 8 * i));
        sendFrame(replyIdentifier, body);
    }
}

void eSimCompactDevice::onEnumeration()
{
    if (!answerEnumeration)
        return;
    const eKDFrame f = enumerationReply();
    sendFrame(eSimKD::replyId, f.data());
}

void eSimCompactDevice::onSetDevice(const eKDFrame& frame)
{
    selected = std::memcmp(frame.data() + 1, identityBytes, 7) == 0;
    // Selected or not, a half-collected request is dropped, and body frames are ignored until a
    // new header.
    collecting = false;
    if (selected && answerSetDevice)
        sendFrame(eSimKD::replyId, versionFrame);
}
