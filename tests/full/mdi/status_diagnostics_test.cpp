// The status bar's diagnostics as tables: CAN and USB states, buffer grades, output symbols,
// values, and the alarm banners' timing.
#include "full/mdi/status_diagnostics.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The text colours of the value panes. The output cells use a palette of their own; its green is
// (0, 255, 64) and not the (0, 204, 0) here.
const wxColour black(0, 0, 0), white(255, 255, 255), red(255, 0, 0), green(0, 204, 0), pinkRed(255, 51, 51),
    orange(255, 153, 0), blue(30, 144, 255), grey(128, 128, 128);

// Checks text, colour and the black background that the contents tested here share. Table rows
// report the same source line when they fail, so the last argument names the row.
void expectPane(const ePaneContent& got, const char* text, const wxColour& colour, const char* what)
{
    EXPECT_EQ(got.text, wxString::FromUTF8(text)) << what;
    EXPECT_EQ(got.textColour, colour) << what;
    EXPECT_EQ(got.background, black) << what;
}

} // namespace

TEST(StatusDiagnostics, canStatesNameEachBit)
{
    // Each set bit adds its word, lowest bit first: 0x78 has bits 3 to 6 and gives four words. 255
    // is a special value and not a list of eight words. 0x105 reads the same as 0x05, so bits
    // above the lowest eight are ignored. Without a valid sample, even raw 0 is "?" and not "OK".
    const struct {
        int32_t raw;
        bool valid;
        const char* text;
        wxColour colour;
    } cases[] = {
        {0x05, true, "busoff form ", red}, {0, true, "OK", white},   {255, true, "inactive", red},
        {0x00, false, "?", white},         {0x02, true, "ack ", red}, {0x80, true, "embusoff", red},
        {0x78, true, "crc stuff bit empassive ", red},              {0x105, true, "busoff form ", red},
    };
    for (const auto& c : cases)
        expectPane(canStateContent(c.raw, c.valid), c.text, c.colour, c.text);
    // The text passes through unchanged; only the colour depends on it, white for "OK" and red for
    // the bus-off text.
    expectPane(busStateContent("OK"), "OK", white, "bus OK");
    expectPane(busStateContent("BUS OFF"), "BUS OFF", red, "bus off");
}

TEST(StatusDiagnostics, usbStatesAndBufferGrades)
{
    // Values outside 0 to 9, including -1, must end in "Unknown", so the raw number may not be
    // used as an index unchecked.
    const struct {
        int32_t raw;
        const char* text;
        wxColour colour;
    } states[] = {
        {0, "Disconnected", blue},       {1, "AccessingUSB", orange},  {2, "TestingMemory", orange},
        {3, "MemoryNotReady", pinkRed},  {4, "MouningFileSystem", orange}, {5, "UnrecognizedFileSystem", pinkRed},
        {6, "Waiting", white},           {7, "Saving", green},         {8, "MemoryIsFull", pinkRed},
        {9, "MemoryTooSlow", pinkRed},   {10, "Unknown", pinkRed},     {11, "Unknown", pinkRed},
        {-1, "Unknown", pinkRed},
    };
    for (const auto& s : states)
        expectPane(usbStateContent(s.raw, true), s.text, s.colour, s.text);
    expectPane(usbStateContent(7, false), "?", white, "no sample");

    // The percentage is usage * 100 / 255, truncated: 50 gives 19.6 and shows 19. The grade
    // follows the raw usage and not the shown number, so 75 and 76 both read 29 % but fall in B
    // and C. The rows sit on both sides of each border.
    const struct {
        int32_t usage;
        const char* text;
        wxColour colour;
    } grades[] = {
        {0, "A (0%)", green},    {50, "A (19%)", green},  {51, "B (20%)", green},   {75, "B (29%)", green},
        {76, "C (29%)", green},  {101, "C (39%)", green}, {102, "D (40%)", orange}, {127, "D (49%)", orange},
        {128, "E (50%)", orange}, {152, "E (59%)", orange}, {153, "F (60%)", pinkRed}, {255, "F (100%)", pinkRed},
    };
    for (const auto& g : grades)
        expectPane(usbBufferContent(g.usage, true, true), g.text, g.colour, g.text);
    // The last flag tells whether saving is going on. Without it there is a dash instead of a
    // grade; without a sample there is "?".
    expectPane(usbBufferContent(128, true, false), "-", grey, "waiting");
    expectPane(usbBufferContent(128, false, true), "?", white, "no sample");
}

