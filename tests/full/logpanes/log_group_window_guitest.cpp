// The channel list panes on a small log map: the inspector's rows and their live values, a
// refresh that changes nothing writes nothing, custom panes with a repeated and an unresolved
// entry, removing and moving entries, a "Custom " group of the log map as a group pane, the
// column widths kept, the keys' log frequencies each an undo step, the "Add to Custom" menu, and
// the layout at DPI 1.0 and 1.5; in the full front end, Insert onto the graph log.
#include "full/childrenmanager/children_manager.h"
#include "model/logmap/log_map.h"
#include "full/logpanes/graph_log_window.h"
#include "full/mdi/main_menus.h"
#include "model/memorymap/memory_map.h"
#include "full/pane_openers.h"
#include "model/projectitems/undo_history.h"
#include "core/communication.h"
#include "core/transport.h"
#include "model/logview/log_group_map.h"
#include "full/logpanes/log_group_window.h"
#include "model/logview/log_store_fill.h"

#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "support/test_env.h"
#include "support/ui/channel_dialog_support.h"
#include "support/ui/full_front_end.h"
#include "support/ui/layout_check.h"
#include "ui/logview/graph_container.h"
#include "ui/logview/graph_log_popups.h"
#include "ui/logview/log_drawer.h"
#include "model/logview/graph_panel_list.h"
#include "ui/docking/pane_settings.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include <string>
#include <vector>

namespace {

// The map of log_group_map.h.
class LogGroupPanes : public eLogMapTest {
protected:
    // Saves or clears the global state that opening panes and pressing keys can change: custom
    // lists, log frequencies, undo steps and the transport's sequence numbers.
    void SetUp() override
    {
        eLogMapTest::SetUp();
        ASSERT_TRUE(loadLogGroupMap(host));
        // The tests address channels by bare index, such as 1 for "one" and 9 for "volt". Checking
        // one known position catches a shift in the map before it shows up as puzzling row
        // failures.
        ASSERT_EQ(g_logMap.entries[10].name, "late");
        if (theIconRegistry.count() == 0)
            theIconRegistry.registerFrontEnd(false);
        theLogStore.clear();
        for (auto& list : theChildrenManager.customGroupChannels)
            list.clear();
        g_memoryMap.clearLogFrequencies();
        g_undoManager.clear();
        seqA = theTransport.sequenceA();
        seqB = theTransport.sequenceB();
        frame = new wxFrame(nullptr, wxID_ANY, "panes", wxDefaultPosition, wxSize(420, 500));
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
    }
    void TearDown() override
    {
        // An answer installed by a test may still be in place if an assertion ended that test
        // early, so it is cleared here.
        installGraphLogMenuAnswer({});
        // The frame goes before the lists and the store are emptied, so no pane is left to refresh
        // from them.
        frame->Destroy();
        wxTheApp->ProcessIdle();
        theLogStore.clear();
        for (auto& list : theChildrenManager.customGroupChannels)
            list.clear();
        g_memoryMap.clearLogFrequencies();
        g_undoManager.clear();
        // Without a device the sends fail and mark the stream lost: not the next test's.
        theCommunication.setLogStreamLost(false);
        // Key presses can send to the device and use up sequence numbers; putting the saved ones
        // back makes the next test start from the same count.
        theTransport.setSequenceNumbers(seqA, seqB);
        eLogMapTest::TearDown();
    }
    // A key pressed in the list, as the toolkit hands it to the list's early key handler.
    static bool press(eLogGroupWindow& pane, int code, bool alt)
    {
        wxKeyEvent event(wxEVT_CHAR_HOOK);
        event.m_keyCode = code;
        event.m_altDown = alt;
        event.SetEventObject(pane.getList());
        // The result tells whether the pane consumed the key; false means that it passed through
        // to others.
        return pane.getList()->GetEventHandler()->ProcessEvent(event);
    }
    // Sets focus as well as selection, the state a mouse click leaves, so that key and menu
    // handling find the same current row.
    static void selectRow(eLogGroupWindow& pane, long row)
    {
        pane.getList()->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                     wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    }
    uint8_t seqA = 0, seqB = 0;
    // The frame owns the pane, and a test may open several, which then share the frame's height.
    eLogGroupWindow* open(const wxString& name)
    {
        auto* pane = new eLogGroupWindow(frame, name);
        frame->GetSizer()->Add(pane, 1, wxEXPAND);
        frame->Show();
        frame->Layout();
        eTestEnv::pumpEvents(50);
        return pane;
    }
    static std::vector<std::string> column(const eLogGroupWindow& pane, int col)
    {
        std::vector<std::string> out;
        for (long i = 0; i < pane.getList()->GetItemCount(); ++i)
            out.push_back(pane.getList()->GetItemText(i, col).utf8_string());
        return out;
    }
    wxFrame* frame = nullptr;
};

} // namespace

