// What the function and number operation dialogs show for a record and store back: values,
// scaling through the channel, the rows per operation, the offered operations per
// configuration, and the checks before OK.
#include "model/projectitems/operation_conversions.h"

#include "model/logmap/log_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Channels of the test's log map.
constexpr uint16_t tenths = 5;      // divider 10
constexpr uint16_t plain = 6;       // divider 1
// A zero multiplier would make the conversion from shown to stored divide by zero.
constexpr uint16_t zeroScale = 7;   // multiplier 0
// Shown is stored * 2 / 10 - 40, so a stored 250 shows as 10.
constexpr uint16_t shifted = 8;     // multiplier 2, divider 10, offset -40

// Replaces the global log map with sixteen channels of known scaling, so that conversions can be
// checked against literals. The static helpers wrap load and save for tests that ignore the
// reported flags.
class OperationConversions : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_logMap.entries.clear();
        for (int c = 0; c < 16; c++) {
            eLogMapEntry e;
            e.name = e.userName = wxString::Format("c%i", c);
            e.divider = c == tenths || c == shifted ? 10.0 : 1.0;
            e.multiplier = c == zeroScale ? 0 : c == shifted ? 2 : 1;
            e.offsetValue = c == shifted ? -40 : 0;
            g_logMap.entries.add(e);
        }
    }
    void TearDown() override { g_logMap.entries.clear(); }

    // Builds the configuration that decides which rows and operations are offered. cameraEnd is
    // exclusive: channel 520 itself is refused for the temperature element.
    static eOperationContext at(int32_t version, bool setReset = false, bool zdx = false)
    {
        eOperationContext c;
        c.version = version;
        c.toggleSetReset = setReset;
        c.zdxFamily = zdx;
        c.cameraEnd = 520;
        return c;
    }
    static eFunctionOperationValues load(const eOperationRecord& r)
    {
        bool notConstants = false, repaired = false;
        return loadFunctionOperation(r, notConstants, repaired);
    }
    // The record comes in by value and is the starting point of the save, so fields the dialog
    // does not edit, such as flags, carry over and the caller's record stays unchanged. By default
    // a new record is used.
    static eOperationRecord save(const eFunctionOperationValues& v, eOperationRecord r = newOperationRecord(),
                                 const eOperationContext& c = at(84))
    {
        bool repaired = false;
        saveFunctionOperation(v, c, r, repaired);
        return r;
    }
    // Keeps the order of the layout and drops hidden rows, so a comparison covers both visibility
    // and order.
    static std::vector<std::string> shownLabels(const eFunctionRowsLayout& l)
    {
        std::vector<std::string> out;
        for (const eRowLayout& row : l.rows)
            if (row.shown)
                out.push_back(row.label.ToStdString());
        return out;
    }
    static std::vector<std::string> shownLabels(const eNumberRowsLayout& l)
    {
        std::vector<std::string> out;
        for (const eRowLayout& row : l.rows)
            if (row.shown)
                out.push_back(row.label.ToStdString());
        return out;
    }
};

TEST_F(OperationConversions, ANewFunctionOperationOpensAsIsTrue)
{
    const eFunctionOperationValues v = load(newOperationRecord());
    EXPECT_EQ(v.op, 1);
    // Channel 2 stands for an empty operand throughout these tests, although the fixture's map has
    // an ordinary entry at that index.
    EXPECT_EQ(v.channel, 2);
    EXPECT_EQ(v.channel2, 2);
    EXPECT_EQ(v.edge, 1) << "Rising";
    EXPECT_EQ(v.count, 1);
    EXPECT_TRUE(v.defaultState);
    // On and off times and the two delays are separate values here, although a record keeps either
    // pair in time1 and time2. The operation decides which pair is read; the other shows its
    // defaults, here 1 s.
    EXPECT_FLOAT_EQ(v.timeOn, 1.0f);
    EXPECT_FLOAT_EQ(v.timeOff, 1.0f);
    EXPECT_FLOAT_EQ(v.trueDelay, 0.0f);
    EXPECT_FLOAT_EQ(v.falseDelay, 0.0f);
    EXPECT_EQ(shownLabels(functionRowsLayout(v, at(84))),
              (std::vector<std::string>{"Operation:", "Channel:", "True delay [s]:", "False delay [s]:"}));
}