TEST(StatusDiagnostics, valuesRoundOrTruncate)
{
    expectPane(roundedValueContent(12.5, true, " A"), "13 A", white, "rounded");
    // Negative values need true rounding: adding 0.5 and cutting off would turn -3.4 into -2.
    expectPane(roundedValueContent(-3.4, true, wxString::FromUTF8(" \xC2\xB0" "C")), "-3 \xC2\xB0" "C", white, "negative");
    // Converting a double outside the int range is undefined in C++, so the value is limited to
    // the largest 32-bit integer before it is printed.
    expectPane(roundedValueContent(1e30, true, " A"), "2147483647 A", white, "saturated");
    expectPane(roundedValueContent(1.0, false, " A"), "?", white, "no sample");
    // Stack sizes are cut off, not rounded: rounding would show 1024.
    expectPane(stackContent(1023.9, true), "1023 B", white, "truncated");
    expectPane(stackContent(0, false), "?", white, "no sample");
}

TEST(StatusDiagnostics, outputSymbolsFollowTheMasks)
{
    // Bit n - 1 of a mask stands for output n. Each side has its own valid flag, so one can be
    // unknown while the other is shown.
    eOutputMasks m;
    m.highSideValid = m.lowSideValid = true;
    // Output 3: fault, overcurrent, active; output 4: fault and shutdown (inactive);
    // output 5: fault alone; output 1: active; low-side 2: shutdown; low-side 1: active.
    m.active = 0x1 | 0x4;
    m.fault = 0x4 | 0x8 | 0x10;
    m.overcurrent = 0x4 | 0x8;
    m.shutdown = 0x8;
    m.lowSideActive = 0x1;
    m.lowSideShutdown = 0x2;
    const eOutputCells c = outputStateCells(m, true, 1.0f);
    ASSERT_EQ(c.count, 22);
    EXPECT_EQ(c.width, 250);
    // In these rows the symbol follows the active bit alone and the colour ranks the faults.
    // Output 4 has fault, overcurrent and shutdown and is yellow (4), so shutdown outranks
    // overcurrent. Output 3 with fault and overcurrent is red (3), and output 5 with fault alone
    // is orange (2). Low-side cells start at 16; there, shutdown alone gives yellow, as that side
    // has no fault mask.
    const struct {
        int cell;
        wxChar symbol;
        uint8_t colour;
    } cells[] = {{0, 0x25CF, 1}, {1, 'o', 0}, {2, 0x25CF, 3}, {3, 'o', 4}, {4, 'o', 2}, {16, 0x25CF, 1}, {17, 'o', 4},
                 {21, 'o', 0}};
    for (const auto& e : cells) {
        EXPECT_EQ(c.cells[e.cell], e.symbol) << e.cell;
        EXPECT_EQ(c.colours[e.cell], e.colour) << e.cell;
    }
    EXPECT_EQ(c.palette[0], wxColour(128, 128, 128));
    EXPECT_EQ(c.palette[1], wxColour(0, 255, 64));
    EXPECT_EQ(c.palette[2], wxColour(224, 160, 0));
    EXPECT_EQ(c.palette[3], wxColour(255, 0, 0));
    EXPECT_EQ(c.palette[4], wxColour(255, 255, 0));

    // Fault and shutdown: yellow whatever the others say.
    m.active = m.overcurrent = 0x8;
    EXPECT_EQ(outputStateCells(m, false, 1.0f).colours[3], 4);

    const eOutputCells sixteen = outputStateCells(m, false, 1.0f);
    EXPECT_EQ(sixteen.count, 16);
    EXPECT_EQ(sixteen.width, 195);
    // The width is returned before scaling and is smaller at 1.5; the caller multiplies it by the
    // factor, so 180 becomes 270 pixels on the bar.
    EXPECT_EQ(outputStateCells(m, false, 1.5f).width, 180);
    EXPECT_EQ(outputStateCells(m, true, 1.5f).width, 230);

    // A mask without a sample: every symbol of its side is "?" in grey.
    m.highSideValid = false;
    // The mask bits are still set from above, so the "?" shows that the valid flag is checked
    // before the bits.
    const eOutputCells unknown = outputStateCells(m, true, 1.0f);
    EXPECT_EQ(unknown.cells[0], '?');
    EXPECT_EQ(unknown.colours[3], 0);
    EXPECT_EQ(unknown.cells[16], 0x25CF) << "the low side has its samples";
    m.lowSideValid = false;
    EXPECT_EQ(outputStateCells(m, true, 1.0f).cells[21], '?');
}

