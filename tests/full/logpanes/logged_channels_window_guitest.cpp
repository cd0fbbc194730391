// The logged channels pane on a small log map whose rates live in the memory map's working
// image: the keys with the name column and with a condition column current, the menus of a
// group row, rows of unnamed channels only while logged, a double click without an undo step,
// the usage footer and status line at their limits, the condition in the titles, the layout at
// DPI 1.0 and 1.5. Then on the bench's simulated device: one item 150 per change, then the
// stream.
#include "full/childrenmanager/children_manager.h"
#include "model/logmap/log_map_test_support.h"
#include "full/logpanes/logged_channels_window.h"
#include "model/logview/log_store_fill.h"
#include "full/mdi/main_menus.h"
#include "model/memorymap/memory_map.h"
#include "full/pane_openers.h"
#include "model/projectitems/undo_history.h"

#include "core/communication.h"
#include "core/live_log.h"
#include "core/transport.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "support/test_env.h"
#include "support/ui/channel_dialog_support.h"
#include "support/ui/full_front_end.h"
#include "support/ui/layout_check.h"
#include "ui/logview/graph_log_popups.h"
#include "ui/wx/treelistctrl/tree_list_ctrl2.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace {

// The test's symbols, with the frequencies of the program's memory map.
class eImageRatesHost : public eTestLogMapHost {
public:
    uint16_t getChannelFrequency(uint16_t channel) override { return g_memoryMap.getChannelFrequency(channel); }
    uint16_t getGroupFrequency(uint16_t slot) override { return g_memoryMap.getGroupFrequency(slot); }
};

// Channel numbers of the map below (8-bit channels in definition order). Number 2 is the operand
// code of "no channel": as in the shipped map, a hidden channel has it.
enum : uint16_t { rpm = 0, tps, hid, oil, unnamedLink, dotLink, cond, wheel1, wheel2, bulk0 };
constexpr int bulkCount = 300;

std::string mapDefinition()
{
    // Groups hold at most 255 channels: the bulk is two groups, numbered on without a gap.
    std::string bulk;
    for (int i = 0; i < bulkCount; ++i)
        bulk += (i == bulkCount / 2 ? "</group><group name=\"placeholderMore\">" : "") + std::string("<symbol name=\"b") +
                std::to_string(i) + "\" type=\"u8\"/>";
    return definitionWith(R"(<group name="Engine">
        <symbol name="rpm" type="u8" groupFreqIndex="3"/><symbol name="tps" type="u8" groupFreqIndex="3"/>
        <symbol name="hid" type="u8" hidden="1" groupFreqIndex="3"/>
        <array name="x$" type="u8" count="3" link="functions.x$" groupFreqIndex="3"/></group>
        <group name="Status"><symbol name="cl_condition" type="u8"/></group>
        <group name="Wheels"><symbol name="w1" type="u8"/><symbol name="w2" type="u8"/></group>
        <group name="placeholderGroup">)" +
                          bulk + "</group>");
}

