#include "core/crc16.h"

uint16_t eCrc16::step(uint16_t value, uint8_t byte)
{
    value ^= byte;
    for (int bit = 0; bit < 8; ++bit)
        value = (value & 1) ? uint16_t((value >> 1) ^ 0xA001) : uint16_t(value >> 1);
    return value;
}

uint16_t calculateCrc16(const void* data, size_t length)
{
    eCrc16 crc;
    crc.update(data, length);
    return crc.value;
}

void eCrc16::update(const void* data, size_t length)
{
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < length; ++i)
        value = step(value, p[i]);
}

void eCrc16::updateU16(uint16_t v)
{
    updateByte(uint8_t(v >> 8));
    updateByte(uint8_t(v));
}

void eCrc16::updateU32(uint32_t v)
{
    updateU16(uint16_t(v >> 16));
    updateU16(uint16_t(v));
}

void eCrc16::updateString(const wxString& text)
{
    for (wxUniChar c : text) {
        const wxUint32 code = c.GetValue();
        updateByte(code < 256 ? uint8_t(code) : uint8_t('?'));
    }
}
