// The gradient editor's model: loading and the range check, the bar's colours, hits, drags,
// adding and removing keys, the HSV conversions and the fields.
#include "model/dashboard/gradient_model.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Keys go in as given, neither sorted nor checked against the array's size, so callers list them
// in ascending position. The cast narrows each position to 16 bits.
eGradientKeys keysAt(std::vector<std::pair<int, uint16_t>> keys)
{
    eGradientKeys g;
    for (const auto& [position, colour] : keys)
        g.keys[g.count++] = {int16_t(position), colour};
    return g;
}

std::vector<int> positions(const eGradientModel& m)
{
    // Only the first count entries are read, since the slots behind them are not keys.
    std::vector<int> out;
    for (int i = 0; i < m.value.count; i++)
        out.push_back(m.value.keys[i].position);
    return out;
}

// Colour words hold five bits a channel: red in bits 10 to 14, green in 5 to 9, blue in 0 to 4.
// Bit 15 is left for the step flag, which the tests add as 0x8000.
constexpr uint16_t red = 0x7C00, green = 0x03E0, blue = 0x001F;

TEST(GradientModel, FewerThanTwoKeysOpenAsRedToBlueOverTheRange)
{
    for (int count : {0, 1}) {
        eGradientKeys given;
        given.count = uint8_t(count);
        // With count 1 this key lies inside the range and is still dropped: a single key is
        // replaced, not completed with a second one.
        given.keys[0] = {40, green};
        given.lead = 7;
        eGradientModel m;
        m.load(given, 0, -20, 300);
        EXPECT_FALSE(m.hasKeysOutside()) << count;
        ASSERT_EQ(m.value.count, 2) << count;
        EXPECT_EQ(m.value.lead, 0) << count;
        EXPECT_EQ(m.value.keys[0].position, -20);
        EXPECT_EQ(m.value.keys[0].colour, red);
        EXPECT_EQ(m.value.keys[1].position, 300);
        EXPECT_EQ(m.value.keys[1].colour, blue);
        EXPECT_EQ(m.selected, 0);
        EXPECT_EQ(m.colour, (eRgb{255, 0, 0}));
    }
}

// After the removal at least two keys must remain. A lone survivor keeps its place and its colour
// is repeated at the farther end of the range; 50 in 0..100 is a tie and gets its partner at 100.
// With no survivor both ends take the colour of the key that was nearest the range, step flag
// included.
TEST(GradientModel, RangeCheckAndRemovingKeysOutside)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, uint16_t>> keys;
        bool outside;
        std::vector<int> after;
        std::vector<uint16_t> colours;
    };
    const Case cases[] = {
        {"ends are inside", {{0, red}, {100, blue}}, false, {0, 100}, {red, blue}},
        {"one left, nearer the minimum", {{-10, red}, {50, green}, {120, blue}}, true, {50, 100}, {green, green}},
        {"one left, nearer the maximum", {{-10, red}, {80, green}, {120, blue}}, true, {0, 80}, {green, green}},
        {"all above", {{150, green}, {200, 0x8000 | blue}}, true, {0, 100}, {green, green}},
        {"all below", {{-50, green}, {-20, 0x8000 | blue}}, true, {0, 100}, {0x8000 | blue, 0x8000 | blue}},
        {"two stay", {{-5, red}, {10, green}, {90, blue}}, true, {10, 90}, {green, blue}},
    };
    for (const Case& c : cases) {
        eGradientModel m;
        m.load(keysAt(c.keys), 0, 0, 100);
        EXPECT_EQ(m.hasKeysOutside(), c.outside) << c.name;
        // The in-range case skips the removal, so it shows that load alone leaves the keys as they
        // were.
        if (c.outside)
            m.removeKeysOutside();
        EXPECT_EQ(positions(m), c.after) << c.name;
        ASSERT_EQ(size_t(m.value.count), c.colours.size()) << c.name;
        for (size_t i = 0; i < c.colours.size(); i++)
            EXPECT_EQ(m.value.keys[i].colour, c.colours[i]) << c.name << " key " << i;
    }
}

TEST(GradientModel, KeysOutsideStayWhenNotRemoved)
{
    eGradientModel m;
    const eGradientKeys given = keysAt({{-10, red}, {50, green}, {120, blue}});
    // Loading only reports keys outside the range; dropping them takes a separate call to
    // removeKeysOutside.
    m.load(given, 0, 0, 100);
    EXPECT_TRUE(m.hasKeysOutside());
    EXPECT_EQ(positions(m), (std::vector<int>{-10, 50, 120}));
}

