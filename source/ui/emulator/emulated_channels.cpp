/*
 * Turns operand codes into values, converted numbers and colours. A value comes from the forced
 * channels when the channel's mask bit is set, else from the log store; a conversion then takes
 * quantity, unit and scaling from scaleOf and works in integers of up to 128 bits. The special
 * channel numbers are found again on each log map load, through the hook that
 * installEmulatedChannels sets.
 */
#include "ui/emulator/emulated_channels.h"

#include "ui/emulator/display_metrics.h"

#include "model/logmap/log_map_host.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/enumeration_adapter.h"
#include "core/log/log_store.h"
#include "foundation/trace.h"

#include <algorithm>
#include <cstring>

std::atomic<int32_t> g_forcedChannelValues[emulatedChannelCount];
std::atomic<uint32_t> g_forcedChannelMask[emulatedChannelCount / 32];
eEmulatedChannels g_emulatedChannels;

namespace {

constexpr uint16_t constantFlag = 0x8000;
constexpr uint16_t bitFlag = 0x4000;
constexpr int32_t convertedLimit = 999999999;
// The largest power of ten an int64_t holds; exponents are checked or clamped against it before
// powerOfTen.
constexpr int maxPowerOfTen = 18;
std::atomic<bool> zeroScalingWarned{false};

// Moves the 15 bits to the top and back, so that bit 14 becomes the sign: 0xFFFF gives -1, and the
// range is -16384 to 16383.
int32_t constantOf(uint16_t operand) { return int32_t(uint32_t(operand & 0x7FFF) << 17) >> 17; }
uint16_t channelOf(uint16_t operand) { return operand & 0x3FF; }
// Example: 0x4C05 has bit 14 set, bits 10-13 give 3 and the channel is 5, so a value of 8 yields
// 1.
int32_t selectBit(uint16_t operand, int32_t value)
{
    return (operand & bitFlag) ? (value >> ((operand >> 10) & 15)) & 1 : value;
}

// 10^n for n up to 18.
int64_t powerOfTen(int n)
{
    int64_t p = 1;
    for (int k = 0; k < n; k++)
        p *= 10;
    return p;
}

int32_t liveRawValue(uint16_t channel)
{
    bool valid = false;
    return theLogStore.getLastRawValue(channel, valid);
}

// The exchange lets only the first caller print, so the trace gets one line however many channels
// have a zero.
uint16_t nonZero(uint16_t v)
{
    if (v != 0)
        return v;
    if (!zeroScalingWarned.exchange(true))
        tracePrintf("WARNING: a channel's multiplier or divider is 0; it counts as 1\n");
    return 1;
}

// Quantity, source unit, multiplier and divider of a channel, from its owning element when it
// has one, else from its scaling record.
struct eChannelScale {
    uint8_t quantity = 0;
    uint8_t unit = 0;
    int64_t multiplier = 1;
    int64_t divider = 1;
    int8_t exponent = 0;
    int8_t offset = 0;
};

// With an owner the multiplier stays 1 and the divider follows the owner's decimal places, held to
// 0..3: two places give 100, so raw 1234 stands for 12.34. Exponent and offset come from the
// scaling record in both cases.
eChannelScale scaleOf(uint16_t channel)
{
    eChannelScale s;
    const eChannelUnitInfo& info = g_logChannelScaling[channel];
    s.exponent = info.dividerExponent;
    s.offset = int8_t(info.offset);
    uint8_t kind = 0, index = 0, q = 0, u = 0;
    const eLogMapEntry& entry = g_logMap.channel(channel);
    if (channel < uint16_t(g_logMap.getChannelCount()) && entry.firstOwner(kind, index) &&
        theLogMapHost().ownerQuantityUnit(eChannelOwner(kind), index, q, u)) {
        s.quantity = q;
        s.unit = u;
        const int places = theLogMapHost().ownerDecimalPlaces(eChannelOwner(kind), index);
        s.divider = powerOfTen(std::clamp(places, 0, 3));
        return s;
    }
    s.multiplier = nonZero(info.multiplier);
    s.divider = nonZero(info.dividerMantissa);
    s.quantity = info.quantity;
    s.unit = info.unit;
    return s;
}

// Keeps the result inside int32_t and apart from noChannelValue.
int32_t clampConverted(__int128 v)
{
    return int32_t(std::clamp<__int128>(v, -convertedLimit, convertedLimit));
}

} // namespace

void setForcedChannelValue(uint16_t channel, int32_t value)
{
    if (channel >= emulatedChannelCount)
        return;
    // The value goes in before its mask bit, with release order: a reader that sees the bit
    // through isForcedChannel also sees the value. Channel 37 is bit 5 of word 1.
    g_forcedChannelValues[channel].store(value, std::memory_order_relaxed);
    g_forcedChannelMask[channel / 32].fetch_or(1u << (channel % 32), std::memory_order_release);
}

// Only the mask bit goes; the old value stays in its array, unread until the channel is forced
// again.
void clearForcedChannel(uint16_t channel)
{
    if (channel < emulatedChannelCount)
        g_forcedChannelMask[channel / 32].fetch_and(~(1u << (channel % 32)), std::memory_order_release);
}

