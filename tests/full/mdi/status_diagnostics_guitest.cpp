// The status bar's diagnostics on a real bar under a display: panes by family from the newest
// samples of the live store, and the alarm banners over the bar.
#include "model/logmap/log_map_test_support.h"
#include "full/mdi/status_bar.h"
#include "full/mdi/status_diagnostics.h"
#include "core/log/log_store.h"
#include "foundation/dialog_sizing.h"
#include "support/ui/layout_check.h"
#include "support/ui/screen_dpi.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include <memory>

namespace {

// Names that the tests sample or watch must appear here, since channel() fails on one the map
// lacks. boardTemperature serves the display family, and the numbered ones and flashTemperature
// serve power distribution. The nine from coolant to volts exist for the alarm test, one more than
// the banners have places for.
const char* const channels = R"(<group name="diag">
    <symbol name="diag.can2.state" type="u8"/><symbol name="usbState" type="u8"/>
    <symbol name="usbMaxBufferUsage" type="u8"/><symbol name="boardTemperature" type="s16"/>
    <symbol name="diag.stackSize8" type="u16"/><symbol name="totalCurrent" type="u16"/>
    <symbol name="boardTemperature1" type="s16"/><symbol name="boardTemperature2" type="s16"/>
    <symbol name="flashTemperature" type="s16"/>
    <symbol name="outActiveMask" type="u32"/><symbol name="outFaultMask" type="u32"/>
    <symbol name="outOvercurrentMask" type="u32"/><symbol name="outShutdownMask" type="u32"/>
    <symbol name="lsoutActiveMask" type="u8"/><symbol name="lsoutShutdownMask" type="u8"/>
    <symbol name="coolant" type="s16"/><symbol name="oil" type="s16"/><symbol name="fuel" type="s16"/>
    <symbol name="boost" type="s16"/><symbol name="lambda" type="s16"/><symbol name="rpm" type="s16"/>
    <symbol name="speed" type="s16"/><symbol name="gear" type="s16"/><symbol name="volts" type="s16"/>
    </group>)";

// Runs the diagnostics against the global log map and live store, with a real bar as the output. A
// test loads samples by channel name, calls onTimerTick and onPacketStored in place of the running
// program, and reads the resulting panes. Because map and store are shared by the whole process,
// both are set up before each test and put back after it.
class eStatusDiagnosticsOnABar : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loadDefinition(definitionWith(channels)));
        // Samples left by an earlier test would show up as values where the tests expect "?".
        theLogStore.clear();
        frame = new wxFrame(nullptr, wxID_ANY, "status", wxDefaultPosition, wxSize(1800, 120));
        bar = new eStatusBar(frame);
        bar->SetSize(0, 0, 1800, bar->barHeight());
        frame->Show();
    }
    void TearDown() override
    {
        frame->Destroy();
        eTestEnv::pumpEvents(20);
        // The stored samples belong to channel numbers of the test definition, which mean
        // something else once the shipped definition is loaded again on the next line.
        theLogStore.clear();
        g_logMap.parseXMLFile(wxString::FromUTF8(shippedDefinition().c_str()));
    }

    // Builds the panes for the given families first, because the diagnostics write to fixed pane
    // numbers, and then wires the callbacks a test needs. The caller owns the result.
    std::unique_ptr<eStatusDiagnostics> diagnostics(const eStatusFamilies& f)
    {
        // The two structs order their flags differently: the first is display in eStatusFamilies
        // but power distribution in eFamilyBuild. Passing the fields by name keeps them from being
        // swapped.
        buildStatusPanes(*bar, eFamilyBuild{f.powerDistribution, f.display, f.engineControl});
        auto d = std::make_unique<eStatusDiagnostics>(bar, g_logMap, theLogStore);
        // Captured by value: callers pass a braced temporary that is gone once this function has
        // returned, while the callback runs on later ticks.
        d->families = [f] { return f; };
        // A fixed factor keeps the output pane's width independent of the screen the test runs on.
        d->displayScale = [] { return 1.0f; };
        return d;
    }

    // A result of 1024 or more counts as a name not found. The check is EXPECT and not ASSERT
    // because gtest's fatal assertions can only be used in functions returning void.
    uint16_t channel(const char* name)
    {
        const uint16_t c = g_logMap.findChannel(name);
        EXPECT_LT(c, 1024) << name;
        return c;
    }
    // Stores a raw value as a client sample, the same source the diagnostics read from.
    void sample(const char* name, int32_t raw) { theLogStore.addClientSample(channel(name), raw); }

    eTestLogMapHost host;
    wxFrame* frame = nullptr;
    eStatusBar* bar = nullptr;
};

} // namespace