TEST(GradientModel, BarColoursBlendStepAndContinueAtTheEnds)
{
    eGradientModel m;
    // 0..100 over 100 columns: one column a unit.
    m.load(keysAt({{20, red}, {40, 0x8000 | green}, {60, blue}, {80, blue}}), 0, 0, 100);
    const std::vector<eRgb> bar = m.barColours(100);
    ASSERT_EQ(bar.size(), 100u);
    EXPECT_EQ(bar[0], (eRgb{255, 0, 0}));    // key 0's colour to the start
    EXPECT_EQ(bar[30], (eRgb{127, 127, 0}));  // halfway red to green, truncated
    // The flag acts on the segment after its key: 40 to 60 is solid green, while 20 to 40 still
    // blends, as column 30 shows.
    EXPECT_EQ(bar[41], (eRgb{0, 255, 0}));   // the step key paints its segment
    EXPECT_EQ(bar[59], (eRgb{0, 255, 0}));
    EXPECT_EQ(bar[99], (eRgb{0, 0, 255}));   // the last key's colour to the end
}

TEST(GradientModel, HitTestDragLimitsAddAndRemove)
{
    eGradientModel m;
    m.load(keysAt({{0, red}, {50, green}, {100, blue}}), 0, 0, 100);
    // Bar 100 wide: v = (x - 3) / 100 x 100; tolerance 5 units.
    EXPECT_EQ(m.findKeyAt(53, 100), 1);
    // x 57 is value 54, 4 units from the key at 50. x 58 is value 55, exactly 5 away, and already
    // misses.
    EXPECT_EQ(m.findKeyAt(57, 100), 1);
    EXPECT_EQ(m.findKeyAt(58, 100), -1);
    EXPECT_EQ(m.findKeyAt(30, 100), -1);

    // Dragging the middle key stops one unit before each neighbour.
    ASSERT_TRUE(m.press(53, 100));
    EXPECT_EQ(m.selected, 1);
    // A drag takes x without the 3 pixel offset of the hit test: x 99 puts the key at 99, not 96.
    EXPECT_TRUE(m.dragTo(99, 100));
    EXPECT_EQ(m.value.keys[1].position, 99);
    // A move onto a neighbour's position is refused outright and the key keeps its last place, so
    // positions stay strictly ascending.
    EXPECT_FALSE(m.dragTo(100, 100));
    EXPECT_EQ(m.value.keys[1].position, 99);
    EXPECT_TRUE(m.dragTo(1, 100));
    EXPECT_FALSE(m.dragTo(0, 100));
    EXPECT_EQ(m.value.keys[1].position, 1);
    m.release();
    // Without a pressed key a drag changes nothing.
    EXPECT_FALSE(m.dragTo(40, 100));
    // The last key stays within the range.
    ASSERT_TRUE(m.press(103, 100));
    EXPECT_EQ(m.selected, 2);
    EXPECT_FALSE(m.dragTo(101, 100));
    EXPECT_TRUE(m.dragTo(90, 100));
    m.release();

    // A one-unit gap takes no key; a wider one does.
    m.load(keysAt({{0, red}, {10, green}, {12, 0x8000 | blue}, {100, blue}}), 0, 0, 100);
    EXPECT_FALSE(m.addAt(11, 100));
    // The gap from 0 to 10 is wide, but 1 is right beside the key at 0. Two units are enough: the
    // loop below adds at 48 and 52, next to the key at 50.
    EXPECT_FALSE(m.addAt(1, 100));
    EXPECT_TRUE(m.addAt(50, 100));
    EXPECT_EQ(positions(m), (std::vector<int>{0, 10, 12, 50, 100}));
    // The selection moves to the new key, fourth in order and so index 3.
    EXPECT_EQ(m.selected, 3);
    // The new key has the current colour without the step flag.
    EXPECT_EQ(m.value.keys[3].colour & 0x8000, 0);

    // No more than 9 keys by double click.
    while (m.value.count < 9)
        ASSERT_TRUE(m.addAt(20 + 4 * m.value.count, 100)) << int(m.value.count);
    // 90 is far from its neighbours 52 and 100, so only the count can refuse it.
    EXPECT_FALSE(m.addAt(90, 100));
    EXPECT_EQ(m.value.count, 9);

    // Removing: never below two keys.
    m.load(keysAt({{0, red}, {50, green}, {100, blue}}), 0, 0, 100);
    m.selectKey(2);
    EXPECT_FALSE(m.removeAt(30, 100));  // no key there
    EXPECT_TRUE(m.removeAt(53, 100));   // before the selected one: it stays selected
    EXPECT_EQ(positions(m), (std::vector<int>{0, 100}));
    // The same key is still selected; its index drops from 2 to 1 because a key before it went.
    EXPECT_EQ(m.selected, 1);
    EXPECT_FALSE(m.removeAt(3, 100));
    EXPECT_EQ(m.value.count, 2);
}

