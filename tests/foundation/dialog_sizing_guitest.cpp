/*
 * Exercises the dialog sizing helpers on real wxWidgets windows while screen DPI, work area, frame
 * border and caption height are replaced by fixed values. The fixture's use() installs those
 * values and refreshes the scale factors, and make() builds a dialog from panels of known height.
 * Expected sizes can therefore be worked out by hand. The last test removes the override and asks
 * the real screen, so it checks only properties that hold on any display.
 */
#include "foundation/dialog_sizing.h"

#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <string>

namespace {

// Holds at most one dialog per test, since TearDown destroys only the one that the pointer names
// at the end.
class SizingFixture : public ::testing::Test {
protected:
    void SetUp() override { use(96, 10, 30); }
    void TearDown() override
    {
        // Destroy() may put off the deletion of a top-level window until events are handled, so
        // the event loop runs briefly before the display values are withdrawn.
        if (dialog)
            dialog->Destroy();
        eTestEnv::pumpEvents(10);
        clearDisplayOverride();
        // The scale factors are globals and would keep the test's DPI if they were not computed
        // again after the override is cleared.
        initDpiScale();
    }
    void use(unsigned dpi, int border, int caption, wxRect area = wxRect(0, 0, 1920, 1040))
    {
        eDisplayOverride o;
        o.dpiX = o.dpiY = dpi;
        o.workAreaSet = true;
        o.workArea = area;
        o.frameBorder = border;
        o.captionHeight = caption;
        setDisplayOverride(o);
        initDpiScale();
    }
    // A dialog whose top sizer holds panels of the given heights with a border of 5 above and below.
    wxDialog* make(std::initializer_list<int> heights)
    {
        dialog = new wxDialog(nullptr, wxID_ANY, "sizing", wxPoint(100, 100), wxSize(500, 400));
        auto* top = new wxBoxSizer(wxVERTICAL);
        for (int h : heights) {
            auto* p = new wxPanel(dialog, wxID_ANY, wxDefaultPosition, wxSize(200, h));
            // The minimum size gives the sizer a dependable height to work with.
            p->SetMinSize(wxSize(200, h));
            top->Add(p, 0, wxTOP | wxBOTTOM, 5);
        }
        dialog->SetSizer(top);
        dialog->Layout();
        return dialog;
    }
    wxDialog* dialog = nullptr;
};

} // namespace

TEST_F(SizingFixture, SetSizeWithinWorkAreaClampsAndCentres)
{
    make({50});
    setSizeWithinWorkArea(dialog, 2000, 2000);
    // The limit is 6 pixels less than the work area each way: 1920 - 6 = 1914 and 1040 - 6 = 1034.
    EXPECT_EQ(dialog->GetSize(), wxSize(1914, 1034));
    setSizeWithinWorkArea(dialog, 600, 400);
    EXPECT_EQ(dialog->GetSize(), wxSize(600, 400));
}

TEST_F(SizingFixture, FitDialogToSizerSumsShownItems)
{
    make({40, 60, 100});
    fitDialogToSizer(dialog, true, -1);
    // caption 30 + (40+10) + (60+10) + (100+10)
    EXPECT_EQ(dialog->GetSize(), wxSize(500, 30 + 50 + 70 + 110));

    // A hidden item drops out together with its borders, so the height loses 60 + 10.
    dialog->GetSizer()->GetItem(size_t(1))->Show(false);
    dialog->Layout();
    fitDialogToSizer(dialog, true, -1);
    EXPECT_EQ(dialog->GetSize().y, 30 + 50 + 110);
}

TEST_F(SizingFixture, FitDialogToSizerWidthAddsTheFrameBorderAndClamps)
{
    make({40});
    fitDialogToSizer(dialog, true, 400);
    // The width passed in is for the client area; the frame border of 10 comes on top, after which
    // the result is limited to the work area.
    EXPECT_EQ(dialog->GetSize().x, 410);
    fitDialogToSizer(dialog, true, 5000);
    EXPECT_EQ(dialog->GetSize().x, 1914);
}