TEST(StatusDiagnostics, alarmModes)
{
    // Mode 1 raises the alarm above the limit and mode 2 below it. Both comparisons are strict, so
    // a value equal to the limit is no alarm. Modes 0 and 3 give none, however far off the value
    // is.
    EXPECT_TRUE(alarmCrossed(1, 10.0f, 10.5));
    EXPECT_FALSE(alarmCrossed(1, 10.0f, 10.0));
    EXPECT_TRUE(alarmCrossed(2, 10.0f, 9.5));
    EXPECT_FALSE(alarmCrossed(2, 10.0f, 10.0));
    EXPECT_FALSE(alarmCrossed(0, 10.0f, 99.0));
    EXPECT_FALSE(alarmCrossed(3, 10.0f, -99.0));
}

TEST(AlarmBanners, eightShownTheNinthAfterOneEndedAndItsThirtyTicks)
{
    eAlarmBanners banners;
    std::vector<uint16_t> nine;
    for (uint16_t c = 0; c < 9; ++c)
        nine.push_back(uint16_t(100 + c));
    bool yellow = false;
    std::vector<uint16_t> shown;
    // Only the result of the last tick is kept: the eight places are filled in list order and
    // channel 108 waits.
    for (int t = 0; t < 5; ++t)
        shown = banners.tick(nine, yellow);
    ASSERT_EQ(shown.size(), 8u);
    EXPECT_EQ(shown.front(), 100);
    EXPECT_EQ(shown.back(), 107);
    // Channel 100 ends: its banner stays 30 more ticks, then the ninth takes a place.
    std::vector<uint16_t> eight(nine.begin() + 1, nine.end());
    int ticksShown = 0;
    // The limit stops the loop if the banner never leaves; normally the first change at the front
    // ends it.
    for (int t = 0; t < 40; ++t) {
        shown = banners.tick(eight, yellow);
        if (shown.front() != 100)
            break;
        ++ticksShown;
    }
    // The countdown stands at 29 when the alarm ends. Ticks 1 to 29 still show the banner and
    // bring it to 0, and tick 30 removes it and lets channel 108 in at the end.
    EXPECT_EQ(ticksShown, 29) << "the ninth takes its place on the 30th tick";
    ASSERT_EQ(shown.size(), 8u);
    EXPECT_EQ(shown.front(), 101);
    EXPECT_EQ(shown.back(), 108);
}

TEST(AlarmBanners, blinkYellowOnTicksFifteenToTwentyFour)
{
    eAlarmBanners banners;
    // Fifty ticks cover two full cycles of 25, yellow at 15 to 24 and again at 40 to 49, which
    // shows that the phase repeats.
    for (int t = 0; t < 50; ++t) {
        bool yellow = false;
        banners.tick({7}, yellow);
        EXPECT_EQ(yellow, t % 25 >= 15) << t;
    }
    // A steady alarm keeps its countdown constant: 30 when it came, one taken for each tick shown.
    ASSERT_EQ(banners.entries().size(), 1u);
    EXPECT_EQ(banners.entries()[0].countdown, 29);
    bool yellow = false;
    // With no alarm left, the banner is still shown because its countdown has not run out. clear()
    // drops it at once without waiting for that.
    EXPECT_TRUE(banners.tick({}, yellow).size() == 1u);
    banners.clear();
    EXPECT_TRUE(banners.tick({}, yellow).empty());
}