void clearForcedChannels()
{
    for (std::atomic<uint32_t>& word : g_forcedChannelMask)
        word.store(0, std::memory_order_release);
}

bool isForcedChannel(uint16_t channel)
{
    return channel < emulatedChannelCount &&
           (g_forcedChannelMask[channel / 32].load(std::memory_order_acquire) >> (channel % 32) & 1) != 0;
}

int32_t getOperandValue(uint16_t operand)
{
    if (operand & constantFlag)
        return constantOf(operand);
    const uint16_t c = channelOf(operand);
    int32_t value;
    // Channel 1 reads as 1 even when it is forced; with bit selection its bit 0 gives 1 and the
    // others 0.
    if (c == 1)
        value = 1;
    else if (isForcedChannel(c))
        value = g_forcedChannelValues[c].load(std::memory_order_relaxed);
    else
        value = liveRawValue(c);
    return selectBit(operand, value);
}

// Takes a plain channel number, not an operand code; 1024 and above leave the zeros.
void getEmulatedChannelValue(uint16_t channel, uint8_t out[16])
{
    std::memset(out, 0, 16);
    if (channel >= emulatedChannelCount)
        return;
    if (isForcedChannel(channel)) {
        std::memset(out, uint8_t(g_forcedChannelValues[channel].load(std::memory_order_relaxed)), 16);
        return;
    }
    bool valid = false;
    if (const uint8_t* sample = theLogStore.getLastWideSample(channel, valid))
        std::memcpy(out, sample, 16);
}

// The steps exclude one another in order: constant, scale 0, enumeration, unit with an offset,
// plain unit. Constants and scale 0 keep the first unit record. A constant 5 with scale 3 has two
// decimals and gives 500; raw is ignored for it.
eConvertedValue convertChannelValue(uint16_t operand, int32_t raw, uint8_t scale, uint8_t unit)
{
    eConvertedValue out;
    out.unit = &g_flatUnits[0];
    const int decimals = scale > 0 ? scale - 1 : 0;
    if (operand & constantFlag) {
        out.value = decimals > maxPowerOfTen ? (constantOf(operand) == 0 ? 0 : constantOf(operand) < 0 ? -convertedLimit : convertedLimit)
                                            : clampConverted(__int128(constantOf(operand)) * powerOfTen(decimals));
        return out;
    }
    const uint16_t c = channelOf(operand);
    raw = selectBit(operand, raw);
    if (scale == 0) {
        out.value = raw;
        return out;
    }
    const eChannelScale s = scaleOf(c);
    if (s.quantity == eUnitTable::enumerationQuantity) {
        out.value = raw;
        out.unit = nullptr;
        out.isEnumeration = true;
        out.enumeration = s.unit;
        return out;
    }
    // A quantity outside the table counts as empty, which leads to source and target 0 and so to
    // the first unit record.
    const eFlatQuantity q = s.quantity < flatQuantityRows ? g_flatQuantities[s.quantity] : eFlatQuantity{0, 0};
    uint8_t source = s.unit, target;
    // With an unknown source unit the requested unit is ignored too, since nothing could be
    // converted from it.
    if (source >= q.count) {
        source = 0;
        target = 0;
    } else {
        target = unit < q.count ? unit : source;
    }
    const eFlatUnit& S = g_flatUnits[std::min<int>(q.start + source, flatUnitRows - 1)];
    const eFlatUnit& T = g_flatUnits[std::min<int>(q.start + target, flatUnitRows - 1)];
    out.unit = &T;
    const __int128 M = s.divider;
    // The offset is multiplied by the divider so that x / M is the scaled value plus offset: raw
    // 35, multiplier 1, divider 10 and offset 2 give 55 / 10.
    const __int128 x = __int128(s.multiplier) * raw + __int128(s.offset) * M;
    const __int128 tMult = T.multiplier ? T.multiplier : 1;
    if (S.offset != 0 || T.offset != 0) {
        // Affine units (temperatures): exact in 128 bits; no value where the result is not one.
        const __int128 K = s.exponent < 0 ? powerOfTen(std::min<int>(-s.exponent, maxPowerOfTen)) : 1;
        if (decimals > maxPowerOfTen) {
            out.value = noChannelValue;
            return out;
        }
        // Both parts share the denominator K * M, so there is one division, truncating toward
        // zero. With raw 250, M 10, K 1, multipliers 1, offsets 0 and 273 and one decimal: (250 +
        // 2730) * 10 / 10 = 2980, that is 298.0.
        const __int128 numerator = (x * S.multiplier + (__int128(T.offset) - S.offset) * K * M) * powerOfTen(decimals);
        const __int128 v = numerator / (tMult * K * M);
        // INT32_MIN itself is excluded because it is noChannelValue. This branch does not clamp to
        // convertedLimit.
        out.value = v > INT32_MAX || v <= INT32_MIN ? noChannelValue : int32_t(v);
        return out;
    }
    // All powers of ten become one shift. A target exponent of 3 with one decimal and the rest 0
    // gives -2: raw 1234 becomes 12, read as 1.2.
    const int shift = S.exponent - T.exponent + s.exponent + decimals;
    __int128 numerator = x * S.multiplier;
    __int128 denominator = tMult * M;
    if (shift > maxPowerOfTen) {
        // Past 10^18 every value but 0 is beyond the clamp.
        out.value = numerator == 0 ? 0 : numerator < 0 ? -convertedLimit : convertedLimit;
        return out;
    }
    if (shift < -maxPowerOfTen) {
        out.value = 0;
        return out;
    }
    if (shift >= 0)
        numerator *= powerOfTen(shift);
    else
        denominator *= powerOfTen(-shift);
    out.value = clampConverted(numerator / denominator);
    return out;
}