TEST(GradientModel, RemovingTheSelectedKeySelectsTheOneBefore)
{
    eGradientModel m;
    m.load(keysAt({{0, red}, {50, green}, {100, blue}}), 0, 0, 100);
    m.selectKey(1);
    EXPECT_TRUE(m.removeAt(53, 100));
    EXPECT_EQ(m.selected, 0);
    // The current colour must follow the selection, or the next pick would start from the removed
    // key's colour.
    EXPECT_EQ(m.colour, (eRgb{255, 0, 0}));
    m.load(keysAt({{0, red}, {50, green}, {100, blue}}), 0, 0, 100);
    EXPECT_TRUE(m.removeAt(3, 100));  // the first, selected: the new first
    EXPECT_EQ(m.selected, 0);
    EXPECT_EQ(m.colour, (eRgb{0, 255, 0}));
}

TEST(GradientModel, HsvConversionsAndColourWords)
{
    // Hue 1 does not wrap round to red. The way back gives 5/6 for magenta, so a hue of 1 does not
    // survive a round trip.
    EXPECT_EQ(hsvToRgb({1.0, 1.0, 1.0}), (eRgb{255, 0, 255}));  // hue 1: magenta
    EXPECT_EQ(hsvToRgb({0.0, 1.0, 1.0}), (eRgb{255, 0, 0}));
    // 0.5 x 255 is 127.5 and rounds up here, whereas the bar's blend truncates it to 127.
    EXPECT_EQ(hsvToRgb({0.5, 0.0, 0.5}), (eRgb{128, 128, 128}));
    EXPECT_EQ(hsvToRgb({0.5, 1.0, 1.0}), (eRgb{0, 255, 255}));
    const eHsv b = rgbToHsv({0, 0, 255});
    EXPECT_NEAR(b.h, 2.0 / 3, 1e-9);
    EXPECT_DOUBLE_EQ(b.s, 1.0);
    EXPECT_NEAR(rgbToHsv({255, 0, 255}).h, 5.0 / 6, 1e-9);
    // A grey has no hue, and 0 is the defined answer.
    EXPECT_EQ(rgbToHsv({10, 10, 10}).h, 0.0);
    // Five bits widen by 255/31, truncated: 16 gives 131.6, so 131, and 1 gives 8.
    EXPECT_EQ(keyColourRgb(0x7C00 | 16 << 5 | 1), (eRgb{255, 131, 8}));
    // The way back must recover 16 and 1; scaling by 31/255 with truncation would give 15 and 0.
    EXPECT_EQ(keyColourWord({255, 131, 8}, true), uint16_t(0x8000 | 0x7C00 | 16 << 5 | 1));

    // Picking on the plane writes the colour into the selected key with the step state.
    eGradientModel m;
    m.load(keysAt({{0, red}, {100, blue}}), 0, 0, 100);
    m.setStep(true);
    m.pickPlane(0, 0, 256, 256);  // hue 1, saturation 1
    EXPECT_EQ(m.colour, (eRgb{255, 0, 255}));
    EXPECT_EQ(m.value.keys[0].colour, uint16_t(0x8000 | 0x7C00 | 0x1F));
    m.pickBrightness(256, 256);  // value 0
    EXPECT_EQ(m.colour, (eRgb{0, 0, 0}));
    // Black has no colour bits left, so the word is the step flag alone.
    EXPECT_EQ(m.value.keys[0].colour, 0x8000);
}

TEST(GradientModel, FieldsFormatThePositionWithTheDecimals)
{
    struct Case {
        int decimals;
        int position;
        const char* text;
    };
    // Positions are whole numbers in units of the last decimal: 1234 with 2 decimals reads 12.34,
    // and trailing zeros stay.
    for (const Case c : {Case{2, 1234, "12.34"}, Case{0, -5, "-5"}, Case{1, 77, "7.7"}, Case{3, 1500, "1.500"}}) {
        eGradientModel m;
        // The second key keeps load from replacing the pair with its default, and the range holds
        // every position used.
        m.load(keysAt({{c.position, red}, {c.position + 10, blue}}), c.decimals, -100, 5000);
        EXPECT_EQ(m.valueText(), c.text) << c.position;
        // The key field shows the selected index, counted from zero.
        EXPECT_EQ(m.keyText(), "0");
    }
}

TEST(GradientModel, ClearAllEmptiesTheValue)
{
    eGradientModel m;
    m.load(keysAt({{0, red}, {100, blue}}), 0, 0, 100);
    // Unlike removeAt, this goes below two keys, and it also zeroes the slots behind the count.
    m.clearAll();
    EXPECT_EQ(m.value.count, 0);
    EXPECT_EQ(m.value.keys[0].position, 0);
    EXPECT_EQ(m.value.keys[1].colour, 0);
}

} // namespace