class LoggedChannelsPane : public ::testing::Test {
protected:
    void SetUp() override
    {
        theUnitTable.firmwareConfigVersion = 84;
        g_logMapFamily = {};
        testPrompt().clear();
        host.symbols["functions.x0"] = 40;
        host.symbols["functions.x1"] = 41;
        host.symbols["functions.x2"] = 42;
        host.symbolNames[40] = "Oil";
        host.symbolNames[42] = ".";
        ASSERT_TRUE(loadDefinition(mapDefinition())) << (warningsShown().empty() ? std::string() : warningsShown()[0]);
        ASSERT_EQ(g_logMap.entries[oil].getDisplayName(), "Oil");
        ASSERT_EQ(g_logMap.entries[cond].name, "cl_condition");
        ASSERT_EQ(g_logMap.entries[bulk0 + 49].name, "b49");
        if (theIconRegistry.count() == 0)
            theIconRegistry.registerFrontEnd(false);
        g_memoryMap.clearLogFrequencies();
        theLogStore.clear();
        previousHistory = theUndoHistory();
        installUndoHistory(&g_undoManager);
        g_undoManager.clear();
        seqA = theTransport.sequenceA();
        seqB = theTransport.sequenceB();
        frame = new wxFrame(nullptr, wxID_ANY, "logged", wxDefaultPosition, wxSize(460, 600));
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
    }
    void TearDown() override
    {
        installGraphLogMenuAnswer({});
        if (frame)
            frame->Destroy();
        wxTheApp->ProcessIdle();
        g_undoManager.clear();
        installUndoHistory(previousHistory);
        g_memoryMap.clearLogFrequencies();
        theLogStore.clear();
        theUnitTable.firmwareConfigVersion = 0;
        g_logMapFamily = {};
        // Without a device the pane's sends fail and mark the stream lost: not the next test's.
        theCommunication.setLogStreamLost(false);
        theTransport.setSequenceNumbers(seqA, seqB);
    }
    uint8_t seqA = 0, seqB = 0;
    eLoggedChannelsWindow* open()
    {
        auto* pane = new eLoggedChannelsWindow(frame);
        frame->GetSizer()->Add(pane, 1, wxEXPAND);
        frame->Show();
        frame->Layout();
        eTestEnv::pumpEvents(50);
        tree = pane->getTree();
        return pane;
    }
    // A key pressed in the tree's item area.
    bool press(int code, bool alt)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.m_altDown = alt;
        event.SetEventObject(tree->GetMainWindow());
        return tree->GetMainWindow()->GetEventHandler()->ProcessEvent(event);
    }
    void mouseOn(wxEventType type, const wxTreeItemId& item, int column)
    {
        wxRect cell;
        ASSERT_TRUE(tree->GetBoundingRect(item, cell, false, column));
        wxMouseEvent event(type);
        event.m_x = cell.x + cell.width / 2;
        event.m_y = cell.y + cell.height / 2;
        event.m_rightDown = type == wxEVT_RIGHT_DOWN;
        event.SetEventObject(tree->GetMainWindow());
        tree->GetMainWindow()->GetEventHandler()->ProcessEvent(event);
    }
    // Right press and release on a cell; the menu's texts, answered with the id.
    std::vector<std::string> menuOn(const wxTreeItemId& item, int column, int answer)
    {
        std::vector<std::string> texts;
        installGraphLogMenuAnswer([&texts, answer](wxMenu& menu) {
            for (const wxMenuItem* entry : menu.GetMenuItems())
                texts.push_back(entry->IsSeparator() ? "-" : entry->GetItemLabel().utf8_string());
            return answer;
        });
        mouseOn(wxEVT_RIGHT_DOWN, item, column);
        mouseOn(wxEVT_RIGHT_UP, item, column);
        installGraphLogMenuAnswer({});
        return texts;
    }
    void makeCurrent(const wxTreeItemId& item, int column)
    {
        tree->SelectItem(item);
        tree->SetCurrentColumn(column);
        ASSERT_EQ(tree->GetCurrentItem(), item);
    }
    static std::vector<std::string> childTexts(wxTreeListCtrl2* t, const wxTreeItemId& parent, int column)
    {
        std::vector<std::string> out;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = t->GetFirstChild(parent, cookie); c.IsOk(); c = t->GetNextChild(parent, cookie))
            out.push_back(t->GetItemText(c, column).utf8_string());
        return out;
    }
    static uint32_t rates(uint16_t channel)
    {
        const uint8_t* r = g_memoryMap.working().channelRate(channel);
        return uint32_t(r[0]) << 24 | uint32_t(r[1]) << 16 | uint32_t(r[2]) << 8 | r[3];
    }
    static uint32_t slotRates(uint32_t slot)
    {
        const uint8_t* r = g_memoryMap.working().groupRate(slot);
        return uint32_t(r[0]) << 24 | uint32_t(r[1]) << 16 | uint32_t(r[2]) << 8 | r[3];
    }
    std::string statusText(eLoggedChannelsWindow* pane) const { return pane->getStatusLine()->GetLabel().utf8_string(); }

    eImageRatesHost host;
    eUndoHistory* previousHistory = nullptr;
    wxFrame* frame = nullptr;
    wxTreeListCtrl2* tree = nullptr;
};

} // namespace