// Unit 255 keeps the channel's own unit.
eConvertedValue getLiveConvertedValue(uint16_t operand, uint8_t scale)
{
    const int32_t raw = (operand & constantFlag) ? 0 : liveRawValue(channelOf(operand));
    return convertChannelValue(operand, raw, scale, 255);
}

int32_t getEcuChannelExtreme(uint16_t operand, uint8_t scale, uint8_t unit, bool wantMax)
{
    const eEcuChannelRange& r = g_ecuChannelRange;
    const uint16_t c = channelOf(operand);
    if ((operand & constantFlag) || c < r.firstChannel || c - r.firstChannel >= r.count)
        return noChannelValue;
    const eLogChannelData* slot = theLogStore.slot(c);
    if (!slot)
        return noChannelValue;
    const auto [smallest, largest] = slot->getMinMax();
    const bool flagChannel = c >= r.firstFlagChannel && c <= r.lastFlagChannel;
    if (!flagChannel && largest < smallest)
        return noChannelValue;
    // Flag channels are compared bit by bit, not as numbers: a low bit set in smallest but clear
    // in largest means no data. 0xFFFF with 0 fails; 1 with 5 passes.
    if (flagChannel && (uint32_t(smallest) & 0xFFFF & ~uint32_t(largest)) != 0)
        return noChannelValue;
    return convertChannelValue(operand, wantMax ? largest : smallest, scale, unit).value;
}

// If the enumeration adapter is not there, an enumeration channel falls back to the zero or not
// zero rule.
uint32_t getChannelColour(uint16_t operand, uint32_t offColour, uint32_t onColour)
{
    if (operand == 2)
        return offColour;
    const int32_t value = getOperandValue(operand);
    if (!(operand & constantFlag)) {
        const eChannelScale s = scaleOf(channelOf(operand));
        if (s.quantity == eUnitTable::enumerationQuantity) {
            if (auto* e = dynamic_cast<eEnumerationAdapter*>(g_adapterManager.adapters[enumerationKind]))
                return e->getColorByValue(value, s.unit, offColour, onColour);
        }
    }
    return value != 0 ? onColour : offColour;
}

// 0xFF0000FF is opaque red in this byte order.
uint32_t getAlarmColour(uint16_t operand, uint32_t offColour) { return getChannelColour(operand, offColour, 0xFF0000FF); }

// Compare the result with noEmulatedChannel before use: as an operand, 0xC000 is the constant
// -16384.
uint16_t findChannelFromVersion(const wxString& name, int version)
{
    return g_memoryMap.definitionVersion >= version ? g_logMap.findChannel(name) : noEmulatedChannel;
}

void resolveEmulatedChannels()
{
    if (!g_logMapFamily.zdx)
        return;
    eEmulatedChannels& e = g_emulatedChannels;
    e.gyroX = findChannelFromVersion("zdx.gyroX", 0);
    e.gyroY = findChannelFromVersion("zdx.gyroY", 0);
    e.gyroZ = findChannelFromVersion("zdx.gyroZ", 0);
    e.gpsStatus = findChannelFromVersion("gps.status", 47);
    static const char* const corners[4] = {"FL", "FR", "RL", "RR"};
    for (int k = 0; k < 4; k++) {
        e.tyreTemp[k] = findChannelFromVersion(wxString("qln.tireTemp") + corners[k], 47);
        e.brakeTemp[k] = findChannelFromVersion(wxString("pyx.brakeTemp") + corners[k], 84);
    }
    e.alarm1Active = findChannelFromVersion("ALARM1_ACTIVE", 54);
}

// Held to 1..255 so that 0 keeps meaning that the variable is absent; 300 elements give 255.
void readEnumerationCapacity()
{
    const eMemoryMapVarEntry* v = g_memoryMap.getVar("functions", "enumerations0");
    g_emulatedChannels.enumerationCapacity = v ? uint8_t(std::min<int>(std::max<int>(v->arrayCount, 1), 255)) : 0;
}

namespace {
void onLogMapLoaded()
{
    resolveEmulatedChannels();
    readEnumerationCapacity();
}
} // namespace

void installEmulatedChannels()
{
    setLogMapLoadedHook(onLogMapLoaded);
    installControlMetrics(&g_displayMetrics);
}
