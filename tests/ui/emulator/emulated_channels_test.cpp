// Channel values as the display emulation sees them: forced values over logged ones, operand
// codes, the conversion into a control's unit and decimals, the special channels and the ECU
// range by family setting and configuration version.
#include "model/logmap/log_map.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/variable_rows.h"
#include "core/log/log_store.h"
#include "support/test_env.h"
#include "ui/emulator/emulated_channels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Units: quantity 0 "none"; quantity 1 length: mm (exponent -3), m; quantity 2 temperature
// over a base of 1/18 degree C: C (multiplier 18), F (multiplier 10, offset 320).
class EmulatedChannels : public ::testing::Test {
protected:
    // Starts from empty global state: no forced values, no logged samples and zeroed tables. A
    // channel that a test does not scale itself therefore has multiplier and divider 0.
    void SetUp() override
    {
        clearForcedChannels();
        theLogStore.clear();
        std::memset(g_logChannelScaling, 0, sizeof g_logChannelScaling);
        std::memset(g_flatUnits, 0, sizeof g_flatUnits);
        std::memset(g_flatQuantities, 0, sizeof g_flatQuantities);
        unit(0, "", 0, 1, 0);
        unit(1, "mm", -3, 1, 0);
        unit(2, "m", 0, 1, 0);
        unit(3, "C", 0, 18, 0);
        unit(4, "F", 0, 10, 320);
        // Each quantity names its first unit row and its row count, so a unit index counts from
        // that first row: index 1 of quantity 2 is row 3 + 1, the F row.
        g_flatQuantities[0] = {0, 1};
        g_flatQuantities[1] = {1, 2};
        g_flatQuantities[2] = {3, 2};
    }
    // Puts back the family, the special channels and the load hook as well, since later tests
    // share them. The definition version and the ECU range are not covered here; tests that change
    // those reset them at their own end.
    void TearDown() override
    {
        clearForcedChannels();
        theLogStore.clear();
        g_logMapFamily = eLogMapFamily();
        g_emulatedChannels = eEmulatedChannels();
        setLogMapLoadedHook(nullptr);
    }
    // Fills one row of the flat unit table. The copy stops at the field's size and adds no
    // terminator to a name that fills it, so names have to stay shorter than the field.
    static void unit(int row, const char* name, int8_t exponent, uint16_t multiplier, uint16_t offset)
    {
        eFlatUnit& u = g_flatUnits[row];
        std::strncpy(u.name, name, sizeof u.name);
        u.exponent = exponent;
        u.multiplier = multiplier;
        u.offset = offset;
    }
    // The signed offset comes last here so that it can default to 0, but the table keeps it as a
    // byte before the quantity. The initialiser below therefore follows the table's order, not the
    // parameters'.
    static void scaling(uint16_t channel, uint16_t multiplier, uint16_t divider, int8_t exponent, uint8_t quantity,
                        uint8_t unitIndex, int8_t offset = 0)
    {
        g_logChannelScaling[channel] = {multiplier, divider, exponent, uint8_t(offset), quantity, unitIndex};
    }
};

TEST_F(EmulatedChannels, ForcedValuesBeatLoggedOnesUntilCleared)
{
    theLogStore.addClientSample(20, 77);
    EXPECT_EQ(getOperandValue(20), 77);
    setForcedChannelValue(20, 0x1234);
    // 1023 is the highest channel number; the same call with 1024 further down has no effect.
    setForcedChannelValue(1023, -5);
    EXPECT_EQ(getOperandValue(20), 0x1234);
    EXPECT_EQ(getOperandValue(1023), -5);
    uint8_t sample[16];
    getEmulatedChannelValue(20, sample);
    // The sample buffer repeats the low byte of the forced value: 0x1234 gives sixteen times 0x34.
    EXPECT_EQ(std::vector<uint8_t>(sample, sample + 16), std::vector<uint8_t>(16, 0x34));
    clearForcedChannel(20);
    // Clearing one channel brings its logged value back, as forcing never touched the log, and
    // leaves the other forced channel alone.
    EXPECT_EQ(getOperandValue(20), 77);
    EXPECT_EQ(getOperandValue(1023), -5);
    clearForcedChannels();
    EXPECT_EQ(getOperandValue(1023), 0);
    // Neither forced nor logged: 16 zero bytes.
    getEmulatedChannelValue(21, sample);
    EXPECT_EQ(std::vector<uint8_t>(sample, sample + 16), std::vector<uint8_t>(16, 0));
    // Out-of-range numbers change nothing.
    setForcedChannelValue(1024, 9);
    EXPECT_FALSE(isForcedChannel(1024));
    EXPECT_FALSE(isForcedChannel(0));
}