// The visible rows and their labels depend on the operation. For the pulse they also depend on the
// count: with one pulse there is no gap to set, so "Time off [s]:" appears from count 2 on.
TEST_F(OperationConversions, TheRowsFollowTheOperator)
{
    struct eCase {
        int32_t op;
        int32_t count;
        std::vector<std::string> shown;
    };
    const std::vector<eCase> cases = {
        {3, 1, {"Operation:", "Channel:", "Constant:", "True delay [s]:", "False delay [s]:"}},
        {9, 1, {"Operation:", "Channel #1:", "Channel #2:", "True delay [s]:", "False delay [s]:"}},
        {12, 1, {"Operation:", "Channel:", "Time on [s]:", "Time off [s]:"}},
        {14, 1, {"Operation:", "Edge:", "Channel:", "Count:", "Time on [s]:", "Retrigger:"}},
        {14, 2, {"Operation:", "Edge:", "Channel:", "Count:", "Time on [s]:", "Time off [s]:", "Retrigger:"}},
        {13, 1, {"Operation:", "Edge:", "Toggle channel:", "Default state:"}},
        {15, 1, {"Operation:", "Set channel:", "Reset channel:", "Default state:"}},
        {16, 1, {"Operation:", "Source channel:", "Polarity:", "Upper value:", "Lower value:"}},
        {17, 1, {"Operation:", "Channel:", "Threshold:", "Time on [s]:"}},
    };
    for (const eCase& c : cases) {
        eFunctionOperationValues v;
        v.op = c.op;
        v.count = c.count;
        EXPECT_EQ(shownLabels(functionRowsLayout(v, at(84))), c.shown) << c.op << " count " << c.count;
    }
    eFunctionOperationValues toggle;
    toggle.op = 13;
    // The same operation gains two rows when the configuration supports set and reset channels for
    // a toggle.
    EXPECT_EQ(shownLabels(functionRowsLayout(toggle, at(84, true))),
              (std::vector<std::string>{"Operation:", "Edge:", "Toggle channel:", "Set channel:", "Reset channel:",
                                        "Default state:"}));
}

// Version 41 shows neither delays nor retrigger, and "Changed" joins the list between versions 48
// and 49.
TEST_F(OperationConversions, OlderConfigurationsHideDelaysRetriggerAndChanged)
{
    eFunctionOperationValues v;
    v.op = 1;
    EXPECT_EQ(shownLabels(functionRowsLayout(v, at(41))), (std::vector<std::string>{"Operation:", "Channel:"}));
    v.op = 14;
    EXPECT_EQ(shownLabels(functionRowsLayout(v, at(41))),
              (std::vector<std::string>{"Operation:", "Edge:", "Channel:", "Count:", "Time on [s]:"}));
    auto labels = [](const std::vector<eOperationChoice>& c) {
        std::vector<std::string> out;
        for (const auto& o : c)
            out.push_back(o.label.ToStdString());
        return out;
    };
    const std::vector<std::string> at48 = labels(functionOperatorChoices(at(48)));
    ASSERT_EQ(at48.size(), 16u);
    EXPECT_EQ(at48.back(), "Hysteresis");
    // List position and operation code differ: Pulse has code 14 but comes before Toggle, which
    // has code 13. A position must not be used as a code.
    EXPECT_EQ(at48[12], "Pulse");
    EXPECT_EQ(at48[13], "Toggle");
    EXPECT_EQ(labels(functionOperatorChoices(at(49))).back(), "Changed");
}

