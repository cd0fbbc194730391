/*
 * Works out the identifier, multiplexer and capture details of a message object as plain functions
 * without shared state. The alignment checks, messages and corrections all derive from one bit
 * mask, so they cannot disagree about which bits must be zero. The multiplexer part converts
 * between a fixed kind and its members and checks ranges. The capture part builds the request
 * value, unpacks the record that comes back and turns it into display texts, in that order.
 */
#include "model/projectitems/canbus_mob_rules.h"
#include "model/projectitems/canbus_mob_adapter.h"

namespace {
// The span in bits; shifts come from files, so it is kept below 32.
int spanBits(uint8_t rangeBits, uint8_t minShift, uint8_t maxShift)
{
    // Computed in int so that a minimum shift above the sum gives a negative span, which then
    // counts as empty, instead of wrapping.
    const int span = int(rangeBits) + int(maxShift) - int(minShift);
    return span < 0 ? 0 : span;
}
} // namespace

// Range 2 with both shifts 4 gives span 2, ones 3 and mask 0x30. Range 3 with shifts 0 to 4 gives
// span 7 and mask 0x7F.
uint32_t mobBaseIdMask(uint8_t rangeBits, uint8_t minShift, uint8_t maxShift)
{
    const int span = spanBits(rangeBits, minShift, maxShift);
    if (minShift >= 32)
        return 0;
    // A span of 32 or more takes the full mask directly; the 64-bit type leaves room for the
    // following shift before the result is cut to 32 bits.
    const uint64_t ones = span >= 32 ? 0xFFFFFFFFull : (uint64_t(1) << span) - 1;
    return uint32_t((ones << minShift) & 0xFFFFFFFFull);
}

bool isMobBaseIdAligned(uint32_t id, uint8_t rangeBits, uint8_t minShift, uint8_t maxShift)
{
    return (id & mobBaseIdMask(rangeBits, minShift, maxShift)) == 0;
}

wxString mobBaseIdMessage(uint32_t id, uint8_t rangeBits, uint8_t minShift, uint8_t maxShift)
{
    const uint32_t mask = mobBaseIdMask(rangeBits, minShift, maxShift);
    if ((id & mask) == 0)
        return wxString();
    // Clearing the masked bits rounds down to an aligned identifier: 0x105 with range 3 and no
    // shift suggests 0x100 as a multiple of 8.
    const uint32_t example = id & ~mask;
    if (maxShift == 0)
        return wxString::Format("Base ID must be multiple of %u (e.g. 0x%X)", rangeBits < 32 ? 1u << rangeBits : 0u,
                                example);
    if (spanBits(rangeBits, minShift, maxShift) <= 1)
        return wxString::Format("Bit b%i of Base ID must be zero (e.g. 0x%X)", int(minShift), example);
    return wxString::Format("Bits b%i..b%i of Base ID must be zero (e.g. 0x%X)",
                            int(rangeBits) + int(maxShift) - 1, int(minShift), example);
}

wxString mobAlignmentMessage(uint32_t base, uint32_t t, uint32_t w)
{
    // Width codes above 3 are not judged here, and mobAlignedId leaves such identifiers unchanged
    // too.
    if (!isMobRangeType(t) || w > 3)
        return wxString();
    const auto s = uint8_t(getMobTypeShift(t));
    return mobBaseIdMessage(base, uint8_t(w), s, s);
}

uint32_t mobAlignedId(uint32_t id, uint32_t t, uint32_t w)
{
    if (!isMobRangeType(t) || w > 3)
        return id;
    // One object has a single step, so the same shift serves as minimum and maximum. With shift 4
    // and width 2, 0x123 becomes 0x103.
    const auto s = uint8_t(getMobTypeShift(t));
    return id & ~mobBaseIdMask(uint8_t(w), s, s);
}

eMuxKind muxKindOf(uint32_t endian, uint32_t bitCount, uint32_t bitPosition)
{
    if (endian != 1)
        return eMuxKind::custom;
    if (bitCount == 4 && bitPosition == 60)
        return eMuxKind::bits4;
    if (bitCount == 8 && bitPosition == 56)
        return eMuxKind::bits8;
    if (bitCount == 16 && bitPosition == 48)
        return eMuxKind::bits16;
    return eMuxKind::custom;
}

