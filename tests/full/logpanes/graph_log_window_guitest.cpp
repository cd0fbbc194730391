// The graph log pane in the full front end, on the bench's simulated device: its toolbar,
// zoom and scroll, keys and wheel, the readouts of the mouse, the panel menu, log files and
// lap comparison, and the live curves the device streams.
#include "full/childrenmanager/children_manager.h"
#include "model/logmap/channel_names.h"
#include "model/logmap/log_map.h"
#include "full/logpanes/graph_log_window.h"
#include "model/logview/graph_panel_list.h"
#include "full/mdi/jqt_frame.h"
#include "model/memorymap/memory_map.h"
#include "app/my_app.h"
#include "full/pane_openers.h"
#include "core/communication.h"
#include "core/live_log.h"
#include "core/log_file.h"
#include "foundation/chm_help.h"
#include "foundation/configuration.h"
#include "foundation/dialog_sizing.h"
#include "full/mdi/container_pane.h"
#include "support/prompt_records.h"
#include "support/core/bench_device_rig.h"
#include "support/ui/full_front_end.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/ui/layout_check.h"
#include "support/ui/screen_dpi.h"
#include "support/x_display.h"
#include "ui/dialogs/choose_channel_dialog.h"
#include "ui/logview/channel_graph.h"
#include "ui/logview/graph_container.h"
#include "ui/logview/graph_log_popups.h"
#include "ui/logview/log_drawer.h"
#include "ui/docking/pane_settings.h"
#include "ui/tabs/tab.h"
#include "ui/tabs/tab_window.h"

#include "ui/wx/gridsplitterwindow/grid_splitter_window.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/menu.h>
#include <wx/scrolbar.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// The full front end started as the program starts it, with the bench's device on the bus,
// the graph log pane opened and the log store empty.
class GraphLogPane : public eFullFrontEnd {
protected:
    void start()
    {
        eFullFrontEnd::start();
        ASSERT_NE(openGraphLogPane(), nullptr);
        pane = theGraphLogWindow;
        ASSERT_NE(pane, nullptr);
        mainFrame()->SetSize(1400, 900);
        eTestEnv::pumpEvents(100);
        container = pane->getGraphContainer();
        // The refresh timer posts only while the program's event loop runs: one stands in for it.
        loop = std::make_unique<wxGUIEventLoop>();
        active = std::make_unique<wxEventLoopActivator>(loop.get());
        // A refresh queued while start-up ran without that loop never arrived.
        mainFrame()->setRefreshPending(false);
    }
    void TearDown() override
    {
        installGraphLogMenuAnswer({});
        installGraphLogAltState({});
        showSamplePoints = false;
        active.reset();
        loop.reset();
        eFullFrontEnd::TearDown();
        theLogStore.clear();
    }

    wxString zoomText() const { return pane->getZoomLabel()->GetLabel(); }
    bool key(int code, bool ctrl = false, bool alt = false, bool shift = false)
    {
        return pane->handleKey(code, ctrl, alt, shift);
    }
    void mouse(wxEventType type, int x, int y, bool left = false)
    {
        wxMouseEvent event(type);
        event.m_x = x;
        event.m_y = y;
        event.m_leftDown = left;
        event.SetEventObject(container);
        container->GetEventHandler()->ProcessEvent(event);
    }
    // The store with a log of that many ticks and nothing in it.
    void emptyLogOf(int32_t ticks)
    {
        theLiveLog().logRunning = false;
        theLogStore.clear();
        theLogStore.tickCount = ticks;
    }
    uint16_t channelNamed(const char* name) const { return g_logMap.findChannel(name); }

    eGraphLogWindow* pane = nullptr;
    eGraphContainer* container = nullptr;
    std::unique_ptr<wxGUIEventLoop> loop;
    std::unique_ptr<wxEventLoopActivator> active;
};

} // namespace

// The readouts of a log of the store's whole length (1193 hours) stay on their labels.
static void expectLongReadoutsFit(eGraphLogWindow* pane)
{
    pane->setReadouts("S: 1193:02:47.294s", "L: 1193:02:47.294s");
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        wxStaticText* readout = pane->getReadout(i);
        EXPECT_LE(readout->GetTextExtent(readout->GetLabel()).x, readout->GetClientSize().x);
    }
}

