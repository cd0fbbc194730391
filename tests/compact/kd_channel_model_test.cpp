// The channel model without a window: rows of the channel set, frame counts, identifier
// ranges and the decoding of frames into Value texts, over descriptors made by the builder.
#include "compact/kd_channel_model.h"
#include "model/compact/kd_device.h"
#include "compact/kd_property_model.h"
#include "support/compact/kd_descriptor_builder.h"
#include "support/compact/kd_export_device.h"
#include "support/scripted_prompt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {


class eChannelModelTest : public ::testing::Test {
protected:
    void build(const eKDDescriptorBuilder& b)
    {
        device = kdReadyDevice(b);
        ASSERT_TRUE(properties.build(*device));
        channels.rebuild();
    }
    // Value texts of all list rows (headers give "").
    std::vector<std::string> values() const
    {
        std::vector<std::string> out;
        for (const eKDChannelListRow& r : channels.list)
            out.push_back(r.value);
        return out;
    }
    std::vector<int> decode(uint32_t id, std::vector<uint8_t> bytes, bool remote = false)
    {
        bytes.resize(8);
        return channels.decode(id, bytes.data(), remote, device->state);
    }

    eKDDescriptor descriptor;
    eKDPropertyModel properties{descriptor};
    eKDChannelModel channels{descriptor};
    std::unique_ptr<eKDDevice> device;
};

// A device whose slot 0 has its base identifier at 0x500 (role 0x20) and the channels given.
eKDDescriptorBuilder slotDevice(const std::vector<eKDChan>& list, int32_t base = 0x500)
{
    eKDDescriptorBuilder b;
    b.littleEndian(true).variablesSize(8);
    b.add(eKDVar::u32("Base", 0).withRole(0x20).withDefault(base));
    for (const eKDChan& c : list)
        b.addChannel(c);
    return b;
}

} // namespace

TEST_F(eChannelModelTest, rowsOfStructuresArraysAndCategories)
{
    eKDDescriptorBuilder b;
    b.littleEndian(false).variablesSize(4);
    b.add(eKDVar::u8("Set", 0).withRole(0x10));
    b.add(eKDVar::u16("Base", 2).withRole(0x20).withDefault(0x200));
    b.addRuleList({eKDRule::constant(eKDRule::equal, 0, 5)});  // slot 0: Set == 5, false
    const int inner = b.addChannelStruct(2);
    b.addChannelMember(inner, eKDChan::u8("deep\nV", 0, 0).when(255));
    const int point = b.addChannelStruct(4);
    b.addChannelMember(point, eKDChan::u8("x", 0, 0).when(255));
    b.addChannelMember(point, eKDChan::structure("sub", 2, inner));
    b.addChannel(eKDChan{"Motor\nrpm", 0, 255});
    b.addChannel(eKDChan::u16("speed\nkm/h", 0, 0).when(0));  // slot 0: false
    b.addChannel(eKDChan::u8("active", 2, 0).when(255));       // group visibility: true
    b.addChannel(eKDChan::structure("pos", 4, point));
    b.addChannel(eKDChan::structArray("pt", 8, point, 2, 3));
    b.channelGroupEnd();
    b.addChannel(eKDChan::u8("other", 0, 0));
    build(b);

    const struct {
        const char* name;
        const char* value;
        const char* unit;
        bool header;
    } expected[] = {
        {"Motor", "", "rpm", true},   {"speed", "N/A", "km/h", false}, {"active", "NO DATA", "", false},
        {"pos:", "", "", true},       {"    x", "NO DATA", "", false},  {"    sub:", "", "", true},
        {"        deep", "NO DATA", "V", false},
        {"pt 3:", "", "", true},      {"    x", "NO DATA", "", false},  {"    sub:", "", "", true},
        {"        deep", "NO DATA", "V", false},
        {"pt 4:", "", "", true},      {"    x", "NO DATA", "", false},  {"    sub:", "", "", true},
        {"        deep", "NO DATA", "V", false},
    };
    ASSERT_EQ(channels.list.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(channels.list[i].name, expected[i].name);
        EXPECT_EQ(channels.list[i].value, expected[i].value);
        EXPECT_EQ(channels.list[i].unit, expected[i].unit);
        EXPECT_EQ(channels.list[i].header, expected[i].header);
    }
    // Absolute positions: pos at 4 (x 4, deep 6), pt element k at 8 + 4k (x, deep 2 further).
    std::vector<int> positions;
    for (const eKDChannelRow& r : channels.rows)
        positions.push_back(r.entry.position);
    EXPECT_EQ(positions, (std::vector<int>{0, 2, 4, 6, 8, 10, 12, 14}));
    EXPECT_EQ(channels.rows[1].row, 2);
    EXPECT_EQ(descriptor.slotFrameCount[0], 2);

    // The second set, then one past the last.
    descriptor.canGroup = 1;
    channels.rebuild();
    ASSERT_EQ(channels.list.size(), 1u);
    EXPECT_EQ(channels.list[0].name, "other");
    descriptor.canGroup = 2;
    channels.rebuild();
    EXPECT_TRUE(channels.list.empty());
    EXPECT_TRUE(channels.rows.empty());
    for (int s = 0; s < 16; ++s)
        EXPECT_EQ(descriptor.slotFrameCount[s], 0) << s;
}

