/*
 * Covers the arithmetic of dialog sizing without creating a window: scale factors, scaling in both
 * directions, the work area limit and the intermediate size of generated dialogs. Each test first
 * installs a display override and then calls initDpiScale, because the scaling functions work from
 * stored factors. The fixture removes the override and refreshes the factors afterwards, so that
 * later tests do not inherit them.
 */
#include "foundation/dialog_sizing.h"

#include <gtest/gtest.h>

namespace {

class DpiFixture : public ::testing::Test {
protected:
    // The override must be in place before initDpiScale runs, otherwise the factors would still
    // describe the previous display.
    void useDpi(unsigned x, unsigned y)
    {
        eDisplayOverride o;
        o.dpiX = x;
        o.dpiY = y;
        o.workAreaSet = true;
        o.workArea = wxRect(0, 0, 1920, 1040);
        setDisplayOverride(o);
        initDpiScale();
    }
    void TearDown() override
    {
        clearDisplayOverride();
        initDpiScale();
    }
};

} // namespace

TEST_F(DpiFixture, ScaleFactorsFollowTheScreenDpi)
{
    struct Case {
        unsigned dpiX, dpiY;
        float scaleX, scaleY;
    } cases[] = {{96, 96, 1.0f, 1.0f}, {120, 120, 1.25f, 1.25f}, {144, 144, 1.5f, 1.5f}, {144, 96, 1.5f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpiX << " x " << c.dpiY);
        useDpi(c.dpiX, c.dpiY);
        EXPECT_FLOAT_EQ(dpiScaleX, c.scaleX);
        EXPECT_FLOAT_EQ(dpiScaleY, c.scaleY);
        EXPECT_EQ(screenDpiX(), int(c.dpiX));
        EXPECT_EQ(screenDpiY(), int(c.dpiY));
    }
}

TEST_F(DpiFixture, ScaleAndUnscaleByDpi)
{
    // Results are rounded to the nearest integer: 15 x 1.5 = 22.5 gives 23, and 10 / 1.5 = 6.67
    // gives 7. Values from 65535 upwards pass through unchanged in both directions, while 65534 is
    // still scaled.
    struct Case {
        unsigned dpi;
        int value, scaled, unscaled;
    } cases[] = {
        {96, 0, 0, 0},          {96, 10, 10, 10},      {96, 1240, 1240, 1240}, {144, 10, 15, 7},
        {144, 15, 23, 10},      {120, 1, 1, 1},        {120, 100, 125, 80},    {144, 65535, 65535, 65535},
        {144, 100000, 100000, 100000}, {120, 65534, 81918, 52427},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dpi " << c.dpi << " value " << c.value);
        useDpi(c.dpi, c.dpi);
        EXPECT_EQ(scaleByDpi(c.value), c.scaled);
        EXPECT_EQ(unscaleByDpi(c.value), c.unscaled);
    }
}

TEST_F(DpiFixture, OnlyTheHorizontalDpiScalesValues)
{
    // The two directions are given different DPIs to show which one counts: 144 across scales 10
    // to 15, whereas 144 down leaves it at 10.
    useDpi(144, 96);
    EXPECT_EQ(scaleByDpi(10), 15);
    useDpi(96, 144);
    EXPECT_EQ(scaleByDpi(10), 10);
}

TEST_F(DpiFixture, WorkAreaClampKeepsTheMargin)
{
    useDpi(96, 96);
    // The largest size allowed is 1914 x 1034, and a request of exactly that size is kept. A
    // negative width or height is replaced by the limit for that direction, independently of the
    // other one.
    struct Case {
        wxSize request, expected;
    } cases[] = {
        {{2000, 2000}, {1914, 1034}}, {{800, 600}, {800, 600}},   {{1914, 1034}, {1914, 1034}},
        {{1915, 1035}, {1914, 1034}}, {{-1, 300}, {1914, 300}},    {{300, -5}, {300, 1034}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.request.x << " x " << c.request.y);
        EXPECT_EQ(clampToWorkArea(c.request), c.expected);
    }
}

TEST_F(DpiFixture, FailedWorkAreaFallsBackTo1366x724)
{
    eDisplayOverride o;
    o.dpiX = o.dpiY = 96;
    o.workAreaSet = true;  // an empty rectangle: the system cannot report it
    setDisplayOverride(o);
    // Starts as true so that the test sees getWorkArea report the failure.
    bool ok = true;
    wxRect area = getWorkArea(nullptr, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(area, wxRect(0, 0, 1366, 724));
    // The usual margin of 6 also applies to the fallback area: 1366 - 6 and 724 - 6.
    EXPECT_EQ(clampToWorkArea(wxSize(2000, 2000)), wxSize(1360, 718));
}

TEST_F(DpiFixture, GeneratedDialogIntermediateSize)
{
    // At 100 % both variants give h - 38 + caption + 300; at 150 % the fixed band saves 14 pixels.
    useDpi(96, 96);
    // Before scaling, 16 is taken off the width and 38 off the height, leaving 384 x 262; then
    // come the border, the caption and the extra 300.
    EXPECT_EQ(generatedDialogSize({400, 300}, false, 8, 30), wxSize(384 + 8, 262 + 30 + 300));
    EXPECT_EQ(generatedDialogSize({400, 300}, true, 8, 30), generatedDialogSize({400, 300}, false, 8, 30));
    useDpi(144, 144);
    wxSize plain = generatedDialogSize({400, 300}, false, 0, 0);
    wxSize band = generatedDialogSize({400, 300}, true, 0, 0);
    // The extra 300 is not scaled: 262 x 1.5 = 393, and 300 is added afterwards.
    EXPECT_EQ(plain, wxSize(576, 393 + 300));
    EXPECT_EQ(plain.y - band.y, 14);
    // Both dimensions use the vertical factor.
    useDpi(96, 144);
    // Although the horizontal DPI is 96, the width becomes 384 x 1.5 = 576, unlike scaleByDpi,
    // which goes by the horizontal DPI.
    EXPECT_EQ(generatedDialogSize({400, 300}, false, 0, 0).x, 576);
}