TEST_F(eStatusDiagnosticsOnABar, displayFamilyShowsTheUsbPanesAndBoardTemperature)
{
    auto d = diagnostics({true, false, false, false});
    // No sample yet: "?" everywhere it reads.
    d->onTimerTick(nullptr, false);
    // Both entry points run before the checks, so the result does not depend on which of them
    // refreshes a given pane.
    d->onPacketStored();
    EXPECT_EQ(bar->pane(3).value, "?");
    EXPECT_EQ(bar->pane(4).value, "?");
    EXPECT_EQ(bar->pane(5).value, "?");
    EXPECT_EQ(bar->pane(12).value, "?");
    EXPECT_EQ(bar->pane(19).value, "?");

    // Bits 0 and 2 are set, so pane 3 lists two words, "busoff " and "form ", each with its
    // trailing space.
    sample("diag.can2.state", 0x05);
    sample("usbState", 7);
    // 128 of 255 is 50.2 %, truncated to 50, and falls in grade E.
    sample("usbMaxBufferUsage", 128);
    sample("boardTemperature", 41);
    sample("diag.stackSize8", 300);
    const wxString busOff = "BUS OFF";
    // The bus state arrives as an optional pointer: a string fills pane 2, while the null pointer
    // passed further down leaves the pane as it was.
    d->onTimerTick(&busOff, false);
    d->onPacketStored();
    EXPECT_EQ(bar->pane(2).value, "BUS OFF");
    EXPECT_EQ(bar->pane(2).textColour, wxColour(255, 0, 0));
    EXPECT_EQ(bar->pane(3).value, "busoff form ");
    EXPECT_EQ(bar->pane(3).textColour, wxColour(255, 0, 0));
    EXPECT_EQ(bar->pane(4).value, "Saving");
    EXPECT_EQ(bar->pane(5).value, "E (50%)");
    EXPECT_EQ(bar->pane(5).textColour, wxColour(255, 153, 0));
    EXPECT_EQ(bar->pane(12).value, wxString::FromUTF8("41 \xC2\xB0" "C"));
    EXPECT_EQ(bar->pane(19).value, "300 B");
    EXPECT_EQ(bar->pane(6).cellCount, 0) << "no output symbols outside the power-distribution family";

    // Saving (7) becomes waiting (6). The usage sample of 128 is still in the store, but a buffer
    // grade has no meaning without saving, so pane 5 turns to a grey dash.
    sample("usbState", 6);
    d->onTimerTick(nullptr, false);
    EXPECT_EQ(bar->pane(5).value, "-");
    EXPECT_EQ(bar->pane(5).textColour, wxColour(128, 128, 128));
    EXPECT_EQ(bar->pane(2).value, "BUS OFF") << "pane 2 stays while the adapter is closed";
    eTestEnv::pumpEvents(30);
    eTestEnv::saveScreenshot(frame, "status_diagnostics_display");
}

TEST_F(eStatusDiagnosticsOnABar, powerDistributionShowsOutputsCurrentAndTemperatures)
{
    auto d = diagnostics({false, false, true, false});
    // Output 3 (bit 0x4) is active with fault and overcurrent, giving a filled red circle. Output
    // 4 (bit 0x8) has fault and shutdown, giving yellow. Output 1 has no bit set and stays a plain
    // "o".
    sample("outActiveMask", 0x4);
    sample("outFaultMask", 0x4 | 0x8);
    sample("outOvercurrentMask", 0x4);
    sample("outShutdownMask", 0x8);
    sample("lsoutActiveMask", 0);
    sample("lsoutShutdownMask", 0);
    sample("totalCurrent", 12);
    sample("boardTemperature1", 30);
    sample("boardTemperature2", 31);
    sample("flashTemperature", 45);
    // Sampled although this family has no USB pane, so that the empty pane 4 below is due to the
    // family and not to a missing sample.
    sample("usbState", 7);
    d->onPacketStored();
    d->onTimerTick(nullptr, false);
    const eStatusPane& outputs = bar->pane(6);
    // 16 cells although the low-side masks have samples too: this choice of families draws the
    // high side alone. The check is fatal because the lines below index the cells.
    ASSERT_EQ(outputs.cellCount, 16);
    EXPECT_EQ(outputs.cells[2], wxChar(0x25CF));
    // Cells store an index into the palette, so the colour has to be looked up in two steps.
    EXPECT_EQ(outputs.cellPalette[outputs.cellColourIndexes[2]], wxColour(255, 0, 0));
    EXPECT_EQ(outputs.cellPalette[outputs.cellColourIndexes[3]], wxColour(255, 255, 0));
    EXPECT_EQ(outputs.cells[0], wxChar('o'));
    EXPECT_EQ(bar->pane(7).value, "12 A");
    // The order is crossed: pane 8 shows boardTemperature2 and pane 9 shows boardTemperature1. The
    // different samples, 31 and 30, would reveal a swap.
    EXPECT_EQ(bar->pane(8).value, wxString::FromUTF8("31 \xC2\xB0" "C"));
    EXPECT_EQ(bar->pane(9).value, wxString::FromUTF8("30 \xC2\xB0" "C"));
    EXPECT_EQ(bar->pane(10).value, wxString::FromUTF8("45 \xC2\xB0" "C"));
    EXPECT_EQ(bar->pane(4).value, "") << "no USB panes for this family";
    EXPECT_EQ(bar->pane(12).value, "");
    eTestEnv::pumpEvents(30);
    eTestEnv::saveScreenshot(frame, "status_diagnostics_outputs");
}