TEST_F(eChannelModelTest, frameCountsAndMultiplexerFlags)
{
    build(slotDevice({eKDChan::u8("a", 0, 0), eKDChan::u8("b", 7, 0), eKDChan::u8("c", 16, 0),
                      eKDChan::u8("m", 0, 3).compound(), eKDChan::u8("last", 255 * 8 + 7, 5)}));
    EXPECT_EQ(descriptor.slotFrameCount[0], 3);
    EXPECT_EQ(descriptor.slotHasMux[0], 0);
    EXPECT_EQ(descriptor.slotFrameCount[3], 1);
    EXPECT_EQ(descriptor.slotHasMux[3], 1);
    // A slot up to frame 255 needs 256 frames, which 8 bits would make 0.
    EXPECT_EQ(descriptor.slotFrameCount[5], 256);
}

TEST(ChannelIdRanges, Texts)
{
    auto ranges = [](std::initializer_list<eKDIdRange> list) {
        eKDIdRanges r{};
        size_t i = 0;
        for (const eKDIdRange& one : list)
            r[i++] = one;
        return r;
    };
    EXPECT_EQ(formatIdRanges("Out: ", ranges({{1, 0x500, 2, 0x10}})), "Out: 510-511");
    EXPECT_EQ(formatIdRanges("Out: ", ranges({{1, 0x38FF0000, 1, 0}})), "Out: 18FF0000");
    EXPECT_EQ(formatIdRanges("Out: ", ranges({{1, 0x38FF0000, 3, 0}})), "Out: 18FF0000-18FF0002");
    EXPECT_EQ(formatIdRanges("In: ", ranges({{1, 0x300, 0, 0}, {0, 0x100, 1, 0}, {1, 0x200, 1, 0}})),
              "In: 200, 300");
    EXPECT_EQ(formatIdRanges("In: ", ranges({{0, 0x300, 0, 0}})), "");
    EXPECT_EQ(kdJoinInOut("In: 12F-13E", "Out: 510"), "In: 12F-13E   Out: 510");
    EXPECT_EQ(kdJoinInOut("", "Out: 510"), "Out: 510");
    EXPECT_EQ(kdKeypadInOutText(0x21), "In: 000, 221, 321, 421, 521, 621   Out: 1A1, 5A1, 721");
    EXPECT_EQ(kdKeypadInOutText(0x15), "In: 000, 215, 315, 415, 515, 615   Out: 195, 595, 715");
}