TEST_F(GraphLogPane, startsAtTheLogEndAndZoomsWithinItsLimits)
{
    start();
    EXPECT_EQ(pane->getTitle(), "Graph Log");
    EXPECT_EQ(zoomText(), "zoom: 100%");
    wxScrollBar* bar = pane->getScrollBar();
    EXPECT_EQ(bar->GetThumbPosition(), 9000);
    EXPECT_EQ(bar->GetRange(), 9100);
    EXPECT_EQ(bar->GetThumbSize(), 100);
    EXPECT_EQ(bar->GetPageSize(), 50);
    std::vector<int> tools;
    for (size_t i = 0; i < pane->getToolBar()->GetToolsCount(); ++i) {
        const wxToolBarToolBase* t = pane->getToolBar()->GetToolByPos(int(i));
        tools.push_back(t->IsSeparator() ? 0 : t->IsControl() ? -1 : t->GetId());
    }
    EXPECT_EQ(tools, (std::vector<int>{8232, 8231, 8268, 0, 8210, 8211, 8212, 8213, 8214, 0, wxID_HELP, 0, -1, 0, -1, -1}));
    EXPECT_TRUE(theLiveLog().logRunning);

    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(key(WXK_UP));
    EXPECT_EQ(pane->getZoom(), 16);
    EXPECT_EQ(zoomText(), "zoom: 1600%");
    key(WXK_UP);
    EXPECT_EQ(pane->getZoom(), 16);
    EXPECT_EQ(zoomText(), "zoom: 1600%");
    for (int i = 0; i < 13; ++i)
        key(WXK_DOWN);
    EXPECT_EQ(pane->getZoom(), 1.0 / 512);
    EXPECT_EQ(zoomText(), "zoom: 0.2%");
    key(WXK_DOWN);
    EXPECT_EQ(pane->getZoom(), 1.0 / 512);
    EXPECT_TRUE(key('0', true));
    EXPECT_EQ(zoomText(), "zoom: 100%");

    EXPECT_TRUE(key(WXK_HOME));
    EXPECT_EQ(pane->getScrollPosition(), 0);
    EXPECT_EQ(bar->GetThumbPosition(), 0);
    EXPECT_TRUE(key(WXK_END));
    EXPECT_EQ(pane->getScrollPosition(), 9000);
    pane->setScrollPosition(-5);
    EXPECT_EQ(pane->getScrollPosition(), 0);
    pane->setScrollPosition(12345);
    EXPECT_EQ(pane->getScrollPosition(), 9000);

    // Keys left alone: X and 0 without Ctrl, S without Shift.
    EXPECT_FALSE(key('X'));
    EXPECT_FALSE(key('0'));
    EXPECT_FALSE(key('S'));
    EXPECT_TRUE(key('S', false, false, true));
    EXPECT_TRUE(showSamplePoints);

    // The wheel zooms only with "graphLogAllowMouseWheel".
    theConfiguration.setOption(9, 0);
    pane->wheel(120);
    EXPECT_EQ(pane->getZoom(), 1);
    theConfiguration.setOption(9, 1);
    pane->wheel(120);
    EXPECT_EQ(pane->getZoom(), 2);
    pane->wheel(-120);
    EXPECT_EQ(pane->getZoom(), 1);

    expectLongReadoutsFit(pane);
    EXPECT_LAYOUT_OK(pane);
    eTestEnv::saveScreenshot(mainFrame(), "graph_log_pane");
}

TEST_F(GraphLogPane, fitsItsAreaAtOneAndAHalfTimesTheDpi)
{
    useScreenDpi(144);
    updateCaptionHeight();
    start();
    findGraphLogChannel(channelNamed("kvq.diag.cpuLoad"));
    findGraphLogChannel(channelNamed("zero"));
    eTestEnv::pumpEvents(200);
    expectLongReadoutsFit(pane);
    EXPECT_LAYOUT_OK(pane);
    eTestEnv::saveScreenshot(mainFrame(), "graph_log_pane_dpi_15");
    clearDisplayOverride();
    initDpiScale();
    updateCaptionHeight();
}

TEST_F(GraphLogPane, clearingAskingAndNotHelpWhileRenaming)
{
    start();
    eTestEnv::pumpEvents(300);
    ASSERT_GT(theLogStore.tickCount, 0);
    // The Clear tool asks; No keeps the log.
    testPrompt().pushButton(wxNO);
    wxCommandEvent clear(wxEVT_MENU, graphLogClear);
    pane->GetEventHandler()->ProcessEvent(clear);
    ASSERT_EQ(testPrompt().records().size(), 1u);
    EXPECT_EQ(testPrompt().records()[0].message, "Do you want to clear the Log?");
    EXPECT_EQ(testPrompt().records()[0].caption, "Zentravol Kestrel Desk");
    EXPECT_GT(theLogStore.tickCount, 0);
    testPrompt().clear();
    // Ctrl+X clears without asking (the clear takes effect at the next timer tick).
    EXPECT_TRUE(key('X', true));
    EXPECT_TRUE(testPrompt().records().empty());
    theLiveLog().logRunning = false;
    eTestEnv::pumpEvents(200);
    EXPECT_EQ(theLogStore.tickCount, 0);

    // F1 while a tab is being renamed still opens the help; other keys go to the editor.
    pane->getTabStrip()->setRenaming(true);
    wxKeyEvent f1(wxEVT_CHAR_HOOK);
    f1.m_keyCode = WXK_F1;
    pane->GetEventHandler()->ProcessEvent(f1);
    EXPECT_EQ(theHelp.lastTopic(), "graphLog");
    wxKeyEvent up(wxEVT_CHAR_HOOK);
    up.m_keyCode = WXK_UP;
    pane->GetEventHandler()->ProcessEvent(up);
    EXPECT_EQ(pane->getZoom(), 1);
    pane->getTabStrip()->setRenaming(false);
    pane->GetEventHandler()->ProcessEvent(up);
    EXPECT_EQ(pane->getZoom(), 2);
}