TEST_F(LogGroupPanes, inspectorRowsAndLiveValues)
{
    eLogGroupWindow* pane = open("Variables Inspector");
    EXPECT_TRUE(pane->isInspectorPane());
    EXPECT_EQ(pane->getTitle(), "Variables Inspector");
    EXPECT_EQ(pane->windowTypeName(), "ChannelsInspector");
    // Bit rows follow directly below their channel and have no name of their own beyond the bit's,
    // so the 15 rows cover fewer channels.
    EXPECT_EQ(column(*pane, 0),
              (std::vector<std::string>{"wide", "+      .low", "+      .high", "+      .top", "zero", "one", "bits",
                                        "+      .low", "+      .high", "+      .top", "mode", "can0", "can1", "two",
                                        "volt"}));
    EXPECT_EQ(column(*pane, 1), std::vector<std::string>(15, "  ?"));
    // Enumeration channels take the unit table's text of their list; bit rows their channel's.
    EXPECT_EQ(column(*pane, 2), (std::vector<std::string>{"?", "?", "?", "?", "", "", "?", "?", "?", "?", "?", "", "", "",
                                                          "V"}));

    // The newest sample is the one displayed: channel 1 receives 3 and then 12 and shows "12". No
    // samples go to bit rows; they take their 0 or 1 out of the value of the channel above them.
    addSamples(freshStoreSlot(1, false, eLogSlotGroup::x8), 4, 0, {3, 12});
    addSamples(freshStoreSlot(4, false, eLogSlotGroup::x8), 4, 0, {9});
    addSamples(freshStoreSlot(5, false, eLogSlotGroup::x8), 4, 0, {1});
    // The timer's handler is called directly, so the test does not depend on when the timer would
    // fire.
    pane->onRefreshTimer();
    EXPECT_EQ(column(*pane, 1), (std::vector<std::string>{"  ?", "  ?", "  ?", "  ?", "  ?", "12", "0x09", "1", "1", "0",
                                                          "On (1)", "  ?", "  ?", "  ?", "  ?"}));
    // Counts the texts written to the list. With no new samples a second refresh must leave it
    // unchanged, since rewriting equal texts would repaint the list for nothing.
    const uint64_t written = pane->valueTextsWritten();
    pane->onRefreshTimer();
    EXPECT_EQ(pane->valueTextsWritten(), written);

    for (float scale : {1.0f, 1.5f}) {
        SCOPED_TRACE(scale);
        useScreenDpi(unsigned(96 * scale));
        eLogGroupWindow* scaled = new eLogGroupWindow(frame, "Variables Inspector");
        // This pane is sized by hand instead of through the frame's sizer, so that its size is
        // exactly the scaled one.
        scaled->SetSize(int(270 * scale), int(320 * scale));
        scaled->Show();
        eTestEnv::pumpEvents(100);
        // The column's default width of 120 is in logical pixels and has to grow with the scale.
        EXPECT_EQ(scaled->getList()->GetColumnWidth(0), scaleByDpi(120));
        EXPECT_LAYOUT_OK(scaled);
        eTestEnv::saveScreenshot(scaled, scale == 1.0f ? "log_group_window_dpi100" : "log_group_window_dpi150");
        scaled->Destroy();
    }
    clearDisplayOverride();
    initDpiScale();
}

