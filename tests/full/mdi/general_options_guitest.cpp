// "General Options" over a settings object of the test's own, in a temporary per-user folder.
#include "full/mdi/general_options.h"

#include "foundation/configuration.h"
#include "foundation/dialog_sizing.h"
#include "foundation/shortcut_manager.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/ui/channel_dialog_support.h"
#include "support/ui/layout_check.h"
#include "ui/propertygrid/property_grid.h"
#include "ui/propertygrid/property_window.h"
#include "ui/ui_services.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/propgrid/propgrid.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// One property row reduced to what the user can notice. Equality covers all three fields, so
// comparing two lists checks order, kind and visibility at once.
struct eRow {
    wxString label;
    bool category;
    bool hidden;
    bool operator==(const eRow& o) const { return label == o.label && category == o.category && hidden == o.hidden; }
};

// Walks the grid in display order. wxPG_ITERATE_ALL is needed because the default iteration leaves
// out categories and hidden properties, and the tests expect both in the list.
std::vector<eRow> rowsOf(ePropertyGrid* grid)
{
    std::vector<eRow> rows;
    for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it) {
        wxPGProperty* p = *it;
        rows.push_back({p->GetLabel(), p->IsCategory(), p->HasFlag(wxPG_PROP_HIDDEN) != 0});
    }
    return rows;
}

// Hands the event straight to the button's handler chain, so the handler has finished when this
// returns. No mouse, focus or event loop is involved.
void click(wxButton* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// Each test gets a fresh configuration with the main frame's options registered and no settings
// file behind it. run() drives the dialog through the scripted prompt, and the tests then compare
// the configuration and the file with what they expect.
class GeneralOptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file goes before load(), so a file saved by an earlier test cannot replace the
        // registered defaults.
        std::remove(path().c_str());
        registerMainFrameOptions(config);
        config.load();
    }
    std::string path() const { return std::string(config.configPath().utf8_str()); }
    bool fileExists() const { return std::ifstream(path()).good(); }

    // The dialog as the user meets it: edit runs over the shown dialog, then the button.
    void run(std::function<void(ePropertyWindow&)> edit, bool ok)
    {
        // The script is queued before the dialog opens and runs inside showGeneralOptions(). The
        // reference cast throws if some other dialog turns up, so the edits cannot run on a wrong
        // window.
        testPrompt().pushModal([edit, ok](wxDialog& dialog) {
            auto& window = dynamic_cast<ePropertyWindow&>(dialog);
            EXPECT_EQ(window.GetTitle(), "General Options");
            edit(window);
            click(ok ? window.okButton : window.cancelButton);
            // The button's handler has set the return code by now; passing it on gives the caller
            // the result of a real modal run.
            return window.GetReturnCode();
        });
        showGeneralOptions(nullptr, config);
        // Nothing pending means the dialog did open. Without this check the expectations inside
        // edit could be skipped unnoticed.
        EXPECT_EQ(testPrompt().pending(), 0u);
    }
    // Finds the row by its visible label and changes it as a user's edit would, with validation. A
    // missing row ends only this helper, not the test, because ASSERT returns from the function it
    // stands in.
    static void change(ePropertyWindow& w, const char* label, const wxVariant& value)
    {
        wxPGProperty* row = w.grid->GetPropertyByLabel(label);
        ASSERT_NE(row, nullptr) << label;
        EXPECT_TRUE(w.grid->ChangePropertyValue(row, value)) << label;
    }

    // Declared before config, which gets its address: members are destroyed in reverse order, so
    // the manager outlives the configuration.
    eShortcutManager shortcuts;
    eConfiguration config{&shortcuts};
};

// A wxVariant has no constructor for a colour; the stream operator is wxWidgets' way to put one
// in.
wxVariant colour(const wxColour& c)
{
    wxVariant v;
    v << c;
    return v;
}

} // namespace

TEST_F(GeneralOptionsTest, FirstStartHasTheElevenDefaults)
{
    // Pairs of id and default value in registration order, which is not the order of the ids: 11
    // stands second, between 0 and 1.
    const std::vector<std::pair<int, int>> expected = {{0, 1}, {11, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 255},
                                                       {5, 1}, {6, 0},  {7, 0}, {8, 0}, {9, 1}};
    ASSERT_EQ(config.options.getCount(), 11);
    // The id is read by position and the value by id, so both ways into the options are checked.
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(config.options[int(i)].id, expected[i].first) << i;
        EXPECT_EQ(config.getOption(expected[i].first), expected[i].second) << expected[i].first;
    }
    // Id 10 is not among the registered ones; asking for it gives 0.
    EXPECT_EQ(config.getOption(10), 0);
}

