#include "support/compact/sim_canopen_keypad.h"

#include <algorithm>

eSimCanopenKeypad::eSimCanopenKeypad(std::string name, uint8_t node, uint32_t vendor, int speedCode)
    : eSimNode(std::move(name), speedCode), nodeId(node), vendorId(vendor)
{
    setValue(0x1018, 1, vendor);
    setText(0x1008, "Keypad");
}

void eSimCanopenKeypad::setText(uint16_t index, const std::string& text, uint8_t subindex)
{
    objects[{index, subindex}] = std::vector<uint8_t>(text.begin(), text.end());
}

void eSimCanopenKeypad::setValue(uint16_t index, uint8_t subindex, uint32_t value)
{
    objects[{index, subindex}] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}

void eSimCanopenKeypad::remove(uint16_t index, uint8_t subindex) { objects.erase({index, subindex}); }

void eSimCanopenKeypad::reply(std::initializer_list<uint8_t> bytes)
{
    eSimFrame f;
    f.id = 0x580u + nodeId;
    f.length = 8;
    std::copy(bytes.begin(), bytes.end(), f.data);
    sendAfterUs(replyDelayUs, f);
}

void eSimCanopenKeypad::abort(uint16_t index, uint8_t subindex, uint32_t code)
{
    segmenting = false;
    reply({0x80, uint8_t(index), uint8_t(index >> 8), subindex, uint8_t(code), uint8_t(code >> 8),
           uint8_t(code >> 16), uint8_t(code >> 24)});
}

void eSimCanopenKeypad::changeLater(int newNode, int newSpeed)
{
    // After the confirmation has left at the old id and rate.
    afterUs(replyDelayUs + 500, [this, newNode, newSpeed] {
        if (newNode >= 0)
            nodeId = uint8_t(newNode);
        if (newSpeed >= 0)
            speedCode = newSpeed;
    });
}

void eSimCanopenKeypad::download(const eSimFrame& f)
{
    const uint16_t index = uint16_t(f.data[1] | f.data[2] << 8);
    const uint8_t sub = f.data[3];
    reply({0x60, f.data[1], f.data[2], sub, 0, 0, 0, 0});
    if (sevenColour() && index == 0x2013 && sub == 0 && f.data[0] == 0x2F) {
        changeLater(f.data[4], -1);
    } else if (sevenColour() && index == 0x2010 && sub == 0 && f.data[0] == 0x2F) {
        static const int speeds[] = {canSpeed1M, -1, canSpeed500k, canSpeed250k, canSpeed125k};
        if (f.data[4] < 5 && speeds[f.data[4]] >= 0)
            changeLater(-1, speeds[f.data[4]]);
    } else if (!sevenColour() && index == 0x6500 && sub == 1 && f.data[0] == 0x23) {
        if (f.data[4] == 0x70)
            changeLater(f.data[5], -1);
        if (f.data[4] == 0x11 && f.data[5] <= 2) {
            static const int speeds[] = {canSpeed125k, canSpeed250k, canSpeed500k};
            changeLater(-1, speeds[f.data[5]]);
        }
    }
}

void eSimCanopenKeypad::onFrame(const eSimFrame& f, uint64_t)
{
    const uint32_t id = f.id & canIdentifierMask;
    if (id == 0) {
        heard.push_back(f);
        if (f.data[0] == 0x01 && (f.data[1] == 0 || f.data[1] == nodeId))
            started = true;
        return;
    }
    if (id == 0x200u + nodeId || id == 0x300u + nodeId) {
        heard.push_back(f);
        if (started)
            (id < 0x300 ? pdo1 : pdo2).assign(f.data, f.data + 8);
        return;
    }
    if (id != 0x600u + nodeId || f.length != 8)
        return;
    heard.push_back(f);
    if (!answerSdo)
        return;
    const uint8_t command = f.data[0];
    const uint16_t index = uint16_t(f.data[1] | f.data[2] << 8);
    const uint8_t sub = f.data[3];
    switch (command & 0xE0) {
    case 0x40: {  // initiate upload
        uploads.emplace_back(index, sub);
        auto object = objects.find({index, sub});
        if (object == objects.end()) {
            abort(index, sub, 0x06020000);  // object does not exist
            return;
        }
        const std::vector<uint8_t>& data = object->second;
        if (data.size() <= 4) {
            const uint8_t unused = uint8_t(4 - data.size());
            uint8_t bytes[4] = {};
            std::copy(data.begin(), data.end(), bytes);
            reply({uint8_t(0x43 | unused << 2), f.data[1], f.data[2], sub, bytes[0], bytes[1], bytes[2], bytes[3]});
            return;
        }
        segmentData = data;
        segmentOffset = 0;
        segmenting = true;
        toggle = false;
        const uint32_t size = uint32_t(data.size());
        reply({0x41, f.data[1], f.data[2], sub, uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16),
               uint8_t(size >> 24)});
        return;
    }
    case 0x60: {  // upload segment
        const bool t = command & 0x10;
        if (!segmenting) {
            abort(0, 0, 0x05040001);  // command specifier unknown
            return;
        }
        if (t != toggle) {
            abort(0, 0, 0x05030000);  // toggle bit not alternated
            return;
        }
        const size_t n = std::min<size_t>(7, segmentData.size() - segmentOffset);
        uint8_t bytes[7] = {};
        std::copy(segmentData.begin() + long(segmentOffset), segmentData.begin() + long(segmentOffset + n), bytes);
        segmentOffset += n;
        const bool last = segmentOffset >= segmentData.size();
        reply({uint8_t((t ? 0x10 : 0) | uint8_t(7 - n) << 1 | (last ? 1 : 0)), bytes[0], bytes[1], bytes[2], bytes[3],
               bytes[4], bytes[5], bytes[6]});
        toggle = !toggle;
        if (last)
            segmenting = false;
        return;
    }
    case 0x20:  // initiate download
        download(f);
        return;
    default: abort(index, sub, 0x05040001); return;
    }
}