TEST_F(LogGroupPanes, customPaneListsItsEntriesAndEditsThem)
{
    // Index 1 is the list of the pane named "Custom 2": names count from 1, the array from 0.
    auto& list = theChildrenManager.customGroupChannels[1];
    list.resize(4);
    list[0].setIndex(9);
    // No channel has this name, so the entry stays unresolved. It keeps its row, in red and with
    // empty value and unit, instead of vanishing from the list.
    list[1].setName("gone");
    list[1].resolve();
    // The same channel is entered twice on purpose: edits have to work by row, because a search by
    // channel would find the wrong one of the two.
    list[2].setIndex(9);
    list[3].setIndex(1);
    eLogGroupWindow* pane = open("Custom 2");
    EXPECT_EQ(pane->getCustomNumber(), 2);
    EXPECT_EQ(pane->windowTypeName(), "TextLog");
    EXPECT_EQ(column(*pane, 0), (std::vector<std::string>{"volt", "gone", "volt", "one"}));
    EXPECT_EQ(column(*pane, 1), (std::vector<std::string>{"  ?", "", "  ?", "  ?"}));
    EXPECT_EQ(column(*pane, 2), (std::vector<std::string>{"V", "", "V", ""}));
    EXPECT_EQ(pane->getList()->GetItemTextColour(1), wxColour(255, 0, 0));

    // Row 3 changes places with row 2, and the selection moves along, so repeated moves carry the
    // same entry.
    pane->moveRow(3, -1);
    EXPECT_EQ(column(*pane, 0), (std::vector<std::string>{"volt", "gone", "one", "volt"}));
    EXPECT_EQ(pane->getList()->GetItemState(2, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED);
    pane->moveRow(3, +1);  // past the end: nothing
    pane->removeFromCustom(1);
    // The pane edits the shared list itself, not a copy. After the move and the removal it reads
    // volt, one, volt.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].getName(), "one");
    // Adding the unresolved entry does nothing; another row adds to the list's end.
    pane->addToCustom(0, 2);
    // The first argument of addToCustom is the row and the second the index of the target list, so
    // row 0, "volt", lands in the list of "Custom 3".
    ASSERT_EQ(theChildrenManager.customGroupChannels[2].size(), 1u);
    EXPECT_EQ(theChildrenManager.customGroupChannels[2][0].getIndex(), 9);
}

TEST_F(LogGroupPanes, customNamedLogGroupIsAGroupPane)
{
    // The first custom list is given an entry so that a wrong match of the name would show up as a
    // different row.
    theChildrenManager.customGroupChannels[0].resize(1);
    eLogGroupWindow* pane = open("Custom 7");
    // The name starts with "Custom " but is a group of the log map, so the pane reports number 0,
    // which means that it is no custom pane.
    EXPECT_EQ(pane->getCustomNumber(), 0);
    EXPECT_EQ(column(*pane, 0), std::vector<std::string>{"late"});
    // A name that matches nothing gives an empty pane, not a failure.
    eLogGroupWindow* unknown = open("Nowhere");
    EXPECT_EQ(unknown->getList()->GetItemCount(), 0);
}

TEST_F(LogGroupPanes, columnWidthsAreKeptInLogicalPixels)
{
    eLogGroupWindow* pane = open("Switches");
    EXPECT_EQ(column(*pane, 0), (std::vector<std::string>{"two", "volt"}));
    ePaneSettings settings;
    // Just one width is stored, so loading must also cope with missing keys: the other two columns
    // keep their defaults of 100 and 50.
    settings.setInt("cw.name", 90);
    pane->loadSettings(settings);
    ePaneSettings saved;
    pane->saveSettings(saved);
    EXPECT_EQ(saved.getInt("cw.name", 0), 90);
    EXPECT_EQ(saved.getInt("cw.value", 0), 100);
    EXPECT_EQ(saved.getInt("cw.unit", 0), 50);
}

// The keys act on the selected row, so the row is checked and selected first. The cases run on the
// same channel in sequence and each leaves one step on the undo history.
TEST_F(LogGroupPanes, keysSetTheRowsFrequencyEachAnUndoStep)
{
    eLogGroupWindow* pane = open("Variables Inspector");
    ASSERT_EQ(pane->getList()->GetItemText(5, 0), "one");
    selectRow(*pane, 5);
    struct eKeyCase {
        int key;
        bool alt;
        // Four hex digits hold the same code four times. 7 stands for "not logged", and lower
        // codes are faster rates.
        uint16_t expected;  // a code per condition, the first lowest
    };
    // With Alt a digit sets the code 7 minus the digit: 1 gives 6, 3 gives 4, 7 gives 0. The
    // backquote and Delete both give 7, which switches logging off.
    const eKeyCase cases[] = {{'1', true, 0x6666}, {'7', true, 0x0000}, {WXK_DELETE, false, 0x7777},
                              {'3', true, 0x4444}, {'`', true, 0x7777}, {'6', true, 0x1111}};
    for (const eKeyCase& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(press(*pane, c.key, c.alt));
        EXPECT_EQ(g_memoryMap.getChannelFrequency(1), c.expected);
    }
    // The neighbouring channel is unchanged, so the keys reached just the selected row.
    EXPECT_EQ(g_memoryMap.getChannelFrequency(0), 0x7777);
    ASSERT_EQ(g_undoManager.stepCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(g_undoManager.stepName(i), "Set Log Frequency");
    // Undone, the step before the last one's rates are back.
    g_undoManager.undo();
    // The last key had set 0x1111; undoing it brings back the 0x7777 set by the backquote before
    // it.
    EXPECT_EQ(g_memoryMap.getChannelFrequency(1), 0x7777);
    // Insert on a channel that is not logged: 25 Hz, without an undo step.
    EXPECT_TRUE(press(*pane, WXK_INSERT, false));
    EXPECT_EQ(g_memoryMap.getChannelFrequency(1), 0x4444);
    // On a channel that is logged already, Insert is still consumed but leaves the rate as it is.
    EXPECT_TRUE(press(*pane, WXK_INSERT, false));
    EXPECT_EQ(g_memoryMap.getChannelFrequency(1), 0x4444);
    // The count remains 6: undoing does not take the step off the history, and the two Insert
    // presses add none.
    EXPECT_EQ(g_undoManager.stepCount(), 6);
    // A plain digit is not the pane's.
    EXPECT_FALSE(press(*pane, '3', false));
}

TEST_F(LogGroupPanes, aCustomPaneCannotAddToItself)
{
    theChildrenManager.customGroupChannels[1].resize(1);
    theChildrenManager.customGroupChannels[1][0].setIndex(9);
    // What a menu showed: the entries of "Add to Custom" with their enabled state, and the labels
    // of the top level with "-" for a separator.
    struct eShown {
        std::vector<std::pair<std::string, bool>> add;
        std::vector<std::string> top;
    };
    // Opens the row's menu with an answer that records its content instead of showing it, and
    // returns wxID_NONE so that no command runs.
    auto menuOf = [](eLogGroupWindow& pane) {
        eShown shown;
        installGraphLogMenuAnswer([&shown](wxMenu& menu) {
            for (const wxMenuItem* item : menu.GetMenuItems()) {
                shown.top.push_back(item->IsSeparator() ? "-" : item->GetItemLabel().utf8_string());
                if (wxMenu* sub = item->GetSubMenu(); sub && item->GetItemLabel() == "Add to Custom")
                    for (const wxMenuItem* entry : sub->GetMenuItems())
                        shown.add.emplace_back(entry->GetItemLabel().utf8_string(), entry->IsEnabled());
            }
            return int(wxID_NONE);
        });
        pane.showRowMenu(0);
        // The answer refers to the local variable shown, so it has to be removed before the
        // function returns.
        installGraphLogMenuAnswer({});
        return shown;
    };
    eLogGroupWindow* own = open("Custom 2");
    const eShown inOwn = menuOf(*own);
    // The pane's own list stays in the menu but is disabled, so the entries keep their positions
    // and ids.
    EXPECT_EQ(inOwn.add, (std::vector<std::pair<std::string, bool>>{{"Custom 1", true}, {"Custom 2", false},
                                                                      {"Custom 3", true}}));
    // Remove and the two moves appear just in a custom pane; a group pane shows the fixed content
    // of the log map.
    EXPECT_EQ(inOwn.top, (std::vector<std::string>{"Add to Custom", "Remove", "Move Up\tAlt+Up", "Move Down\tAlt+Down",
                                                    "-", "Set Log Frequency"}));
    eLogGroupWindow* group = open("Switches");
    const eShown inGroup = menuOf(*group);
    EXPECT_EQ(inGroup.add, (std::vector<std::pair<std::string, bool>>{{"Custom 1", true}, {"Custom 2", true},
                                                                        {"Custom 3", true}}));
    EXPECT_EQ(inGroup.top, (std::vector<std::string>{"Add to Custom", "-", "Set Log Frequency"}));
    // The menu's choice runs: "Custom 3" from the group pane.
    installGraphLogMenuAnswer([](wxMenu&) { return logGroupAddToCustomId + 2; });
    // Row 1 of "Switches" is "volt", channel 9, and the id offset 2 picks the third custom list.
    selectRow(*group, 1);
    group->showRowMenu(1);
    ASSERT_EQ(theChildrenManager.customGroupChannels[2].size(), 1u);
    EXPECT_EQ(theChildrenManager.customGroupChannels[2][0].getIndex(), 9);
}

namespace {
// Uses the full front end instead of the small log map, because the key has to reach the graph log
// and the simulated device as well.
class LogGroupPanesInTheFrontEnd : public eFullFrontEnd {};
} // namespace

TEST_F(LogGroupPanesInTheFrontEnd, insertLogsAt25HzAndPutsTheChannelOnTheGraphLog)
{
    start();
    // A fatal assertion inside start() ends just that function, so the test has to ask for it
    // before going on.
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(openGraphLogPane(), nullptr);
    ASSERT_NE(theGraphLogWindow, nullptr);
    // Code 7 means "not logged". Setting it for the whole channel range guarantees that the search
    // below finds a candidate, whatever the loaded project had set.
    for (uint16_t c = 0; c < 1024; ++c)
        g_memoryMap.fillChannelFrequency(c, 7);
    eLogGroupWindow* inspector = paneFromMenu<eLogGroupWindow>(
        cmdVariablesInspector, [](const eLogGroupWindow& pane) { return pane.isInspectorPane(); });
    ASSERT_NE(inspector, nullptr);
    // The first row of a plain channel that is not logged.
    long row = -1;
    uint16_t channel = 0;
    for (size_t i = 0; i < inspector->getRows().size() && row < 0; ++i) {
        // Bit rows and rows without a channel are skipped, so that the row found stands for a
        // channel of its own.
        const eLogGroupRow& r = inspector->getRows()[i];
        if (r.hasChannel() && !r.isBitRow() && !g_memoryMap.isChannelLogged(r.channel)) {
            row = long(i);
            channel = r.channel;
        }
    }
    ASSERT_GE(row, 0);
    eGraphPanelList& list = *theGraphLogWindow->getGraphContainer()->getActiveDrawer()->graphList();
    // findChannel gives a negative result when the channel is not on the graph. Checking this
    // first shows that the key, and nothing earlier, put it there.
    EXPECT_LT(list.findChannel(channel), 0);
    inspector->getList()->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                       wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_INSERT;
    key.SetEventObject(inspector->getList());
    EXPECT_TRUE(inspector->getList()->GetEventHandler()->ProcessEvent(key));
    EXPECT_EQ(g_memoryMap.getChannelFrequency(channel), 0x4444);
    EXPECT_GE(list.findChannel(channel), 0);
    // On the device too: its requests hold the channel at 25 Hz.
    eTestEnv::pumpEvents(300);
    int word = -1;
    // A request covers the channels from first up to, but not including, first + count. The loop
    // does not stop at a match, so the last request that covers the channel decides.
    for (const auto& r : rig->device.logRequests)
        if (r.first <= channel && channel < r.first + r.count)
            word = r.word;
    EXPECT_EQ(word, 0x4444);
}

// A list longer than its view: the rows in view follow every refresh, the others catch up a
// few per refresh, and one scrolled into view is current at the next refresh.
TEST_F(LogGroupPanes, rowsOutOfViewCatchUpInTurn)
{
    auto& list = theChildrenManager.customGroupChannels[0];
    // Three times the number of rows that one refresh may write out of view, so the list cannot be
    // finished in a single refresh.
    const int count = offScreenWritesPerRefresh * 3;
    list.resize(size_t(count));
    for (auto& entry : list)
        entry.setIndex(1);
    eLogGroupWindow* pane = open("Custom 1");
    ASSERT_EQ(pane->getList()->GetItemCount(), count);
    const int inView = pane->getList()->GetCountPerPage();
    ASSERT_GT(inView, 3);
    // Makes sure that some rows are still outdated after the first refresh; with a taller view the
    // check of the last row below would prove nothing.
    ASSERT_LT(inView + 1 + offScreenWritesPerRefresh, count);
    addSamples(freshStoreSlot(1, false, eLogSlotGroup::x8), 4, 0, {7});
    const uint64_t before = pane->valueTextsWritten();
    pane->onRefreshTimer();
    // The extra row is the one that may be partly visible at the lower edge. It counts as in view
    // and does not use up the share of the rows out of view.
    EXPECT_EQ(pane->valueTextsWritten() - before, uint64_t(inView + 1 + offScreenWritesPerRefresh));
    for (int i = 0; i <= inView; ++i)
        EXPECT_EQ(pane->getList()->GetItemText(i, 1), "7") << i;
    // The last row lies beyond both the view and the first share, so it still shows the old text.
    EXPECT_EQ(pane->getList()->GetItemText(count - 1, 1), "  ?");
    // With N for the share per refresh, fewer than 2 * N rows are still outdated out of 3 * N, so
    // two more refreshes are enough.
    pane->onRefreshTimer();
    pane->onRefreshTimer();
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(pane->getList()->GetItemText(i, 1), "7") << i;
    // Scrolled to the end, the last rows take the next value at once.
    pane->getList()->EnsureVisible(count - 1);
    eTestEnv::pumpEvents(50);
    // A fresh slot replaces the old one, so 9 becomes the newest value and all the rows are
    // outdated again.
    addSamples(freshStoreSlot(1, false, eLogSlotGroup::x8), 4, 0, {9});
    pane->onRefreshTimer();
    EXPECT_EQ(pane->getList()->GetItemText(count - 1, 1), "9");
    EXPECT_EQ(pane->getList()->GetItemText(count - 2, 1), "9");
    // Now the rows at the top are out of view; they too need no more than two further refreshes to
    // catch up.
    pane->onRefreshTimer();
    pane->onRefreshTimer();
    EXPECT_EQ(pane->getList()->GetItemText(0, 1), "9");
}