TEST_F(LoggedChannelsPane, groupsAndRowsAsBuilt)
{
    eLoggedChannelsWindow* pane = open();
    EXPECT_EQ(pane->getTitle(), "Logged Channels");
    EXPECT_EQ(pane->getDefaultWidth(), 400);
    ASSERT_EQ(tree->GetColumnCount(), 2);
    EXPECT_EQ(tree->GetColumnText(0), "Name");
    EXPECT_EQ(tree->GetColumnText(1), "Base");
    EXPECT_EQ(tree->GetColumnWidth(0), int(150 * dpiScaleX));
    EXPECT_EQ(tree->GetFooterColumnText(0), "Usage");
    // Sorted groups, the placeholder group without a row; hidden and unnamed channels without rows.
    EXPECT_EQ(childTexts(tree, tree->GetRootItem(), 0), (std::vector<std::string>{"Engine", "Status", "Wheels"}));
    const wxTreeItemId engine = pane->groupRowOf(g_logMap.findGroupIndex("Engine"));
    EXPECT_EQ(childTexts(tree, engine, 0), (std::vector<std::string>{"rpm", "tps", "Oil"}));
    EXPECT_EQ(childTexts(tree, engine, 1), (std::vector<std::string>{"", "", ""}));
    EXPECT_FALSE(tree->IsBold(engine));
    EXPECT_EQ(tree->GetFooterColumnText(1), "1%");
    EXPECT_EQ(statusText(pane), "0 logged part(s), 8 B.");
    EXPECT_EQ(tree->GetSelection(), engine);
}

TEST_F(LoggedChannelsPane, altKeysSetAllConditionsOrTheCurrentOneEachAnUndoStep)
{
    eLoggedChannelsWindow* pane = open();
    const wxTreeItemId tpsRow = pane->channelRowOf(tps);
    ASSERT_TRUE(tpsRow.IsOk());
    makeCurrent(tpsRow, 0);
    EXPECT_TRUE(press('3', true));
    EXPECT_EQ(rates(tps), 0x04040404u);
    EXPECT_EQ(tree->GetItemText(tpsRow, 1), "25");
    EXPECT_TRUE(tree->IsBold(tpsRow));
    EXPECT_TRUE(tree->IsBold(pane->groupRowOf(g_logMap.findGroupIndex("Engine"))));
    makeCurrent(tpsRow, 1);
    EXPECT_TRUE(press('7', true));
    EXPECT_EQ(rates(tps), 0x00040404u);
    EXPECT_EQ(tree->GetItemText(tpsRow, 1), "500");

    struct eKeyCase {
        int key;
        bool alt;
        uint32_t expected;
    };
    const eKeyCase cases[] = {{'1', true, 0x06060606u}, {'2', true, 0x05050505u}, {'4', true, 0x03030303u},
                              {'5', true, 0x02020202u}, {'6', true, 0x01010101u}, {'7', true, 0x00000000u},
                              {'`', true, 0x07070707u}, {'1', true, 0x06060606u}, {WXK_DELETE, false, 0x07070707u}};
    makeCurrent(tpsRow, 0);
    for (const eKeyCase& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(press(c.key, c.alt));
        EXPECT_EQ(rates(tps), c.expected);
    }
    EXPECT_FALSE(press('3', false));  // a plain digit is the tree's
    EXPECT_EQ(g_undoManager.stepCount(), 11);
    for (int i = 0; i < g_undoManager.stepCount(); ++i)
        EXPECT_EQ(g_undoManager.stepName(i), "Set Log Frequency");
    // The steps hold the rates: undoing the last one brings 1 Hz back.
    g_undoManager.undo();
    EXPECT_EQ(rates(tps), 0x06060606u);
}

