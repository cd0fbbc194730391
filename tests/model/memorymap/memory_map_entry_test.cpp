#include "model/memorymap/channel_lookup.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/memory_map_entry.h"
#include "support/scripted_prompt.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {
using Bytes = std::vector<uint8_t>;

// A value at offset 8 of a 32-byte buffer of 0xAA: every case also checks that the bytes
// around the value stay as they were.
class EntryCodec : public ::testing::Test {
protected:
    static constexpr int at = 8;
    std::array<uint8_t, 32> buffer;
    eMemoryMapEntry entry;

    void SetUp() override
    {
        buffer.fill(0xAA);
        entry.base = buffer.data();
        entry.offset = at;
    }
    void put(const Bytes& bytes) { std::memcpy(buffer.data() + at, bytes.data(), bytes.size()); }
    Bytes value(size_t n) const { return Bytes(buffer.begin() + at, buffer.begin() + at + long(n)); }
    void expectNeighboursUntouched(size_t n) const
    {
        for (size_t i = 0; i < buffer.size(); i++) {
            if (i < size_t(at) || i >= at + n) {
                EXPECT_EQ(buffer[i], 0xAA) << "byte " << i;
            }
        }
    }
};

struct RawWriteCase {
    int32_t type;
    int32_t value;
    Bytes stored;
};

TEST_F(EntryCodec, RawWritesStoreTheTypesBytes)
{
    const RawWriteCase cases[] = {
        {varTypeU8, 300, {0xFF}},
        {varTypeU8, -5, {0x00}},
        {varTypeS8, -200, {0x80}},
        {varTypeS8, 200, {0x7F}},
        {varTypeU16, 70000, {0x11, 0x70}},
        {varTypeS16, -2, {0xFF, 0xFE}},
        {varTypeU12, 5000, {0x13, 0x88}},  // callers enforce the 12-bit range
        {varTypeU32, 0x12345678, {0x12, 0x34, 0x56, 0x78}},
        {varTypeCanbusId32, -1, {0xFF, 0xFF, 0xFF, 0xFF}},
        {varTypeBool, 5, {0x01}},
        {varTypeBool, 0, {0x00}},
        {varTypeColor3, 0x11223344, {0x11, 0x22, 0x33, 0xFF}},
        {varTypeColor4, 0x11223344, {0x11, 0x22, 0x33, 0x44}},
        {varTypeParamList8, 256, {0xFF}},
        {varTypeTexture, 7, {0x07}},
        {varTypePercent7, 100, {0x7F}},
        {varTypePercent7, 50, {0x40}},
        {varTypePercent7, 1, {0x02}},
        {varTypePercent7, 0, {0x00}},
        {varTypePercent7, 250, {0x7F}},
        {varTypePercent7, -3, {0x00}},
    };
    for (const RawWriteCase& c : cases) {
        SetUp();
        entry.type = c.type;
        entry.setRaw(c.value);
        EXPECT_EQ(value(c.stored.size()), c.stored) << "type " << c.type << " value " << c.value;
        expectNeighboursUntouched(c.stored.size());
    }
}

TEST_F(EntryCodec, PercentWritesReadBackUnchanged)
{
    entry.type = varTypePercent7;
    for (int32_t v = 0; v <= 100; v++) {
        entry.setRaw(v);
        ASSERT_EQ(entry.getRaw(), v);
    }
}

TEST_F(EntryCodec, TypesWithoutStorageWriteNothing)
{
    for (int32_t type : {int32_t(varTypeZero), int32_t(varTypeCategory), int32_t(varTypeName),
                         int32_t(varTypeConstant), int32_t(varTypeStringv), int32_t(varTypeGradientv),
                         int32_t(varTypeU8x16), int32_t(varTypeString8), int32_t(varTypeNone), 31}) {
        SetUp();
        entry.type = type;
        entry.setRaw(0x12345678);
        entry.setValue(99.0);
        entry.setBool(1);
        expectNeighboursUntouched(0);
    }
}

struct RawReadCase {
    int32_t type;
    Bytes stored;
    int32_t raw;
};