// The record keeps reset in channel1 and set in channel2, while the dialog shows set first. Load
// and save both exchange the two; doing so on one side only would swap the inputs at each edit.
TEST_F(OperationConversions, ALatchShowsSetFirstAndSavesItBack)
{
    eOperationRecord r = newOperationRecord();
    r.type = 15;
    r.channel1 = 11;  // reset
    r.channel2 = 12;  // set
    r.channel3 = 13;
    r.const1 = 1;
    // Flags and multiplier1 are not part of what a latch shows. They are given unusual values to
    // prove that a save on top of the loaded record keeps them.
    r.flags = 0x33;
    r.multiplier1 = 4;
    const eFunctionOperationValues v = load(r);
    EXPECT_EQ(v.channel, 12) << "Set channel:";
    EXPECT_EQ(v.channel2, 11) << "Reset channel:";
    EXPECT_TRUE(v.defaultState);
    const eOperationRecord back = save(v, r);
    EXPECT_EQ(back.channel1, 11);
    EXPECT_EQ(back.channel2, 12);
    EXPECT_EQ(back.channel3, 2) << "a latch has no third operand";
    EXPECT_EQ(back.const1, 1);
    EXPECT_EQ(back.flags, 0x33);
    EXPECT_EQ(back.multiplier1, 4);
}

// The upper value goes into channel2 and the lower into channel3, each as a constant with the top
// bit set and scaled by the source channel: 100 on divider 10 is 1000.
TEST_F(OperationConversions, HysteresisStoresItsValuesAsConstantsOfTheSourceChannel)
{
    eFunctionOperationValues v;
    v.op = 16;
    v.channel = tenths;
    v.upper = 80;
    v.lower = 100;
    // The check only reports the wrong order and leaves the values alone, so exchanging them is up
    // to the caller.
    EXPECT_EQ(checkFunctionOperation(v), eFunctionCheck::lowerAboveUpper);
    std::swap(v.upper, v.lower);  // what Swap does
    EXPECT_EQ(checkFunctionOperation(v), eFunctionCheck::ok);
    // A leftover from another operation. The save overwrites it with the upper constant, and
    // loading gives an empty operand again.
    v.channel2 = 9;
    const eOperationRecord r = save(v);
    EXPECT_EQ(r.channel2, 0x8000 | 1000) << "100 on divider 10";
    EXPECT_EQ(r.channel3, 0x8000 | 800);
    EXPECT_EQ(r.const1, 0);
    EXPECT_EQ(r.edgeFlags, 1) << "the polarity";
    EXPECT_EQ(r.time1, 0);

    // Starts as true so that the load has to clear it for the next check to pass.
    bool notConstants = true, repaired = false;
    const eFunctionOperationValues back = loadFunctionOperation(r, notConstants, repaired);
    EXPECT_FALSE(notConstants);
    EXPECT_FLOAT_EQ(back.upper, 100.0f);
    EXPECT_FLOAT_EQ(back.lower, 80.0f);
    EXPECT_EQ(back.channel2, 2);

    eOperationRecord old = r;
    // Without the top bit this is a channel and has no fixed value to show. The load reports that
    // and falls back to 100 for the upper limit, while the lower one is still read from its
    // constant.
    old.channel2 = 9;  // a channel, as older projects held
    const eFunctionOperationValues shown = loadFunctionOperation(old, notConstants, repaired);
    EXPECT_TRUE(notConstants);
    EXPECT_FLOAT_EQ(shown.upper, 100.0f) << "the default";
    EXPECT_FLOAT_EQ(shown.lower, 80.0f) << "the constant";
    EXPECT_EQ(shown.channel2, 2);
    EXPECT_EQ(shown.channel3, 2);
}