TEST_F(LoggedChannelsPane, groupMenusClearEveryChannelAndSetOnlyNamedOnes)
{
    eLoggedChannelsWindow* pane = open();
    const int engine = g_logMap.findGroupIndex("Engine");
    const wxTreeItemId engineRow = pane->groupRowOf(engine);
    // Linked channels without a name are logged by something else: their rows appear.
    g_memoryMap.fillChannelFrequency(unnamedLink, 5);
    g_memoryMap.fillChannelFrequency(dotLink, 6);
    pane->refreshRows();
    EXPECT_EQ(childTexts(tree, engineRow, 0), (std::vector<std::string>{"rpm", "tps", "Oil", "unnamed2", "."}));

    const std::vector<std::string> rowMenu = menuOn(engineRow, 0, 5038);
    EXPECT_EQ(rowMenu, (std::vector<std::string>{"1 Hz row\tAlt+1", "5 Hz row\tAlt+2", "25 Hz row\tAlt+3",
                                                 "50 Hz row\tAlt+4", "125 Hz row\tAlt+5", "250 Hz row\tAlt+6",
                                                 "500 Hz row\tAlt+7", "-", "&Clear row\tDelete"}));
    for (uint16_t c : {rpm, tps, oil, unnamedLink, dotLink, hid})
        EXPECT_EQ(rates(c), 0x07070707u) << c;
    EXPECT_EQ(slotRates(3), 0x07070707u);
    // Cleared, the unnamed ones lose their rows again.
    EXPECT_EQ(childTexts(tree, engineRow, 0), (std::vector<std::string>{"rpm", "tps", "Oil"}));

    menuOn(engineRow, 0, 24995);
    EXPECT_EQ(slotRates(3), 0x04040404u);
    for (uint16_t c : {rpm, tps, oil, hid})
        EXPECT_EQ(rates(c), 0x04040404u) << c;
    EXPECT_EQ(rates(unnamedLink), 0x07070707u);
    EXPECT_EQ(rates(dotLink), 0x07070707u);
    EXPECT_EQ(tree->GetItemText(engineRow, 1), "(25)");
    EXPECT_TRUE(tree->IsBold(engineRow));

    // The "Base" column: "one" items, the first byte only.
    const std::vector<std::string> oneMenu = menuOn(engineRow, 1, 24991);
    ASSERT_EQ(oneMenu.size(), 9u);
    EXPECT_EQ(oneMenu[0], "1 Hz one\tAlt+1");
    EXPECT_EQ(oneMenu[6], "500 Hz one\tAlt+7");
    EXPECT_EQ(oneMenu[8], "&Clear one\tDelete");
    EXPECT_EQ(slotRates(3), 0x00040404u);
    EXPECT_EQ(rates(rpm), 0x00040404u);
    EXPECT_EQ(tree->GetItemText(engineRow, 1), "(500)");
    EXPECT_EQ(g_undoManager.stepCount(), 3);
    // A channel row's menu; nothing chosen changes nothing.
    const wxTreeItemId wheels = pane->groupRowOf(g_logMap.findGroupIndex("Wheels"));
    tree->Expand(wheels);
    menuOn(pane->channelRowOf(wheel1), 0, wxID_NONE);
    EXPECT_EQ(rates(wheel1), 0x07070707u);
    EXPECT_EQ(g_undoManager.stepCount(), 3);
    menuOn(pane->channelRowOf(wheel1), 0, 24997);
    EXPECT_EQ(rates(wheel1), 0x06060606u);
    EXPECT_EQ(g_undoManager.stepCount(), 4);
    // A group without a frequency slot shows nothing in its cells.
    EXPECT_EQ(tree->GetItemText(wheels, 1), "");
}

TEST_F(LoggedChannelsPane, doubleClickAndInsertWithoutAnUndoStep)
{
    eLoggedChannelsWindow* pane = open();
    tree->Expand(pane->groupRowOf(g_logMap.findGroupIndex("Engine")));
    eTestEnv::pumpEvents(20);
    const wxTreeItemId rpmRow = pane->channelRowOf(rpm);
    mouseOn(wxEVT_LEFT_DCLICK, rpmRow, 0);
    EXPECT_EQ(rates(rpm), 0x04040404u);
    mouseOn(wxEVT_LEFT_DCLICK, rpmRow, 1);
    EXPECT_EQ(rates(rpm), 0x07070707u);
    makeCurrent(pane->channelRowOf(tps), 1);
    EXPECT_TRUE(press(WXK_INSERT, false));
    EXPECT_EQ(rates(tps), 0x04040404u);
    // On a logged channel and on a group row Insert is passed on.
    EXPECT_FALSE(press(WXK_INSERT, false));
    makeCurrent(pane->groupRowOf(g_logMap.findGroupIndex("Engine")), 0);
    EXPECT_FALSE(press(WXK_INSERT, false));
    EXPECT_EQ(g_undoManager.stepCount(), 0);
    // The menu records its step.
    menuOn(rpmRow, 0, 24995);
    ASSERT_EQ(g_undoManager.stepCount(), 1);
    EXPECT_EQ(g_undoManager.stepName(0), "Set Log Frequency");
}