TEST_F(GraphLogPane, tabsKeepTheDesktopsGraphListsInStep)
{
    start();
    auto names = [] {
        std::vector<wxString> out;
        for (const auto& record : theChildrenManager.graphTabs())
            out.push_back(record->name);
        return out;
    };
    eTabWindow* tabs = pane->getTabStrip();
    const wxString first = theChildrenManager.graphTabs().at(0)->name;
    findGraphLogChannel(channelNamed("zero"));
    eTab* added = tabs->newTab();
    ASSERT_NE(added, nullptr);
    tabs->commitAllRenames();
    const wxString second = added->getName();
    EXPECT_EQ(names(), (std::vector<wxString>{first, second}));
    // A copy of the first tab right after it, with its graphs.
    tabs->duplicateTab(tabs->getTabs()[0]);
    tabs->commitAllRenames();
    ASSERT_EQ(theChildrenManager.graphTabs().size(), 3u);
    const eGraphPanelList& copy = *theChildrenManager.graphTabs()[1];
    EXPECT_EQ(copy.name, tabs->getTabs()[1]->getName());
    EXPECT_EQ(copy.panelCount(), 1);
    EXPECT_EQ(names()[2], second);
    // Renamed: the list takes the name; moved left: the list one place earlier.
    tabs->getController()->onTabRenamed(2, tabs->getTabs()[2]->getData(), "Renamed", false);
    EXPECT_EQ(names()[2], "Renamed");
    tabs->moveTabLeft(tabs->getTabs()[2]);
    EXPECT_EQ(names()[1], "Renamed");
    // Closed: its list leaves the order.
    tabs->deleteTab(tabs->getTabs()[1]);
    eTestEnv::pumpEvents(50);
    const std::vector<wxString> left = names();
    EXPECT_EQ(left.size(), 2u);
    EXPECT_EQ(std::count(left.begin(), left.end(), "Renamed"), 0);
    // The drawers follow the tabs: the selected one paints its own list.
    tabs->selectTabAt(0, false);
    EXPECT_EQ(container->getActiveDrawer()->graphList(), theChildrenManager.graphTabs()[0].get());
}

// The desktops file keeps 20 graph tabs: a 21st, new or duplicated, is refused with a message.
TEST_F(GraphLogPane, aTabPastWhatTheDesktopsFileKeepsIsRefused)
{
    start();
    eTabWindow* tabs = pane->getTabStrip();
    while (theChildrenManager.graphTabs().size() < 20) {
        ASSERT_NE(tabs->newTab(), nullptr) << theChildrenManager.graphTabs().size();
        tabs->commitAllRenames();
    }
    testPrompt().clear();
    testPrompt().pushButton(wxOK);
    testPrompt().pushButton(wxOK);
    EXPECT_EQ(tabs->newTab(), nullptr);
    tabs->duplicateTab(tabs->getTabs()[0]);
    EXPECT_EQ(theChildrenManager.graphTabs().size(), 20u);
    EXPECT_EQ(tabs->getTabs().size(), 20u);
    const std::vector<wxString> told = promptMessages();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_NE(told[0].Find("20 tabs"), wxNOT_FOUND) << told[0];
}

TEST_F(GraphLogPane, layoutZoomAndActiveTab)
{
    start();
    struct eCase {
        const char* stored;  // null: no entry
        double before;
        double after;
        const char* label;
    };
    const std::vector<eCase> cases = {
        {"0", 2, 2, "zoom: 200%"},       {"5000", 2, 2, "zoom: 200%"}, {nullptr, 2, 1, "zoom: 100%"},
        {"0.25", 1, 0.25, "zoom: 25%"},  {"100", 1, 16, "zoom: 1600%"},
    };
    for (const eCase& c : cases) {
        pane->setZoom(c.before);
        pane->updateZoomLabel();
        ePaneSettings settings;
        if (c.stored)
            settings.set("zoom", c.stored);
        pane->loadSettings(settings);
        EXPECT_EQ(pane->getZoom(), c.after) << (c.stored ? c.stored : "none");
        EXPECT_EQ(zoomText(), c.label) << (c.stored ? c.stored : "none");
    }
    ePaneSettings saved;
    pane->setZoom(0.375);
    pane->saveSettings(saved);
    EXPECT_EQ(saved.getString("zoom", ""), "0.375000");
    EXPECT_EQ(saved.getString("activeTab", "?"), theChildrenManager.graphTabs()[0]->name);
}