TEST_F(EntryCodec, RawReadsDecodeTheTypesBytes)
{
    const RawReadCase cases[] = {
        {varTypeU12, {0xFF, 0xFF}, 65535},
        {varTypeS12, {0x0F, 0xFF}, 4095},
        {varTypeS12, {0xFF, 0xFF}, -1},
        {varTypeS8, {0x80}, -128},
        {varTypeU8, {0x80}, 128},
        {varTypeChannel, {0x01, 0x02}, 258},
        {varTypeS32, {0x80, 0x00, 0x00, 0x00}, INT32_MIN},
        {varTypePercent7, {127}, 100},
        {varTypePercent7, {64}, 50},
        {varTypePercent7, {200}, 157},
        {varTypeBool, {0x05}, 1},
        {varTypeColor3, {0x11, 0x22, 0x33, 0x00}, int32_t(0x112233FF)},
        {varTypeColor4, {0x11, 0x22, 0x33, 0x00}, 0x11223300},
        {varTypeZero, {0x12}, 0},
        {varTypeString8, {'a'}, 0},
        {varTypeNone, {0x12}, 0},
    };
    for (const RawReadCase& c : cases) {
        SetUp();
        put(c.stored);
        entry.type = c.type;
        EXPECT_EQ(entry.getRaw(), c.raw) << "type " << c.type;
    }
}

TEST_F(EntryCodec, UnknownTypeHasNoSizeAndConstantReadsItsDefault)
{
    entry.type = varTypeNone;
    EXPECT_EQ(entry.getSize(), 0);
    EXPECT_EQ(entry.getCTypeName(), "unknown   ");
    EXPECT_EQ(entry.alignmentClass(), 4);
    entry.type = 30;
    EXPECT_EQ(entry.getSize(), 0);
    entry.type = varTypeConstant;
    entry.defaultValue = 42;
    entry.base = nullptr;
    EXPECT_EQ(entry.getRaw(), 42);
    EXPECT_TRUE(entry.getBool());
}

TEST_F(EntryCodec, DisplacementAddsToTheOffset)
{
    std::vector<uint8_t> image(200, 0);
    image[102] = 0x5A;
    entry.base = image.data();
    entry.offset = 2;
    entry.type = varTypeU8;
    EXPECT_EQ(entry.getRaw(100), 0x5A);
    entry.setRaw(7, 100);
    EXPECT_EQ(image[102], 7);
}

TEST_F(EntryCodec, DecimalPlacesFieldSelectsTheDivider)
{
    std::array<uint8_t, 8> instance{};
    eMemoryMapEntry places;
    places.type = varTypeU8;
    places.base = instance.data();
    places.offset = 0;
    eMemoryMapEntry value;
    value.type = varTypeS16;
    value.base = instance.data();
    value.offset = 2;
    value.divider = 7.0;  // overridden by the field
    value.decimalPlacesVariable = &places;

    places.setRaw(2);
    value.setRaw(1234);
    EXPECT_DOUBLE_EQ(value.getValue(), 12.34);
    value.setValue(-2.125);  // -212.5 rounds away from zero
    EXPECT_EQ(value.getRaw(), -213);

    places.setRaw(9);  // above 3 counts as 3
    value.setRaw(1234);
    EXPECT_DOUBLE_EQ(value.getValue(), 1.234);
    places.setRaw(0);
    EXPECT_DOUBLE_EQ(value.getValue(), 1234.0);
}

struct PhysicalWriteCase {
    int32_t type;
    double divider;
    double value;
    int32_t raw;
};

TEST_F(EntryCodec, PhysicalWritesRoundHalfAwayFromZeroAndSaturate)
{
    const double inf = std::numeric_limits<double>::infinity();
    const PhysicalWriteCase cases[] = {
        {varTypeS16, 1.0, -2.5, -3},
        {varTypeS16, 1.0, 2.5, 3},
        {varTypeS16, 1.0, 2.4, 2},
        {varTypeS16, 1.0, -2.4, -2},
        {varTypeU8, 1.0, 300.0, 255},
        {varTypeS16, 10.0, 1.25, 13},
        {varTypeS16, 0.0, 12.0, 12},  // divider 0 counts as 1
        {varTypeS16, inf, 12.0, 12},  // so does an infinite one
        {varTypeS32, 1.0, 1e12, INT32_MAX},
        {varTypeS32, 1.0, -1e12, INT32_MIN},
        {varTypeS32, 1.0, inf, INT32_MAX},
        {varTypeS32, 1000.0, -inf, INT32_MIN},
    };
    for (const PhysicalWriteCase& c : cases) {
        SetUp();
        entry.type = c.type;
        entry.divider = c.divider;
        entry.setValue(c.value);
        EXPECT_EQ(entry.getRaw(), c.raw) << "value " << c.value << " divider " << c.divider;
    }
    SetUp();
    entry.type = varTypeS32;
    entry.setRaw(77);
    entry.setValue(std::nan(""));
    EXPECT_EQ(entry.getRaw(), 77);
    entry.divider = 0.0;
    EXPECT_DOUBLE_EQ(entry.getValue(), 77.0);
}