TEST_F(EmulatedChannels, OperandCodes)
{
    setForcedChannelValue(30, 8);
    setForcedChannelValue(31, 7);
    // Bit 15 marks a constant whose lower 15 bits are signed, so 0x4000 there means -16384.
    // Without bit 15, bit 14 asks for a single bit: the bit number sits from bit 10 up and the
    // channel in the low ten bits. With 8 in channel 30, bit 3 reads 1; with 7 in channel 31 it
    // reads 0.
    const struct {
        uint16_t operand;
        int32_t value;
    } cases[] = {
        {0x8000 | 0x7FFF, -1},          // constant -1
        {0x8000 | 0x3FFF, 16383},       // largest constant
        {0x8000 | 0x4000, -16384},      // smallest constant
        {1, 1},                         // channel 1 is always 1
        {30, 8},
        {0x4000 | (3 << 10) | 30, 1},   // bit 3 of 8
        {0x4000 | (3 << 10) | 31, 0},   // bit 3 of 7
        {0x4000 | (0 << 10) | 31, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getOperandValue(c.operand), c.value) << std::hex << c.operand;
}

TEST_F(EmulatedChannels, ConversionsIntoUnitsAndDecimals)
{
    scaling(40, 1, 10, 0, 0, 0);   // tenths, no unit
    scaling(41, 1, 1, 0, 1, 0);    // millimetres
    scaling(42, 1, 1, -1, 2, 0);   // tenths of a degree C
    scaling(43, 0, 0, 0, 0, 0);    // multiplier and divider 0
    scaling(44, 1, 1, 0, 1, 7);    // unit index past the quantity's two
    scaling(45, 1, 1, 0, 24, 3);   // enumeration 3
    scaling(46, 60000, 1, 0, 0, 0);
    // Scale 0 returns the raw value, and scale n otherwise gives n - 1 decimals, so 1500 mm in m
    // is 1.5 and becomes 15 at scale 2. Unit 255 keeps the channel's own unit. For the
    // temperature, 250 tenths are 25 C, 25 x 18 + 320 = 770 in the base, and divided by F's 10
    // that is 77.0, or 770 with one decimal.
    const struct {
        const char* what;
        uint16_t operand;
        int32_t raw;
        uint8_t scale, unit;
        int32_t value;
    } cases[] = {
        {"constant -1, two decimals", 0xFFFF, 0, 3, 255, -100},
        {"constant, no conversion", 0x8000 | 5, 0, 0, 255, 5},
        {"1234 tenths, one decimal", 40, 1234, 2, 255, 1234},
        {"1234 tenths, whole", 40, 1234, 1, 255, 123},
        {"scale 0 keeps the raw value", 40, 1234, 0, 255, 1234},
        {"negative values truncate toward zero", 40, -1239, 1, 255, -123},
        {"1500 mm in m, one decimal", 41, 1500, 2, 1, 15},
        {"1500 mm kept in mm", 41, 1500, 1, 255, 1500},
        {"bit 2 of 4", 0x4000 | (2 << 10) | 41, 4, 1, 255, 1},
        {"clamped outside the affine branch", 46, 2000000000, 8, 255, 999999999},
        {"clamped below", 46, -2000000000, 8, 255, -999999999},
        {"past 10^18 saturates", 46, 1, 40, 255, 999999999},
        {"zero stays zero past 10^18", 46, 0, 40, 255, 0},
        {"25.0 C in F, one decimal", 42, 250, 2, 1, 770},
        // 6,000,000 C is 10,800,032 F: in hundredths past the clamp, which this branch lacks.
        {"affine, not clamped", 42, 60000000, 3, 1, 1080003200},
        {"multiplier and divider 0 count as 1", 43, 321, 1, 255, 321},
        {"unit past the quantity: its first unit", 44, 1500, 1, 1, 1500},
        {"enumeration: raw", 45, 2, 3, 255, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(convertChannelValue(c.operand, c.raw, c.scale, c.unit).value, c.value) << c.what;
    // The result also points at the unit used, which shows that index 7 really fell back to the
    // first row and did not merely give the same number.
    EXPECT_STREQ(convertChannelValue(41, 1500, 2, 1).unit->name, "m");
    EXPECT_STREQ(convertChannelValue(44, 1500, 1, 1).unit->name, "mm");
    // For an enumeration the scale has no effect: the raw item number passes through, and the
    // enumeration's number comes from the channel's unit index.
    const eConvertedValue e = convertChannelValue(45, 2, 3, 255);
    EXPECT_TRUE(e.isEnumeration);
    EXPECT_EQ(e.enumeration, 3);
}

TEST_F(EmulatedChannels, AffineUnitsAreNotClampedButGiveNoValueBeyondThirtyTwoBits)
{
    scaling(42, 1, 1, -1, 2, 0);
    // 1000 C (tenths 10000) in F: 1832.0 F, in hundredths 183200.
    EXPECT_EQ(convertChannelValue(42, 10000, 3, 1).value, 183200);
    // 10^9 tenths of a degree C in F with nine decimals: far past 32 bits.
    EXPECT_EQ(convertChannelValue(42, 1000000000, 10, 1).value, noChannelValue);
    // 10 tenths are 1 C or 33.8 F, a small value, but 39 decimals take it far out of range. This
    // branch then reports no value where the other one saturates.
    EXPECT_EQ(convertChannelValue(42, 10, 40, 1).value, noChannelValue);
}

TEST_F(EmulatedChannels, ChannelColours)
{
    setForcedChannelValue(50, 1);
    setForcedChannelValue(51, 0);
    // Channel 2 is neither forced nor logged, so it reads 0 and selects the first colour; a
    // nonzero value selects the second.
    EXPECT_EQ(getChannelColour(2, 0x11, 0x22), 0x11u);
    EXPECT_EQ(getChannelColour(50, 0x11, 0x22), 0x22u);
    EXPECT_EQ(getChannelColour(51, 0x11, 0x22), 0x11u);
    EXPECT_EQ(getAlarmColour(50, 0x11), 0xFF0000FFu);
    // The operand may be a constant too: constant 0 raises no alarm and the caller's colour comes
    // back.
    EXPECT_EQ(getAlarmColour(0x8000 | 0, 0x11), 0x11u);
}

// With the display family's setting on, versions 46/47 and 83/84 gate the special channels;
// with it off a load changes none of them, and they never read channel 0.
TEST_F(EmulatedChannels, SpecialChannelsByFamilyAndVersion)
{
    // From here on, loading a log map resolves the special channels; TearDown takes the hook out
    // again.
    installEmulatedChannels();
    const wxString file =
        wxString::FromUTF8(eTestEnv::sourceDir() + "/tests/ui/emulator/data/log0_emulated.xml");
    const struct {
        bool zdx;
        uint16_t version;
        bool gps, brakes;
    } cases[] = {{true, 46, false, false}, {true, 47, true, false}, {true, 83, true, false},
                 {true, 84, true, true},   {false, 84, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.zdx) + " " + std::to_string(c.version));
        // Fresh defaults for each case, or a channel resolved by the previous load could pass for
        // a result of this one. Family and version must be set before the file is parsed, because
        // the channels are resolved during the load.
        g_emulatedChannels = eEmulatedChannels();
        g_logMapFamily.zdx = c.zdx;
        g_memoryMap.definitionVersion = c.version;
        ASSERT_TRUE(g_logMap.parseXMLFile(file));
        const uint16_t gyroX = g_logMap.findChannel("zdx.gyroX");
        const uint16_t gps = g_logMap.findChannel("gps.status");
        const uint16_t brake = g_logMap.findChannel("pyx.brakeTempRR");
        // Real channels lie below 1024. Stopping here keeps a name absent from the file from
        // turning the comparisons below into matches between two failed lookups.
        ASSERT_LT(gps, 1024);
        ASSERT_LT(gyroX, 1024);
        ASSERT_LT(brake, 1024);
        // 0xC000 is the unresolved default. Read as an operand it is the constant -16384, so it
        // can never be mistaken for a channel.
        EXPECT_EQ(g_emulatedChannels.gyroX, c.zdx ? gyroX : 0xC000);
        EXPECT_EQ(g_emulatedChannels.gpsStatus, c.gps ? gps : 0xC000);
        EXPECT_EQ(g_emulatedChannels.tyreTemp[0], c.gps ? g_logMap.findChannel("qln.tireTempFL") : 0xC000);
        EXPECT_EQ(g_emulatedChannels.brakeTemp[3], c.brakes ? brake : 0xC000);
        EXPECT_EQ(g_emulatedChannels.alarm1Active, 0xC000);

        const uint16_t rpm = g_logMap.findChannel("ecu.rpm");
        const uint16_t end = g_logMap.findChannel("ecu.end");
        ASSERT_LT(rpm, 1024);
        ASSERT_LT(end, 1024);
        // The display family's range and the rules' bounds (engine-control family) each by its flag.
        for (const bool engine : {false, true}) {
            resolveEcuChannelRange(engine);
            EXPECT_EQ(g_ecuChannelRange.firstChannel, c.zdx ? rpm : 1024) << engine;
            // The count leaves ecu.end itself out, whereas the rules' last bound is that very
            // channel.
            EXPECT_EQ(g_ecuChannelRange.count, c.zdx ? end - rpm : 0) << engine;
            EXPECT_EQ(g_ecuChannelRange.firstFlagChannel, c.zdx ? g_logMap.findChannel("ecu.errorFlags") : 1024)
                << engine;
            EXPECT_EQ(g_ecuChannelRange.ruleFirst, engine ? rpm : 1024) << engine;
            EXPECT_EQ(g_ecuChannelRange.ruleLast, engine ? end : 1024) << engine;
        }
    }
    // TearDown resets neither of these, so they are restored here for the tests that follow.
    g_memoryMap.definitionVersion = 0;
    g_ecuChannelRange = eEcuChannelRange();
}

TEST_F(EmulatedChannels, EcuExtremesInsideTheRangeOnly)
{
    g_ecuChannelRange = {100, 110, 105, 106, 10};
    scaling(101, 1, 1, 0, 0, 0);
    // The largest value comes first and the smallest in the middle, so the latest sample, 12,
    // matches neither extreme.
    for (int v : {30, 4, 12})
        theLogStore.addClientSample(101, v);
    // Channel 111 gets a sample so that its missing value below can only come from the range
    // check.
    theLogStore.addClientSample(111, 5);
    EXPECT_EQ(getEcuChannelExtreme(101, 1, 255, true), 30);
    EXPECT_EQ(getEcuChannelExtreme(101, 1, 255, false), 4);
    // Outside the range, or without samples.
    EXPECT_EQ(getEcuChannelExtreme(111, 1, 255, true), noChannelValue);
    EXPECT_EQ(getEcuChannelExtreme(102, 1, 255, true), noChannelValue);
    // With bit 15 set this is the constant 101, not channel 101, so it has no extremes.
    EXPECT_EQ(getEcuChannelExtreme(0x8000 | 101, 1, 255, true), noChannelValue);
    g_ecuChannelRange = eEcuChannelRange();
}

// Needs no fixture: the clearing call itself sets the state that the getters then report.
TEST(CameraLimits, ClearedBackToTheirConstants)
{
    clearCameraTemperatureLimits();
    EXPECT_EQ(getCameraTempMin(), 0);
    EXPECT_EQ(getCameraTempMax(), 100);
    EXPECT_EQ(getBrakeCameraTempMax(), 100);
}

} // namespace
