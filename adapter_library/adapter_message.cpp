#include "adapter_message.h"

#include <algorithm>
#include <cstring>

namespace {

struct eCrcTable {
    uint32_t entries[256];
    eCrcTable()
    {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : (c << 1);
            entries[i] = c;
        }
    }
};

const eCrcTable& crcTable()
{
    static const eCrcTable table;
    return table;
}

class eStuffer {
public:
    explicit eStuffer(uint8_t* out) : out(out) {}
    void raw(uint8_t b) { out[n++] = b; }
    void body(uint8_t b)
    {
        crc = crc32Step(crc, b);
        stuffed(b);
    }
    void stuffed(uint8_t b)
    {
        if (b == frameDelimiter || b == frameEscape) {
            out[n++] = frameEscape;
            out[n++] = uint8_t(b ^ 0x20);
        } else {
            out[n++] = b;
        }
    }
    size_t finish()
    {
        const uint32_t c = crc;
        stuffed(uint8_t(c >> 24));
        stuffed(uint8_t(c >> 16));
        stuffed(uint8_t(c >> 8));
        stuffed(uint8_t(c));
        raw(frameDelimiter);
        return n;
    }

private:
    uint8_t* out;
    size_t n = 0;
    uint32_t crc = 0xFFFFFFFFu;
};

} // namespace

uint32_t crc32Step(uint32_t crc, uint8_t byte)
{
    return (crc << 8) ^ crcTable().entries[((crc >> 24) ^ byte) & 0xFF];
}

uint32_t crc32Buffer(const uint8_t* bytes, size_t count)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < count; ++i)
        crc = crc32Step(crc, bytes[i]);
    return crc;
}

size_t encodePacket(const AdapterMessage& message, uint8_t* out)
{
    eStuffer s(out);
    s.raw(frameDelimiter);
    s.body(message.command);
    s.body(message.sub);
    const size_t length = std::min<size_t>(message.length, maxMessagePayload);
    for (size_t i = 0; i < length; ++i)
        s.body(message.data[i]);
    return s.finish();
}

size_t encodeCanFrame(const KoralinkCanMessage& frame, uint8_t* out)
{
    eStuffer s(out);
    s.raw(frameDelimiter);
    s.body(adapterCmdTxFrame);
    s.body(0);
    s.body(uint8_t(frame.id >> 24));
    s.body(uint8_t(frame.id >> 16));
    s.body(uint8_t(frame.id >> 8));
    s.body(uint8_t(frame.id));
    const uint8_t count = frame.dlc & 0x0F;
    s.body(uint8_t((frame.remote ? 0x20 : 0) | (frame.extended ? 0x10 : 0) | count));
    // The caller rejects lengths above 8; never read past the record's data.
    for (uint8_t i = 0; i < count && i < 8; ++i)
        s.body(frame.data[i]);
    return s.finish();
}

std::vector<uint8_t> encodePacketToVector(const AdapterMessage& message)
{
    uint8_t buffer[maxFrameBytes];
    const size_t n = encodePacket(message, buffer);
    return std::vector<uint8_t>(buffer, buffer + n);
}

std::vector<uint8_t> extractPacket(std::vector<uint8_t>& buffer)
{
    while (buffer.size() > 7) {
        auto first = std::find(buffer.begin(), buffer.end(), frameDelimiter);
        if (first == buffer.end()) {
            buffer.clear();
            break;
        }
        buffer.erase(buffer.begin(), first);
        auto second = std::find(buffer.begin() + 1, buffer.end(), frameDelimiter);
        if (second == buffer.end()) {
            // Longer than any frame can be without its closing delimiter: no frame is coming.
            if (buffer.size() >= maxFrameBytes)
                buffer.clear();
            break;
        }
        const size_t d = size_t(second - buffer.begin());
        if (d >= 7 && d <= 53) {
            std::vector<uint8_t> frame(buffer.begin(), buffer.begin() + d + 1);
            buffer.erase(buffer.begin(), buffer.begin() + d + 1);
            return frame;
        }
        buffer.erase(buffer.begin(), second);
    }
    return {};
}

bool extractMessage(std::vector<uint8_t>& buffer, AdapterMessage& message, bool& decoded)
{
    const std::vector<uint8_t> frame = extractPacket(buffer);
    decoded = false;
    if (frame.empty())
        return false;
    decoded = decodePacket(frame, message);
    if (!decoded)
        buffer.insert(buffer.begin(), frameDelimiter);
    return true;
}

bool decodePacket(const std::vector<uint8_t>& frame, AdapterMessage& message)
{
    return decodePacket(frame.data(), frame.size(), message);
}

bool decodePacket(const uint8_t* frame, size_t size, AdapterMessage& message)
{
    if (size < 2 || frame[0] != frameDelimiter || frame[size - 1] != frameDelimiter)
        return false;
    uint8_t body[maxFrameBytes];
    size_t n = 0;
    bool escaped = false;
    for (size_t i = 1; i + 1 < size; ++i) {
        uint8_t b = frame[i];
        if (b == frameDelimiter)
            return false; // a delimiter inside
        if (b == frameEscape && !escaped) {
            escaped = true;
            continue;
        }
        if (escaped) {
            b ^= 0x20;
            escaped = false;
        }
        if (n == sizeof(body))
            return false;
        body[n++] = b;
    }
    if (escaped)
        return false;
    // Command, sub-code and CRC at least; never more payload than a message holds.
    if (n < 6 || n - 6 > maxMessagePayload)
        return false;
    const uint32_t crc = (uint32_t(body[n - 4]) << 24) | (uint32_t(body[n - 3]) << 16) |
                         (uint32_t(body[n - 2]) << 8) | uint32_t(body[n - 1]);
    if (crc != crc32Buffer(body, n - 4))
        return false;
    message.command = body[0];
    message.sub = body[1];
    message.length = uint8_t(n - 6);
    std::memset(message.data, 0, sizeof(message.data));
    std::memcpy(message.data, body + 2, n - 6);
    return true;
}

bool decodeRxFrame(const AdapterMessage& message, eRxFrameRecord& record)
{
    if (message.length < 5)
        return false;
    const uint8_t* p = message.data;
    const uint8_t flags = p[4];
    const uint8_t dlc = std::min<uint8_t>(flags & 0x0F, 8);
    const size_t needed = 5u + dlc + (message.sub == 1 ? 5u : 0u);
    if (message.length < needed)
        return false;
    record = eRxFrameRecord{};
    record.message.id = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
    record.message.remote = (flags & 0x20) ? 1 : 0;
    record.message.extended = (flags & 0x10) ? 1 : 0;
    record.message.dlc = dlc;
    std::memcpy(record.message.data, p + 5, dlc);
    if (message.sub == 1) {
        const uint8_t* t = p + 5 + dlc;
        record.timeStamp = (uint32_t(t[0]) << 24) | (uint32_t(t[1]) << 16) | (uint32_t(t[2]) << 8) | uint32_t(t[3]);
        record.errorByte = t[4];
    }
    return true;
}