TEST_F(EntryCodec, FixedTextsFillTheFieldAndReadDisplayableBytes)
{
    std::array<uint8_t, 40> field;
    field.fill(0xAA);
    eMemoryMapEntry text;
    text.type = varTypeString16;
    text.base = field.data();
    text.offset = 2;

    text.setString(wxString("ABCDEFGHIJKLMNOP"));
    for (int i = 0; i < 16; i++)
        EXPECT_NE(field[size_t(2 + i)], 0);
    EXPECT_EQ(field[18], 0xAA);
    EXPECT_EQ(field[1], 0xAA);
    EXPECT_EQ(text.getValueString(), "ABCDEFGHIJKLMNOP");

    text.setString(wxString("a\"b\x07" "c"));
    EXPECT_EQ(text.getValueString(), "a b c");
    EXPECT_EQ(field[7], 0);  // zero-filled after the text

    text.setString(wxString::FromUTF8("20\xC2\xB0"));
    EXPECT_EQ(field[4], 0xB0);
    EXPECT_EQ(text.getValueString(), wxString::FromUTF8("20\xC2\xB0"));

    text.type = varTypeString8;
    text.setString(wxString("abcdef"));
    char out[8];
    EXPECT_EQ(text.getString(out, 4), 4);
    EXPECT_EQ(std::string(out, 4), "abcd");
    EXPECT_EQ(text.getString(out, 8), 6);
    EXPECT_STREQ(out, "abcdef");
}

TEST_F(EntryCodec, FixedTextsReadTheSameUnderAnotherLocale)
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    entry.type = varTypeString8;
    entry.setString(wxString::FromUTF8("\xC2\xB0" "C"));
    EXPECT_EQ(buffer[at], 0xB0);
    EXPECT_EQ(entry.getValueString(), wxString::FromUTF8("\xC2\xB0" "C"));
    std::setlocale(LC_ALL, saved.c_str());
}

TEST_F(EntryCodec, ColoursAndBooleans)
{
    const uint8_t colour[4] = {1, 2, 3, 4};
    entry.type = varTypeColor3;
    entry.setColor(colour);
    EXPECT_EQ(value(4), (Bytes{1, 2, 3, 0xFF}));
    entry.type = varTypeColor4;
    entry.setColor(colour);
    EXPECT_EQ(value(4), (Bytes{1, 2, 3, 4}));
    entry.type = varTypeU8;
    SetUp();
    entry.type = varTypeU8;
    entry.setColor(colour);
    entry.setBool(1);
    EXPECT_FALSE(entry.getBool());
    expectNeighboursUntouched(0);
    entry.type = varTypeBool;
    entry.setBool(3);
    EXPECT_EQ(buffer[at], 3);
    EXPECT_TRUE(entry.getBool());
}

TEST_F(EntryCodec, DefaultTestAndClear)
{
    entry.type = varTypeS16;
    entry.defaultValue = -5;
    entry.setRaw(9);
    EXPECT_FALSE(entry.isDefault());
    entry.clear();
    EXPECT_TRUE(entry.isDefault());
    EXPECT_EQ(value(2), (Bytes{0xFF, 0xFB}));

    SetUp();
    entry.type = varTypeString8;
    EXPECT_FALSE(entry.isDefault());  // 0xAA bytes are a text
    entry.clear();
    EXPECT_EQ(value(8), Bytes(8, 0));
    EXPECT_TRUE(entry.isDefault());
    expectNeighboursUntouched(8);

    SetUp();
    entry.type = varTypeZero;
    entry.defaultValue = 3;
    entry.clear();
    expectNeighboursUntouched(0);
}

TEST(EntryNames, CTypeNamesAndDisplayNames)
{
    eMemoryMapEntry e;
    e.type = varTypeU16;
    EXPECT_EQ(e.getCTypeName(), "uint16_t  ");
    e.type = varTypeTexture;
    EXPECT_EQ(e.getCTypeName(), "uint8_t\t  ");
    e.type = varTypeColor3;
    EXPECT_EQ(e.getCTypeName(), "color_t   ");
    EXPECT_EQ(e.alignmentClass(), 1);
    e.type = varTypeStringv;
    EXPECT_EQ(e.alignmentClass(), 5);
    e.id = "out0";
    EXPECT_EQ(e.getDisplayName(), "out0");
    e.arrayCount = 3;
    EXPECT_EQ(e.getDisplayName(), "out");
}

TEST(EntryNames, FreshEntriesHaveTheirDefaults)
{
    eMemoryMapVarEntry v;
    EXPECT_EQ(v.type, -1);
    EXPECT_EQ(v.paramList, -1);
    EXPECT_EQ(v.divider, 1.0);
    EXPECT_EQ(v.max, 1);
    EXPECT_EQ(v.radix, 10);
    EXPECT_EQ(v.stringvIndex, 0xFF);
    EXPECT_EQ(v.symbol, 0xFFFF);
    EXPECT_EQ(v.flags, 0);
}