TEST_F(OperationConversions, PulseCountAndRetriggerShareTheConstant)
{
    eOperationRecord r = newOperationRecord();
    r.type = 14;
    // The low part holds the count and 256 is added for retrigger, so 259 loads as count 3 with
    // retrigger on.
    r.const1 = 256 + 3;
    r.time1 = 250;
    r.time2 = 75;
    r.edgeFlags = 0;
    const eFunctionOperationValues v = load(r);
    EXPECT_EQ(v.count, 3);
    EXPECT_TRUE(v.retrigger);
    EXPECT_FLOAT_EQ(v.timeOn, 2.5f);
    EXPECT_FLOAT_EQ(v.timeOff, 0.75f);
    EXPECT_EQ(v.edge, 0);
    // Saves into a new record, so the fields checked below have to come from the loaded values and
    // cannot be left over from r.
    const eOperationRecord back = save(v);
    EXPECT_EQ(back.const1, 259);
    EXPECT_EQ(back.time1, 250);
    EXPECT_EQ(back.time2, 75);
    EXPECT_EQ(back.edgeFlags, 0);
    EXPECT_EQ(back.channel2, 2);
}

// Storing reverses the scaling: (shown - offset) * divider / multiplier. For the shifted channel,
// 10 becomes (10 + 40) * 10 / 2 = 250, and loading must return the 10.
TEST_F(OperationConversions, ConstantsAreScaledByTheFirstChannel)
{
    struct eCase {
        uint16_t channel;
        float shown;
        int16_t stored;
        uint8_t decimals;
    };
    // Channel 2 is unscaled like plain but gets two decimals, as it stands for no channel. 1030
    // lies beyond the map's sixteen entries; it is 1024 + 6 and comes out just like channel 6.
    const std::vector<eCase> cases = {
        {tenths, 1.5f, 15, 2}, {plain, 7.0f, 7, 0}, {shifted, 10.0f, 250, 2}, {2, 3.0f, 3, 2}, {1030, 4.0f, 4, 0},
    };
    for (const eCase& c : cases) {
        eFunctionOperationValues v;
        v.op = 5;
        v.channel = c.channel;
        v.constant = c.shown;
        const eOperationRecord r = save(v);
        EXPECT_EQ(r.const1, c.stored) << c.channel;
        EXPECT_EQ(functionRowsLayout(v, at(84)).constantDecimals, c.decimals) << c.channel;
        EXPECT_FLOAT_EQ(load(r).constant, c.shown) << c.channel;
    }
    eFunctionOperationValues big;
    big.op = 7;
    big.channel = tenths;
    big.constant = 999999;
    // 999999 * 10 does not fit the signed 16-bit constant, so it is held at the limit instead of
    // wrapping around to an unrelated value.
    EXPECT_EQ(save(big).const1, 32767);
    big.constant = -999999;
    EXPECT_EQ(save(big).const1, -32768);
    big.constant = -0.25f;
    // -0.25 * 10 is -2.5, which rounds to -3 and not to -2.
    EXPECT_EQ(save(big).const1, -3) << "halves away from zero";
}

TEST_F(OperationConversions, AMultiplierOfZeroCountsAsOne)
{
    eFunctionOperationValues v;
    v.op = 3;
    v.channel = zeroScale;
    v.constant = 12;
    eOperationRecord r = newOperationRecord();
    bool repaired = false;
    saveFunctionOperation(v, at(84), r, repaired);
    // The caller is told that the scaling was replaced; the stored 12 equals the shown 12 because
    // the factor counts as 1.
    EXPECT_TRUE(repaired);
    EXPECT_EQ(r.const1, 12);
    bool notConstants = false;
    const eFunctionOperationValues back = loadFunctionOperation(r, notConstants, repaired);
    EXPECT_TRUE(repaired);
    EXPECT_FLOAT_EQ(back.constant, 12.0f);
}