TEST_F(SizingFixture, FitWithoutCentreKeepsTheCentre)
{
    make({40});
    // Before and after the fit, the centre lies at (350, 300): 195 + 310 / 2 = 350 and 260 + 80 /
    // 2 = 300.
    dialog->SetSize(wxRect(100, 100, 500, 400));
    fitDialogToSizer(dialog, false, 300);
    // width 310, height 30 + 50 = 80: moved by (310-500)/2 and (80-400)/2
    EXPECT_EQ(dialog->GetSize(), wxSize(310, 80));
    EXPECT_EQ(dialog->GetPosition(), wxPoint(100 + 95, 100 + 160));
}

TEST_F(SizingFixture, TallestItemBecomesTheMinimumHeight)
{
    make({40, 120, 60});
    // Hidden items count here, unlike in fitDialogToSizer: the invisible panel still sets the
    // minimum, 120 plus its two borders of 5.
    dialog->GetSizer()->GetItem(size_t(1))->Show(false);
    setSizerMinHeightToTallest(dialog->GetSizer());
    EXPECT_EQ(dialog->GetSizer()->GetMinSize().y, 130);

    // A sizer without items must give 0 and not fail in the search for the tallest.
    wxBoxSizer empty(wxHORIZONTAL);
    setSizerMinHeightToTallest(&empty);
    EXPECT_EQ(empty.GetMinSize().y, 0);
}

TEST_F(SizingFixture, ScaleSizerTreeScalesMinimaAndFixesThem)
{
    use(144, 0, 0);
    dialog = new wxDialog(nullptr, wxID_ANY, "scale");
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* inner = new wxBoxSizer(wxHORIZONTAL);
    auto* sized = new wxTextCtrl(dialog, wxID_ANY);
    sized->SetMinSize(wxSize(100, -1));
    auto* nested = new wxTextCtrl(dialog, wxID_ANY);
    nested->SetMinSize(wxSize(21, 11));
    auto* unset = new wxTextCtrl(dialog, wxID_ANY);
    unset->SetMinSize(wxSize(-1, -1));
    top->Add(sized);
    // A spacer has no window behind it, so the walk through the tree must cope with such an item.
    top->AddSpacer(10);
    inner->Add(nested);
    inner->Add(unset);
    top->Add(inner);
    dialog->SetSizer(top);
    scaleSizerTreeByDpi(top);
    EXPECT_EQ(sized->GetMinSize(), wxSize(150, -1));
    EXPECT_EQ(sized->GetMaxSize(), wxSize(150, -1));
    // Fractions are cut off here: 21 x 1.5 = 31.5 becomes 31 and 11 x 1.5 = 16.5 becomes 16. The
    // maximum is set to the same size, which fixes the control, while a -1 stays unset.
    EXPECT_EQ(nested->GetMinSize(), wxSize(31, 16));
    EXPECT_EQ(nested->GetMaxSize(), wxSize(31, 16));
    EXPECT_EQ(unset->GetMinSize(), wxSize(-1, -1));
    EXPECT_EQ(unset->GetMaxSize(), wxSize(-1, -1));
}

TEST_F(SizingFixture, LayoutGeneratedDialogEndsFittedAndCentred)
{
    use(144, 10, 30);
    make({40, 60});
    // Only the panel heights are scaled; the sizer borders stay at 5, so the first item takes 60 +
    // 10 and not 75.
    layoutGeneratedDialog(dialog, false);
    // (40 x 1.5 + 10) + (60 x 1.5 + 10) + caption 30; width stays (500 - 16) x 1.5 + 10
    EXPECT_EQ(dialog->GetSize(), wxSize(736, 70 + 100 + 30));
    dialog->Show();
    eTestEnv::pumpEvents(50);
    eTestEnv::saveScreenshot(dialog, "layout_generated_dialog");
}

TEST(ScreenDpi, RealScreenGivesPositiveFactors)
{
    // This test has no fixture, so it drops any override itself before the factors are read from
    // the screen.
    clearDisplayOverride();
    initDpiScale();
    eScreenDpi dpi = getScreenDpi();
    EXPECT_GT(dpi.x, 0u);
    EXPECT_GT(dpi.y, 0u);
    EXPECT_FLOAT_EQ(dpiScaleX, float(dpi.x) / 96.0f);
    bool ok = false;
    wxRect area = getWorkArea(nullptr, &ok);
    EXPECT_TRUE(ok);
    EXPECT_GT(area.width, 0);
}
