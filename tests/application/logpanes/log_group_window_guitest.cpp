// The channel list panes on a small log map: the inspector's rows and their live values, a
// refresh that changes nothing writes nothing, custom panes with a repeated and an unresolved
// entry, removing and moving entries, a "Custom " group of the log map as a group pane, the
// column widths kept, and the layout at DPI 1.0 and 1.5.
#include "application/childrenmanager/children_manager.h"
#include "application/logview/log_group_map.h"
#include "application/logpanes/log_group_window.h"
#include "application/logview/log_store_fill.h"

#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "support/test_env.h"
#include "support/ui/channel_dialog_support.h"
#include "support/ui/layout_check.h"
#include "ui/pane_settings.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include <string>
#include <vector>

namespace {

// The map of log_group_map.h.
class LogGroupPanes : public eLogMapTest {
protected:
    // The base has to be set up before the map is loaded, since the load works on its host. The
    // sample store and the custom lists are globals, so they are emptied here for what an earlier
    // test may have left in them.
    void SetUp() override
    {
        eLogMapTest::SetUp();
        ASSERT_TRUE(loadLogGroupMap(host));
        // The tests address channels by their index in the map, so a changed order stops here
        // instead of failing later in the row texts.
        ASSERT_EQ(g_logMap.entries[10].name, "late");
        // The registry outlives a single test, so the icons are registered only while it is empty.
        if (theIconRegistry.count() == 0)
            theIconRegistry.registerFrontEnd(false);
        theLogStore.clear();
        for (auto& list : theChildrenManager.customGroupChannels)
            list.clear();
        frame = new wxFrame(nullptr, wxID_ANY, "panes", wxDefaultPosition, wxSize(420, 500));
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
    }
    void TearDown() override
    {
        // A top-level window is only queued for deletion by Destroy; the idle pass deletes it with
        // its panes while the map and the store still exist.
        frame->Destroy();
        wxTheApp->ProcessIdle();
        theLogStore.clear();
        for (auto& list : theChildrenManager.customGroupChannels)
            list.clear();
        eLogMapTest::TearDown();
    }
    // The frame owns the pane, so the pointer holds until TearDown. A second call in the same test
    // puts its pane below the first, with an equal share of the height.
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
    // The two channels with bits, wide and bits, are each followed by their three bit rows. The
    // map's entry late gets no row here.
    EXPECT_EQ(column(*pane, 0),
              (std::vector<std::string>{"wide", "+      .low", "+      .high", "+      .top", "zero", "one", "bits",
                                        "+      .low", "+      .high", "+      .top", "mode", "can0", "can1", "two",
                                        "volt"}));
    EXPECT_EQ(column(*pane, 1), std::vector<std::string>(15, "  ?"));
    // Enumeration channels take the unit table's text of their list; bit rows their channel's.
    EXPECT_EQ(column(*pane, 2), (std::vector<std::string>{"?", "?", "?", "?", "", "", "?", "?", "?", "?", "?", "", "", "",
                                                          "V"}));

    // Of the samples 3 and 12 the row one shows the last, 12. The 9 of bits is 1001 in binary:
    // 0x09 in its own row, then 1, 1 and 0 for low, high and top. Channels without samples keep
    // their question mark.
    addSamples(freshStoreSlot(1, false, eLogSlotGroup::x8), 4, 0, {3, 12});
    addSamples(freshStoreSlot(4, false, eLogSlotGroup::x8), 4, 0, {9});
    addSamples(freshStoreSlot(5, false, eLogSlotGroup::x8), 4, 0, {1});
    pane->onRefreshTimer();
    EXPECT_EQ(column(*pane, 1), (std::vector<std::string>{"  ?", "  ?", "  ?", "  ?", "  ?", "12", "0x09", "1", "1", "0",
                                                          "On (1)", "  ?", "  ?", "  ?", "  ?"}));
    // The counter grows with texts put into the list, so an equal count after a second refresh
    // without new samples means that no cell was rewritten.
    const uint64_t written = pane->valueTextsWritten();
    pane->onRefreshTimer();
    EXPECT_EQ(pane->valueTextsWritten(), written);