TEST_F(GraphLogPane, readoutsFollowTheMouseAndTheSelection)
{
    start();
    // Beside the project tree and the variables the graph log keeps its tool bar's width; the
    // clicks below need a plot wider than that: a wider frame, the graph log widened with the sash.
    mainFrame()->SetSize(1900, 900);
    eGridSplitterWindow* splitter = mainFrame()->getSplitter();
    ASSERT_NE(splitter->findNode(pane), nullptr);
    splitter->findNode(pane)->weight = 8;
    splitter->relayout();
    eTestEnv::pumpEvents(100);
    emptyLogOf(20000);
    pane->setScrollPosition(0);
    ASSERT_GT(container->plotWidth(), 700);
    // Tick 500 at zoom 1 from tick 0: x = 45 + 500.
    mouse(wxEVT_ENTER_WINDOW, 545, 50);
    mouse(wxEVT_MOTION, 545, 50);
    EXPECT_EQ(pane->getReadout(0)->GetLabel(), "C: 0:01.000s");
    EXPECT_EQ(pane->getReadout(1)->GetLabel(), "");
    // A click without a drag leaves no selection.
    mouse(wxEVT_LEFT_DOWN, 545, 50, true);
    mouse(wxEVT_LEFT_UP, 545, 50);
    EXPECT_FALSE(container->hasSelection());
    // Dragged leftwards from tick 700 to tick 200: from the smaller end.
    mouse(wxEVT_LEFT_DOWN, 745, 50, true);
    mouse(wxEVT_MOTION, 245, 50, true);
    mouse(wxEVT_LEFT_UP, 245, 50);
    ASSERT_TRUE(container->hasSelection());
    EXPECT_GT(container->getSelectionStart(), container->getSelectionEnd());
    EXPECT_EQ(pane->getReadout(0)->GetLabel(), "S: 0:00.400s");
    EXPECT_EQ(pane->getReadout(1)->GetLabel(), "L: 0:01.000s");
    // Z zooms onto it: 500 ticks at 95 % of the plot.
    EXPECT_TRUE(key('Z'));
    EXPECT_NEAR(pane->getZoom(), float(container->plotWidth() / 500.0 * 0.95), 1e-6);
    EXPECT_TRUE(container->hasSelection());
    key('0', true);

    // Outside: the visible end or the log end, the smaller.
    mouse(wxEVT_LEAVE_WINDOW, 0, 0);
    EXPECT_FALSE(container->isMouseInside());
    pane->setScrollPosition(0);
    EXPECT_DOUBLE_EQ(container->getCursorTick(), double(container->plotWidth()));
    theLogStore.tickCount = 300;
    EXPECT_DOUBLE_EQ(container->getCursorTick(), 300);
}