eCanbusMuxSettings muxSettingsOf(eMuxKind kind, uint16_t startValue, uint8_t endian, uint8_t bitCount,
                                 uint8_t bitPosition)
{
    eCanbusMuxSettings m;
    m.startValue = startValue;
    if (kind == eMuxKind::custom) {
        m.endian = endian;
        m.bitCount = bitCount;
        m.bitPosition = bitPosition;
        return m;
    }
    m.endian = 1;
    m.bitCount = kind == eMuxKind::bits4 ? 4 : kind == eMuxKind::bits8 ? 8 : 16;
    // Gives positions 60, 56 and 48 for 4, 8 and 16 bits, the triples muxKindOf recognises; change
    // both together or a fixed kind will read back as custom.
    m.bitPosition = uint8_t(64 - m.bitCount);
    return m;
}

eMuxFault checkMux(eMuxKind kind, const eCanbusMuxSettings& mux, wxString& message)
{
    // 8 bits at position 60 would end at 68, so the message offers 0..56. Fixed kinds fit by
    // construction.
    if (kind == eMuxKind::custom && int(mux.bitCount) + int(mux.bitPosition) > 64) {
        message = wxString::Format("Start bit is out of range [0..%i] when Bit count is %i.", 64 - int(mux.bitCount),
                                   int(mux.bitCount));
        return eMuxFault::startBit;
    }
    // The start value has 16 bits, so wider multiplexers need no higher limit, and the shift stays
    // small.
    const uint32_t highest = mux.bitCount >= 16 ? 0xFFFFu : (1u << mux.bitCount) - 1;
    if (mux.startValue > highest) {
        message = wxString::Format("'Multiplexer start (hex)' is out of possible range 0x0..0x%X.", highest);
        return eMuxFault::startValue;
    }
    message.clear();
    return eMuxFault::none;
}

wxArrayString mobFrameLabels(uint32_t id, uint32_t t, uint32_t w, bool multiplexed, uint32_t muxStart,
                             uint32_t muxBits)
{
    // At most eight rows, which matches the three row bits of a capture record.
    if (w > 3)
        w = 3;
    const uint32_t rows = 1u << w;
    // Drops the flag bits above the 29 identifier bits, so the extended flag does not show in the
    // label.
    uint32_t base = id & 0x1FFFFFFF;
    if (isMobShiftType(t))
        base = mobAlignedId(base, t, w);
    wxArrayString labels;
    for (uint32_t r = 0; r < rows; r++) {
        if (multiplexed) {
            // Added in 64 bits so the sum cannot wrap. Start 0xFE with 8 bits and four rows gives
            // 0xFE, 0xFF, then N/A twice.
            const uint64_t v = uint64_t(muxStart) + r;
            const uint64_t limit = muxBits >= 32 ? (uint64_t(1) << 32) : (uint64_t(1) << muxBits);
            labels.Add(v < limit ? wxString::Format("m=0x%X:", unsigned(v)) : wxString("N/A:"));
        } else if (isMobRangeType(t)) {
            labels.Add(wxString::Format("0x%X:", unsigned(base + (r << getMobTypeShift(t)))));
        } else {
            labels.Add(wxString::Format("0x%X:", unsigned(base)));
        }
    }
    return labels;
}

uint16_t mobCaptureRequest(int32_t index, uint16_t configVersion)
{
    // Index 5 with version 66 gives 0x8050: the index sits from bit 4 up, below the flag.
    return uint16_t(((uint32_t(index) & 0xFF) << 4) | (configVersion >= 66 ? 0x8000u : 0x0200u));
}

bool parseMobCaptureRecord(const uint8_t* bytes, int length, eMobCaptureRecord& record)
{
    // The record stays untouched on failure.
    if (!bytes || length < 12)
        return false;
    record.row = bytes[0] & 7;
    // The high nibble can hold up to 15; mobCaptureTexts deals with values above 8.
    record.length = bytes[1] >> 4;
    for (int i = 0; i < 8; i++)
        record.data[i] = bytes[2 + i];
    // The counter arrives high byte first.
    record.counter = uint16_t((bytes[10] << 8) | bytes[11]);
    return true;
}

eMobCaptureTexts mobCaptureTexts(const eMobCaptureRecord& record, double secondsSinceUpload)
{
    eMobCaptureTexts texts;
    // A length above 8 would read past the data array, so the row shows only a dash.
    if (record.length > 8) {
        texts.length = "-";
        return texts;
    }
    texts.length = wxString::Format("%i", int(record.length));
    for (int i = 0; i < record.length; i++)
        texts.data[i] = wxString::Format("%02X", record.data[i]);
    // Also keeps a zero time out of the division. A counter of 50 after 2 s shows 25.0.
    texts.rate = secondsSinceUpload < 0.1 ? wxString("?") : wxString::Format("%.1f", record.counter / secondsSinceUpload);
    return texts;
}
