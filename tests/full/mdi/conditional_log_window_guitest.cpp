// "Conditional log": its seven rows, limits and steps, and OK ending with 1 without taking an
// edit still open in the grid; nothing of the settings changes.
#include "full/mdi/conditional_log_window.h"

#include "foundation/configuration.h"
#include "foundation/dialog_sizing.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/ui/channel_dialog_support.h"
#include "support/ui/layout_check.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_grid.h"
#include "ui/ui_services.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Checks the conditional log dialog's rows and layout at two DPI factors, and how it ends on OK
// and on Cancel. The first test builds the window directly and reads its grid; the second goes
// through showConditionalLog, where a queued function acts in place of the user and its return
// value becomes the result. Buttons are pressed by handing the event straight to their handler, so
// neither mouse nor focus plays a part.
void click(wxButton* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

} // namespace

TEST(ConditionalLogWindow, RowsRangesStepsAndLayout)
{
    // One entry for each row in the order of the grid; for the flag row the four numbers are
    // unused.
    const struct {
        const char* label;
        bool flag;
        long minimum, maximum, step, start;
    } expected[] = {
        {"Enable conditional loging", true, 0, 0, 0, 0},
        {"Minimum RPM", false, 0, 15000, 10, 0},
        {"Maximum RPM", false, 0, 15000, 10, 15000},
        {"Minimum TPS()", false, 0, 100, 1, 0},
        {"Maximum TPS()", false, 0, 100, 1, 100},
        {"Minimum MAP(kPa)", false, 0, 600, 1, 0},
        {"Maximum MAP(kPa)", false, 0, 600, 1, 600},
    };
    for (float scale : {1.0f, 1.5f}) {
        SCOPED_TRACE(scale);
        // Set before the window is created, because the window is built for the DPI in force at
        // that time.
        useScreenDpi(unsigned(96 * scale));
        eConditionalLogWindow w(nullptr, "Conditional log");
        EXPECT_EQ(w.cancelButton != nullptr, true);
        EXPECT_EQ(w.assignButton, nullptr);
        std::vector<wxPGProperty*> rows;
        for (wxPropertyGridIterator it = w.grid->GetIterator(wxPG_ITERATE_PROPERTIES); !it.AtEnd(); ++it)
            rows.push_back(*it);
        ASSERT_EQ(rows.size(), 7u);
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(expected[i].label);
            EXPECT_EQ(rows[i]->GetLabel(), expected[i].label);
            // Column 1 holds the values, column 0 the labels.
            EXPECT_EQ(rows[i]->GetCell(1).GetBgCol(), *wxWHITE);
            if (expected[i].flag) {
                // The flag has neither range nor step, so only its initial state, off, is checked
                // before the next row.
                EXPECT_FALSE(rows[i]->GetValue().GetBool());
                continue;
            }
            EXPECT_EQ(rows[i]->GetAttribute(wxPG_ATTR_MIN).GetLong(), expected[i].minimum);
            EXPECT_EQ(rows[i]->GetAttribute(wxPG_ATTR_MAX).GetLong(), expected[i].maximum);
            EXPECT_EQ(rows[i]->GetAttribute("Step").GetLong(), expected[i].step);
            EXPECT_EQ(rows[i]->GetValue().GetLong(), expected[i].start);
        }
        // The width follows the scale, 450 pixels at 1.0 and 675 at 1.5, while the window itself
        // names the height its rows need.
        w.SetClientSize(int(450 * uiDpiScaleX()), w.getPreferredHeight());
        w.Show();
        eTestEnv::pumpEvents(100);
        EXPECT_LAYOUT_OK(&w);
        eTestEnv::saveScreenshot(&w, scale == 1.0f ? "conditional_log_dpi100" : "conditional_log_dpi150");
    }
    // The override is global, so the display's own DPI is put back for the tests that follow.
    clearDisplayOverride();
    initDpiScale();
}

TEST(ConditionalLogWindow, OkEndsWithOneWithoutTheOpenEditAndTouchesNoSetting)
{
    const std::string config(theConfiguration.configPath().utf8_str());
    // Removed first, so that a file present at the end could only have been written by the dialog.
    std::remove(config.c_str());
    testPrompt().pushModal([](wxDialog& dialog) {
        auto& w = dynamic_cast<eConditionalLogWindow&>(dialog);
        EXPECT_EQ(w.GetTitle(), "Conditional log");
        w.Show();
        eTestEnv::pumpEvents(50);
        // An edit left open in the grid's editor.
        wxPGProperty* row = w.rows[1]->property;
        // The grid creates an editor control only for the selected row; true also moves the focus
        // into it.
        w.grid->SelectProperty(row, true);
        eTestEnv::pumpEvents(50);
        auto* text = dynamic_cast<wxTextCtrl*>(w.grid->GetEditorControl());
        EXPECT_NE(text, nullptr);
        if (text)
            text->ChangeValue("120");
        click(w.okButton);
        // The value stays 0 instead of 120, and accepted stays false even though OK was pressed;
        // the only trace of OK is the return code 1.
        EXPECT_EQ(w.minRpm, 0);
        EXPECT_FALSE(w.accepted);
        return w.GetReturnCode();
    });
    EXPECT_EQ(showConditionalLog(nullptr), 1);
    testPrompt().pushModal([](wxDialog& dialog) {
        click(dynamic_cast<eConditionalLogWindow&>(dialog).cancelButton);
        return dialog.GetReturnCode();
    });
    EXPECT_EQ(showConditionalLog(nullptr), wxID_CANCEL);
    EXPECT_FALSE(std::ifstream(config).good());
}