TEST_F(GraphLogPane, panelMenuChangesPanelsAndSendsLogFrequencies)
{
    start();
    emptyLogOf(1000);
    const uint16_t cpu = channelNamed("kvq.diag.cpuLoad");
    const uint16_t temperature = channelNamed("kvq.diag.temperature");
    ASSERT_LT(cpu, 1024);
    ASSERT_LT(temperature, 1024);
    findGraphLogChannel(cpu);
    findGraphLogChannel(temperature);
    findGraphLogChannel(cpu);  // already shown: nothing changes
    std::shared_ptr<eLogDrawer> drawer = container->getActiveDrawer();
    ASSERT_NE(drawer, nullptr);
    eGraphPanelList& list = *drawer->graphList();
    ASSERT_EQ(list.panelCount(), 2);
    EXPECT_EQ(list.channelAt(0), cpu);
    container->Refresh();
    eTestEnv::pumpEvents(100);
    const std::vector<wxRect> rects = drawer->panelRects();
    ASSERT_EQ(rects.size(), 2u);

    // The menu of the upper panel: Move Up off; of the lower: Move Down off.
    std::vector<std::pair<int, bool>> items;
    installGraphLogMenuAnswer([&items](wxMenu& menu) {
        items.clear();
        for (const wxMenuItem* item : menu.GetMenuItems())
            if (!item->IsSeparator())
                items.emplace_back(item->GetId(), item->IsEnabled());
        return int(wxID_NONE);
    });
    auto rightClick = [&](const wxRect& r, int dy) {
        wxMouseEvent event(wxEVT_RIGHT_DOWN);
        event.m_x = r.x + 100;
        event.m_y = r.y + dy;
        event.m_rightDown = true;
        container->GetEventHandler()->ProcessEvent(event);
    };
    rightClick(rects[0], 10);
    EXPECT_EQ(drawer->getMenuPanel(), 0);
    EXPECT_EQ(drawer->getMenuHalf(), 0);
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[3], (std::pair<int, bool>{25109, false}));
    EXPECT_EQ(items[4], (std::pair<int, bool>{25110, true}));
    rightClick(rects[1], rects[1].height - 5);
    EXPECT_EQ(drawer->getMenuPanel(), 1);
    EXPECT_EQ(drawer->getMenuHalf(), 1);
    EXPECT_EQ(items[3], (std::pair<int, bool>{25109, true}));
    EXPECT_EQ(items[4], (std::pair<int, bool>{25110, false}));

    // Move Up on the lower panel swaps them; Remove Graph removes the chosen one.
    installGraphLogMenuAnswer([](wxMenu&) { return 25109; });
    rightClick(rects[1], 10);
    EXPECT_EQ(list.channelAt(0), temperature);
    // Add on a panel's upper half puts the chosen channel above it, on its lower half below it;
    // Change replaces the panel's channel; a cancelled choice changes nothing.
    const uint16_t third = channelNamed("kvq.diag.uptime");
    ASSERT_LT(third, 1024);
    auto choose = [](uint16_t code) {
        testPrompt().pushModal([code](wxDialog& dialog) {
            static_cast<eChooseChannelDialog&>(dialog).chosenCode = code;
            return int(wxID_OK);
        });
    };
    auto panel = [&](int i) {
        drawer->layoutSeparators();
        return drawer->panelRects().at(size_t(i));
    };
    installGraphLogMenuAnswer([](wxMenu&) { return 8349; });
    choose(third);
    rightClick(panel(0), 5);
    ASSERT_EQ(list.panelCount(), 3);
    EXPECT_EQ(list.channelAt(0), third);
    list.removePanel(0);
    choose(third);
    rightClick(panel(1), panel(1).height - 5);
    ASSERT_EQ(list.panelCount(), 3);
    EXPECT_EQ(list.channelAt(2), third);
    list.removePanel(2);
    installGraphLogMenuAnswer([](wxMenu&) { return 8348; });
    choose(third);
    rightClick(panel(0), 10);
    EXPECT_EQ(list.channelAt(0), third);
    testPrompt().pushModal([](wxDialog&) { return int(wxID_CANCEL); });
    rightClick(panel(0), 10);
    EXPECT_EQ(list.channelAt(0), third);
    list.setChannel(0, temperature);

    // A right click on the separator hits no panel: the menu's panel does not survive.
    drawer->layoutSeparators();
    const wxRect separator = drawer->getSeparators().at(0);
    installGraphLogMenuAnswer([](wxMenu&) { return 8347; });
    wxMouseEvent onSeparator(wxEVT_RIGHT_DOWN);
    onSeparator.m_x = 200;
    onSeparator.m_y = separator.y + 2;
    container->GetEventHandler()->ProcessEvent(onSeparator);
    EXPECT_EQ(drawer->getMenuPanel(), -1);
    EXPECT_EQ(list.panelCount(), 2);

    // 25 Hz on cpuLoad: the device is asked for it (its own reading of item 150).
    installGraphLogMenuAnswer([](wxMenu&) { return 24995; });
    rightClick(rects[1], 10);
    eTestEnv::pumpEvents(300);
    bool asked = false;
    for (const auto& r : rig->device.logRequests)
        asked = asked || (r.first <= cpu && cpu < r.first + r.count && (r.word & 0xF) == 4);
    EXPECT_TRUE(asked);
    EXPECT_EQ(g_memoryMap.getChannelFrequency(cpu), 0x4444);
    installGraphLogMenuAnswer([](wxMenu&) { return 5038; });
    rightClick(rects[1], 10);
    EXPECT_EQ(g_memoryMap.getChannelFrequency(cpu), 0x7777);

    // A separator dragged to within 50 pixels of its neighbour (the top) stays.
    drawer->layoutSeparators();
    const int before = drawer->getSeparators()[0].y;
    auto drag = [&](wxEventType type, int y, bool left) {
        wxMouseEvent event(type);
        event.m_x = 300;
        event.m_y = y;
        event.m_leftDown = left;
        drawer->onMouse(event);
    };
    drag(wxEVT_LEFT_DOWN, before + 2, true);
    EXPECT_EQ(drawer->getDraggedSeparator(), 0);
    drag(wxEVT_MOTION, 30, true);
    drawer->layoutSeparators();
    EXPECT_EQ(drawer->getSeparators()[0].y, before);
    drag(wxEVT_MOTION, before - 40, true);
    drawer->layoutSeparators();
    EXPECT_NEAR(drawer->getSeparators()[0].y, before - 42, 1);

    installGraphLogMenuAnswer([](wxMenu&) { return 8347; });
    rightClick(drawer->panelRects()[0], 10);
    EXPECT_EQ(list.panelCount(), 1);
    EXPECT_TRUE(list.positions.empty());
}

