/*
 * Turns a DBC signal's floating-point scaling and bit range into the integer settings of a CAN
 * input. layoutDbcSignal folds the unit's conversion into the signal's factor and offset,
 * approximates the factor by a fraction from toDecimalFraction, reduces and clamps it, and then
 * fits the bits into a window. Settings are written only at the end, after the one return that can
 * fail. Clamped scaling values reach the trace and the caller's list, while cuts to the bit range
 * are only traced.
 */
#include "application/candatabase/dbc_to_canx.h"

#include "foundation/trace.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

int64_t roundSaturated(double x)
{
    if (std::isnan(x))
        return 0;
    const double r = std::round(x);  // halves away from zero
    // The limits lie just inside the 64-bit range, because converting a double outside it to an
    // integer is undefined.
    if (r >= 9.2e18)
        return std::numeric_limits<int64_t>::max();
    if (r <= -9.2e18)
        return std::numeric_limits<int64_t>::min();
    return int64_t(r);
}

uint64_t greatestCommonDivisor(uint64_t a, uint64_t b)
{
    while (b != 0) {
        const uint64_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

void warn(std::vector<wxString>* warnings, const wxString& text)
{
    tracePrintfWide("WARNING: %ls\n", static_cast<const wchar_t*>(text.wc_str()));
    if (warnings)
        warnings->push_back(text);
}

int64_t clampWarned(int64_t value, int64_t low, int64_t high, const char* what, const wxString& name,
                    std::vector<wxString>* warnings)
{
    if (value >= low && value <= high)
        return value;
    const int64_t clamped = value < low ? low : high;
    warn(warnings, wxString::Format("%s of '%s' clamped from %lld to %lld", what, name, static_cast<long long>(value),
                                    static_cast<long long>(clamped)));
    return clamped;
}

} // namespace

std::pair<int64_t, int64_t> toDecimalFraction(double x)
{
    for (const int64_t denominator : {10000, 1000, 100, 10}) {
        // The finest denominator that fits wins: 2.5 gives 25000/10000, while 5 would give 50000
        // and so falls to 5000/1000.
        const int64_t numerator = roundSaturated(x * double(denominator));
        if (numerator < 32767)
            return {numerator, denominator};
    }
    return {roundSaturated(x), 1};
}

bool layoutDbcSignal(eCanbusInputSettings& settings, const eDbcSignal& signal, eUnitMap& units, bool& truncated,
                     uint16_t configurationVersion, std::vector<wxString>* warnings)
{
    eUnitMapResult unit;
    units.convert(unit, signal.unit);
    // The fraction is worked out on the magnitude; the sign returns on the multiplier after
    // clamping, so the divider stays positive.
    const double sign = signal.factor >= 0 ? 1.0 : -1.0;
    const double k = std::fabs(signal.factor * unit.scale);
    double e = unit.scale * signal.offset + unit.offset;
    // Written as !(k > 0) so that NaN is refused along with 0.
    if (!(k > 0) || !std::isfinite(k) || !std::isfinite(e)) {
        warn(warnings, wxString::Format("signal '%s' has factor %g and offset %g, which cannot be laid out; skipped",
                                        signal.name, signal.factor, signal.offset));
        return false;
    }
    int64_t multiplier = 1, divider = 1;
    int decimals = 0;
    if (k >= 1) {
        const auto [n, m] = toDecimalFraction(k);
        multiplier = n;
        divider = m;
    } else {
        const double h = 1 / k;
        // Signals of up to 12 bits get decimals sooner: with k = 0.5, h is 2, which gives one
        // decimal here but none for a wider signal.
        if (signal.bitCount <= 12)
            decimals = h > 100 ? 3 : h > 10 ? 2 : h > 1 ? 1 : 0;
        else
            decimals = h >= 1000 ? 3 : h >= 100 ? 2 : h >= 10 ? 1 : 0;
        const double p = std::pow(10.0, decimals);
        // The offset is in the same scaled units as the result, so it grows by the same power of
        // ten.
        e *= p;
        const auto [an, am] = toDecimalFraction(h / p);
        const auto [bn, bm] = toDecimalFraction(k * p);
        const double errorA = an ? std::fabs(double(am) / double(an) / p - k) : HUGE_VAL;
        const double errorB = bm ? std::fabs(double(bn) / double(bm) / p - k) : HUGE_VAL;
        // The factor is approximated directly and through its reciprocal, and the closer one is
        // used. For k = 1/3 on 16 bits the direct way gives 3333/10000, but the reciprocal gives
        // 10000/30000, which reduces to 1/3.
        if (errorB <= errorA) {
            multiplier = bn;
            divider = bm;
        } else {
            multiplier = am;
            divider = an;
        }
    }
    const uint64_t gcd = greatestCommonDivisor(uint64_t(std::llabs(multiplier)), uint64_t(std::llabs(divider)));
    if (gcd > 1) {
        multiplier /= int64_t(gcd);
        divider /= int64_t(gcd);
    }
    divider = clampWarned(divider, 1, 32767, "divider", signal.name, warnings);
    multiplier = clampWarned(multiplier, 1, 32767, "multiplier", signal.name, warnings) * int64_t(sign);
    const int64_t offset = clampWarned(roundSaturated(e), -32768, 32767, "offset", signal.name, warnings);

    int position = signal.position;
    int bitCount = signal.bitCount;
    if (position > 63) {
        tracePrintf("WARNING: startBit=%i outside of the 64 bits of the frame (bitCount=%i)\n", position, bitCount);
        position = 63;
    }
    if (bitCount > 64 - position) {
        tracePrintf("WARNING: bitCount=%i outside of the 64 bits of the frame (startBit=%i)\n", bitCount, position);
        bitCount = 64 - position;
    }
    const int b = position & 7;
    const int span = b + bitCount;
    // Big-endian bytes count from the frame's other end, one lower when the field crosses a byte.
    // Position 12 with 8 bits has b = 4 and span 12: byte 1 little-endian, byte 5 big-endian.
    int byteIndex = signal.isBigEndian ? 7 - position / 8 - (span > 8 ? 1 : 0) : position / 8;
    const int rest = 16 - b;
    int format;
    int bitPosition = b;
    // Position 12 leaves 12 bits of a 16-bit window. A 16-bit signal there becomes a free bit
    // field at bit 12 from version 80 on; before that it keeps 12 bits and sets truncated.
    if (bitCount <= rest) {
        format = span > 8 ? 2 : 0;
    } else if (configurationVersion >= 80) {
        format = 4;
        byteIndex = 0;
        bitPosition = position;
        if (bitCount > 16) {
            tracePrintf("WARNING: bitCount=%i > 16 when using CUSTOM\n", bitCount);
            bitCount = 16;
        }
    } else {
        tracePrintf("WARNING: bitCount=%i > 16-rest\n", bitCount);
        truncated = true;
        bitCount = rest;
        format = 2;
    }
    // Each signed format is the unsigned one plus 1.
    if (signal.isSigned)
        ++format;

    settings.mobIndex = 0xFF;
    settings.mobOffset = 0;
    settings.byteOffset = uint8_t(byteIndex < 0 ? 0 : byteIndex);
    settings.dataFormat = uint8_t(format);
    settings.dataEndian = signal.isBigEndian ? 1 : 0;
    settings.bitCount = uint8_t(bitCount);
    settings.bitPosition = uint8_t(bitPosition);
    // Negative values keep their two's complement bits: -5 is stored as 65531.
    settings.multiplier = uint16_t(int16_t(multiplier));
    settings.divider = uint16_t(divider);
    settings.offset = uint16_t(int16_t(offset));
    settings.holdPrevious = 1;
    settings.defaultValue = 0;
    settings.timeoutValue = 0;
    settings.decimalPlaces = uint8_t(decimals);
    settings.quantity = unit.quantity;
    settings.unit = unit.unit;
    settings.overrideChannel = 2;
    return true;
}