TEST_F(LoggedChannelsPane, usageAtTheFrameAndPartLimits)
{
    eLoggedChannelsWindow* pane = open();
    // 50 neighbouring 8-bit channels at 500 Hz: 20 samples each per frame of 25, one range header
    // of 4 bytes and the frame's own 4: 1008 bytes (frames are whole multiples of 8 bytes).
    for (uint16_t c = bulk0; c < bulk0 + 50; ++c)
        g_memoryMap.fillChannelFrequency(c, 0);
    pane->refreshRows();
    EXPECT_EQ(tree->GetFooterColumnText(1), "101%");
    EXPECT_EQ(statusText(pane), "Too much data per log frame (1008 bytes, max 1000 bytes).");
    // 45 of them: 908 bytes, padded to 912; one part.
    for (uint16_t c = bulk0 + 45; c < bulk0 + 50; ++c)
        g_memoryMap.fillChannelFrequency(c, 7);
    pane->refreshRows();
    EXPECT_EQ(tree->GetFooterColumnText(1), "92%");
    EXPECT_EQ(statusText(pane), "1 logged part(s), 912 B.");
    // Every second channel of 257: 129 parts, and too much data too; the parts win.
    g_memoryMap.clearLogFrequencies();
    for (int i = 0; i < 129; ++i)
        g_memoryMap.fillChannelFrequency(uint16_t(bulk0 + 2 * i), 0);
    pane->refreshRows();
    EXPECT_EQ(statusText(pane), "Too many logged parts (129, max 128).");
    g_memoryMap.fillChannelFrequency(uint16_t(bulk0 + 2 * 128), 7);
    pane->refreshRows();
    EXPECT_EQ(statusText(pane).rfind("Too much data per log frame (", 0), 0u);
}

TEST_F(LoggedChannelsPane, theConditionInBracketsFollowsTheLiveValue)
{
    eLoggedChannelsWindow* pane = open();
    EXPECT_EQ(tree->GetColumnText(1), "Base");
    addSamples(freshStoreSlot(cond, false, eLogSlotGroup::x8), 4, 0, {1});
    pane->onRefreshTimer();
    EXPECT_EQ(tree->GetColumnText(1), "[Base]");
    addSamples(freshStoreSlot(cond, false, eLogSlotGroup::x8), 4, 0, {1, 2});
    pane->onRefreshTimer();
    EXPECT_EQ(tree->GetColumnText(1), "Base");
    theLogStore.clear();
    pane->onRefreshTimer();
    EXPECT_EQ(tree->GetColumnText(1), "Base");
}

TEST_F(LoggedChannelsPane, rebuildExpandsTheLoggedGroupsAndFitsAtBothDpis)
{
    eLoggedChannelsWindow* pane = open();
    const wxTreeItemId engine = pane->groupRowOf(g_logMap.findGroupIndex("Engine"));
    const wxTreeItemId wheels = pane->groupRowOf(g_logMap.findGroupIndex("Wheels"));
    EXPECT_FALSE(tree->IsExpanded(engine));
    g_memoryMap.fillChannelFrequency(oil, 4);
    g_memoryMap.fillChannelFrequency(hid, 4);  // hidden: its group stays closed for it
    g_memoryMap.fillChannelFrequency(wheel2, 3);
    pane->rebuild();
    EXPECT_TRUE(tree->IsExpanded(engine));
    EXPECT_TRUE(tree->IsExpanded(wheels));
    EXPECT_FALSE(tree->IsExpanded(pane->groupRowOf(g_logMap.findGroupIndex("Status"))));
    EXPECT_EQ(childTexts(tree, wheels, 1), (std::vector<std::string>{"", "50"}));

    frame->SetSize(700, 640);
    for (float scale : {1.0f, 1.5f}) {
        SCOPED_TRACE(scale);
        useScreenDpi(unsigned(96 * scale));
        auto* scaled = new eLoggedChannelsWindow(frame);
        scaled->SetSize(int(400 * scale), int(360 * scale));
        scaled->rebuild();
        scaled->Show();
        eTestEnv::pumpEvents(100);
        EXPECT_EQ(scaled->getTree()->GetColumnWidth(1), int(55 * dpiScaleX));
        EXPECT_LAYOUT_OK(scaled);
        eTestEnv::saveScreenshot(scaled, scale == 1.0f ? "logged_channels_dpi100" : "logged_channels_dpi150");
        scaled->Destroy();
    }
    clearDisplayOverride();
    initDpiScale();
}

