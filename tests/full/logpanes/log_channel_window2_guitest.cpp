// "Channel Properties": its rows, steps and decimals by divider, the rows that grey out with
// Autoscale and the alarm switch, the gauge-only redline, and closing by Escape, which keeps
// every edit and writes the settings file.
#include "model/logmap/log_map_test_support.h"
#include "full/logpanes/log_channel_window2.h"
#include "model/logview/log_channels_xml.h"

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
#include <wx/propgrid/propgrid.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// 0 "zero", 1 "rpm" (divider 10, gauge), 2 "spare", 3 "lambda" (divider 1000, no gauge).
class ChannelProperties : public eLogMapTest {
protected:
    // A failed assertion in here keeps the test body from running, so the tests can use the two
    // channel indices without checking them again.
    void SetUp() override
    {
        eLogMapTest::SetUp();
        ASSERT_TRUE(loadDefinition(definitionWith(R"(<group name="g">
            <symbol name="zero" type="u8"/>
            <symbol name="rpm" type="u16" divider="10" gauge="1" min="0" max="8000"/>
            <symbol name="spare" type="u8"/>
            <symbol name="lambda" type="u16" divider="1000" min="0" max="2"/></group>)")));
        rpm = g_logMap.findChannel("rpm");
        lambda = g_logMap.findChannel("lambda");
        // Indices of real channels lie below 1024; a lookup that fails is caught here before the
        // index is used on g_logMap.entries.
        ASSERT_LT(rpm, 1024);
        ASSERT_LT(lambda, 1024);
        file = std::string(logChannelsPath().utf8_str());
        // A settings file from an earlier run would satisfy the test that reads it, so it is
        // removed first and has to be written anew.
        std::remove(file.c_str());
    }
    uint16_t rpm = 0, lambda = 0;
    std::string file;
};

// Returns headings and rows in grid order, marking those not visible. The grid's own top category,
// "Channel Properties", is left out, while the other categories stay in the list.
std::vector<std::string> labels(eLogChannelWindow2& w)
{
    std::vector<std::string> out;
    for (wxPropertyGridIterator it = w.grid->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
        if (!(*it)->IsCategory() || (*it)->GetLabel() != "Channel Properties")
            out.push_back((*it)->GetLabel().utf8_string() + ((*it)->IsVisible() ? "" : " (hidden)"));
    return out;
}

} // namespace

TEST_F(ChannelProperties, rowsStepsAndDecimalsByDivider)
{
    // The step is one unit of the stored value: 1 / 1000 = 0.001 for lambda and 1 / 10 = 0.1 for
    // rpm. Decimals do not simply follow it, since rpm shows 2 where one digit would do.
    struct {
        const char* name;
        double step;
        int decimals;
        bool redline;
    } cases[] = {{"lambda", 0.001, 3, false}, {"rpm", 0.1, 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eLogChannelWindow2 w(nullptr, "Channel Properties", g_logMap.findChannel(c.name));
        EXPECT_EQ(w.channelText, c.name);
        EXPECT_DOUBLE_EQ(w.rows[eLogChannelWindow2::rowMin]->step, c.step);
        EXPECT_EQ(w.rows[eLogChannelWindow2::rowMin]->decimals, c.decimals);
        EXPECT_EQ(w.rows[eLogChannelWindow2::rowMax]->decimals, c.decimals);
        EXPECT_EQ(w.rows[eLogChannelWindow2::rowAlarmValue]->decimals, 2);
        // Rows carry a leading space that headings lack, and the comparison includes it. The
        // redline row exists for both channels and is merely hidden for the one without a gauge.
        std::vector<std::string> expected = {"General:", " Log channel", " Graph color", "Range:", " Autoscale",
                                             " Min value", " Max value", "Display filter:", " Filter samples [0=off]",
                                             "Alarm:", " Enable alarm", " Condition", " Alarm value",
                                             c.redline ? " Gauge redline" : " Gauge redline (hidden)"};
        EXPECT_EQ(labels(w), expected);
        // The channel's name is shown for information and cannot be edited here.
        EXPECT_FALSE(w.rows[eLogChannelWindow2::rowChannel]->property->IsEnabled());
        EXPECT_EQ(w.rows[eLogChannelWindow2::rowFilter]->intMaximum, 1000);
        EXPECT_EQ(w.rows[eLogChannelWindow2::rowFilter]->intStep, 10);
    }
}

TEST_F(ChannelProperties, autoscaleAndAlarmGreyTheirRowsAndActAtOnce)
{
    g_logMap.entries[rpm].alarmEnabled = 1;
    // The alarm flag was written straight into the map, so the derived list of alarm channels has
    // to be refreshed by hand. Later in the test the dialog must do this itself.
    updateAlarmChannelsList(g_logMap);
    ASSERT_EQ(alarmChannels(), std::vector<uint16_t>({rpm}));
    eLogChannelWindow2 w(nullptr, "Channel Properties", rpm);
    w.Show();
    eTestEnv::pumpEvents(50);
    wxPGProperty* minRow = w.rows[eLogChannelWindow2::rowMin]->property;
    wxPGProperty* conditionRow = w.rows[eLogChannelWindow2::rowCondition]->property;
    EXPECT_TRUE(minRow->IsEnabled());
    EXPECT_TRUE(conditionRow->IsEnabled());
    // An enabled range row takes its background from the configuration; once disabled it turns to
    // a fixed grey, so colour and state are checked as a pair.
    EXPECT_EQ(minRow->GetCell(1).GetBgCol(), theConfiguration.getCellColour(0));

    // ChangePropertyValue sends the grid's change events as a user's edit does, which setting the
    // value silently would not, and those events are what the dialog reacts to.
    w.grid->ChangePropertyValue(w.rows[eLogChannelWindow2::rowAutoscale]->property, true);
    eTestEnv::pumpEvents(20);
    EXPECT_FALSE(minRow->IsEnabled());
    EXPECT_FALSE(w.rows[eLogChannelWindow2::rowMax]->property->IsEnabled());
    EXPECT_EQ(minRow->GetCell(1).GetBgCol(), wxColour(238, 238, 238));
    // The map entry has changed while the dialog is still open; there is no OK step to wait for.
    EXPECT_EQ(g_logMap.entries[rpm].autoscale, 1);

    w.grid->ChangePropertyValue(w.rows[eLogChannelWindow2::rowAlarm]->property, false);
    eTestEnv::pumpEvents(20);
    EXPECT_FALSE(conditionRow->IsEnabled());
    EXPECT_FALSE(w.rows[eLogChannelWindow2::rowAlarmValue]->property->IsEnabled());
    EXPECT_EQ(g_logMap.entries[rpm].alarmEnabled, 0);
    // Both the flag and the derived list must follow the edit, or the channel would go on being
    // treated as one with an alarm.
    EXPECT_TRUE(alarmChannels().empty());
    // The other rows keep white.
    EXPECT_EQ(w.rows[eLogChannelWindow2::rowFilter]->property->GetCell(1).GetBgCol(), *wxWHITE);
}

TEST_F(ChannelProperties, escapeKeepsEditsAndWritesTheFile)
{
    // The function is queued now and runs when showLogChannelProperties opens its dialog modally,
    // so everything inside it happens during that later call.
    testPrompt().pushModal([&](wxDialog& dialog) {
        auto& w = dynamic_cast<eLogChannelWindow2&>(dialog);
        EXPECT_EQ(w.GetTitle(), "Channel Properties");
        eTestEnv::pumpEvents(50);
        // 0.125 fits lambda's three decimals and is exact in binary, so neither the grid nor the
        // file rounds it.
        w.grid->ChangePropertyValue(w.rows[eLogChannelWindow2::rowMin]->property, 0.125);
        w.grid->ChangePropertyValue(w.rows[eLogChannelWindow2::rowFilter]->property, 40L);
        eTestEnv::pumpEvents(20);
        // Escape is delivered to the dialog as a key hook event and handled within ProcessEvent,
        // so the return code is set when it is read below.
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        escape.SetEventObject(&w);
        w.GetEventHandler()->ProcessEvent(escape);
        return w.GetReturnCode();
    });
    showLogChannelProperties(nullptr, lambda);
    EXPECT_DOUBLE_EQ(g_logMap.entries[lambda].graphMin, 0.125);
    EXPECT_EQ(g_logMap.entries[lambda].filterSamples, 40);
    // The file was deleted in SetUp, so its content can come just from closing the dialog.
    const std::string text = eTestEnv::readFile(file);
    // The search covers several attributes at once, so it also fixes their order in the file.
    EXPECT_NE(text.find("name=\"lambda\" autoscale=\"0\" min=\"0.125\""), std::string::npos) << text;
    EXPECT_NE(text.find("filterSamples=\"40\""), std::string::npos) << text;
}

TEST_F(ChannelProperties, layoutAtBothScales)
{
    for (float scale : {1.0f, 1.5f}) {
        SCOPED_TRACE(scale);
        // The override comes before the window is built, so that fonts and row heights are
        // measured at the new scale.
        useScreenDpi(unsigned(96 * scale));
        eLogChannelWindow2 w(nullptr, "Channel Properties", rpm);
        w.SetClientSize(int(450 * uiDpiScaleX()), w.getPreferredHeight());
        w.Show();
        eTestEnv::pumpEvents(100);
        EXPECT_LAYOUT_OK(&w);
        eTestEnv::saveScreenshot(&w, scale == 1.0f ? "log_channel_window2_dpi100" : "log_channel_window2_dpi150");
    }
    // Takes back the global override, which would otherwise change the sizes in later tests.
    clearDisplayOverride();
    initDpiScale();
}
