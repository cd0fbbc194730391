// CAN inputs of the shipped definition: where their value comes from, how it is read and
// scaled, the channel range that follows, and finding inputs by name.
#include "model/logmap/channel_names.h"
#include "can_kinds_fixture.h"

namespace {

// Fixture with four receive objects, one for each way the details text places an input's offset:
// added to the identifier, added in steps of 8, added to a multiplexer value, or not shown. The
// tests refer to them by their order here, 0 to 3, so a new object belongs at the end.
class CanInputs : public CanKinds {
protected:
    void SetUp() override
    {
        CanKinds::SetUp();
        // The definition has to be loaded before elements can be added. Tests that need another
        // version use the base fixture directly.
        load(84);
        add(mobs(), "engine", {{"canifChannel", 0}, {"canbusID", 0x100}, {"width", 1}, {"type", 0}});
        add(mobs(), "spaced", {{"canifChannel", 0}, {"canbusID", 0x100}, {"width", 2}, {"type", 3}});
        add(mobs(), "mux", {{"canifChannel", 1}, {"canbusID", 0x7E8}, {"type", 0x80}, {"muxStartValue", 0x20}});
        add(mobs(), "single", {{"canifChannel", 1}, {"canbusID", int32_t((1u << 29) | 0x123)}, {"width", 0}});
    }
    // An input's channel lies at the same index behind the first input channel.
    static const eLogMapEntry& channel(int32_t i) { return g_logMap.channel(uint32_t(inputs().firstChannel + i)); }
};

TEST_F(CanInputs, DetailsNameTheObjectTheOffsetAndTheFrame)
{
    add(inputs(), "a", {{"mobIndex", 0}, {"mobOffset", 2}});
    add(inputs(), "b", {{"mobIndex", 1}, {"mobOffset", 2}});
    add(inputs(), "c", {{"mobIndex", 2}, {"mobOffset", 2}});
    add(inputs(), "d", {{"mobIndex", 3}, {"mobOffset", 0}});
    add(inputs(), "e", {{"mobIndex", 255}});
    // Past the used objects (an image may say anything) is no object either.
    add(inputs(), "f", {{"mobIndex", 4}});
    // The offset 2 is added to the identifier: 0x100 + 2.
    EXPECT_EQ(inputs().getDetailsText(0), "engine +2 (0x102 @ CAN1)");
    // Type 3 puts the identifiers 8 apart, so offset 2 becomes 0x10 and the frame 0x110.
    EXPECT_EQ(inputs().getDetailsText(1), "spaced +0x10 (0x110 @ CAN1)");
    // Here the offset moves the multiplexer value, 0x20 + 2 = 0x22, and the identifier stays as it
    // is.
    EXPECT_EQ(inputs().getDetailsText(2), "mux m=0x22 (0x7E8 @ CAN2)");
    EXPECT_EQ(inputs().getDetailsText(3), "single (0x00000123 @ CAN2)");
    // 255 stands for no object. Index 4 is one past the four used objects and has to give the same
    // text rather than read an unused slot.
    EXPECT_EQ(inputs().getDetailsText(4), "deleted mob");
    EXPECT_EQ(inputs().getDetailsText(5), "deleted mob");
}

// The list merely refers to an array that lives as long as the table it is initialized in, so a
// case must not be copied out to outlive that table.
struct eFormulaCase {
    std::initializer_list<std::pair<const char*, int32_t>> members;
    const char* formula;
};

// The parts come in a fixed order, and neutral ones are left out: a factor or divider of 1, an
// offset of 0, the byte order of 8-bit values. The extract part appears when fewer bits are used
// than the format holds, as with 4 of 8.
TEST_F(CanInputs, FormulaTellsHowTheValueIsReadAndScaled)
{
    const eFormulaCase cases[] = {
        {{{"dataFormat", 2}, {"dataEndian", 1}, {"bitCount", 16}}, "at byte 0, u16 be, default set 0, timeout set 0"},
        {{{"dataFormat", 3}, {"dataEndian", 0}, {"bitCount", 16}, {"byteOffset", 6}, {"defaultValue", -4},
          {"timeoutValue", 9}},
         "at byte 6, s16 le, default set -4, timeout set 9"},
        {{{"dataFormat", 1}, {"bitCount", 4}, {"bitPosition", 2}, {"byteOffset", 1}, {"multiplier", 10},
          {"divider", 3}, {"offset", -5}, {"defaultValue", 7}, {"holdPrevious", 1}},
         "at byte 1, s8, extract(c4, p2), *10 /3 -5, default set 7, timeout hold"},
        {{{"dataFormat", 0}, {"bitCount", 8}, {"offset", 40}}, "at byte 0, u8, +40, default set 0, timeout set 0"},
        {{{"dataFormat", 4}, {"bitCount", 10}, {"bitPosition", 12}, {"dataEndian", 1}},
         "at bit 12, u10 be, default set 0, timeout set 0"},
        {{{"dataFormat", 5}, {"bitCount", 3}, {"bitPosition", 60}}, "at bit 60, s3 le, default set 0, timeout set 0"},
        {{{"dataFormat", 7}, {"bitCount", 3}}, "at bit 0, ?? le, default set 0, timeout set 0"},
        {{{"dataFormat", 0}, {"bitCount", 8}, {"decimalPlaces", 2}}, "at byte 0, u8, default set 0, timeout set 0, *0.01"},
        {{{"dataFormat", 0}, {"bitCount", 8}, {"decimalPlaces", 5}}, "at byte 0, u8, default set 0, timeout set 0, *0.???"},
    };
    for (const eFormulaCase& c : cases) {
        // A fresh input for each case keeps the members set by the case before from leaking into
        // it.
        add(inputs(), "x", {{"mobIndex", 0}});
        const int32_t i = int32_t(inputs().getCount()) - 1;
        for (const auto& [m, v] : c.members)
            put(inputs(), i, m, v);
        EXPECT_EQ(inputs().getFormulaText(i).ToStdString(), c.formula);
    }
}

struct eRangeCase {
    int32_t format, bits, multiplier, divider, offset, decimals;
    float minimum, maximum;
};

TEST_F(CanInputs, ChannelRangesAreComputedWideAndClampedToSixteenBits)
{
    // The raw range is multiplied, divided and offset before it is clamped. Unsigned 16 bits times
    // 10 would reach 655350 and stops at 32767; signed 16 bits divided by 2 gives -16384 to 16383,
    // cut toward zero. One decimal place turns 255 into 25, the tenths being dropped.
    const eRangeCase cases[] = {
        {1, 8, 1, 1, 0, 0, -128, 127},
        {2, 16, 10, 1, 0, 0, 0, 32767},
        {0, 8, 1, 1, 0, 1, 0, 25},
        {0, 8, 1, 0, 100, 0, 100, 355},       // a divider of 0 counts as 1
        {0, 8, 1, -4, 0, 0, 0, 255},          // so does a negative one
        {3, 16, 1, 2, 0, 0, -16384, 16383},
        {4, 32, 1, 1, 0, 0, 0, 32767},        // 2^32 needs more than 32 bits
        {4, 200, 3, 1, 0, 0, 0, 32767},       // bit counts above 32 count as 32
        {5, 40, -1, 1, 0, 0, 0, -32768},      // the signed bit field counts from 0 too
        {3, 32, 1000, 1, 0, 0, -32768, 32767},
    };
    for (const eRangeCase& c : cases) {
        add(inputs(), "x", {{"dataFormat", c.format}, {"bitCount", c.bits}, {"multiplier", c.multiplier},
                            {"divider", c.divider}, {"offset", c.offset}, {"decimalPlaces", c.decimals}});
        const int32_t i = int32_t(inputs().getCount()) - 1;
        // Recomputes the limits from the stored settings and writes them to the input's channel,
        // which is where the checks read them.
        inputs().updateChannelInfo(i);
        EXPECT_EQ(channel(i).lowerLimit, c.minimum) << i;
        EXPECT_EQ(channel(i).upperLimit, c.maximum) << i;
    }
}

TEST_F(CanInputs, FindInputMatchesTheNameOrItsNumberedForm)
{
    add(inputs(), "rpm-x", {{"mobIndex", 0}});
    add(inputs(), "rpm-2", {{"mobIndex", 0}});
    add(inputs(), "rpm", {{"mobIndex", 1}});
    add(inputs(), "rpm-", {{"mobIndex", 2}});
    // The last argument picks the nth match in index order. "rpm-2" is the first and "rpm" the
    // second; "rpm-x" and "rpm-" do not count, as the part after the dash must be a number. So
    // there is no third match.
    EXPECT_EQ(inputs().findInput("rpm", noOperand, 0), 1);
    EXPECT_EQ(inputs().findInput("rpm", noOperand, 1), 2);
    EXPECT_EQ(inputs().findInput("rpm", noOperand, 2), -1);
    EXPECT_EQ(inputs().findInput("speed", noOperand, 0), -1);
    EXPECT_TRUE(matchesNameOrSuffixed("oil-17", "oil"));
    EXPECT_FALSE(matchesNameOrSuffixed("oil-1a", "oil"));
    EXPECT_FALSE(matchesNameOrSuffixed("oils", "oil"));
}

TEST_F(CanInputs, SettingsGoInAndComeBack)
{
    eCanbusInputSettings s;
    s.mobIndex = 2;
    s.mobOffset = 1;
    s.byteOffset = 3;
    s.dataFormat = 3;
    s.dataEndian = 1;
    s.bitCount = 16;
    s.bitPosition = 24;
    s.multiplier = 5;
    // Signed values travel in unsigned 16-bit fields: -2 is stored as 65534 and has to be cast
    // back to int16_t when read, as the checks below do.
    s.divider = uint16_t(-2);
    s.offset = uint16_t(-7);
    s.holdPrevious = 1;
    s.defaultValue = 11;
    s.timeoutValue = 12;
    s.decimalPlaces = 1;
    EXPECT_EQ(inputs().addInput("boost", s), 0);
    const eCanbusInputSettings r = inputs().getSettings(0);
    EXPECT_EQ(inputs().getName(0), "boost");
    EXPECT_EQ(r.mobIndex, 2);
    EXPECT_EQ(r.mobOffset, 1);
    EXPECT_EQ(r.byteOffset, 3);
    EXPECT_EQ(r.dataFormat, 3);
    EXPECT_EQ(r.bitPosition, 24);
    EXPECT_EQ(int16_t(r.divider), -2);
    EXPECT_EQ(int16_t(r.offset), -7);
    EXPECT_EQ(r.holdPrevious, 1);
    EXPECT_EQ(r.defaultValue, 11);
    EXPECT_EQ(r.timeoutValue, 12);
    EXPECT_EQ(r.decimalPlaces, 1);
    EXPECT_EQ(r.overrideChannel, noOperand);
    EXPECT_TRUE(inputs().hasChannels(0));
    // Not built for the display family: no override member.
    EXPECT_FALSE(inputs().isOverrideChannelSupported());
    // The shipped "dataFormat" lists the free bit fields (six values).
    EXPECT_TRUE(inputs().hasExtendedDataFormats());
    // Just one input exists, yet the channels of the unused slots 7 and 31 carry their input index
    // too.
    for (int32_t i : {0, 7, 31})
        EXPECT_EQ(channel(i).canbusInputIndex, i);
}

TEST_F(CanKinds, BeforeVersionTwentyFiveTheDefaultValueStandsForTheTimeoutValue)
{
    load(24);
    add(mobs(), "m", {});
    add(inputs(), "x", {{"mobIndex", 0}, {"dataFormat", 0}, {"bitCount", 8}, {"defaultValue", 5}, {"timeoutValue", 9}});
    // The 9 given as the timeout value is ignored at version 24, and the default of 5 is reported
    // for both.
    EXPECT_EQ(inputs().getSettings(0).timeoutValue, 5);
    EXPECT_EQ(inputs().getFormulaText(0), "at byte 0, u8, default set 5, timeout set 5");
}

// The inputs as the display family builds them: with their override member.
class eOverridingInputs : public eCanbusInputAdapter {
public:
    eOverridingInputs() : eCanbusInputAdapter("c_input", "kvq_inputCAN")
    {
        // Setting this member is what makes the adapter support overriding. The field is looked up
        // in the loaded definition, so an object of this class must be created after load.
        overrideChannelMember = structure->findField("overrideChannel");
    }
};

TEST_F(CanInputs, AnOverridingInputShowsTheOverriddenChannelWithItsDecimals)
{
    // A second adapter over the same elements: inputs are added through the plain one and read
    // through this one.
    eOverridingInputs overriding;
    ASSERT_TRUE(overriding.isOverrideChannelSupported());
    const uint16_t voltage = g_logMap.findDeviceChannel("kvq.diag.supplyVoltage");
    ASSERT_NE(voltage, noChannel);
    add(inputs(), "ownName", {{"mobIndex", 0}, {"dataFormat", 0}, {"bitCount", 8}, {"decimalPlaces", 0},
                              {"overrideChannel", voltage}});
    add(inputs(), "plain", {{"mobIndex", 0}, {"dataFormat", 0}, {"bitCount", 8}, {"overrideChannel", noOperand}});
    EXPECT_EQ(overriding.getName(0), "kvq.diag.supplyVoltage");
    // The factor and the unit come from the overridden channel; the input's own 0 decimal places
    // would have printed no factor.
    EXPECT_EQ(overriding.getFormulaText(0), "at byte 0, u8, default set 0, timeout set 0, *0.01, [V]");
    EXPECT_FALSE(overriding.hasChannels(0));
    EXPECT_EQ(overriding.getName(1), "plain");
    EXPECT_TRUE(overriding.hasChannels(1));
    // An input is found by its overridden channel even if the name differs. The next check finds
    // it by its stored name, although getName shows the channel's name instead.
    EXPECT_EQ(overriding.findInput("x", voltage, 0), 0);
    EXPECT_EQ(overriding.findInput("ownName", noOperand, 0), 0);
    EXPECT_EQ(overriding.findInput("x", uint16_t(voltage + 1), 0), -1);
}

} // namespace