// An identifier variable whose format, divider and multiplier give its range.
eKDVar idVariable(eKDVar v, uint8_t role, int32_t value, uint8_t format, uint16_t divider, uint16_t multiplier)
{
    v.withRole(role).withDefault(value);
    v.format = format;
    v.divider = divider;
    v.multiplier = multiplier;
    return v;
}

TEST_F(eChannelModelTest, inOutTextFromVariablesAndChannels)
{
    const struct {
        const char* what;
        std::vector<eKDVar> variables;
        std::vector<eKDChan> channelList;
        const char* text;
    } cases[] = {
        {"out base, offset, 2 frames",
         {eKDVar::u16("Base", 0).withRole(0x20).withDefault(0x500), eKDVar::u8("Offs", 2).withRole(0x30).withDefault(0x10)},
         {eKDChan::u8("a", 0, 0), eKDChan::u8("b", 8, 0)},
         "Out: 510-511"},
        {"extended",
         {eKDVar::u32("Base", 0).withRole(0x20).withDefault(0x38FF0000)},
         {eKDChan::u8("a", 0, 0)},
         "Out: 18FF0000"},
        {"class 0x50 with a format of 4", {idVariable(eKDVar::u16("In id", 0), 0x50, 0x123, 4, 0x0F, 32)}, {},
         "In: 12F-13E"},
        {"in and out",
         {idVariable(eKDVar::u16("In id", 0), 0x61, 0x123, 4, 0x0F, 32)},
         {eKDChan::u8("a", 0, 1), eKDChan::u8("b", 16, 1)},
         "In: 12F-13E   Out: 120-122"},
        {"class 0x70", {idVariable(eKDVar::u16("Pair", 0), 0x72, 0x405, 3, 2, 4)}, {}, "In: 400-403   Out: 404-405"},
        {"format past 31 is clamped", {idVariable(eKDVar::u32("In id", 0), 0x50, 0x123, 200, 0, 1)}, {}, "In: 000"},
        {"multiplexed slot counts no frames",
         {eKDVar::u16("Base", 0).withRole(0x20).withDefault(0x300)},
         {eKDChan::u8("m", 0, 0).compound(), eKDChan::u8("b", 8, 0), eKDChan::u8("m", 16, 0).compound()},
         "Out: 300"},
        {"slot 15 is no slot",
         {eKDVar::u16("Base", 0).withRole(0x2F).withDefault(0x300)},
         {},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        eKDDescriptorBuilder b;
        b.littleEndian(false).variablesSize(8);
        for (const eKDVar& v : c.variables)
            b.add(v);
        for (const eKDChan& ch : c.channelList)
            b.addChannel(ch);
        build(b);
        EXPECT_EQ(channels.inOutText(properties, *device), c.text);
    }
}

TEST_F(eChannelModelTest, hiddenIdentifierRowsGiveNoRange)
{
    eKDDescriptorBuilder b;
    b.littleEndian(false).variablesSize(8);
    b.add(eKDVar::u8("Use", 0).withDefault(0));
    eKDVar base = eKDVar::u16("Base", 2).withRole(0x20).withDefault(0x321);
    base.extra = 0;  // shown while slot 0 (Use == 1) is true
    b.add(base);
    b.addRuleList({eKDRule::constant(eKDRule::equal, 0, 1)});
    build(b);
    EXPECT_EQ(channels.inOutText(properties, *device), "");
    device->setVariableValue(*properties.rows[0].entry, 1, 0);
    properties.rows[0].value = 1;
    EXPECT_EQ(channels.inOutText(properties, *device), "Out: 321");
}

TEST_F(eChannelModelTest, valueTexts)
{
    const std::vector<uint8_t> bytes = {0x12, 0x34, 0x56, 0x78, 0xA5, 0xFF, 0x80, 0x01};
    auto bitSet = [](uint8_t type, uint16_t bits, uint16_t position) {
        eKDChan c = eKDChan::u8("x", position, 0).enumeration(type);
        c.multiplier = bits;
        return c;
    };
    auto bitSet16 = [](uint8_t type, uint16_t bits) {
        eKDChan c = eKDChan::u16("x", 0, 0).enumeration(type);
        c.multiplier = bits;
        return c;
    };
    auto hexFormat = [](eKDChan c) {
        c.decimals = 15;
        return c;
    };
    const struct {
        const char* what;
        eKDChan channel;
        std::vector<uint8_t> data;
        const char* text;
    } cases[] = {
        {"bit field", eKDChan::u8("x", 4, 0).bits(4, 4), bytes, "10"},
        {"signed bit field", eKDChan::s8("x", 4, 0).bits(4, 4), bytes, "-6"},
        {"scaled", eKDChan::u16("x", 0, 0).scaled(1, 10, -40, 1), {0x04, 0xD2}, "83.4"},
        {"hexadecimal", hexFormat(eKDChan::u16("x", 0, 0).scaled(1, 10, 0, 0)), {0x09, 0xFF}, "00FF"},
        {"hexadecimal of a negative value", hexFormat(eKDChan::s16("x", 0, 0).scaled(3, 2, 0, 0)), {0xFF, 0xFF},
         "FFFFFFFF"},
        {"hexadecimal of a value past 2^32", hexFormat(eKDChan::u32("x", 0, 0).scaled(65535, 50001, 32767, 0)),
         {0xFF, 0xFF, 0xFF, 0xFF}, "FFFF8000"},
        {"other format", [] {
             eKDChan c = eKDChan::u8("x", 0, 0);
             c.decimals = 12;
             return c;
         }(), {7}, "7.000000"},
        {"bit set 254", bitSet(254, 8, 0), {0x05}, "0-2----- (0x05)"},
        {"bit set 253", bitSet(253, 4, 0), {0x0F}, "ABCD (0xF)"},
        {"bit set 255 past 9", bitSet16(255, 12), {0x02, 0x0E}, "-234-----A-- (0x20E)"},
        {"enumeration item", eKDChan::u8("x", 0, 0).enumeration(0), {1}, "On (1)"},
        {"enumeration without item", eKDChan::u8("x", 0, 0).enumeration(0), {2}, "2"},
        {"signed enumeration", eKDChan::s8("x", 0, 0).enumeration(1), {0xFF}, "Fault (-1)"},
        {"u16 big-endian", eKDChan::u16("x", 0, 0), bytes, "4660"},
        {"u16 little-endian", eKDChan::u16("x", 0, 0).littleEndian(), bytes, "13330"},
        {"u16 nibbles", eKDChan::u16("x", 0, 0).littleEndian(true), bytes, "17185"},
        {"u32 big-endian", eKDChan::u32("x", 0, 0), bytes, "305419896"},
        {"u32 little-endian", eKDChan::u32("x", 0, 0).littleEndian(), bytes, "2018915346"},
        {"u32 nibbles", eKDChan::u32("x", 0, 0).littleEndian(true), bytes, "2271560481"},
        {"u32 times multiplier past 2^32", eKDChan::u32("x", 0, 0).scaled(3, 1, 0, 0), {0xFF, 0xFF, 0xFF, 0xFF},
         "12884901885"},
        {"s32 times multiplier below -2^31", eKDChan::s32("x", 0, 0).scaled(2, 1, 0, 0), {0x80, 0, 0, 0},
         "-4294967296"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        eKDDescriptorBuilder b = slotDevice({c.channel});
        b.addValueTextList({{0, "Off"}, {1, "On"}});
        b.addValueTextList({{0, "Idle"}, {-1, "Fault"}});
        build(b);
        const std::vector<int> changed = decode(0x500, c.data);
        ASSERT_EQ(changed, std::vector<int>{0});
        EXPECT_EQ(channels.list[0].value, c.text);
    }
}

TEST_F(eChannelModelTest, identifiersOfASlot)
{
    build(slotDevice({eKDChan::u8("a", 0, 0), eKDChan::u8("b", 8, 0)}));
    EXPECT_TRUE(decode(0x4FF, {1}).empty());
    EXPECT_TRUE(decode(0x502, {1}).empty());
    EXPECT_EQ(decode(0x500, {1}), std::vector<int>{0});
    EXPECT_EQ(decode(0x501, {2}), std::vector<int>{1});
    EXPECT_EQ(values(), (std::vector<std::string>{"1", "2"}));
    // The same value again writes nothing; a new one writes its row only.
    EXPECT_TRUE(decode(0x501, {2}).empty());
    EXPECT_EQ(decode(0x501, {3}), std::vector<int>{1});
    // Remote frames and a device not in state 8 change nothing.
    EXPECT_TRUE(decode(0x500, {9}, true).empty());
    device->state = kdStateNoFirmware;
    EXPECT_TRUE(decode(0x500, {9}).empty());
    EXPECT_EQ(values(), (std::vector<std::string>{"1", "3"}));
}

TEST_F(eChannelModelTest, identifierOffsetAndExtendedSlot)
{
    eKDDescriptorBuilder b = slotDevice({eKDChan::u8("a", 0, 0), eKDChan::u8("b", 8, 0)}, 0x38FF0000);
    b.add(eKDVar::u8("Offs", 4).withRole(0x30).withDefault(0x10));
    build(b);
    EXPECT_TRUE(decode(0x38FF0000, {1}).empty());
    EXPECT_EQ(decode(0x38FF0011, {5}), std::vector<int>{1});
}

TEST_F(eChannelModelTest, slotWithoutBaseIdentifierTakesNoFrames)
{
    eKDDescriptorBuilder b;
    b.littleEndian(true).variablesSize(4);
    b.add(eKDVar::u8("Plain", 0));
    b.addChannel(eKDChan::u8("a", 0, 0));
    b.addChannel(eKDChan::u8("b", 8, 0));
    build(b);
    ASSERT_EQ(descriptor.frameBaseId[0], -1);
    for (uint32_t id : {0u, 1u, 0xFFFFFFFFu})
        EXPECT_TRUE(decode(id, {1}).empty()) << id;
}

TEST_F(eChannelModelTest, lastFrameOfAFullSlot)
{
    build(slotDevice({eKDChan::u8("first", 0, 0), eKDChan::u8("last", 255 * 8, 0)}, 0x100));
    EXPECT_EQ(decode(0x100 + 255, {42}), std::vector<int>{1});
    EXPECT_EQ(channels.list[1].value, "42");
    EXPECT_TRUE(decode(0x100 + 256, {43}).empty());
}

TEST_F(eChannelModelTest, multiplexedSlot)
{
    eKDDescriptorBuilder b = slotDevice({eKDChan::u8("m", 0, 0).compound(), eKDChan::u8("a", 1, 0),
                                         eKDChan::u8("m", 8, 0).compound(), eKDChan::u8("b", 9, 0),
                                         eKDChan::u8("c", 10, 0), eKDChan::u8("m", 16, 0).compound(),
                                         eKDChan::u8("d", 17, 0)},
                                        0x300);
    build(b);
    EXPECT_EQ(descriptor.slotFrameCount[0], 3);
    // Every frame of the slot has the one identifier: the multiplexer says which it is.
    EXPECT_TRUE(decode(0x303, {1, 5, 6}).empty());
    EXPECT_EQ(decode(0x300, {1, 5, 6}), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(values(), (std::vector<std::string>{"NO DATA", "NO DATA", "1", "5", "6", "NO DATA", "NO DATA"}));
    EXPECT_TRUE(decode(0x300, {7, 8, 9}).empty());
    EXPECT_EQ(decode(0x300, {0, 8, 9}), (std::vector<int>{0, 1}));
    EXPECT_EQ(values(), (std::vector<std::string>{"0", "8", "1", "5", "6", "NO DATA", "NO DATA"}));
}

TEST_F(eChannelModelTest, multiplexerBase)
{
    eKDDescriptorBuilder b = slotDevice({eKDChan::u8("m", 0, 0).compound(), eKDChan::u8("a", 1, 0),
                                         eKDChan::u8("m", 8, 0).compound(), eKDChan::u8("b", 9, 0)},
                                        0x300);
    b.add(eKDVar::u8("Mux base", 4).withRole(0x40).withDefault(4));
    build(b);
    EXPECT_TRUE(decode(0x300, {1, 1}).empty());
    EXPECT_EQ(decode(0x300, {5, 1}), (std::vector<int>{2, 3}));
    EXPECT_EQ(channels.list[2].value, "5");
}

TEST_F(eChannelModelTest, resetGivesNoDataOrNotAvailable)
{
    eKDDescriptorBuilder b = slotDevice({eKDChan::u8("a", 0, 0), eKDChan::u8("b", 1, 0).when(1)});
    b.addRuleList({eKDRule::constant(eKDRule::equal, 0, 0x500)});
    b.addRuleList({eKDRule::constant(eKDRule::equal, 0, 1)});
    build(b);
    EXPECT_EQ(values(), (std::vector<std::string>{"NO DATA", "N/A"}));
    decode(0x500, {4, 5});
    EXPECT_EQ(values(), (std::vector<std::string>{"4", "5"}));
    EXPECT_EQ(channels.resetValues(), (std::vector<int>{0, 1}));
    EXPECT_EQ(values(), (std::vector<std::string>{"NO DATA", "N/A"}));
    // After a reset the same frame writes its values again.
    EXPECT_EQ(decode(0x500, {4, 5}), (std::vector<int>{0, 1}));
}

TEST_F(eChannelModelTest, arraysAreReportedOncePerRebuild)
{
    eKDChan array = eKDChan::u8("list", 0, 0);
    array.type |= 0x10;
    build(slotDevice({array, eKDChan::u8("b", 1, 0)}));
    testPrompt().clear();
    decode(0x500, {1, 2});
    decode(0x500, {3, 4});
    EXPECT_EQ(values(), (std::vector<std::string>{"", "4"}));
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "Arrays not supported.");
    channels.rebuild();
    decode(0x500, {1, 2});
    EXPECT_EQ(testPrompt().count(), 2u);
}

TEST(ChannelHeaderColour, FifteenSixteenths)
{
    const wxColour c = kdChannelHeaderColour(wxColour(255, 16, 0));
    EXPECT_EQ(c.Red(), 239);
    EXPECT_EQ(c.Green(), 15);
    EXPECT_EQ(c.Blue(), 0);
}

TEST(ChannelFixedText, SameDigitsAsPrintf)
{
    std::mt19937_64 random(7);
    std::vector<double> values = {0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 0.125, 0.15, 0.25, 1.005, -0.04, 83.4, 999999.95,
                                  123456789.0, 1e12, -1e17, 0.000000001, 4294967295.0 * 3};
    for (int i = 0; i < 200000; ++i) {
        const double magnitude = std::pow(10.0, double(int(random() % 24)) - 12);
        values.push_back((double(random() % 2000001) - 1000000.0) / 1000000.0 * magnitude);
        values.push_back(double(int64_t(random() % 200001) - 100000) / std::pow(10.0, double(random() % 5)));
    }
    for (double v : values)
        for (int decimals = 0; decimals <= 9; ++decimals) {
            char expected[400];
            std::snprintf(expected, sizeof expected, "%.*f", decimals, v);
            ASSERT_EQ(kdFixedText(v, decimals), expected) << v << " with " << decimals;
        }
}