// Seconds become an unsigned 16-bit number of hundredths, so the range ends at 655.35 s. Negative
// input gives 0, and 0.005 is the smallest value that rounds up to 1.
TEST_F(OperationConversions, TimesAreHundredthsRoundedAndClamped)
{
    EXPECT_EQ(hundredthsOf(2.5), 250);
    EXPECT_EQ(hundredthsOf(0.004), 0);
    EXPECT_EQ(hundredthsOf(0.005), 1);
    EXPECT_EQ(hundredthsOf(655.35), 65535);
    EXPECT_EQ(hundredthsOf(700), 65535);
    EXPECT_EQ(hundredthsOf(-1), 0);
    eFunctionOperationValues v;
    v.op = 2;
    v.trueDelay = 2.5f;
    v.falseDelay = 0.1f;
    const eOperationRecord r = save(v);
    EXPECT_EQ(r.time1, 250);
    EXPECT_EQ(r.time2, 10);
    // The false delay of 0.1 s is still set in v from the step before, and the timeOff default is
    // there too. Neither may reach time2, as this operation uses timeOn alone.
    v.op = 17;
    v.timeOn = 1.25f;
    EXPECT_EQ(save(v).time2, 0) << "Changed has no second time";
    EXPECT_EQ(save(v).time1, 125);
}

TEST_F(OperationConversions, TheChecksBeforeOk)
{
    eFunctionOperationValues latch;
    latch.op = 15;
    // Both channels are 2 here and thus equal, but two empty operands are no conflict. The same
    // real channel for set and reset is one.
    EXPECT_EQ(checkFunctionOperation(latch), eFunctionCheck::ok) << "both empty";
    latch.channel = 9;
    latch.channel2 = 9;
    EXPECT_EQ(checkFunctionOperation(latch), eFunctionCheck::sameChannels);
    eFunctionOperationValues changed;
    changed.op = 17;
    changed.constant = 0;
    EXPECT_EQ(checkFunctionOperation(changed), eFunctionCheck::thresholdNotPositive);
    changed.constant = 0.5f;
    EXPECT_EQ(checkFunctionOperation(changed), eFunctionCheck::ok);
    changed.channel = plain;
    // The minimum follows the decimals the row offers: a channel without decimals starts at 1, one
    // with two decimals at 0.01.
    EXPECT_DOUBLE_EQ(functionRowsLayout(changed, at(84)).constantMinimum, 1.0);
    changed.channel = tenths;
    EXPECT_DOUBLE_EQ(functionRowsLayout(changed, at(84)).constantMinimum, 0.01);
}

// Without support for set and reset, channels 10 and 11 are dropped on save and become empty
// operands, so no hidden reference stays in the record. With support both are stored as given.
TEST_F(OperationConversions, ToggleKeepsItsSetAndResetChannelsOnlyWhereSupported)
{
    eFunctionOperationValues v;
    v.op = 13;
    v.channel = 9;
    v.channel2 = 10;
    v.channel3 = 11;
    v.defaultState = false;
    const eOperationRecord plainToggle = save(v);
    EXPECT_EQ(plainToggle.channel2, 2);
    EXPECT_EQ(plainToggle.channel3, 2);
    EXPECT_EQ(plainToggle.const1, 0);
    const eOperationRecord withSetReset = save(v, newOperationRecord(), at(84, true));
    EXPECT_EQ(withSetReset.channel2, 10);
    EXPECT_EQ(withSetReset.channel3, 11);
}

// Numbers.

TEST_F(OperationConversions, LookupValuesAreConstantOperandsAndTimes)
{
    eNumberOperationValues v = loadNumberOperation(newOperationRecord());
    EXPECT_EQ(v.op, 65) << "a new operation is Channel or constant";
    // The first two lookup values go into channel2 and channel3 as constants with the top bit set:
    // 7 becomes 0x8007 and -3 becomes 0xFFFD. The other two go into time1 and time2 as plain
    // signed words, so -16383 is 0xC001.
    v.op = 74;
    v.channel[0] = 9;
    v.constant = 5;
    v.lookup[0] = -3;
    v.lookup[1] = 7;
    v.lookup[2] = -16383;
    v.lookup[3] = 99;
    eOperationRecord r = newOperationRecord();
    saveNumberOperation(v, r);
    EXPECT_EQ(r.channel2, 0xFFFD);
    EXPECT_EQ(r.channel3, 0x8007);
    EXPECT_EQ(r.time1, 0xC001);
    EXPECT_EQ(r.time2, 99) << "saved as the fourth value even where Lookup3 shows three";
    EXPECT_EQ(r.multiplier2, 1);
    EXPECT_EQ(r.multiplier3, 1);
    EXPECT_EQ(r.const1, 5);
    const eNumberOperationValues back = loadNumberOperation(r);
    EXPECT_EQ(back.lookup[0], -3);
    EXPECT_EQ(back.lookup[1], 7);
    EXPECT_EQ(back.lookup[2], -16383);
    // time1 could hold any 16-bit number, but loading limits it to -16383..16383, the range the
    // values have in the dialog.
    eOperationRecord far = r;
    far.time1 = 20000;
    EXPECT_EQ(loadNumberOperation(far).lookup[2], 16383);
    // The field is unsigned, so the negative number is stored as its two's complement and has to
    // be read back as signed.
    far.time1 = uint16_t(-20000);
    EXPECT_EQ(loadNumberOperation(far).lookup[2], -16383);
}

