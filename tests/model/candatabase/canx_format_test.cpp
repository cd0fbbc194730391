// What the CANX reader makes of a message object's type texts, of channel types and of the
// attributes that fall back to their defaults or are clamped.
#include "model/candatabase/canx_format.h"

#include <gtest/gtest.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <memory>
#include <string>

namespace {

// Runs four table-driven tests that hand short attribute texts to the CANX reader's functions and
// compare the returned fields with literals. The type parsers take their texts straight from a
// row, while the readers of whole elements get a small XML document built around the row's
// attributes, which must stay alive while its nodes are read. Rows do not depend on each other,
// and the loops use non-fatal checks, so a wrong row does not hide the ones after it.
struct eMobTypeCase {
    // Matched without regard to case, as "compound16" and "motecm800set1a" show. A bare "Compound"
    // means 8 multiplexer bits, and an unknown name gives code 255 instead of an error.
    const char* type;
    // Hexadecimal with or without the prefix: "10" and "0x10" both give a start value of 16.
    const char* offset;
    // When empty, the position is 64 minus the multiplexer's bit count, so Compound12 lands on 64
    // - 12 = 52. A given text wins: "40" replaces the 56 that Compound8 would otherwise get.
    const char* bitPosition;
    const char* endian;
    const char* shift;
    uint16_t version;
    bool zdx;
    // 0xD0 and 208 are the same number, so an 8-bit row starting at 0 cannot tell the fixed layout
    // from the general code. The rows that can are those with another width or a start of 8:
    // Compound4 at version 60 gives 0xC0, Compound8 from 8 gives 0xD1.
    int code;
    int bitCount;
    int startBit;
    int bigEndian;
    int startValue;
    int shiftOut;
    // Follows from the type and its options, not from the file's own version: a plain Compound8
    // needs 50 whether read at version 50, 79 or 80, and 48 with zdx set. Twelve bits,
    // little-endian or a start of 0x10 raise it to 80.
    int required;
};

TEST(CanxFormat, MessageObjectTypesGiveTheirCodeMultiplexerAndFirmware)
{
    const eMobTypeCase cases[] = {
        {"", "", "", "", "", 84, false, 0, 0, 64, 1, 0, 0, 0},
        {"", "", "", "", "2", 84, false, 0, 0, 64, 1, 0, 2, 35},
        {"compound16", "", "", "", "", 84, false, 208, 16, 48, 1, 0, 0, 50},
        {"Compound", "", "", "", "", 84, false, 208, 8, 56, 1, 0, 0, 50},
        {"Compound12", "", "", "", "", 84, false, 208, 12, 52, 1, 0, 0, 80},
        {"MOTECM800SET1B", "", "", "", "", 84, false, 33, 0, 64, 1, 0, 0, 82},
        {"motecm800set1a", "", "", "", "", 84, true, 32, 0, 64, 1, 0, 0, 43},
        {"Frobnicate", "", "", "", "", 84, false, 255, 0, 64, 1, 0, 0, 65535},
        // The fixed layout: below version 80 the compound codes of the first frame's value.
        {"Compound8", "", "", "", "", 50, false, 0xD0, 8, 56, 1, 0, 0, 50},
        {"Compound8", "", "", "", "", 79, false, 0xD0, 8, 56, 1, 0, 0, 50},
        {"Compound8", "8", "", "", "", 79, false, 0xD1, 8, 56, 1, 8, 0, 50},
        {"Compound8", "", "", "", "", 80, false, 208, 8, 56, 1, 0, 0, 50},
        {"Compound8", "", "", "", "", 79, true, 0xD0, 8, 56, 1, 0, 0, 48},
        {"Compound4", "", "", "", "", 60, false, 0xC0, 4, 60, 1, 0, 0, 50},
        {"Compound16", "8", "", "", "", 60, false, 0xE1, 16, 48, 1, 8, 0, 50},
        // A start above 8 is no fixed layout: refused below version 80.
        {"Compound8", "10", "", "", "", 79, false, 208, 8, 56, 1, 0x10, 0, 80},
        // "LE" is not "le": big-endian, and so still the fixed layout.
        {"Compound8", "", "", "LE", "", 79, false, 0xD0, 8, 56, 1, 0, 0, 50},
        {"Compound8", "", "", "le", "", 84, false, 208, 8, 56, 0, 0, 0, 80},
        {"Compound8", "0x10", "40", "be", "", 84, false, 208, 8, 40, 1, 0x10, 0, 80},
    };
    for (const eMobTypeCase& c : cases) {
        const eCanxMobTypeInfo info = parseCanxMobType(c.type, c.offset, c.bitPosition, c.endian, c.shift,
                                                       {c.version, c.zdx});
        const std::string at = std::string(c.type) + " offset " + c.offset + " endian " + c.endian + " shift " +
                               c.shift + " v" + std::to_string(c.version);
        EXPECT_EQ(info.type, c.code) << at;
        EXPECT_EQ(info.mux.bitCount, c.bitCount) << at;
        EXPECT_EQ(info.mux.bitPosition, c.startBit) << at;
        EXPECT_EQ(info.mux.endian, c.bigEndian) << at;
        EXPECT_EQ(info.mux.startValue, c.startValue) << at;
        EXPECT_EQ(info.shift, c.shiftOut) << at;
        EXPECT_EQ(info.requiredVersion, c.required) << at;
    }
}

TEST(CanxFormat, ChannelTypesCompareExactlyAndFallBackToU8)
{
    struct Case {
        const char* text;
        int format;
        int endian;
        // The 64-bit names still give 8 bits, because a channel's width there comes from its own
        // bitCount attribute.
        int bits;
        // An unrecognised text yields the same 0, 0 and 8 as a real "u8", so this flag is the one
        // thing that tells them apart.
        bool known;
    };
    const Case cases[] = {
        {"u8", 0, 0, 8, true},        {"s8", 1, 0, 8, true},        {"u16-le", 2, 0, 16, true},
        {"u16-be", 2, 1, 16, true},   {"s16-le", 3, 0, 16, true},   {"s16-be", 3, 1, 16, true},
        {"u64-le", 4, 0, 8, true},    {"u64-be", 4, 1, 8, true},    {"s64-le", 5, 0, 8, true},
        {"s64-be", 5, 1, 8, true},    {"U8", 0, 0, 8, false},       {"u16-LE", 0, 0, 8, false},
        {"u32-be", 0, 0, 8, false},   {"", 0, 0, 8, false},
    };
    for (const Case& c : cases) {
        const eCanxChannelType t = parseCanxChannelType(c.text);
        EXPECT_EQ(t.dataFormat, c.format) << c.text;
        EXPECT_EQ(t.dataEndian, c.endian) << c.text;
        EXPECT_EQ(t.bitCount, c.bits) << c.text;
        EXPECT_EQ(t.known, c.known) << c.text;
    }
    // The opposite direction, from format and endian back to text. A format outside the table also
    // ends at "u8", and the big-endian argument is then dropped.
    EXPECT_EQ(canxChannelTypeText(2, 1), "u16-be");
    EXPECT_EQ(canxChannelTypeText(5, 0), "s64-le");
    EXPECT_EQ(canxChannelTypeText(9, 1), "u8");
}

// The caller must keep the returned document while it uses any node, since the document owns its
// tree.
std::unique_ptr<wxXmlDocument> parse(const std::string& xml)
{
    auto doc = std::make_unique<wxXmlDocument>();
    wxStringInputStream in(wxString::FromUTF8(xml));
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be used
    // in a function that returns one.
    EXPECT_TRUE(doc->Load(in)) << xml;
    return doc;
}

TEST(CanxFormat, MessageObjectIdentifierAndWidth)
{
    struct Case {
        const char* attributes;
        // Hexadecimal text. With ext='1' the value also carries bit 29: 0x18FEF100 + 0x20000000 =
        // 0x38FEF100. ext='true' does not count as extended, and 800, one past the 11-bit maximum
        // of 7FF, reads as 0 in a standard frame.
        uint32_t identifier;
        // A missing or non-numeric width becomes 1, but an explicit 0 is kept as 0.
        int width;
    };
    const Case cases[] = {
        {"canbusID='600' ext='0'", 0x600, 1},
        {"canbusID='800' ext='0'", 0x000, 1},
        {"canbusID='100'", 0x100, 1},
        {"canbusID='0x100'", 0x100, 1},
        {"canbusID='18FEF100' ext='1'", 0x38FEF100, 1},
        {"canbusID='7FF' ext='true'", 0x7FF, 1},
        {"canbusID='zz' width='3'", 0x000, 3},
        {"width='0'", 0x000, 0},
        {"width='eight'", 0x000, 1},
    };
    for (const Case& c : cases) {
        const auto doc = parse(std::string("<CANbuseXport><mob id='m' ") + c.attributes + "/></CANbuseXport>");
        const eCanxMob m = readCanxMob(doc->GetRoot()->GetChildren(), {84, false});
        EXPECT_EQ(m.identifier, c.identifier) << c.attributes;
        EXPECT_EQ(m.width, c.width) << c.attributes;
        EXPECT_EQ(m.name, "m");
    }
    eCanbusMobSettings s;
    // The stored width is a power-of-two code, rounded up and capped at 3: 3 frames need the code
    // for 4, which is 2, and both 5 and 200 give 3, meaning 8 frames.
    const std::pair<uint32_t, int> widths[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {8, 3}, {200, 3}};
    for (const auto& [frames, code] : widths) {
        makeMobSettings(s, 0, 0, frames, 0, 0, {});
        EXPECT_EQ(s.width, code) << frames;
    }
}

TEST(CanxFormat, ChannelAttributesFallBackOrAreClamped)
{
    struct Case {
        const char* attributes;
        int bitCount;
        // Negative values are expected as their unsigned 16-bit pattern: -3 becomes 65536 - 3 =
        // 0xFFFD, and an offset of -40 becomes 0xFFD8. Text that is no number gives 1.
        int multiplier;
        // Zero and negative dividers are replaced by 1.
        int divider;
        int offset;
        // Both ends clamp to the same value: -1 gives 3 just as 5 does, not 0.
        int decimals;
        int byteOffset;
    };
    const Case cases[] = {
        {"type='u16-be' byteOffset='2' divider='10' decimalPlaces='1'", 16, 1, 10, 0, 1, 2},
        {"decimalPlaces='-1'", 8, 1, 1, 0, 3, 0},
        {"decimalPlaces='5'", 8, 1, 1, 0, 3, 0},
        {"divider='0'", 8, 1, 1, 0, 0, 0},
        {"divider='-4'", 8, 1, 1, 0, 0, 0},
        {"multiplier='many'", 8, 1, 1, 0, 0, 0},
        {"type='u64-be'", 8, 1, 1, 0, 0, 0},
        {"type='u64-le' bitCount='3' bitPosition='40'", 3, 1, 1, 0, 0, 0},
        {"offset='-40' multiplier='-3'", 8, 0xFFFD, 1, 0xFFD8, 0, 0},
        {"type='u32-be' byteOffset='4'", 8, 1, 1, 0, 0, 4},
    };
    for (const Case& c : cases) {
        const auto doc = parse(std::string("<frame><channel id='c' ") + c.attributes + "/></frame>");
        const eCanxChannel ch = readCanxChannel(doc->GetRoot()->GetChildren());
        EXPECT_EQ(ch.settings.bitCount, c.bitCount) << c.attributes;
        EXPECT_EQ(ch.settings.multiplier, c.multiplier) << c.attributes;
        EXPECT_EQ(ch.settings.divider, c.divider) << c.attributes;
        EXPECT_EQ(ch.settings.offset, c.offset) << c.attributes;
        EXPECT_EQ(ch.settings.decimalPlaces, c.decimals) << c.attributes;
        EXPECT_EQ(ch.settings.byteOffset, c.byteOffset) << c.attributes;
        // No row sets holdPrevious, min or max, so these three checks pin the defaults.
        EXPECT_EQ(ch.settings.holdPrevious, 1) << c.attributes;
        EXPECT_EQ(ch.min, -32768);
        EXPECT_EQ(ch.max, 32767);
    }
}

} // namespace