// While no device is connected the last values are not live: every device pane shows "?" from
// the next tick, the output cells too, and the values come back with the connection.
TEST_F(eStatusDiagnosticsOnABar, devicePanesTurnUnknownWhileDisconnectedAndComeBack)
{
    for (const bool powerDistribution : {false, true}) {
        SCOPED_TRACE(powerDistribution ? "power distribution" : "display");
        auto d = diagnostics({!powerDistribution, false, powerDistribution, false});
        bool connected = true;
        // Captured by reference so that the test can switch the connection on and off under the
        // same object. The other tests leave this callback unset, and their values still show.
        d->live = [&connected] { return connected; };
        sample("diag.can2.state", 0);
        sample("usbState", 7);
        sample("usbMaxBufferUsage", 10);
        sample("boardTemperature", 41);
        sample("diag.stackSize8", 300);
        sample("totalCurrent", 12);
        sample("boardTemperature1", 30);
        sample("boardTemperature2", 31);
        sample("flashTemperature", 45);
        for (const char* mask : {"outActiveMask", "outFaultMask", "outOvercurrentMask", "outShutdownMask",
                                 "lsoutActiveMask", "lsoutShutdownMask"})
            sample(mask, 0);
        d->onPacketStored();
        d->onTimerTick(nullptr, false);
        // The value panes the family fills; pane 6 holds cells instead of a value and is checked
        // separately.
        const std::vector<int> panes = powerDistribution ? std::vector<int>{3, 7, 8, 9, 10, 19}
                                                         : std::vector<int>{3, 4, 5, 12, 19};
        for (int pane : panes)
            EXPECT_NE(bar->pane(pane).value, "?") << pane;

        connected = false;
        // A tick alone must be enough, since no packets are stored once the device is gone. The
        // samples are still in the store, so the "?" comes from the live callback and not from
        // missing data.
        d->onTimerTick(nullptr, false);
        for (int pane : panes)
            EXPECT_EQ(bar->pane(pane).value, "?") << pane;
        if (powerDistribution) {
            ASSERT_EQ(bar->pane(6).cellCount, 16);
            EXPECT_EQ(bar->pane(6).cells[0], wxChar('?'));
        }
        eTestEnv::pumpEvents(30);
        eTestEnv::saveScreenshot(frame, powerDistribution ? "status_diagnostics_disconnected_outputs"
                                                          : "status_diagnostics_disconnected_display");

        connected = true;
        // No new samples are added: the stored ones become valid again as soon as the connection
        // is back.
        d->onPacketStored();
        d->onTimerTick(nullptr, false);
        for (int pane : panes)
            EXPECT_NE(bar->pane(pane).value, "?") << pane;
    }
}

