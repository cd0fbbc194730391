#pragma once
// The display device's four meters (odometer, distance meter, engine hours, hours at load):
// the raw value a new physical value becomes and the packet of meter items that sets them.
#include <cstdint>
#include <vector>

class ePacketBuffer;
class eTransport;

constexpr int displayMeterCount = 4;
// The log channel of each meter, by meter index.
extern const char* const displayMeterChannels[displayMeterCount];
constexpr uint8_t meterItemCode = 0xB0;
constexpr int metersPacketChannel = 1;

// One ticked meter, with its channel's scaling and limits.
struct eMeterSetting {
    uint8_t meterIndex = 0;
    double newValue = 0;
    double divider = 1;
    uint16_t multiplier = 1;
    double minimum = 0;
    double maximum = 0;
};

// Above the maximum: the maximum; below the minimum: the minimum, never below 0.
double clampMeterValue(double value, double minimum, double maximum);
// divider x value / multiplier truncated toward zero, its low 32 bits; false for multiplier 0.
bool meterRawValue(double value, double divider, uint16_t multiplier, uint32_t& raw);

enum class eMetersResult { sent, failed, refused };
// Clamps each newValue (stored back), appends one item per meter and sends the packet under
// the adapter lock. A meter with multiplier 0 refuses the whole packet before anything is sent.
eMetersResult sendMeters(eTransport& transport, std::vector<eMeterSetting>& meters);
// The items alone, for sendMeters; false when a multiplier is 0 or the packet is full.
bool appendMeterItems(ePacketBuffer& packet, std::vector<eMeterSetting>& meters);