// An empty graph's menu: a new user adds the first channel from it; only Add acts.
TEST_F(GraphLogPane, anEmptyGraphsMenuAddsTheFirstChannel)
{
    start();
    emptyLogOf(1000);
    std::shared_ptr<eLogDrawer> drawer = container->getActiveDrawer();
    ASSERT_NE(drawer, nullptr);
    eGraphPanelList& list = *drawer->graphList();
    while (list.panelCount() > 0)
        list.removePanel(0);
    container->Refresh();
    eTestEnv::pumpEvents(100);
    const wxRect area = drawer->getGraphArea();
    auto rightClick = [&](int x, int y) {
        wxMouseEvent event(wxEVT_RIGHT_DOWN);
        event.m_x = x;
        event.m_y = y;
        event.m_rightDown = true;
        container->GetEventHandler()->ProcessEvent(event);
    };

    // The real menu, as a user sees it (Escape closes it).
    wxTimer shot;
    shot.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
        eXDisplay::screenshot(eXDisplay::rootWindow(), "graph_log_empty_graph_menu");
        eTestEnv::run("xdotool key Escape");
    });
    shot.StartOnce(700);
    wxTimer guard;  // a menu that never opened must not hang the test
    guard.Bind(wxEVT_TIMER, [](wxTimerEvent&) { eTestEnv::run("xdotool key Escape"); });
    guard.StartOnce(4000);
    rightClick(area.x + area.width / 2, area.y + area.height / 3);
    guard.Stop();
    EXPECT_EQ(list.panelCount(), 0);

    std::vector<std::pair<int, bool>> items;
    int menus = 0;
    installGraphLogMenuAnswer([&](wxMenu& menu) {
        ++menus;
        items.clear();
        for (const wxMenuItem* item : menu.GetMenuItems())
            if (!item->IsSeparator())
                items.emplace_back(item->GetId(), item->IsEnabled());
        return int(wxID_NONE);
    });
    rightClick(area.x + area.width / 2, area.y + area.height / 3);
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(drawer->getMenuPanel(), 0);
    const std::vector<std::pair<int, bool>> expected = {{8348, false}, {8349, true},  {8347, false},
                                                        {25109, false}, {25110, false}, {0, false},
                                                        {8350, false}};
    ASSERT_EQ(items.size(), expected.size());
    for (size_t i = 0; i < items.size(); ++i)
        if (expected[i].first != 0)  // the sub menu's item has an id of the toolkit's own
            EXPECT_EQ(items[i], expected[i]) << i;
    EXPECT_FALSE(items[5].second) << "Set Log Frequency";
    // The time axis strip below the graph is no place for a channel: no menu.
    rightClick(area.x + area.width / 2, area.GetBottom() + 10);
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(drawer->getMenuPanel(), -1);

    // Add with a chosen channel makes the first panel; the commands of a panel do nothing yet.
    const uint16_t cpu = channelNamed("kvq.diag.cpuLoad");
    ASSERT_LT(cpu, 1024);
    for (int id : {8348, 8347, 25109, 25110, 24995, 8350}) {
        installGraphLogMenuAnswer([id](wxMenu&) { return id; });
        rightClick(area.x + 100, area.y + 20);
        EXPECT_EQ(list.panelCount(), 0) << id;
    }
    installGraphLogMenuAnswer([](wxMenu&) { return 8349; });
    testPrompt().pushModal([cpu](wxDialog& dialog) {
        static_cast<eChooseChannelDialog&>(dialog).chosenCode = cpu;
        return int(wxID_OK);
    });
    rightClick(area.x + 100, area.y + 20);
    ASSERT_EQ(list.panelCount(), 1);
    EXPECT_EQ(list.channelAt(0), cpu);
}

