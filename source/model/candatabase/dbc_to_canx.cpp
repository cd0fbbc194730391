/*
 * Computes the settings of a CAN input from a DBC signal and writes a whole DBC file out as CANX.
 * convertDbcToCanx loads the file and the unit map beside it, and writeCanxFromDbc streams, saves
 * and reports. The stream holds runs of plain messages first and then blocks of multiplexed ones;
 * each signal has to pass the tests of place, width and layout before its channel is written, and
 * one counts object gathers channels, skipped names and warnings. The tests, the layout and the
 * grouping also serve the import into a project, so a change to them affects both.
 */
#include "model/candatabase/dbc_to_canx.h"

#include "foundation/trace.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Converting a double outside the range of int64_t is undefined, so NaN becomes 0 and large
// values, infinity included, stop at the ends of the range.
int64_t roundSaturated(double x)
{
    if (std::isnan(x))
        return 0;
    const double r = std::round(x);  // halves away from zero
    // 9.2e18 lies a little below 2^63, so whatever passes both tests can be converted.
    if (r >= 9.2e18)
        return std::numeric_limits<int64_t>::max();
    if (r <= -9.2e18)
        return std::numeric_limits<int64_t>::min();
    return int64_t(r);
}

// Euclid's method. With one argument 0 the result is the other one, and with both 0 it is 0, which
// is why the caller divides only by a result above 1.
uint64_t greatestCommonDivisor(uint64_t a, uint64_t b)
{
    while (b != 0) {
        const uint64_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// The trace gets every warning; the list is optional and may be null.
void warn(std::vector<wxString>* warnings, const wxString& text)
{
    tracePrintfWide("WARNING: %ls\n", static_cast<const wchar_t*>(text.wc_str()));
    if (warnings)
        warnings->push_back(text);
}

// "line 12: " where the signal came from a file.
wxString lineOf(uint32_t line) { return line ? wxString::Format("line %u: ", unsigned(line)) : wxString(); }

// Sets changed but never clears it, so one flag can collect the outcome of several calls.
int64_t clamped(int64_t value, int64_t low, int64_t high, bool& changed)
{
    if (value >= low && value <= high)
        return value;
    changed = true;
    return value < low ? low : high;
}

} // namespace

// Takes the largest denominator that keeps the numerator below 32767 and does not reduce the
// fraction: 3.6 would give 36000/10000, which is too large, and so becomes 3600/1000. Too large
// even for tenths, x is rounded to a whole number over 1, which may exceed 32767; the caller
// checks that.
std::pair<int64_t, int64_t> toDecimalFraction(double x)
{
    for (const int64_t denominator : {10000, 1000, 100, 10}) {
        const int64_t numerator = roundSaturated(x * double(denominator));
        if (numerator < 32767)
            return {numerator, denominator};
    }
    return {roundSaturated(x), 1};
}

// Finds multiplier, divider, offset and decimals so that raw * multiplier / divider + offset, read
// with that many decimals, is the signal's value in the channel's unit. settings is written only
// at the end, so it is untouched when the result is false. Signals that are too wide or badly
// placed are cut with a warning and still return true.
bool layoutDbcSignal(eCanbusInputSettings& settings, const eDbcSignal& signal, eUnitMap& units, bool& truncated,
                     uint16_t configurationVersion, std::vector<wxString>* warnings)
{
    // The result of convert is not tested: a signal with an unknown unit is laid out with the
    // values that unit then holds.
    eUnitMapResult unit;
    units.convert(unit, signal.unit);
    // The fractions below are built for a positive factor; the sign returns with the multiplier.
    const double sign = signal.factor >= 0 ? 1.0 : -1.0;
    const double k = std::fabs(signal.factor * unit.scale);
    // The unit's conversion applies to the whole value, so the signal's offset is scaled too.
    // Factor 0.5 and offset -40 with a unit scale of 1.8 and offset 32 give k = 0.9 and e = -40.
    double e = unit.scale * signal.offset + unit.offset;
    // Written as !(k > 0) so that NaN fails as well as 0; k is a divisor further down.
    if (!(k > 0) || !std::isfinite(k) || !std::isfinite(e)) {
        warn(warnings, wxString::Format("%ssignal '%s' has factor %g and offset %g, which cannot be laid out; skipped",
                                        lineOf(signal.line), signal.name, signal.factor, signal.offset));
        return false;
    }
    int64_t multiplier = 1, divider = 1;
    int decimals = 0;
    // Factors from 1 up are shown without decimals, so their offset is rounded to a whole number.
    // Factor 1.5 gives 15000/10000, reduced below to 3/2.
    if (k >= 1) {
        const auto [n, m] = toDecimalFraction(k);
        multiplier = n;
        divider = m;
    } else {
        const double h = 1 / k;
        // Signals of up to 12 bits get another decimal sooner: factor 0.05 makes h 20, which is 2
        // decimals for a short signal and 1 for a longer one.
        if (signal.bitCount <= 12)
            decimals = h > 100 ? 3 : h > 10 ? 2 : h > 1 ? 1 : 0;
        else
            decimals = h >= 1000 ? 3 : h >= 100 ? 2 : h >= 10 ? 1 : 0;
        const double p = std::pow(10.0, decimals);
        // From here on the offset counts in steps of the last decimal, the same scale as the
        // multiplied raw value.
        e *= p;
        // Two candidates: the first approximates the reciprocal and is used upside down, the
        // second the factor itself. For a factor of one third in 16 bits the first gives
        // 10000/30000, which is exact, while the second gives 3333/10000; the first wins and
        // reduces to 1/3.
        const auto [an, am] = toDecimalFraction(h / p);
        const auto [bn, bm] = toDecimalFraction(k * p);
        // Both errors are measured against k, with the decimals taken out again. A reciprocal that
        // rounds to 0 cannot serve as divider, so it gets an infinite error.
        const double errorA = an ? std::fabs(double(am) / double(an) / p - k) : HUGE_VAL;
        const double errorB = bm ? std::fabs(double(bn) / double(bm) / p - k) : HUGE_VAL;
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
    // One flag for all three limits, as a single value out of range is enough to refuse the
    // signal. Factor 1e-9 needs a divider of 1000000 even with 3 decimals, so it ends here.
    bool clamp = false;
    divider = clamped(divider, 1, 32767, clamp);
    // The sign is applied after the limit, so the multiplier lies in -32767..32767 and is never 0.
    multiplier = clamped(multiplier, 1, 32767, clamp) * int64_t(sign);
    const int64_t offset = clamped(roundSaturated(e), -32768, 32767, clamp);
    // What the input computes must be the signal's value: the factor within 0.1%, the offset
    // within its range (rounded to the last decimal shown, which the channel cannot show finer).
    const double scale = std::pow(10.0, decimals);
    // The factor as the input will apply it, sign and decimals included, for comparison with the
    // wanted one.
    const double held = double(multiplier) / double(divider) / scale;
    if (clamp || std::fabs(held - sign * k) > 0.001 * k) {
        warn(warnings, wxString::Format("%ssignal '%s': factor %g and offset %g cannot be held by a CAN input "
                                        "(multiplier/divider 1..32767, offset -32768..32767 in steps of %g); skipped",
                                        lineOf(signal.line), signal.name, signal.factor, signal.offset, 1 / scale));
        return false;
    }

    int position = signal.position;
    int bitCount = signal.bitCount;
    if (position > 63) {
        warn(warnings, wxString::Format("%ssignal '%s': start bit %i outside of the 64 bits of the frame; laid out at 63",
                                        lineOf(signal.line), signal.name, position));
        position = 63;
    }
    if (bitCount > 64 - position) {
        warn(warnings, wxString::Format("%ssignal '%s': %i bits at bit %i leave the 64 bits of the frame; cut to %i",
                                        lineOf(signal.line), signal.name, bitCount, position, 64 - position));
        bitCount = 64 - position;
    }
    // b is the lowest bit within its byte, and span counts from the start of that byte to the
    // signal's top bit: up to 8 it stays in one byte, up to 16 in two. Position 12 with 6 bits
    // gives b = 4 and span = 10, so bytes 1 and 2.
    const int b = position & 7;
    const int span = b + bitCount;
    // In big-endian numbering the lowest bit lies in the last byte of the signal, so a signal over
    // two bytes starts one byte earlier. Position 48 with 16 bits is 7 - 6 - 1, byte 0; with 8
    // bits it is byte 1.
    int byteIndex = signal.isBigEndian ? 7 - position / 8 - (span > 8 ? 1 : 0) : position / 8;
    const int rest = 16 - b;
    int format;
    int bitPosition = b;
    // rest is what two bytes hold from bit b up. With b = 4 that is 12 bits, so a 13-bit signal
    // reaches into a third byte and needs one of the branches below.
    if (bitCount <= rest) {
        format = span > 8 ? 2 : 0;
    } else if (configurationVersion >= 80) {
        format = 4;
        // This format takes the position within the whole frame, so no byte offset may be added to
        // it.
        byteIndex = 0;
        bitPosition = position;
        // Signals over 16 bits all come through here, as rest is at most 16. The position is that
        // of the lowest bit, so the cut keeps the low 16 bits.
        if (bitCount > 16) {
            warn(warnings, wxString::Format("%ssignal '%s': %i bits cut to the 16 of a CAN input", lineOf(signal.line),
                                            signal.name, bitCount));
            bitCount = 16;
        }
    } else {
        warn(warnings, wxString::Format("%ssignal '%s': %i bits across three bytes cut to %i (firmware before 80)",
                                        lineOf(signal.line), signal.name, bitCount, rest));
        // Only ever set, never cleared: the caller starts it at false and decides whether a cut
        // signal is acceptable. The import reports it, writeChannel refuses the signal.
        truncated = true;
        bitCount = rest;
        format = 2;
    }
    // Each signed format is the unsigned one plus 1, so this has to follow the choice of 0, 2 or
    // 4.
    if (signal.isSigned)
        ++format;

    // Placeholders: the input belongs to no message object yet, and importSignal fills in both
    // fields afterwards.
    settings.mobIndex = 0xFF;
    settings.mobOffset = 0;
    settings.byteOffset = uint8_t(byteIndex < 0 ? 0 : byteIndex);
    settings.dataFormat = uint8_t(format);
    settings.dataEndian = signal.isBigEndian ? 1 : 0;
    settings.bitCount = uint8_t(bitCount);
    settings.bitPosition = uint8_t(bitPosition);
    // Negative values are stored as their 16-bit two's complement, so -1 becomes 0xFFFF.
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

#include "model/candatabase/canx_format.h"
#include "model/candatabase/canx_writer.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/atomic_file.h"
#include "foundation/text_export.h"

#include <wx/filefn.h>
#include <wx/defs.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <set>

namespace {

// Little-endian signals from the frame's first bit upwards, big-endian ones from the first
// byte: the signals themselves stay where they are, only their order is built.
std::vector<const eDbcSignal*> framedOrder(const std::vector<eDbcSignal>& signals)
{
    // Holds pointers into the caller's list, which must outlive the result and not grow meanwhile.
    std::vector<const eDbcSignal*> sorted;
    sorted.reserve(signals.size());
    for (const eDbcSignal& s : signals)
        sorted.push_back(&s);
    std::stable_sort(sorted.begin(), sorted.end(), [](const eDbcSignal* a, const eDbcSignal* b) {
        if (a->isBigEndian && b->isBigEndian)
            return a->position > b->position;
        return a->position < b->position;
    });
    return sorted;
}

bool hasKind(const eDbcMessage& m, int kind)
{
    return std::any_of(m.signals.begin(), m.signals.end(), [kind](const eDbcSignal& s) { return s.muxKind == kind; });
}

// Writes one channel, or writes nothing and notes the name as skipped. The tests stop at the first
// failure, so the warnings give the first reason only.
void writeChannel(eCanxXmlStream& stream, const eDbcMessage& message, const eDbcSignal& signal, eUnitMap& units,
                  uint16_t configurationVersion, eDbcCanxCounts& counts)
{
    std::vector<wxString> warnings;
    eCanbusInputSettings settings;
    bool truncated = false;
    // A channel that would read other bits than the signal's is not written at all.
    const bool fits = dbcSignalFits(message, signal, &warnings) && dbcSignalWidthFits(signal, &warnings) &&
                      layoutDbcSignal(settings, signal, units, truncated, configurationVersion, &warnings);
    for (const wxString& w : warnings)
        counts.warnings.push_back(w);
    // Wide signals have already been refused by the width test, so truncated here means the cut to
    // two bytes made for configurations before 80.
    if (fits && truncated)
        counts.warnings.push_back(wxString::Format("line %u: signal '%s' skipped: cut, it would read other values",
                                                   unsigned(signal.line), signal.name));
    if (!fits || truncated) {
        counts.skipped.push_back(signal.name);
        return;
    }
    writeCanxChannel(stream, signal.name, settings);
    counts.channels++;
}

void writeCompoundBlock(eCanxXmlStream& stream, const eDbcMessage& message, uint32_t base,
                        const std::vector<const eDbcSignal*>& block, eUnitMap& units, uint16_t configurationVersion,
                        eDbcCanxCounts& counts)
{
    // Goes through the eight values of the block in order and opens a frame only for those that
    // have signals. Value 10 in the block from 8 becomes frame offset 2, named "mux=0xA".
    for (uint32_t v = base; v < base + 8; ++v) {
        const auto inFrame = [v](const eDbcSignal* s) { return (uint32_t(s->muxValue) & 0xFFFF) == v; };
        if (std::none_of(block.begin(), block.end(), inFrame))
            continue;
        openCanxFrame(stream, v - base, wxString::Format("mux=0x%X", v), 0);
        for (const eDbcSignal* s : block)
            if (inFrame(s))
                writeChannel(stream, message, *s, units, configurationVersion, counts);
        stream.close();
    }
}

} // namespace

eDbcSignalBytes dbcSignalBytes(const eDbcSignal& s)
{
    // At least one bit, as count - 1 would wrap round for a width of 0.
    const uint32_t count = std::max<uint32_t>(s.bitCount, 1);
    // Little-endian signals run upwards from the start bit: start 12 with 8 bits ends at bit 19,
    // so bytes 1 to 2.
    if (!s.isBigEndian)
        return {uint32_t(s.startBit) / 8, (uint32_t(s.startBit) + count - 1) / 8};
    // The start bit is the most significant; the signal runs down through the byte and on
    // into the bytes after it.
    const uint32_t first = s.startBit / 8;
    // Bits the first byte can hold from the start bit down; the remainder is rounded up to whole
    // bytes. Start 3 with 12 bits has 4 in byte 0 and 8 more in byte 1, so the last byte is 0 +
    // (12 - 4 + 7) / 8 = 1.
    const uint32_t inFirst = s.startBit % 8 + 1;
    return {first, count <= inFirst ? first : first + (count - inFirst + 7) / 8};
}

// Goes by the bytes of the start bit and not by position, which cannot describe places beyond the
// eighth byte.
bool dbcSignalFits(const eDbcMessage& message, const eDbcSignal& signal, std::vector<wxString>* warnings)
{
    const eDbcSignalBytes bytes = dbcSignalBytes(signal);
    // Tested against the message's own length first, so the CAN FD text below is reached only by
    // messages longer than eight bytes. A signal in byte 8 fails here in an 8-byte message and
    // below in a 12-byte one. With length 0 no signal fits.
    if (bytes.last >= message.length) {
        warn(warnings, wxString::Format("%ssignal '%s' lies in bytes %u-%u, outside the %u bytes of message '%s'; "
                                        "skipped",
                                        lineOf(signal.line), signal.name, bytes.first, bytes.last,
                                        unsigned(message.length), message.name));
        return false;
    }
    if (bytes.last > 7) {
        warn(warnings, wxString::Format("%ssignal '%s' lies in bytes %u-%u of CAN FD message '%s' (%u bytes); a CAN "
                                        "input reads bytes 0-7 only; skipped",
                                        lineOf(signal.line), signal.name, bytes.first, bytes.last, message.name,
                                        unsigned(message.length)));
        return false;
    }
    return true;
}

// Used where a cut value must not be written: for the channels of a CANX file and for the
// multiplexer switch. importSignal does not ask it.
bool dbcSignalWidthFits(const eDbcSignal& signal, std::vector<wxString>* warnings)
{
    if (signal.bitCount <= 16)
        return true;
    warn(warnings, wxString::Format("%ssignal '%s' has %u bits; a CAN input holds 16; skipped", lineOf(signal.line),
                                    signal.name, unsigned(signal.bitCount)));
    return false;
}

void writeCanxFrame(eCanxXmlStream& stream, const eDbcMessage& message, uint32_t offset, eUnitMap& units,
                    uint16_t configurationVersion, eDbcCanxCounts& counts)
{
    openCanxFrame(stream, offset & 0xFF, message.name, 0);
    for (const eDbcSignal* s : framedOrder(message.signals)) {
        tracePrintfWide("  count=%-2i at pos=%-2i:  f=%6.2f, o=%6.2f ---- %50ls: \n", int(s->bitCount),
                        int(s->position), s->factor, s->offset, static_cast<const wchar_t*>(s->name.wc_str()));
        // Only ordinary signals belong in this frame; the multiplexed ones go into compound
        // objects, though the trace above lists them all.
        if (s->muxKind == 0)
            writeChannel(stream, message, *s, units, configurationVersion, counts);
    }
    stream.close();
}

void writeCompoundFrames(eCanxXmlStream& stream, const eDbcMessage& message, uint32_t base, eUnitMap& units,
                         uint16_t configurationVersion, eDbcCanxCounts& counts)
{
    const std::vector<const eDbcSignal*> sorted = framedOrder(message.signals);
    std::vector<const eDbcSignal*> block;
    // Unsigned subtraction checks both ends of the block at once: a value below base wraps round
    // to a huge number, so 5 with base 8 is not less than 8.
    for (const eDbcSignal* s : sorted)
        if (s->muxKind == 2 && (uint32_t(s->muxValue) & 0xFFFF) - base < 8)
            block.push_back(s);
    writeCompoundBlock(stream, message, base, block, units, configurationVersion, counts);
}

// Finds the smallest aligned group of 1, 2, 4 or 8 identifiers that holds both ends, from the bits
// in which they differ. 0x101 and 0x102 are neighbours but differ in two bits, so they need base
// 0x100 and 4 frames. Both ids must agree above the low three bits, or the group of 8 would miss
// one of them.
eDbcFrameRun dbcFrameRun(uint32_t firstId, uint32_t lastId)
{
    const uint32_t x = firstId ^ lastId;
    if (x == 0)
        return {firstId, 1};
    if ((x & ~1u) == 0)
        return {firstId & ~1u, 2};
    if ((x & ~3u) == 0)
        return {firstId & ~3u, 4};
    return {firstId & ~7u, 8};
}

// Gives the starts of the aligned blocks of eight that hold at least one value: 1, 5, 9 and 200
// give 0, 8 and 200. The values must ascend; a smaller one after a larger one would be taken as
// covered and lost.
std::vector<uint32_t> dbcCompoundBlocks(const std::vector<uint32_t>& ascendingValues)
{
    std::vector<uint32_t> starts;
    uint32_t limit = 0;
    for (const uint32_t v : ascendingValues) {
        if (v < limit)
            continue;
        const uint32_t base = v & ~7u;
        limit = base + 8;
        starts.push_back(base);
    }
    return starts;
}

// Writes the plain signals of all messages first, then the multiplexed ones. A message with both
// kinds appears in both parts.
void streamCanxFromDbc(eCanxXmlStream& stream, const eDbcFile& dbc, eUnitMap& units, uint16_t configurationVersion,
                       eDbcCanxCounts& counts)
{
    stream.open(canxRootName);
    tracePrintf("=========================\n");
    std::vector<const eDbcMessage*> plain;
    for (const eDbcMessage& m : dbc.messages)
        if (hasKind(m, 0))
            plain.push_back(&m);
    for (size_t first = 0; first < plain.size();) {
        size_t last = first;
        // Joins neighbours in the list as importSelected does, so here too the ids must ascend for
        // a run to be complete and for the frame offsets to stay within 0..7.
        while (last + 1 < plain.size() && (plain[last + 1]->id >> 3) == (plain[first]->id >> 3))
            ++last;
        const auto [base, width] = dbcFrameRun(plain[first]->id, plain[last]->id);
        openCanxMob(stream, plain[first]->name, base, 0, width, eCanbusMuxSettings{});
        counts.mobs++;
        for (size_t i = first; i <= last; ++i) {
            tracePrintfWide("0x%03X, dlc:%i - '%ls'\n", plain[i]->id, int(plain[i]->length),
                            static_cast<const wchar_t*>(plain[i]->name.wc_str()));
            writeCanxFrame(stream, *plain[i], plain[i]->id - base, units, configurationVersion, counts);
            counts.frames++;
        }
        stream.close();
        first = last + 1;
    }
    for (const eDbcMessage& m : dbc.messages) {
        const auto sw = std::find_if(m.signals.begin(), m.signals.end(), [](const eDbcSignal& s) { return s.muxKind == 1; });
        if (sw == m.signals.end() || !hasKind(m, 2))
            continue;
        // A switch the input cannot read would pick the wrong frame for every value.
        std::vector<wxString> switchWarnings;
        // The switch has to pass the same tests as a channel. If it fails, all multiplexed signals
        // of the message are skipped with it, under one common warning instead of one for each.
        if (!dbcSignalFits(m, *sw, &switchWarnings) || !dbcSignalWidthFits(*sw, &switchWarnings)) {
            size_t count = 0;
            for (const eDbcSignal& s : m.signals)
                if (s.muxKind == 2) {
                    counts.skipped.push_back(s.name);
                    ++count;
                }
            for (const wxString& w : switchWarnings)
                counts.warnings.push_back(w);
            counts.warnings.push_back(wxString::Format("line %u: the %zu multiplexed signals of message '%s' skipped "
                                                       "with their multiplexer",
                                                       unsigned(m.line), count, m.name));
            continue;
        }
        // Ordered once; each block of eight values then takes its run of signals.
        std::vector<const eDbcSignal*> multiplexed;
        for (const eDbcSignal* s : framedOrder(m.signals)) {
            if (s->muxKind != 2)
                continue;
            // The cast makes negative values huge, so they are refused too. The test has to come
            // before the blocks are formed, since a start value is stored in 16 bits.
            if (uint32_t(s->muxValue) > 0xFFFF) {
                counts.warnings.push_back(wxString::Format("line %u: signal '%s': multiplexer value %u is above the "
                                                           "16 bits a compound object counts; skipped",
                                                           unsigned(s->line), s->name, unsigned(s->muxValue)));
                counts.skipped.push_back(s->name);
                continue;
            }
            multiplexed.push_back(s);
        }
        // Stable, so signals with the same value keep the bit order that framedOrder gave them.
        std::stable_sort(multiplexed.begin(), multiplexed.end(), [](const eDbcSignal* a, const eDbcSignal* b) {
            return uint32_t(a->muxValue) < uint32_t(b->muxValue);
        });
        std::vector<uint32_t> values;
        // Equal values are neighbours after the sort, so comparing with the last one kept is
        // enough to drop repeats.
        for (const eDbcSignal* s : multiplexed)
            if (values.empty() || values.back() != uint32_t(s->muxValue))
                values.push_back(uint32_t(s->muxValue));
        eCanbusMuxSettings mux;
        mux.endian = sw->isBigEndian ? 1 : 0;
        mux.bitPosition = sw->position;
        mux.bitCount = uint8_t(std::min<int>(sw->bitCount, 16));
        // Moves through the sorted signals once for all blocks. Blocks and signals both ascend, so
        // each block takes the signals from where the last one stopped up to base + 8.
        auto next = multiplexed.begin();
        for (const uint32_t base : dbcCompoundBlocks(values)) {
            mux.startValue = uint16_t(base);
            openCanxMob(stream, m.name + wxString::Format("_m=%X", base), m.id, 0x80, 8, mux);
            counts.mobs++;
            counts.frames++;
            const auto from = next;
            while (next != multiplexed.end() && uint32_t((*next)->muxValue) < base + 8)
                ++next;
            writeCompoundBlock(stream, m, base, {from, next}, units, configurationVersion, counts);
            stream.close();
        }
    }
    stream.close();
    tracePrintf("=========================\n");
}

// Writes the text and parses it back into a tree. The caller owns the node, which is never null:
// when writing or parsing fails it is an empty root element.
wxXmlNode* makeCanxFromDbc(const eDbcFile& dbc, eUnitMap& units, uint16_t configurationVersion, eDbcCanxCounts& counts)
{
    eCanxXmlStream stream;
    streamCanxFromDbc(stream, dbc, units, configurationVersion, counts);
    std::string bytes;
    wxXmlDocument document;
    if (stream.finish(bytes)) {
        wxMemoryInputStream in(bytes.data(), bytes.size());
        document.Load(in);
    }
    // The root has to be detached, or the document would delete it on leaving this function.
    wxXmlNode* root = document.IsOk() ? document.DetachRoot() : nullptr;
    return root ? root : new wxXmlNode(wxXML_ELEMENT_NODE, canxRootName);
}

// The heading gives the full number, the lines below only the first few: 12 warnings with shown =
// 10 end in "... and 2 more". An empty list gives an empty text.
wxString dbcWarningsSummary(const std::vector<wxString>& warnings, size_t shown)
{
    if (warnings.empty())
        return {};
    wxString text = wxString::Format("%zu warning%s:\n", warnings.size(), warnings.size() == 1 ? "" : "s");
    for (size_t i = 0; i < warnings.size() && i < shown; ++i)
        text += warnings[i] + "\n";
    if (warnings.size() > shown)
        text += wxString::Format("... and %zu more (all of them in the trace, or saved as a list)\n",
                                 warnings.size() - shown);
    return text;
}

void showDbcWarnings(const wxString& intro, const std::vector<wxString>& warnings, const wxString& listPath,
                     wxWindow* parent)
{
    // All go to the trace first, as the box shows only ten and points to the trace for the others.
    for (const wxString& w : warnings)
        tracePrintfWide("DBC warning: %ls\n", static_cast<const wchar_t*>(w.wc_str()));
    // Closing the box is No: OK.
    wxArrayString labels;
    labels.Add("Save list...");
    labels.Add("OK");
    const wxString text = intro + (intro.empty() ? "" : "\n\n") + dbcWarningsSummary(warnings, 10);
    if (thePrompt().labelledMessage("dbcWarnings", text, productTitle, wxYES_NO | wxICON_WARNING, labels, wxNO,
                                    parent) != wxYES)
        return;
    // listPath is only the name proposed in the dialog and may be empty. Cancelling the dialog
    // saves nothing.
    const wxString path = thePrompt().fileDialog("Save the warnings", wxString(), listPath, "Text file (*.txt)|*.txt",
                                                 promptFileSave | promptFileOverwritePrompt, parent);
    if (path.empty())
        return;
    std::string bytes;
    for (const wxString& w : warnings)
        bytes += w.utf8_string() + "\n";
    if (saveFileAtomically(path, bytes.data(), bytes.size()) != eSaveResult::ok)
        thePrompt().messageBox(wxString::Format("Unable to save '%s'.", path), productTitle, wxOK | wxICON_ERROR,
                               parent);
}

bool writeCanxFromDbc(const eDbcFile& dbc, const wxString& canxPath, eUnitMap& units, uint16_t configurationVersion)
{
    // The unit map remembers units it could not convert; clearing them here limits the report
    // below to this conversion.
    units.clearNotConverted();
    eDbcCanxCounts counts;
    eCanxXmlStream stream;
    streamCanxFromDbc(stream, dbc, units, configurationVersion, counts);
    const bool saved = saveCANXFile(canxPath, stream);
    tracePrintf("%i frames, %i optimizedMobs, %i signals\n", counts.frames, counts.mobs, counts.channels);
    // True means that the file was saved, even if signals were skipped; those appear only in the
    // report.
    if (!saved)
        return false;
    wxString report = units.notConvertedReport();
    // What the reader skipped or cut comes first: it is what the file says on its lines.
    std::vector<wxString> warnings = dbc.warnings;
    warnings.insert(warnings.end(), counts.warnings.begin(), counts.warnings.end());
    if (warnings.empty()) {
        thePrompt().messageBox(report, productTitle, wxOK | wxCENTRE, nullptr);
        return true;
    }
    report += wxString::Format("\n\n%i channels written; %zu signals not converted.", counts.channels,
                               counts.skipped.size());
    showDbcWarnings(report, warnings, changeFileExtension(canxPath, "warnings.txt"), nullptr);
    return true;
}

// Puts the CANX file beside the DBC file under the same base name. False covers a refusal by the
// user as well as a failure.
bool convertDbcToCanx(const wxString& dbcPath, uint16_t configurationVersion)
{
    eDbcFile dbc;
    if (!dbc.load(dbcPath))
        return false;
    if (dbc.messages.empty()) {
        // Writing an empty CANX over the one beside it would report success for nothing.
        const wxString why = dbc.warnings.empty() ? wxString("no message read") : dbc.warnings.back();
        thePrompt().messageBox(wxString::Format("Nothing to convert in '%s':\n%s", dbcPath, why), productTitle,
                               wxOK | wxICON_ERROR, nullptr);
        return false;
    }
    const wxString canxPath = changeFileExtension(dbcPath, "canx");
    const wxString mapPath = changeFileExtension(dbcPath, "unitmap");
    eUnitMap units;
    // The unit map is optional; without a file of that name the conversion runs with units as
    // constructed.
    if (wxFileExists(mapPath))
        units.load(mapPath);
    // Asked before any conversion work, so a refusal leaves the existing file as it is.
    if (wxFileExists(canxPath) &&
        thePrompt().messageBox(wxString::Format("File '%s' exists. Replace it?", canxPath), productTitle,
                               wxYES_NO | wxICON_QUESTION, nullptr) != wxYES)
        return false;
    return writeCanxFromDbc(dbc, canxPath, units, configurationVersion);
}
