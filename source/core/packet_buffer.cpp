#include "core/packet_buffer.h"

#include "core/crc16.h"

#include <cstring>

ePacketBuffer::ePacketBuffer() { clear(); }

void ePacketBuffer::clear()
{
    std::memset(area, 0, sizeof area);
    length = 0;
    itemStart = -1;
    itemCode = 0;
}

bool ePacketBuffer::hasRoom(size_t count) const { return count <= size_t(maxPayload - length); }

void ePacketBuffer::append(const void* bytes, size_t count)
{
    std::memcpy(area + headerSize + length, bytes, count);
    length += int(count);
}

bool ePacketBuffer::beginItem(uint8_t code)
{
    const bool withLength = code >= 0x90;
    if (!hasRoom(withLength ? 3 : 1))
        return false;
    append(&code, 1);
    itemStart = length;
    itemCode = code;
    if (withLength) {
        const uint8_t placeholder[2] = {0xBB, 0xBB};
        append(placeholder, 2);
    }
    return true;
}

void ePacketBuffer::endItem()
{
    if (itemStart >= 0 && itemCode >= 0x90) {
        const int itemLength = length - itemStart - 2;
        area[headerSize + itemStart] = uint8_t(itemLength >> 8);
        area[headerSize + itemStart + 1] = uint8_t(itemLength);
    }
    itemStart = -1;
}

bool ePacketBuffer::addU8(uint8_t value)
{
    if (!hasRoom(1))
        return false;
    append(&value, 1);
    return true;
}

bool ePacketBuffer::addU16(uint16_t value)
{
    const uint8_t b[2] = {uint8_t(value >> 8), uint8_t(value)};
    if (!hasRoom(2))
        return false;
    append(b, 2);
    return true;
}

bool ePacketBuffer::addU32(uint32_t value)
{
    const uint8_t b[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
    if (!hasRoom(4))
        return false;
    append(b, 4);
    return true;
}

bool ePacketBuffer::addBytes(const void* data, size_t count)
{
    if (!hasRoom(count))
        return false;
    if (count)
        append(data, count);
    return true;
}

void ePacketBuffer::finalize(uint8_t sequenceA, uint8_t sequenceB, int channel)
{
    const int total = packetLength();
    area[0] = uint8_t(0xE3 | ((channel & 7) << 2));
    area[1] = sequenceA;
    area[2] = uint8_t(total >> 8);
    area[3] = uint8_t(total);
    area[4] = 0;
    area[5] = 0;
    area[6] = sequenceB;
    std::memset(area + total, 0, size_t(paddedLength() - total));
    const uint16_t crc = calculateCrc16(area, size_t(total));
    area[4] = uint8_t(crc >> 8);
    area[5] = uint8_t(crc);
}
