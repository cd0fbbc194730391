/*
 * Works out what a CAN input would show for a test frame, with plain functions that keep no state.
 * decodeCanInputPreview takes the raw value from the frame by layout, optionally cuts out a bit
 * field, scales and clamps the result and formats it as text. canInputUsesByte answers for the
 * same settings which bytes take part. The test frame comes from stored text or from a captured
 * record, and both readers check their input before they replace anything.
 */
#include "model/projectitems/canbus_input_preview.h"

#include <algorithm>

const char* const canInputTestDataKey = "canbusTestFrameDATA";
const char* const canInputTestLengthKey = "canbusTestFrameDLC";
const char* const canInputTestCaptureKey = "canbusTestLiveCanpture";

namespace {

// Drops the bits above the field, then flips the sign bit and subtracts it. For 12 bits, 0xF80
// becomes 0x780 and, less 0x800, gives -128.
int32_t signExtend(uint32_t value, int bits)
{
    // Shifting a 32-bit value by 32 or by a negative count is undefined, so these widths return
    // the value as it is.
    if (bits <= 0 || bits >= 32)
        return int32_t(value);
    const uint32_t sign = 1u << (bits - 1);
    value &= (sign << 1) - 1;
    return int32_t((value ^ sign) - sign);
}

uint32_t lowBits(uint64_t value, int bits)
{
    if (bits <= 0)
        return 0;
    if (bits >= 32)
        return uint32_t(value);
    return uint32_t(value & ((uint64_t(1) << bits) - 1));
}

int hexDigit(wxUniChar c)
{
    if (c >= '0' && c <= '9')
        return int(c - '0');
    if (c >= 'a' && c <= 'f')
        return int(c - 'a') + 10;
    if (c >= 'A' && c <= 'F')
        return int(c - 'A') + 10;
    return -1;
}

} // namespace

eCanInputPreview decodeCanInputPreview(const eCanInputPreviewSettings& s, const eCanInputTestFrame& frame)
{
    eCanInputPreview out;
    const int length = std::clamp(frame.length, 0, 8);
    // Bytes past the frame's length stay 0, whatever the test frame holds there, so a value
    // reaching beyond the end is decoded with zeros.
    uint8_t b[8] = {};
    for (int i = 0; i < length; i++)
        b[i] = frame.bytes[i];
    int32_t r = 0;
    switch (s.layout) {
    case eCanInputLayout::bits8: {
        const int o = std::clamp(s.byteOffset, 0, 7);
        r = s.isSigned ? int32_t(int8_t(b[o])) : int32_t(b[o]);
        out.outOfFrame = o >= length;
        break;
    }
    case eCanInputLayout::bits16: {
        // The limit is 6, not 7, because the value also reads the byte after this one.
        const int o = std::clamp(s.byteOffset, 0, 6);
        const uint32_t v = s.bigEndian ? uint32_t(b[o]) << 8 | b[o + 1] : uint32_t(b[o + 1]) << 8 | b[o];
        r = s.isSigned ? int32_t(int16_t(v)) : int32_t(v);
        out.outOfFrame = o + 1 >= length;
        break;
    }
    case eCanInputLayout::custom: {
        // The eight bytes become one 64-bit number and the start bit counts from its lowest bit.
        // In big endian order byte 7 is lowest, so start bit 0 is the lowest bit of byte 7; in
        // little endian order it is that of byte 0.
        uint64_t v = 0;
        for (int i = 0; i < 8; i++)
            v |= uint64_t(b[i]) << (s.bigEndian ? 8 * (7 - i) : 8 * i);
        const int n = std::clamp(s.customBitCount, 0, 32);
        const int p = std::clamp(s.customStartBit, 0, 63);
        const uint32_t bits = lowBits(v >> p, n);
        r = s.isSigned && n > 0 ? signExtend(bits, n) : int32_t(bits);
        break;
    }
    case eCanInputLayout::none: break;
    }
    // The field is cut from the value already read. Byte 0x9A, signed, with 4 bits from position 4
    // leaves the bits 1001, which read as -7; unsigned they read as 9.
    if (s.bitfield && (s.layout == eCanInputLayout::bits8 || s.layout == eCanInputLayout::bits16)) {
        const int n = std::clamp(s.bitCount, 0, 32);
        const int p = std::clamp(s.bitPosition, 0, 31);
        if (s.isSigned)
            r = signExtend(uint32_t(r >> p), n);
        else
            r = int32_t(lowBits(uint32_t(r) >> p, n));
    }
    const int64_t divider = s.divider <= 0 ? 1 : s.divider;
    // In 64 bits: the product of a 32-bit value and a multiplier never overflows.
    const int64_t v = int64_t(r) * s.multiplier / divider + s.offset;
    out.value = int32_t(std::clamp<int64_t>(v, -32768, 32767));
    // Decimals affect the text only; the value stays unscaled. Bytes 0x12 0x34 in big endian order
    // are 4660; with divider 10 the value is 466, and one decimal shows "46.6".
    switch (s.decimals) {
    case 0: out.text = wxString::Format("%i", int(out.value)); break;
    case 1: out.text = wxString::FromCDouble(out.value / 10.0, 1); break;
    case 2: out.text = wxString::FromCDouble(out.value / 100.0, 2); break;
    default: out.text = wxString::FromCDouble(out.value / 1000.0, 3); break;
    }
    out.text += " ";
    if (!(s.createMode && s.unit == "user"))
        out.text += s.unit;
    return out;
}

