// The CAN input dialog's test frame decoded with the input's settings, the bytes it uses, the
// stored test frame, the capture selection and captured records.
#include "model/projectitems/canbus_input_preview.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using L = eCanInputLayout;

// Bytes that are not given keep the default pattern, so an empty list with length 7 is the
// standard frame cut by one byte. The index is not checked: pass at most eight bytes.
eCanInputTestFrame frameOf(std::initializer_list<uint8_t> bytes, int length)
{
    eCanInputTestFrame f;
    int i = 0;
    for (uint8_t b : bytes)
        f.bytes[i++] = b;
    f.length = length;
    return f;
}

TEST(CanbusInputPreview, DecodesTheTestFrame)
{
    const eCanInputTestFrame standard;  // 12 34 56 78 9A BC DE F0, length 8
    struct Case {
        const char* what;
        eCanInputPreviewSettings s;
        eCanInputTestFrame frame;
        int32_t value;
        bool out;
    };
    auto settings = [](L layout, int offset, bool isSigned, bool big) {
        eCanInputPreviewSettings s;
        s.layout = layout;
        s.byteOffset = offset;
        s.isSigned = isSigned;
        s.bigEndian = big;
        return s;
    };
    // 0xB4 is 10110100. Dropping two bits and keeping three leaves 101, which is 5 unsigned and -3
    // when the top bit of the field counts as its sign.
    auto bitfield = [&](bool isSigned) {
        eCanInputPreviewSettings s = settings(L::bits8, 0, isSigned, false);
        s.bitfield = true;
        s.bitPosition = 2;
        s.bitCount = 3;
        return s;
    };
    // Eight bits from bit 4. Little endian counts from the first byte: 0x3412 shifted right by 4
    // ends in 0x41 = 65. Big endian counts from the end of the last byte: 0xDEF0 shifted by 4 ends
    // in 0xEF = 239, or -17 signed.
    auto custom = [&](bool isSigned, bool big, int count) {
        eCanInputPreviewSettings s = settings(L::custom, 0, isSigned, big);
        s.customStartBit = 4;
        s.customBitCount = count;
        return s;
    };
    eCanInputPreviewSettings times200 = settings(L::bits8, 0, false, false);
    // 255 * 200 = 51000 exceeds the signed 16-bit range, so the result stops at 32767.
    times200.multiplier = 200;
    eCanInputPreviewSettings half = settings(L::bits8, 0, true, false);
    // 0xF9 is -7, and dividing by 2 cuts toward zero to -3; a shift would give -4.
    half.divider = 2;
    eCanInputPreviewSettings noDivider = settings(L::bits8, 0, false, false);
    noDivider.divider = 0;
    // A byte past the frame's length reads as 0 and sets the out-of-frame mark. For the 16-bit
    // value at 6 in seven bytes this leaves 0xDE00 = 56832, which is then clamped. No layout and a
    // bit count of 0 both give 0 without the mark.
    const Case cases[] = {
        {"u8 at 7", settings(L::bits8, 7, false, false), standard, 240, false},
        {"s8 at 7", settings(L::bits8, 7, true, false), standard, -16, false},
        {"u8 at 7, length 7", settings(L::bits8, 7, false, false), frameOf({}, 7), 0, true},
        {"u16 BE at 0", settings(L::bits16, 0, false, true), standard, 4660, false},
        {"u16 LE at 0", settings(L::bits16, 0, false, false), standard, 13330, false},
        {"u16 at 6, length 7 (DE 00, clamped)", settings(L::bits16, 6, false, true), frameOf({}, 7), 32767, true},
        {"s16 BE FF FE", settings(L::bits16, 0, true, true), frameOf({0xFF, 0xFE}, 2), -2, false},
        {"bitfield", bitfield(false), frameOf({0xB4}, 1), 5, false},
        {"signed bitfield", bitfield(true), frameOf({0xB4}, 1), -3, false},
        {"custom LE", custom(false, false, 8), standard, 65, false},
        {"custom BE", custom(false, true, 8), standard, 239, false},
        {"custom BE signed", custom(true, true, 8), standard, -17, false},
        {"custom count 0", custom(true, true, 0), standard, 0, false},
        {"FF x 200 clamped", times200, frameOf({0xFF}, 1), 32767, false},
        {"F9 signed / 2", half, frameOf({0xF9}, 1), -3, false},
        {"divider 0 counts as 1", noDivider, frameOf({0x21}, 1), 33, false},
        {"no layout", settings(L::none, 0, false, false), standard, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const eCanInputPreview p = decodeCanInputPreview(c.s, c.frame);
        EXPECT_EQ(p.value, c.value);
        EXPECT_EQ(p.outOfFrame, c.out);
    }
}

TEST(CanbusInputPreview, TheTextHasTheDecimalsAndTheUnit)
{
    struct Case {
        int decimals;
        const char* unit;
        bool create;
        const char* text;
    };
    // The frame holds 0x04D2 = 1234 throughout. More than three decimals count as three. The unit
    // "user" is dropped in create mode, but the blank before it stays, as it does for an empty
    // unit.
    const Case cases[] = {
        {0, "unit", true, "1234 unit"},   {1, "unit", true, "123.4 unit"},  {2, "unit", true, "12.34 unit"},
        {3, "unit", true, "1.234 unit"},  {7, "unit", true, "1.234 unit"},  {2, "user", true, "12.34 "},
        {2, "user", false, "12.34 user"}, {0, "", true, "1234 "},
    };
    eCanInputPreviewSettings s;
    s.layout = L::bits16;
    s.bigEndian = true;
    for (const Case& c : cases) {
        s.decimals = c.decimals;
        s.unit = c.unit;
        s.createMode = c.create;
        EXPECT_EQ(decodeCanInputPreview(s, frameOf({0x04, 0xD2}, 2)).text, c.text) << c.decimals << c.unit;
    }
}

TEST(CanbusInputPreview, TheBytesTheValueUses)
{
    auto used = [](const eCanInputPreviewSettings& s) {
        std::string out;
        for (int i = 0; i < 8; i++)
            out += canInputUsesByte(s, i) ? '#' : '.';
        return out;
    };
    eCanInputPreviewSettings s;
    s.byteOffset = 3;
    EXPECT_EQ(used(s), "...#....");
    s.layout = L::bits16;
    EXPECT_EQ(used(s), "...##...");
    s.layout = L::custom;
    // The custom field covers bits 4 to 11 and ignores the byte offset of 3 still set above. It
    // touches bytes 0 and 1, or the last two when big endian; with no bits it touches none.
    s.customStartBit = 4;
    s.customBitCount = 8;
    EXPECT_EQ(used(s), "##......");
    s.bigEndian = true;
    EXPECT_EQ(used(s), "......##");
    s.customBitCount = 0;
    EXPECT_EQ(used(s), "........");
}

TEST(CanbusInputPreview, TheStoredTestFrame)
{
    struct Case {
        const char* data;
        long length;
        const char* kept;
        int keptLength;
    };
    // Data and length are accepted or refused together: a length outside the frame or a text one
    // character short brings back the whole default frame with length 8. In the last case each
    // pair is read up to its first character that is no hex digit, so "1G" gives 01 and "4 " gives
    // 04.
    const Case cases[] = {
        {"0102030405060708", 3, "0102030405060708", 3},
        {"0102030405060708", 9, "123456789ABCDEF0", 8},
        {"0102030405060708", -1, "123456789ABCDEF0", 8},
        {"010203040506070", 3, "123456789ABCDEF0", 8},
        {"1G2h3-4 ffFFaaAA", 8, "01020304FFFFAAAA", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        const eCanInputTestFrame f = readCanInputTestFrame(c.data, c.length);
        EXPECT_EQ(canInputTestFrameText(f), c.kept);
        EXPECT_EQ(f.length, c.keptLength);
    }
    EXPECT_EQ(parseTestByte("1G"), 0x01);
    EXPECT_EQ(parseTestByte(""), 0x00);
    EXPECT_EQ(parseTestByte("a"), 0x0A);
    EXPECT_STREQ(canInputTestCaptureKey, "canbusTestLiveCanpture");
}

TEST(CanbusInputPreview, CaptureSelectionAndRecords)
{
    EXPECT_EQ(canInputCaptureSelection(-1, -1), 0x0FFF);
    // The first number goes into the high digit and the second into the low one: 2 and 3 give
    // 0x23.
    EXPECT_EQ(canInputCaptureSelection(2, 3), 0x0023);
    EXPECT_EQ(canInputCaptureSelection(2, -1), 0x00FF | 0x20);
    eCanInputTestFrame f;
    // The high digit of the second byte is the frame length, here 3, and the data starts at the
    // third byte. All eight data bytes are taken over whatever the length says.
    const uint8_t record[12] = {0x01, 0x30, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0, 5};
    ASSERT_TRUE(takeCapturedFrame(record, 12, f));
    EXPECT_EQ(f.length, 3);
    EXPECT_EQ(canInputTestFrameText(f), "A1A2A3A4A5A6A7A8");
    // The length digit 9 is more than a frame can hold, so the record is refused.
    const uint8_t tooLong[10] = {0x01, 0x90, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_FALSE(takeCapturedFrame(tooLong, 10, f));
    // The same good record is refused when just 9 bytes of it are said to be there, as its eighth
    // data byte would be missing.
    EXPECT_FALSE(takeCapturedFrame(record, 9, f));
    EXPECT_EQ(f.length, 3) << "ignored records leave the frame";
    EXPECT_EQ(canInputTestFrameText(f), "A1A2A3A4A5A6A7A8");
}

TEST(CanbusInputPreview, BitLimitsAndTheOverrideNote)
{
    // The arguments are width, bit count and position: 6 bits in 8 can start at 2 at the latest,
    // so 4 becomes 2. The count is limited the other way round, where a field starting at bit 7
    // has room for one bit.
    EXPECT_EQ(limitCanInputBitPosition(8, 6, 4), 2);
    EXPECT_EQ(limitCanInputBitCount(8, 3, 7), 1);
    EXPECT_EQ(limitCanInputBitPosition(16, 16, 3), 0);
    EXPECT_EQ(canInputLayoutWidth(L::bits16), 16);
    // Starts at a value no note produces, so the check shows that the call wrote it.
    int decimals = -1;
    EXPECT_EQ(canInputOverrideNote(100, "kPa", ".", decimals), "2 (*0.01 kPa)");
    EXPECT_EQ(decimals, 2);
    EXPECT_EQ(canInputOverrideNote(100, "kPa", ",", decimals), "2 (*0,01 kPa)");
    EXPECT_EQ(canInputOverrideNote(1, "", ".", decimals), "0 (*1)");
    // A divisor that is no power of ten has no number of decimals. The note shows question marks
    // and the decimals are set to 0 instead of keeping the earlier value.
    EXPECT_EQ(canInputOverrideNote(7, "V", ".", decimals), "? (*? V)");
    EXPECT_EQ(decimals, 0);
}

} // namespace