TEST_F(GraphLogPane, openAppendSaveAndResume)
{
    start();
    eTestEnv::pumpEvents(400);
    const std::string file = documents + "/one.kvqlog";
    wxString error;
    ASSERT_TRUE(saveLogFile(wxString::FromUTF8(file.c_str()), error, theLogFileContext())) << error;

    // Nothing loaded: the dialog at once, replacing; recording switched off.
    testPrompt().pushText(wxString::FromUTF8(file.c_str()));
    wxCommandEvent open(wxEVT_MENU, logCommandOpen);
    pane->GetEventHandler()->ProcessEvent(open);
    ASSERT_EQ(theLogStore.files().size(), 1u);
    EXPECT_FALSE(theLiveLog().logRunning);
    // Loaded, with Alt held: appended without the menu.
    int menus = 0;
    installGraphLogMenuAnswer([&menus](wxMenu&) { return ++menus, int(wxID_NONE); });
    installGraphLogAltState([] { return true; });
    testPrompt().pushText(wxString::FromUTF8(file.c_str()));
    pane->GetEventHandler()->ProcessEvent(open);
    EXPECT_EQ(menus, 0);
    EXPECT_EQ(theLogStore.files().size(), 2u);
    // Without Alt the menu; Replace data.
    installGraphLogAltState([] { return false; });
    installGraphLogMenuAnswer([&menus](wxMenu&) { return ++menus, int(logCommandReplace); });
    testPrompt().pushText(wxString::FromUTF8(file.c_str()));
    pane->GetEventHandler()->ProcessEvent(open);
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(theLogStore.files().size(), 1u);

    // Two files cannot be saved as one.
    installGraphLogAltState([] { return true; });
    testPrompt().pushText(wxString::FromUTF8(file.c_str()));
    pane->GetEventHandler()->ProcessEvent(open);
    testPrompt().clear();
    wxCommandEvent save(wxEVT_MENU, logCommandSave);
    pane->GetEventHandler()->ProcessEvent(save);
    ASSERT_EQ(testPrompt().records().size(), 1u);
    EXPECT_EQ(testPrompt().records()[0].message, "Not able to save multiple files.");

    // Resuming after a file empties the store first.
    ASSERT_GT(theLogStore.tickCount, 0);
    pane->toggleLog();
    EXPECT_TRUE(theLiveLog().logRunning);
    eTestEnv::pumpEvents(100);
    EXPECT_TRUE(theLogStore.files().empty());
    // Pause and resume of the live log keep what was recorded.
    eTestEnv::pumpEvents(300);
    pauseGraphLog();
    EXPECT_FALSE(theLiveLog().logRunning);
    const int32_t recorded = theLogStore.tickCount;
    ASSERT_GT(recorded, 0);
    pane->toggleLog();
    EXPECT_GE(theLogStore.tickCount, recorded);
}

TEST_F(GraphLogPane, compareLapsStartsFromValidLaps)
{
    start();
    emptyLogOf(200000);
    testPrompt().clear();
    pane->compareLaps();
    ASSERT_EQ(testPrompt().records().size(), 1u);
    EXPECT_EQ(testPrompt().records()[0].message, "There are no laps in the log to compare.");
    testPrompt().clear();

    for (int i = 0; i < 5; ++i) {
        eLogLap lap;
        lap.startTick = i * 40000;
        lap.endTick = lap.startTick + (i == 0 ? 30123 : 20000);
        lap.fileIndex = 0;
        lap.lapNumber = uint8_t(i + 1);
        theLogStore.laps.push_back(lap);
    }
    theLogStore.lapA = 7;
    theLogStore.lapB = 2;
    std::vector<int> selections;
    std::vector<wxString> firstChoices;
    testPrompt().pushModal([&](wxDialog& dialog) {
        for (wxWindow* child : dialog.GetChildren())
            if (auto* choice = dynamic_cast<wxChoice*>(child)) {
                selections.push_back(choice->GetSelection());
                if (firstChoices.empty())
                    for (unsigned i = 0; i < choice->GetCount(); ++i)
                        firstChoices.push_back(choice->GetString(i));
            }
        return int(wxID_CANCEL);
    });
    pane->compareLaps();
    ASSERT_GE(selections.size(), 2u);
    EXPECT_EQ(selections[0], 0);
    EXPECT_EQ(selections[1], 1);
    ASSERT_EQ(firstChoices.size(), 5u);
    EXPECT_EQ(firstChoices[0], "A1 [1:00:25]");
    EXPECT_EQ(firstChoices[1], "A2 [0:40:00]");
    EXPECT_FALSE(theLogStore.comparing);
}