// The labels count up from the first index, so they change with the constant: 5 gives Value [5] to
// Value [7].
TEST_F(OperationConversions, LookupRowsAreLabelledFromTheFirstIndex)
{
    eNumberOperationValues v;
    v.op = 74;
    v.constant = 5;
    EXPECT_EQ(shownLabels(numberRowsLayout(v)),
              (std::vector<std::string>{"Operation:", "Channel:", "First index:", "Value [5]:", "Value [6]:",
                                        "Value [7]:"}));
    v.constant = 0;
    EXPECT_EQ(shownLabels(numberRowsLayout(v)),
              (std::vector<std::string>{"Operation:", "Channel:", "First index:", "Value [0]:", "Value [1]:",
                                        "Value [2]:"}));
    v.op = 65;
    const eNumberRowsLayout other = numberRowsLayout(v);
    // Hidden rows still carry a label. Outside the lookup it is the neutral "Lookup [1]:" and no
    // index.
    EXPECT_EQ(other.rows[nbRowLookup1].label, "Lookup [1]:");
    EXPECT_EQ(shownLabels(other), (std::vector<std::string>{"Operation:", "Result:"}));
    // A code the layout does not know leaves only the operation row, so another one can still be
    // chosen.
    v.op = 99;
    EXPECT_EQ(shownLabels(numberRowsLayout(v)), (std::vector<std::string>{"Operation:"}));
}

// Three channels are offered to each operation, and those it does not use must be saved as 2.
// Otherwise the record would keep references nobody sees; 66 uses all three, 68 two, and the
// unknown 90 none.
TEST_F(OperationConversions, SavingEmptiesTheOperandsAnOperationDoesNotUse)
{
    struct eCase {
        int32_t op;
        uint16_t channel1, channel2, channel3;
    };
    const std::vector<eCase> cases = {
        {64, 2, 2, 2},    {65, 9, 2, 2},    {66, 9, 10, 11}, {67, 9, 2, 2},  {68, 9, 10, 2},
        {71, 9, 10, 2},   {72, 9, 10, 11},  {76, 9, 2, 2},   {77, 9, 2, 2},  {90, 2, 2, 2},
    };
    for (const eCase& c : cases) {
        eNumberOperationValues v;
        v.op = c.op;
        v.channel[0] = 9;
        v.channel[1] = 10;
        v.channel[2] = 11;
        v.multiplier[0] = 3;
        eOperationRecord r = newOperationRecord();
        // Times and edge flags have no use in these operations, so old contents are cleared. The
        // flags word is kept from the record.
        r.time1 = 500;
        r.time2 = 600;
        r.flags = 0x13;
        saveNumberOperation(v, r);
        EXPECT_EQ(r.channel1, c.channel1) << c.op;
        EXPECT_EQ(r.channel2, c.channel2) << c.op;
        EXPECT_EQ(r.channel3, c.channel3) << c.op;
        EXPECT_EQ(r.time1, 0) << c.op;
        EXPECT_EQ(r.time2, 0) << c.op;
        EXPECT_EQ(r.edgeFlags, 0) << c.op;
        EXPECT_EQ(r.multiplier1, 3) << c.op;
        EXPECT_EQ(r.flags, 0x13) << c.op;
        EXPECT_EQ(r.type, c.op) << c.op;
    }
}