TEST_F(eStatusDiagnosticsOnABar, nineAlarmsShowEightBlinkingBannersFromX200)
{
    auto d = diagnostics({false, false, true, false});
    const char* names[] = {"coolant", "oil", "fuel", "boost", "lambda", "rpm", "speed", "gear", "volts"};
    std::vector<uint16_t> watched;
    for (const char* n : names) {
        const uint16_t c = channel(n);
        // A reference into the global map, so the alarm settings take effect there. Condition 1
        // means above the limit, and the sample of 50 is above 10.
        eLogMapEntry& e = g_logMap.channel(c);
        e.alarmEnabled = 1;
        e.alarmCondition = 1;
        e.alarmValue = 10.0f;
        sample(n, 50);
        watched.push_back(c);
    }
    // A channel number beyond the loaded map is skipped, not read.
    watched.push_back(1000);
    d->setAlarmChannels(watched);
    // Fifteen calls are ticks 0 to 14, the last of the red phase, so that a single further call
    // must turn the banners yellow.
    for (int t = 0; t < 15; ++t)
        d->updateAlarmBanners();
    // Held by reference, so the later checks see the labels as they change on following ticks.
    const std::vector<wxStaticText*>& labels = d->bannerLabels();
    ASSERT_EQ(labels.size(), 8u);
    EXPECT_EQ(labels[0]->GetPosition(), wxPoint(200, 1));
    EXPECT_EQ(labels[0]->GetLabel(), " coolant ");
    // The eighth and last place goes to "gear" in watch order; "volts" is also in alarm but has to
    // wait.
    EXPECT_EQ(labels[7]->GetLabel(), " gear ");
    for (size_t i = 0; i < labels.size(); ++i) {
        EXPECT_TRUE(labels[i]->IsShown()) << i;
        EXPECT_EQ(labels[i]->GetName(), "staticText");
        // As children of the bar, the banners are placed relative to it and destroyed along with
        // it.
        EXPECT_EQ(labels[i]->GetParent(), bar);
        // Strictly greater than the previous right edge, so neighbouring banners never overlap,
        // whatever widths their texts need.
        if (i > 0)
            EXPECT_GT(labels[i]->GetPosition().x, labels[i - 1]->GetRect().GetRight()) << i;
    }
    // Ticks 0-14 red, 15-24 yellow.
    EXPECT_EQ(labels[0]->GetBackgroundColour(), wxColour(255, 0, 0));
    d->updateAlarmBanners();
    EXPECT_EQ(labels[0]->GetBackgroundColour(), wxColour(255, 255, 0));
    EXPECT_EQ(labels[0]->GetForegroundColour(), wxColour(0, 0, 0));
    eTestEnv::pumpEvents(30);
    eTestEnv::saveScreenshot(frame, "status_alarm_banners");

    // The first alarm ends: the ninth takes its place on the 30th tick after.
    sample("coolant", 0);
    int ticks = 0;
    // The limit of 40 ends the loop if the ninth banner never appears; the count check after it
    // then fails.
    while (labels[7]->GetLabel() != " volts " && ticks < 40) {
        d->updateAlarmBanners();
        ++ticks;
    }
    // While the alarm lasted, the countdown stood at 29 after each tick. The banner therefore
    // stays for 29 more ticks and gives up its place on the 30th. The rest move up, so "oil" is
    // now first and "volts" last.
    EXPECT_EQ(ticks, 30);
    EXPECT_EQ(labels[0]->GetLabel(), " oil ");
    // No channel watched any more: every banner goes once its countdown ran out (the ninth
    // gathered ticks while it waited for a place).
    d->clearAlarmChannels();
    for (int t = 0; t < 100; ++t)
        d->updateAlarmBanners();
    for (wxStaticText* label : labels)
        EXPECT_FALSE(label->IsShown());
}

TEST_F(eStatusDiagnosticsOnABar, outputPaneWidthFollowsTheDisplayFactor)
{
    for (float scale : {1.0f, 1.5f}) {
        useScreenDpi(unsigned(96 * scale));
        // A separate frame and bar, since the one from SetUp was built before the scale changed.
        auto* f = new wxFrame(nullptr, wxID_ANY, "scaled", wxDefaultPosition, wxSize(1800, 120));
        auto* b = new eStatusBar(f);
        buildStatusPanes(*b, eFamilyBuild{true, false, false});
        eStatusDiagnostics d(b, g_logMap, theLogStore);
        d.families = [] { return eStatusFamilies{false, false, true, false}; };
        d.displayScale = [scale] { return scale; };
        // Called directly and without samples: the width depends on the families and the factor,
        // not on the data.
        d.updateOutputStatePane();
        // The base width itself changes with the factor: 195 pixels at 1.0, but 180 * 1.5 = 270 at
        // 1.5, not 195 * 1.5 = 292.
        EXPECT_EQ(b->pane(6).width, int((scale <= 1.0f ? 195 : 180) * scale)) << scale;
        b->SetSize(0, 0, 1800, b->barHeight());
        f->Show();
        eTestEnv::pumpEvents(20);
        // The frame must be shown and its events handled before this check, so that the sizes it
        // looks at are settled.
        EXPECT_LAYOUT_OK(f);
        f->Destroy();
        eTestEnv::pumpEvents(20);
    }
    // Undoes the override and recomputes the factors, which later tests in the same process share.
    clearDisplayOverride();
    initDpiScale();
}