// The type lookup runs against the global memory map's structures and lists.
class EntryTypes : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_memoryMap.structures.clear();
        g_memoryMap.paramLists.clear();
        eEntryStructure s;
        s.name = "eOutput";
        s.size = 12;
        g_memoryMap.structures.add(s);
        eEntryStructure shadow;  // a structure named like a basic type
        shadow.name = "u16";
        g_memoryMap.structures.add(shadow);
        eParamList narrow;
        narrow.name = "modes";
        g_memoryMap.paramLists.add(narrow);
        eParamList wide;
        wide.name = "ids";
        wide.wide = 1;
        g_memoryMap.paramLists.add(wide);
    }
    void TearDown() override
    {
        g_memoryMap.structures.clear();
        g_memoryMap.paramLists.clear();
    }
};

TEST_F(EntryTypes, SetTypeNameFindsBasicTypesStructuresAndLists)
{
    struct Case {
        const char* text;
        int32_t type;
        int32_t structure;
        int32_t paramList;
        const char* paramListName;
    };
    const Case cases[] = {
        {"eOutput", 15, 0, -1, ""},
        {"u16", 4, -1, -1, ""},
        {"modes", 19, -1, 0, "modes"},
        {"ids", 20, -1, 1, "ids"},
        {"canbusid32", 28, -1, -1, ""},
        {"category", 29, -1, -1, ""},
        {"percent7", 13, -1, -1, ""},
    };
    for (const Case& c : cases) {
        eMemoryMapEntry e;
        e.paramList = 5;
        e.paramListName = "old";
        e.structure = 7;
        e.setTypeName(c.text);
        EXPECT_EQ(e.type, c.type) << c.text;
        EXPECT_EQ(e.structure, c.structure) << c.text;
        EXPECT_EQ(e.paramList, c.paramList) << c.text;
        EXPECT_EQ(e.paramListName, c.paramListName) << c.text;
        EXPECT_EQ(e.typeName, c.text);
    }
    EXPECT_EQ(testPrompt().count(), 0u);

    eMemoryMapEntry structured;
    structured.setTypeName("eOutput");
    EXPECT_EQ(structured.getSize(), 12);
    EXPECT_EQ(structured.getCTypeName(), "eOutput");
    eMemoryMapEntry listed;
    listed.setTypeName("modes");
    ASSERT_NE(listed.getParamList(), nullptr);
    EXPECT_EQ(listed.getParamList()->name, "modes");
}

TEST_F(EntryTypes, UnknownTypeTextWarnsAndKeepsTheType)
{
    eMemoryMapEntry fresh;
    fresh.setTypeName("xyz");
    EXPECT_EQ(fresh.type, -1);
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().caption, "WARNING");
    EXPECT_EQ(testPrompt().last().message, "Storage 'xyz' not found.\n");

    eMemoryMapEntry typed;
    typed.setTypeName("s8");
    typed.setTypeName("U8");  // names are case-sensitive
    EXPECT_EQ(typed.type, 1);
    EXPECT_EQ(testPrompt().count(), 2u);
}

TEST(ChannelDefault, NumbersAndChannelNames)
{
    const eChannelLookup previous =
        setChannelLookup([](const wxString& name) -> int32_t { return name == "rpmIn" ? 17 : noChannelNumber; });
    struct Case {
        const char* text;
        int32_t value;
    };
    const Case cases[] = {{"", 2}, {"0x1F", 31}, {"0X10", 16}, {"12", 12}, {"12ab", 0}, {"0x", 0}, {"rpmIn", 17}};
    for (const Case& c : cases) {
        eMemoryMapEntry e;
        e.type = varTypeChannel;
        e.defaultText = c.text;
        e.defaultValue = -9;
        e.resolveChannelDefault();
        EXPECT_EQ(e.defaultValue, c.value) << c.text;
    }
    EXPECT_EQ(testPrompt().count(), 0u);

    eMemoryMapEntry missing;
    missing.id = "rpmIn";
    missing.type = varTypeChannel;
    missing.defaultText = "rpmX";
    missing.resolveChannelDefault();
    EXPECT_EQ(missing.defaultValue, 3);
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "rpmIn: Channel not found 'rpmX'.");

    eMemoryMapEntry notChannel;
    notChannel.type = varTypeU16;
    notChannel.defaultText = "rpmX";
    notChannel.defaultValue = 4;
    notChannel.resolveChannelDefault();
    EXPECT_EQ(notChannel.defaultValue, 4);
    setChannelLookup(previous);
}
} // namespace