// Which operations are offered depends on version, family and the current operation. Code 77 comes
// with the display family from version 81 on; 76 is listed right after 67, so the codes are not in
// ascending order.
TEST_F(OperationConversions, TheTemperatureElementIsOfferedToTheDisplayFamilyAndKeptElsewhere)
{
    auto codes = [](const std::vector<eOperationChoice>& c) {
        std::vector<int32_t> out;
        for (const auto& o : c)
            out.push_back(o.code);
        return out;
    };
    EXPECT_EQ(codes(numberOperationChoices(at(30), 0)), (std::vector<int32_t>{64, 65, 66, 67, 68, 69, 70, 71, 72}));
    EXPECT_EQ(codes(numberOperationChoices(at(84), 0)),
              (std::vector<int32_t>{64, 65, 66, 67, 76, 68, 69, 70, 71, 72, 73, 74, 75}));
    EXPECT_EQ(codes(numberOperationChoices(at(81, false, true), 0)).back(), 77);
    EXPECT_EQ(codes(numberOperationChoices(at(80, false, true), 0)).back(), 75);
    // The second argument is the operation already stored. It is added even where it would not be
    // offered, since the dialog could not show it otherwise.
    EXPECT_EQ(codes(numberOperationChoices(at(84), 77)).back(), 77) << "a stored one is shown";

    eOperationRecord stored = newOperationRecord();
    stored.type = 77;
    stored.channel1 = 515;
    stored.const1 = 3;
    const eNumberOperationValues v = loadNumberOperation(stored);
    // The dialog counts elements from 1 and the record from 0: a stored 3 shows as 4 and must be
    // saved as 3 again.
    EXPECT_EQ(v.elementIndex, 4);
    EXPECT_EQ(shownLabels(numberRowsLayout(v)),
              (std::vector<std::string>{"Operation:", "Temperature x16 channel:", "Element index:"}));
    EXPECT_TRUE(numberChannelAccepted(v, at(84)));
    eOperationRecord back = stored;
    saveNumberOperation(v, back);
    EXPECT_EQ(back.type, 77);
    EXPECT_EQ(back.const1, 3);
    EXPECT_EQ(back.channel1, 515);

    eNumberOperationValues wrong = v;
    // 511 lies just below the accepted range and 520 is its exclusive end. The last two have the
    // accepted 515 in their low bits, but an extra high bit makes them something other than a
    // plain channel.
    for (uint16_t channel : {uint16_t(511), uint16_t(520), uint16_t(0x8000 | 515), uint16_t(0x4000 | 515)}) {
        wrong.channel[0] = channel;
        EXPECT_FALSE(numberChannelAccepted(wrong, at(84))) << channel;
    }
    wrong.channel[0] = 2;
    EXPECT_TRUE(numberChannelAccepted(wrong, at(84))) << "no channel";
}

// The old rows are given back before the new ones are counted, and an empty list still takes one
// row: used - previous + max(count, 1) must not exceed the capacity. So 100 - 3 + 3 fits in 100,
// and 100 + 1 does not.
TEST_F(OperationConversions, TheOperationSpaceCountsAnEmptyListAsOne)
{
    struct eCase {
        int64_t used, previous, count, capacity;
        bool fits;
    };
    const std::vector<eCase> cases = {
        {100, 0, 0, 100, false}, {99, 0, 0, 100, true},  {99, 0, 1, 100, true},  {99, 0, 2, 100, false},
        {100, 3, 3, 100, true},  {100, 3, 4, 100, false}, {100, 1, 0, 100, true},
    };
    for (const eCase& c : cases)
        EXPECT_EQ(operationsFit(c.used, c.previous, c.count, c.capacity), c.fits)
            << c.used << " - " << c.previous << " + " << c.count << " of " << c.capacity;
}
} // namespace
