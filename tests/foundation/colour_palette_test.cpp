/*
 * Pins the colours that eConfiguration hands out for cells, rows, graphs and tables. A scheme
 * number is first turned into a ramp by buildCellColourRamp, and getPaletteColour then picks from
 * that ramp by position and mixes in blend and brightness. The remaining colours come from fixed
 * tables and from a graph colour list that callers can edit. Each test builds its own shortcut
 * manager and configuration, so a rebuilt ramp or an edited list does not carry over to the next
 * test.
 */
#include "foundation/configuration.h"

#include "foundation/shortcut_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
struct Rgb {
    int r, g, b;
};
// The channels are cast to int because gtest would print unsigned char values as characters. Alpha
// is checked too, so a colour with the right channels but not fully opaque still fails.
void expectColour(const wxColour& c, Rgb rgb)
{
    EXPECT_EQ(int(c.Red()), rgb.r);
    EXPECT_EQ(int(c.Green()), rgb.g);
    EXPECT_EQ(int(c.Blue()), rgb.b);
    EXPECT_EQ(int(c.Alpha()), 255);
}
} // namespace

TEST(ColourRamp, EntriesOfEachScheme)
{
    struct Case {
        int scheme;
        int k;
        Rgb rgb;
    } cases[] = {
        // green through yellow to red
        {0, 0, {1, 255, 0}},     {0, 1, {3, 255, 0}},     {0, 127, {255, 255, 0}}, {0, 128, {255, 254, 0}},
        {0, 200, {255, 110, 0}}, {0, 255, {255, 0, 0}},
        // blue to violet
        {1, 0, {0, 100, 255}},   {1, 128, {128, 100, 255}}, {1, 255, {255, 100, 255}},
        // blue through green to red
        {2, 0, {0, 2, 253}},     {2, 1, {0, 4, 251}},     {2, 63, {0, 128, 126}},  {2, 126, {0, 254, 0}},
        {2, 127, {1, 253, 0}},   {2, 128, {3, 251, 0}},   {2, 190, {127, 127, 0}}, {2, 253, {253, 1, 0}},
        {2, 254, {255, 0, 0}},   {2, 255, {255, 0, 0}},
        // any other scheme builds scheme 2's ramp
        {7, 0, {0, 2, 253}},     {7, 190, {127, 127, 0}},
    };
    // One configuration serves all cases, so each build has to replace the whole ramp left by the
    // case before. In scheme 0 entry 200 lies 72 steps past entry 128, and green drops by 2 a
    // step: 254 - 144 = 110.
    eShortcutManager shortcuts;
    eConfiguration config(&shortcuts);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scheme " << c.scheme << " entry " << c.k);
        config.buildCellColourRamp(c.scheme);
        expectColour(config.cellColourRamp[c.k], c.rgb);
        // The requested number is kept as given: scheme 7 gets scheme 2's ramp, yet getColorScheme
        // still returns 7.
        EXPECT_EQ(config.getColorScheme(), c.scheme);
        expectColour(config.rampContrastColour, c.scheme == 0 ? Rgb{0, 32, 255} : Rgb{255, 255, 25});
    }
}

TEST(ColourPalette, PositionsBlendAndBrightness)
{
    eShortcutManager shortcuts;
    eConfiguration config(&shortcuts);
    config.buildCellColourRamp(0);
    // C++ leaves the conversion of NaN or infinity to an integer undefined, so both must be
    // settled before a ramp entry is chosen. NaN ends on the first entry and infinity on the last,
    // like positions below 0 and above 1.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float position, blend, brightness;
        Rgb rgb;
    } cases[] = {
        {1.5f, 1, 1, {255, 0, 0}},      {-0.2f, 1, 1, {1, 255, 0}},     {0.5f, 1, 1, {255, 255, 0}},
        {0.3f, 0, 1, {255, 255, 255}},  {0.9f, 0, 1, {255, 255, 255}},  {0.3f, 1, 0, {0, 0, 0}},
        {1.0f, 0.5f, 1, {255, 127, 127}}, {1.0f, 0.7f, 0.6f, {153, 45, 45}}, {nan, 1, 1, {1, 255, 0}},
        {std::numeric_limits<float>::infinity(), 1, 1, {255, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " " << c.blend << " " << c.brightness);
        // Blend 0 gives white and brightness 0 gives black; fractions are cut off. For position 1,
        // blend 0.7 and brightness 0.6, green is 255 x 0.3 x 0.6 = 45.9, which becomes 45.
        expectColour(config.getPaletteColour(c.position, c.blend, c.brightness), c.rgb);
    }
}

TEST(ColourPalette, FixedTablesAndGraphColours)
{
    eShortcutManager shortcuts;
    eConfiguration config(&shortcuts);
    expectColour(config.getCellColour(1), {254, 236, 226});
    expectColour(config.getRowColour(2), {204, 255, 206});
    expectColour(config.getRowColour(7), {255, 255, 255});
    // Cell indexes outside the table, negative ones included, yield white instead of reading past
    // it.
    expectColour(config.getCellColour(100), {255, 255, 255});
    expectColour(config.getCellColour(-1), {255, 255, 255});
    ASSERT_EQ(config.graphColours().size(), 8u);
    expectColour(config.getGraphColour(7), {0, 150, 152});
    expectColour(config.getGraphColour(8), {240, 0, 0});
    config.setGraphColour(1, wxColour(1, 2, 3));
    expectColour(config.getGraphColour(1), {1, 2, 3});
    // graphColours() gives access to the live list, so the added ninth colour makes index 8 valid;
    // before that, index 8 fell outside the eight entries and gave {240, 0, 0}.
    config.graphColours().push_back(wxColour(9, 9, 9));
    expectColour(config.getGraphColour(8), {9, 9, 9});
    // The reset restores the length as well as the edited colour.
    config.resetGraphColours();
    expectColour(config.getGraphColour(1), {0, 0, 240});
    EXPECT_EQ(config.graphColours().size(), 8u);
    expectColour(eConfiguration::getTableFocusColour(), {150, 150, 255});
    expectColour(eConfiguration::getTableSelectionColour(true), {200, 150, 255});
    expectColour(eConfiguration::getTableSelectionColour(false), {240, 220, 255});
}
