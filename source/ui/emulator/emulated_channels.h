#pragma once
// Channel values as the display device sees them, for its emulation and the dashboard
// preview: the forced (simulated) values of the channel simulator over the newest logged
// ones, operand codes and 16-byte samples, the conversion of a value into a control's unit
// and decimals, the special channels the display firmware reads, and the colours channels
// switch. Operand code: bit 15 a 15-bit constant; else bits 0-9 a channel, and with bit 14
// the bit (bits 10-13) of its value.
#include "model/logmap/ecu_channel_range.h"
#include "model/logmap/log_map.h"
#include "foundation/unit_table.h"

#include <wx/string.h>

#include <atomic>
#include <cstdint>

constexpr uint16_t noEmulatedChannel = 0xC000;
// What a conversion gives when there is no value.
constexpr int32_t noChannelValue = INT32_MIN;
constexpr int emulatedChannelCount = 1024;

// The channel simulator's last sent set. The emulation thread reads single values and mask
// words without a lock.
extern std::atomic<int32_t> g_forcedChannelValues[emulatedChannelCount];
extern std::atomic<uint32_t> g_forcedChannelMask[emulatedChannelCount / 32];
// channel below 1024 (others are ignored).
void setForcedChannelValue(uint16_t channel, int32_t value);
void clearForcedChannel(uint16_t channel);
void clearForcedChannels();
bool isForcedChannel(uint16_t channel);

// The log map's scaling records by channel number (multiplier, divider as mantissa and
// decimal exponent, offset, quantity, unit).
using eChannelUnitInfo = eLogChannelScaling;

// Special channels of the display firmware, resolved on each log map load in the display
// family's build (0xC000: absent, or older than the configuration version that has it).
struct eEmulatedChannels {
    uint16_t gyroX = noEmulatedChannel;
    uint16_t gyroY = noEmulatedChannel;
    uint16_t gyroZ = noEmulatedChannel;
    uint16_t gpsStatus = noEmulatedChannel;
    uint16_t tyreTemp[4] = {noEmulatedChannel, noEmulatedChannel, noEmulatedChannel, noEmulatedChannel};
    uint16_t brakeTemp[4] = {noEmulatedChannel, noEmulatedChannel, noEmulatedChannel, noEmulatedChannel};
    uint16_t alarm1Active = noEmulatedChannel;
    // Elements of "enumerations0" (0 without the variable).
    uint8_t enumerationCapacity = 0;
};
extern eEmulatedChannels g_emulatedChannels;

int32_t getOperandValue(uint16_t operand);
// 16 bytes: the forced value's low byte repeated, else the newest logged sample, else zeros.
void getEmulatedChannelValue(uint16_t channel, uint8_t out[16]);

struct eConvertedValue {
    int32_t value = 0;
    // The target unit record; null for an enumeration channel, whose enumeration is given.
    const eFlatUnit* unit = nullptr;
    bool isEnumeration = false;
    uint8_t enumeration = 0;
};
// scale 0: no conversion; n >= 1: n - 1 decimals. unit: index within the channel's quantity
// (255 or out of range keeps the channel's unit). A multiplier or divider of 0 counts as 1.
eConvertedValue convertChannelValue(uint16_t operand, int32_t raw, uint8_t scale, uint8_t unit);
eConvertedValue getLiveConvertedValue(uint16_t operand, uint8_t scale);
// The smallest or largest logged value of an ECU channel, converted; noChannelValue outside
// the range or without data.
int32_t getEcuChannelExtreme(uint16_t operand, uint8_t scale, uint8_t unit, bool wantMax);

// Colours as the display's 0xAABBGGRR words: operand 2 (none) is offColour; an enumeration
// channel takes its item's colour; any other channel onColour when not zero.
uint32_t getChannelColour(uint16_t operand, uint32_t offColour, uint32_t onColour);
uint32_t getAlarmColour(uint16_t operand, uint32_t offColour);

// The channel when the loaded configuration version is at least version, else 0xC000.
uint16_t findChannelFromVersion(const wxString& name, int version);
void resolveEmulatedChannels();
void readEnumerationCapacity();
// Has every log map load run the two above, and the control geometry measure with the
// display's fonts and textures (installed at start-up).
void installEmulatedChannels();