TEST_F(GraphLogPane, liveCurvesInTheirColoursOnTheirRows)
{
    // The device's own curves: a ramp one step every 100 ticks, and a 0/1 bit every 250.
    // Static: the device's thread may ask until the rig stops in TearDown, after this body.
    static std::atomic<int> rampNumber, bitNumber;
    rampNumber = -1;
    bitNumber = -1;
    rig->device.logValue = [](uint16_t n, uint32_t tick) -> uint32_t {
        if (int(n) == rampNumber)
            return (tick / 100) % 100;
        if (int(n) == bitNumber)
            return (tick / 250) % 2;
        return 0;
    };
    start();
    const uint16_t ramp = channelNamed("kvq.diag.cpuLoad");
    const uint16_t bit = channelNamed("zero");
    const uint16_t quiet = channelNamed("kvq.diag.temperature");
    const uint16_t client = channelNamed("client.status");
    for (uint16_t c : {ramp, bit, quiet, client})
        ASSERT_LT(c, 1024);
    ASSERT_TRUE(g_logMap.channel(client).clientFlag);
    rampNumber = ramp;
    bitNumber = bit;
    for (uint16_t c = 0; c < 1024; ++c)
        g_memoryMap.fillChannelFrequency(c, 7);
    g_memoryMap.fillChannelFrequency(ramp, 4);
    g_memoryMap.fillChannelFrequency(bit, 4);
    ASSERT_TRUE(g_logMap.sendLogRequests());
    eTestEnv::pumpEvents(200);
    theLiveLog().clearLogBuffer();
    eTestEnv::pumpEvents(100);
    eGraphPanelList& list = *container->getActiveDrawer()->graphList();
    while (list.panelCount() > 0)
        list.removePanel(0);
    for (uint16_t c : {ramp, bit, quiet, client})
        findGraphLogChannel(c);
    eTestEnv::pumpEvents(2000);
    pauseGraphLog();
    eTestEnv::pumpEvents(100);
    // The whole log in view: zoomed out until it fits, from its start.
    ASSERT_GT(theLogStore.tickCount, 500);
    while (theLogStore.tickCount * pane->getZoom() > container->plotWidth() - 40 && key(WXK_DOWN))
        ;
    key(WXK_HOME);
    const double zoom = pane->getZoom();
    ASSERT_GE(zoom, 1.0 / 64);
    EXPECT_EQ(container->getFirstVisibleTick(), 0);

    // Captions: name, unit, frequency; not logged in grey; the client channel's own suffix.
    const std::vector<std::pair<uint16_t, wxString>> captions = {
        {ramp, getChannelDisplayName(ramp, true) + " [" + g_logMap.channel(ramp).getUnit() + "] (25 Hz)"},
        {bit, getChannelDisplayName(bit, true) + " (25 Hz)"},
        {quiet, getChannelDisplayName(quiet, true) + " [" + g_logMap.channel(quiet).getUnit() + "] (-)"},
        {client, getChannelDisplayName(client, true) + " (client)"},
    };
    for (size_t i = 0; i < captions.size(); ++i) {
        wxColour colour;
        EXPECT_EQ(channelCaption(list.graphs[i], colour), captions[i].second);
        if (i == 2)
            EXPECT_EQ(colour, wxColour(160, 160, 160));
        else if (i == 0)
            EXPECT_EQ(colour.Red(), int(float(theConfiguration.getGraphColour(g_logMap.channel(ramp).color).Red()) * 0.6f));
    }

    // The display's own pointer may rest over the graphs: it leaves, so the cursor sits at the log's end.
    mouse(wxEVT_LEAVE_WINDOW, 0, 0);
    const std::string png = documents + "/graph.png";
    ASSERT_TRUE(container->exportPng(wxString::FromUTF8(png.c_str())));
    EXPECT_FALSE(container->exportPng("/nonexistent-folder/graph.png"));
    wxImage image;
    ASSERT_TRUE(image.LoadFile(wxString::FromUTF8(png.c_str()), wxBITMAP_TYPE_PNG));
    eTestEnv::pumpEvents(200);
    eTestEnv::saveScreenshot(mainFrame(), "graph_log_live");
    const std::vector<wxRect> rects = container->getActiveDrawer()->panelRects();
    ASSERT_EQ(rects.size(), 4u);

    // Each flat stretch of the two curves: the pixel halfway along it lies on the row of its value.
    struct eCurveCheck {
        uint16_t channel;
        double minimum, maximum;
    };
    int checked = 0;
    for (size_t p = 0; p < 2; ++p) {
        const eCurveCheck curve = p == 0 ? eCurveCheck{ramp, 0, 100} : eCurveCheck{bit, 0, 1};
        const wxColour colour = theConfiguration.getGraphColour(g_logMap.channel(curve.channel).color);
        const eLogChannelData* slot = theLogStore.slot(curve.channel);
        ASSERT_NE(slot, nullptr);
        const wxRect panel = rects[p];
        const double H = panel.height - 1 - 27;
        for (const eLogBuffer* b : slot->buffers) {
            for (int32_t k = 1; k + 2 < b->count; ++k) {
                const int32_t v = readLogSample(*b, curve.channel, false, k);
                if (readLogSample(*b, curve.channel, false, k + 1) != v || readLogSample(*b, curve.channel, false, k - 1) != v)
                    continue;
                // Sample k is drawn one period (20 ticks) after its start; halfway to the next.
                const int x = 45 + int((b->startTick + (k + 1) * 20 + 10) * zoom);
                const int y = panel.y + int(20 + H - H * (v - curve.minimum) / (curve.maximum - curve.minimum));
                // The value readout sits left of the cursor line at the log's end.
                if (x > 45 + theLogStore.tickCount * zoom - 120)
                    continue;
                EXPECT_EQ(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)), colour)
                    << wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)).GetAsString().utf8_string()
                    << " L " << theLogStore.tickCount << " panel " << p << " sample " << k << " value " << v << " at " << x << "," << y;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 40);
}