namespace {

// The pane of the full front end, opened from the menu, on the bench's simulated device.
class LoggedChannelsOnTheDevice : public eLiveFullFrontEnd {};

} // namespace

TEST_F(LoggedChannelsOnTheDevice, eachChangeSendsOneLogRequestItemAndTheChannelStreams)
{
    // The device's own reading of item 150, counted.
    std::atomic<int> asked{0};
    rig->device.onItem(150, [this, &asked](const uint8_t* data, size_t length) {
        ++asked;
        rig->device.takeLogRequests(data, length);
    });
    start();
    ASSERT_FALSE(HasFatalFailure());
    startLoop();
    mainFrame()->setRefreshPending(false);
    for (uint16_t c = 0; c < 1024; ++c)
        g_memoryMap.fillChannelFrequency(c, 7);
    ASSERT_TRUE(g_logMap.sendLogRequests());
    eTestEnv::pumpEvents(200);

    eLoggedChannelsWindow* pane = paneFromMenu<eLoggedChannelsWindow>(cmdLoggedChannels);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->windowTypeName(), "LoggedChannels");
    wxTreeListCtrl2* tree = pane->getTree();

    const uint16_t cpu = g_logMap.findChannel("kvq.diag.cpuLoad");
    ASSERT_LT(cpu, 1024);
    const wxTreeItemId group = pane->groupRowOf(g_logMap.findGroupIndex(g_logMap.channel(cpu).groupName));
    ASSERT_TRUE(group.IsOk());
    tree->Expand(group);
    const wxTreeItemId row = pane->channelRowOf(cpu);
    ASSERT_TRUE(row.IsOk());
    tree->SelectItem(row);
    tree->SetCurrentColumn(0);
    auto altKey = [tree](int code) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.m_altDown = true;
        event.SetEventObject(tree->GetMainWindow());
        return tree->GetMainWindow()->GetEventHandler()->ProcessEvent(event);
    };
    // The device's word of a channel: a 4-bit code per condition, the base one lowest.
    auto deviceWord = [this](uint16_t channel) {
        int word = -1;
        for (const auto& r : rig->device.logRequests)
            if (r.first <= channel && channel < r.first + r.count)
                word = r.word;
        return word;
    };
    asked = 0;
    EXPECT_TRUE(altKey('3'));
    eTestEnv::pumpEvents(300);
    EXPECT_EQ(asked.load(), 1);
    EXPECT_EQ(deviceWord(cpu), 0x4444);
    EXPECT_EQ(tree->GetItemText(row, 1), "25");
    // The stream: the channel's values arrive in the live log.
    eTestEnv::pumpEvents(1500);
    bool valid = false;
    theLogStore.getLastRawValue(cpu, valid);
    EXPECT_TRUE(valid);

    tree->SetCurrentColumn(1);
    EXPECT_TRUE(altKey('2'));
    eTestEnv::pumpEvents(300);
    EXPECT_EQ(asked.load(), 2);
    EXPECT_EQ(deviceWord(cpu), 0x4445);
    EXPECT_EQ(tree->GetItemText(row, 1), "5");
    eTestEnv::saveScreenshot(mainFrame(), "logged_channels_on_device");
}