TEST_F(GeneralOptionsTest, RowsInOrderAndTheHiddenOnesNeverShown)
{
    // The last column marks the rows that exist in the grid but stay hidden. They are listed
    // because rowsOf() returns them too.
    const std::vector<eRow> expected = {
        {"General Options", true, false},
        {"General", true, false},
        {"Save projects (Ctrl+S) without dialog", false, false},
        {"2D Tables", true, false},
        {"New 2D table size", false, false},
        {"Tables colour", false, false},
        {"3D Tables", true, false},
        {"Color scheme", false, false},
        {"New 3D table appearance", false, false},
        {"Logging", true, false},
        {"Stop logging when paused", false, true},
        {"Auto save logs", false, false},
        {"Display system time", false, true},
        {"Show diagnostic information", false, true},
        {"Use mouse wheel to zoom on Graph Log", false, false},
    };
    // The two scales stand for 96 and 144 dpi. The screen is set before run(), so the dialog is
    // built at that scale.
    for (float scale : {1.0f, 1.5f}) {
        SCOPED_TRACE(scale);
        useScreenDpi(unsigned(96 * scale));
        run(
            [&](ePropertyWindow& w) {
                EXPECT_EQ(rowsOf(w.grid), expected);
                EXPECT_EQ(w.grid->GetPropertyValueAsString(w.grid->GetPropertyByLabel("New 2D table size")),
                          "Medium");
                // The sizes below are only meaningful once the window is shown and its pending
                // layout events have run.
                w.Show();
                eTestEnv::pumpEvents(100);
                // The names show whole: each shown name's text ends left of the splitter,
                // which stays at the design's 230 or right of it; the values keep their 220.
                const int splitter = w.grid->GetSplitterPosition();
                // At scale 1.5 the splitter must be at 345 or beyond, and the value column at
                // least 330 - 30 = 300 wide. The 30 pixels of tolerance do not scale.
                EXPECT_GE(splitter, int(230 * scale));
                EXPECT_GE(w.grid->GetClientSize().x - splitter, int(220 * scale) - 30);
                for (const eRow& row : expected)
                    if (!row.category && !row.hidden)
                        EXPECT_LT(w.grid->GetMarginWidth() + w.grid->GetTextExtent(row.label).x, splitter)
                            << row.label;
                EXPECT_LAYOUT_OK(&w);
                eTestEnv::saveScreenshot(&w, scale == 1.0f ? "general_options_dpi100" : "general_options_dpi150");
            },
            false);
    }
    // The dpi override is global; dropping it and computing the scale again keeps it from reaching
    // later tests.
    clearDisplayOverride();
    initDpiScale();
    // Both runs ended with Cancel, so no settings file may have appeared.
    EXPECT_FALSE(fileExists());
}

TEST_F(GeneralOptionsTest, OkStoresAndSavesCancelStoresNothing)
{
    // One set of edits serves both runs, so the button is the only difference between them.
    auto edit = [](ePropertyWindow& w) {
        change(w, "New 2D table size", wxVariant(2L));
        change(w, "Tables colour", colour(wxColour(0, 0, 255)));
        change(w, "Color scheme", wxVariant(1L));
        change(w, "Use mouse wheel to zoom on Graph Log", wxVariant(false));
        change(w, "Save projects (Ctrl+S) without dialog", wxVariant(true));
    };
    // Cancel first: nothing stored, the ramp unchanged, the file untouched.
    config.setOption(8, 1);
    // Saving first gives the Cancel run a file to leave alone. Option 8 has no edit here and now
    // holds 1 instead of its default 0, so losing it would show.
    ASSERT_TRUE(config.save());
    const std::string before = eTestEnv::readFile(path());
    // The first colour stands for the whole ramp, which follows the colour scheme.
    const wxColour ramp0 = config.cellColourRamp[0];
    run(edit, false);
    EXPECT_EQ(config.getOption(5), 1);
    EXPECT_EQ(config.getOption(4), 255);
    EXPECT_EQ(config.colorScheme, 0);
    EXPECT_EQ(config.cellColourRamp[0], ramp0);
    EXPECT_EQ(eTestEnv::readFile(path()), before);

    run(edit, true);
    EXPECT_EQ(config.getOption(5), 2);
    // The colour is packed with red in the lowest byte and blue in the third: blue 255 gives 255 *
    // 65536 = 16711680.
    EXPECT_EQ(config.getOption(4), 16711680);
    EXPECT_EQ(config.getOption(9), 0);
    EXPECT_EQ(config.getOption(11), 1);
    EXPECT_EQ(config.colorScheme, 1);
    // The blue-violet ramp at once.
    EXPECT_EQ(config.cellColourRamp[0], wxColour(0, 100, 255));
    // Options without a row, and the hidden ones, keep their values.
    EXPECT_EQ(config.getOption(8), 1);
    EXPECT_EQ(config.getOption(0), 1);
    EXPECT_EQ(config.getOption(2), 1);
    const std::string after = eTestEnv::readFile(path());
    EXPECT_NE(after.find("<config table2dDefaultSize=\"2\"/>"), std::string::npos) << after;
    EXPECT_NE(after.find("<config table2dColour=\"16711680\"/>"), std::string::npos) << after;
    EXPECT_NE(after.find("<config logShowDiagnosticInformation=\"1\"/>"), std::string::npos) << after;
    std::string out;
    // xmllint exits with 0 for well-formed XML; otherwise its output is printed with the failure.
    EXPECT_EQ(eTestEnv::run("xmllint --noout '" + path() + "'", &out), 0) << out;
}

TEST_F(GeneralOptionsTest, StoredValuesAreShownAndTheColourUnpacked)
{
    // Three different bytes make a swapped channel visible: 0x10 is red, 0x20 green and 0x30 blue.
    config.setOption(4, 0x302010);
    config.setOption(1, 5);  // any non-zero flag reads as on
    config.tablesApperance = 1;
    run(
        [](ePropertyWindow& w) {
            wxVariant v = w.grid->GetPropertyByLabel("Tables colour")->GetValue();
            wxColour c;
            c << v;
            EXPECT_EQ(c, wxColour(0x10, 0x20, 0x30));
            EXPECT_TRUE(w.grid->GetPropertyByLabel("Auto save logs")->GetValue().GetBool());
            EXPECT_EQ(w.grid->GetPropertyValueAsString(w.grid->GetPropertyByLabel("New 3D table appearance")),
                      "Only table");
        },
        true);
    // OK without an edit still stores every shown row. The colour survives being unpacked and
    // packed again, while the flag comes back as 1 instead of 5, since its row holds just on or
    // off.
    EXPECT_EQ(config.getOption(4), 0x302010);
    EXPECT_EQ(config.getOption(1), 1);
    EXPECT_EQ(config.tablesApperance, 1);
}