    // The pane is built after the DPI is set and sized by hand, outside the sizer: 270 x 320 at 96
    // DPI, 405 x 480 at 144.
    for (float scale : {1.0f, 1.5f}) {
        SCOPED_TRACE(scale);
        useScreenDpi(unsigned(96 * scale));
        eLogGroupWindow* scaled = new eLogGroupWindow(frame, "Variables Inspector");
        scaled->SetSize(int(270 * scale), int(320 * scale));
        scaled->Show();
        eTestEnv::pumpEvents(100);
        EXPECT_EQ(scaled->getList()->GetColumnWidth(0), scaleByDpi(120));
        EXPECT_LAYOUT_OK(scaled);
        eTestEnv::saveScreenshot(scaled, scale == 1.0f ? "log_group_window_dpi100" : "log_group_window_dpi150");
        scaled->Destroy();
    }
    // The scale is shared by the whole process, so it is put back for the tests that follow.
    clearDisplayOverride();
    initDpiScale();
}

TEST_F(LogGroupPanes, customPaneListsItsEntriesAndEditsThem)
{
    // Titles count from 1 and the lists from 0: the pane "Custom 2" shows list 1. The reference
    // stays good while the pane edits the entries.
    auto& list = theChildrenManager.customGroupChannels[1];
    list.resize(4);
    list[0].setIndex(9);
    // No channel of the map has this name, so the entry stays unresolved: its row keeps the name,
    // in red, with value and unit empty.
    list[1].setName("gone");
    list[1].resolve();
    list[2].setIndex(9);
    list[3].setIndex(1);
    eLogGroupWindow* pane = open("Custom 2");
    EXPECT_EQ(pane->getCustomNumber(), 2);
    EXPECT_EQ(pane->windowTypeName(), "TextLog");
    EXPECT_EQ(column(*pane, 0), (std::vector<std::string>{"volt", "gone", "volt", "one"}));
    EXPECT_EQ(column(*pane, 1), (std::vector<std::string>{"  ?", "", "  ?", "  ?"}));
    EXPECT_EQ(column(*pane, 2), (std::vector<std::string>{"V", "", "V", ""}));
    EXPECT_EQ(pane->getList()->GetItemTextColour(1), wxColour(255, 0, 0));

    // Row 3, one, changes places with the volt above it, and the selection goes along to row 2.
    pane->moveRow(3, -1);
    EXPECT_EQ(column(*pane, 0), (std::vector<std::string>{"volt", "gone", "one", "volt"}));
    EXPECT_EQ(pane->getList()->GetItemState(2, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED);
    pane->moveRow(3, +1);  // past the end: nothing
    pane->removeFromCustom(1);
    // The pane edits the manager's own list, so the removal shows here and not just in the rows.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].getName(), "one");
    // Adding the unresolved entry does nothing; another row adds to the list's end.
    pane->addToCustom(0, 2);
    // The target is counted from 0, unlike the title: 2 is the third list, which receives volt,
    // index 9.
    ASSERT_EQ(theChildrenManager.customGroupChannels[2].size(), 1u);
    EXPECT_EQ(theChildrenManager.customGroupChannels[2][0].getIndex(), 9);
}

TEST_F(LogGroupPanes, customNamedLogGroupIsAGroupPane)
{
    theChildrenManager.customGroupChannels[0].resize(1);
    eLogGroupWindow* pane = open("Custom 7");
    // The number 0 marks a pane without a custom list, although the title looks like one; its row
    // comes from the map's group of that name.
    EXPECT_EQ(pane->getCustomNumber(), 0);
    EXPECT_EQ(column(*pane, 0), std::vector<std::string>{"late"});
    // An unknown name gives an empty pane, not a failure.
    eLogGroupWindow* unknown = open("Nowhere");
    EXPECT_EQ(unknown->getList()->GetItemCount(), 0);
}

TEST_F(LogGroupPanes, columnWidthsAreKeptInLogicalPixels)
{
    eLogGroupWindow* pane = open("Switches");
    EXPECT_EQ(column(*pane, 0), (std::vector<std::string>{"two", "volt"}));
    ePaneSettings settings;
    // Only the name column is set, so the other two must come back with their defaults, 100 and
    // 50. The fallback 0 in the checks would expose a width that was not saved.
    settings.setInt("cw.name", 90);
    pane->loadSettings(settings);
    ePaneSettings saved;
    pane->saveSettings(saved);
    EXPECT_EQ(saved.getInt("cw.name", 0), 90);
    EXPECT_EQ(saved.getInt("cw.value", 0), 100);
    EXPECT_EQ(saved.getInt("cw.unit", 0), 50);
}