// The custom layout tests whether the byte's eight bits overlap the field. In big endian order, 8
// bits from start bit 8 touch byte 6 alone, which covers bits 8 to 15.
bool canInputUsesByte(const eCanInputPreviewSettings& s, int i)
{
    if (i < 0 || i > 7)
        return false;
    if (s.layout == eCanInputLayout::custom) {
        if (s.customBitCount <= 0)
            return false;
        const int low = s.bigEndian ? 8 * (7 - i) : 8 * i;
        const int64_t first = s.customStartBit;
        // In 64 bits, so that a large start bit and count cannot overflow when added.
        const int64_t last = first + s.customBitCount - 1;
        return low <= last && low + 7 >= first;
    }
    if (s.layout == eCanInputLayout::none)
        return false;
    const int n = s.layout == eCanInputLayout::bits16 ? 2 : 1;
    return s.byteOffset <= i && i < s.byteOffset + n;
}

// At most two characters are read, and "4G" gives 4.
uint8_t parseTestByte(const wxString& text)
{
    unsigned value = 0;
    for (size_t k = 0; k < text.length() && k < 2; k++) {
        const int d = hexDigit(text[k]);
        if (d < 0)
            break;
        value = value * 16 + unsigned(d);
    }
    return uint8_t(value);
}

// Text of the wrong size or a length outside 0 to 8 yields the default frame as a whole, never a
// mix of both.
eCanInputTestFrame readCanInputTestFrame(const wxString& data, long length)
{
    eCanInputTestFrame frame;
    if (data.length() != 16 || length < 0 || length > 8)
        return frame;
    frame.length = int(length);
    for (int i = 0; i < 8; i++)
        frame.bytes[i] = parseTestByte(data.Mid(size_t(2 * i), 2));
    return frame;
}

wxString canInputTestFrameText(const eCanInputTestFrame& frame)
{
    wxString text;
    for (uint8_t b : frame.bytes)
        text += wxString::Format("%02X", unsigned(b));
    return text;
}

uint16_t canInputCaptureSelection(int messageObject, int frameOffset)
{
    const unsigned m = messageObject < 0 ? 0xFFu : unsigned(messageObject) & 0xFFu;
    const unsigned f = frameOffset < 0 ? 0xFFu : unsigned(frameOffset) & 0xFFu;
    return uint16_t(m * 16 | f);
}

// The upper half of the second byte is the length and the data starts at the third, hence the
// minimum of 10 bytes. All eight data bytes are copied even for a shorter frame.
bool takeCapturedFrame(const uint8_t* data, int count, eCanInputTestFrame& frame)
{
    if (!data || count < 10)
        return false;
    const int length = data[1] >> 4;
    if (length > 8)
        return false;
    frame.length = length;
    for (int i = 0; i < 8; i++)
        frame.bytes[i] = data[2 + i];
    return true;
}

int canInputLayoutWidth(eCanInputLayout layout) { return layout == eCanInputLayout::bits16 ? 16 : 8; }

// With width 16 and 12 bits, position 8 is pulled back to 4. The inner minimum keeps the limit at
// 0 when the count exceeds the width.
int limitCanInputBitPosition(int width, int bitCount, int bitPosition)
{
    return std::min(bitPosition, width - std::min(width, bitCount));
}

// With width 16 and position 10, a count of 12 is cut to 6. The position must not exceed the
// width, or the result turns negative.
int limitCanInputBitCount(int width, int bitCount, int bitPosition) { return std::min(bitCount, width - bitPosition); }

wxString canInputOverrideNote(int32_t divider, const wxString& unit, const wxString& separator, int& decimals)
{
    const wxString unitText = unit.empty() ? wxString() : " " + unit;
    switch (divider) {
    case 1000: decimals = 3; return "3 (*0" + separator + "001" + unitText + ")";
    case 100: decimals = 2; return "2 (*0" + separator + "01" + unitText + ")";
    case 10: decimals = 1; return "1 (*0" + separator + "1" + unitText + ")";
    case 1: decimals = 0; return "0 (*1" + unitText + ")";
    default: decimals = 0; return "? (*?" + unitText + ")";
    }
}
