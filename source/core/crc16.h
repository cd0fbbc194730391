#pragma once
// CRC-16 with the reflected polynomial 0xA001, initial value 0xFFFF and no final inversion
// (CRC-16/MODBUS). Devices store it big-endian.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>

uint16_t calculateCrc16(const void* data, size_t length);

// A running CRC-16 that keeps its value across calls until reset.
class eCrc16 {
public:
    eCrc16() = default;
    void reset() { value = 0xFFFF; }
    void update(const void* data, size_t length);
    void updateByte(uint8_t byte) { value = step(value, byte); }
    void updateU16(uint16_t v);  // high byte first
    void updateU32(uint32_t v);  // high byte first
    // The text's single-byte (ISO-8859-1) bytes, without terminator; other characters count as '?'.
    void updateString(const wxString& text);
    static uint16_t step(uint16_t value, uint8_t byte);

    uint16_t value = 0xFFFF;
};
