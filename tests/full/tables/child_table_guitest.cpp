// The table pane on the shipped definition with the simulated device connected: the table
// "Ignition" from its catalogue path with its toolbar and three subtable tabs, the strip's
// operations reaching the device, the tools of a 2D table, the pane's sizes for the views,
// 3D table files through the pane, and the layout at both DPI factors.
#include "table_pane_fixture.h"
#include "support/ui/screen_dpi.h"

#include <gtest/gtest.h>

namespace {

// Checks the toolbar by order, by text and by state, then the pane's starting view.
TEST_F(TablePane, IgnitionOpensWithItsToolbarAndThreeTabs)
{
    eChildTable3D* pane = open();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->getTitle(), "Ignition");
    EXPECT_EQ(pane->windowTypeName(), "Table");
    EXPECT_EQ(pane->itemPath(), "Engine/ignitionMap");
    wxToolBar* tools = pane->getToolBar();
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->GetName(), "toolbar");
    const struct {
        int id;
        const char* label;
        const char* help;
    } expected[] = {
        {8198, "Open 3D table", "Open 3D table"},       {8193, "Save 3D table", "Save 3D table"},
        {8194, "Only 3D table", "Only 3D table"},       {8195, "Only 3D graph", "Only 3D graph"},
        {8196, "Split vertically", "Split vertically"}, {8197, "Split horizontally", "Split horizontally"},
        {8253, "Follow cursor", "Follow cursor"},       {8283, "Automodify above", "Automodify above"},
        {8284, "Switch Graph view", "Switch Graph View"}, {wxID_HELP, "Help", "Help"},
    };
    // Collects the ids from left to right without separators, so the order of the tools is fixed
    // but the grouping is not.
    std::vector<int> ids;
    for (size_t i = 0; i < tools->GetToolsCount(); i++) {
        const wxToolBarToolBase* t = tools->GetToolByPos(int(i));
        if (!t->IsSeparator())
            ids.push_back(t->GetId());
    }
    EXPECT_EQ(ids, (std::vector<int>{8198, 8193, 8194, 8195, 8196, 8197, 8253, 8283, 8284, wxID_HELP}));
    for (const auto& e : expected) {
        SCOPED_TRACE(e.label);
        const wxToolBarToolBase* t = tools->FindById(e.id);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->GetLabel(), e.label);
        EXPECT_EQ(t->GetShortHelp(), e.help);
        EXPECT_TRUE(t->IsEnabled());
    }
    // A new pane starts split vertically, as its pressed tool shows.
    EXPECT_TRUE(tools->GetToolState(8196));
    EXPECT_FALSE(tools->GetToolState(8194));
    // The mode numbers follow the tools: 1 is the graph alone, 2 split vertically, 3 split
    // horizontally.
    EXPECT_EQ(pane->getViewMode(), 2);
    EXPECT_EQ(tabNames(pane), (std::vector<std::string>{"default", "Wet", "Race"}));
    EXPECT_TRUE(pane->getTabStrip()->IsShown());
    ASSERT_NE(pane->currentTab(), nullptr);
    EXPECT_EQ(pane->currentTab()->getSubtableIndex(), 0);
    EXPECT_EQ(pane->currentTab()->getModel().getColumnCount(), 8);
    EXPECT_EQ(pane->currentTab()->getModel().getRowCount(), 8);
    EXPECT_TRUE(pane->currentTab()->IsSplit());
    EXPECT_EQ(pane->currentTab()->GetSplitMode(), wxSPLIT_VERTICAL);
    // In a vertical split the first window is the left one, so the grid stands left of the graph.
    EXPECT_EQ(pane->currentTab()->GetWindow1(), pane->currentTab()->getGrid());
}

// A path without a slash is a syntax error, while a well-formed path to an unknown block is a
// failed search. Each has its own trace text, and both give nullptr. The separate scopes end one
// capture before the next begins.
TEST_F(TablePane, BadPathsTraceAndMakeNoPane)
{
    {
        eTraceCapture trace;
        EXPECT_EQ(eMainTreeView::createPane(frame, "Table", "Engine"), nullptr);
        EXPECT_NE(trace.text().find("syntax error in paramblock path 'Engine'."), std::string::npos) << trace.text();
    }
    {
        eTraceCapture trace;
        EXPECT_EQ(eMainTreeView::createPane(frame, "Table", "Engine/nothing"), nullptr);
        EXPECT_NE(trace.text().find("Could not find paramblock for 'Engine' / 'nothing'."), std::string::npos)
            << trace.text();
    }
}

TEST_F(TablePane, StripOperationsReachTheDevice)
{
    // Only two subtables in use, so that New has room.
    deleteSubTable(*ignition, 2, nullptr);
    // The preparing deletion must not count among the steps checked at the end.
    g_undoManager.clear();
    ASSERT_EQ(deviceTables(), ourTables());
    eChildTable3D* pane = open();
    ASSERT_NE(pane, nullptr);
    eTabWindow* strip = pane->getTabStrip();
    ASSERT_EQ(strip->getTabs().size(), 2u);
    // The value 17 marks "Wet", so the table can be followed through the operations below by its
    // first cell.
    sub(1).setRawCell(0, 0, 17);
    // A raw write changes our image alone. Without this the device would differ before the first
    // operation and the comparisons would fail.
    ASSERT_TRUE(writeWholeTable(g_memoryMap, rig.comm, rig.transport, sub(1)));

    strip->newTab();
    eTestEnv::pumpEvents(20);
    EXPECT_EQ(strip->getTabs().size(), 3u);
    EXPECT_EQ(ignition->countUsedSubTables(), 3);
    EXPECT_EQ(deviceTables(), ourTables()) << "new";

    strip->deleteTab(strip->getTabs()[0]);
    eTestEnv::pumpEvents(20);
    EXPECT_EQ(ignition->countUsedSubTables(), 2);
    // The indexes are numbered afresh after the deletion: the tab that was at 1 is now at 0, with
    // no gap left.
    EXPECT_EQ(subtableIndexes(pane), (std::vector<int>{0, 1}));
    EXPECT_EQ(sub(0).getRawCell(0, 0), 17);  // "Wet" moved to the front
    EXPECT_EQ(deviceTables(), ourTables()) << "delete";

    strip->moveTabRight(strip->getTabs()[0]);
    eTestEnv::pumpEvents(20);
    // The marked table has moved from 0 to 1 while the tabs still read 0, 1, so the contents
    // changed places and the tabs were numbered again.
    EXPECT_EQ(sub(1).getRawCell(0, 0), 17);
    EXPECT_EQ(subtableIndexes(pane), (std::vector<int>{0, 1}));
    EXPECT_EQ(deviceTables(), ourTables()) << "move";

    strip->duplicateTab(strip->getTabs()[1]);
    eTestEnv::pumpEvents(20);
    EXPECT_EQ(ignition->countUsedSubTables(), 3);
    // The copy of subtable 1 lands at 2 and carries the mark.
    EXPECT_EQ(sub(2).getRawCell(0, 0), 17);
    EXPECT_EQ(deviceTables(), ourTables()) << "duplicate";

    // Every subtable in use: no New past the block's count.
    EXPECT_EQ(strip->newTab(), nullptr);
    EXPECT_EQ(strip->getTabs().size(), 3u);
    EXPECT_EQ(ignition->countUsedSubTables(), 3);

    // Calls the pane's handler directly, as the end of a rename, without going through the strip's
    // own editing.
    pane->onTabRenamed(1, strip->getTabs()[1]->getData(), "Dry", false);
    EXPECT_EQ(sub(1).getDisplayName(), "Dry");
    EXPECT_EQ(deviceTables(), ourTables()) << "rename";
    EXPECT_EQ(device.refusedItems, 0);
    // New, delete, move, duplicate and rename make five. The refused New and the direct table
    // write add none.
    EXPECT_EQ(g_undoManager.stepCount(), 5);
}

// A curve has one value row, so the pane is split horizontally with the graph above and the grid
// below as the second window. The tools that choose or change the view are disabled, while file,
// cursor and help tools stay usable.
TEST_F(TablePane, OneSubtableHidesTheStripAnd2DTablesDisableTheViewTools)
{
    eChildTable3D* pane = open("Engine/Coil dwell");
    ASSERT_NE(pane, nullptr);
    EXPECT_FALSE(pane->getTabStrip()->IsShown());
    ASSERT_NE(pane->currentTab(), nullptr);
    EXPECT_EQ(pane->currentTab()->GetSplitMode(), wxSPLIT_HORIZONTAL);
    EXPECT_EQ(pane->currentTab()->GetWindow2(), pane->currentTab()->getGrid());
    for (int id : {8194, 8195, 8196, 8197, 8283, 8284})
        EXPECT_FALSE(pane->getToolBar()->GetToolEnabled(id)) << id;
    for (int id : {8198, 8193, 8253, int(wxID_HELP)})
        EXPECT_TRUE(pane->getToolBar()->GetToolEnabled(id)) << id;
    EXPECT_LAYOUT_OK(frame);
    eTestEnv::saveScreenshot(frame, "table_pane_2d");
}

TEST_F(TablePane, SizesForTheViews)
{
    eChildTable3D* pane = open();
    ASSERT_NE(pane, nullptr);
    // Cell sizes are measured, not assumed, because they depend on font and screen. The expected
    // sizes below are built from them.
    const int cw = pane->currentTab()->getGrid()->getDefaultCellWidth();
    const int ch = pane->currentTab()->getGrid()->getDefaultCellHeight();
    ASSERT_GT(cw, 0);
    ASSERT_GT(ch, 0);
    const bool square = theConfiguration.squareTables;
    // The square factor depends on this global setting, so it is fixed for the test and put back
    // at the end.
    theConfiguration.squareTables = true;
    // A width and height of -1 ask for the default size. With cells of 40 by 20, the 8 x 8 case
    // gives 2 * int(320 + 90) = 820 wide and int(160 + 39) = 199 high. The 16 x 4 case doubles its
    // height: int((80 + 39) * 2) = 238.
    const struct {
        const char* what;
        int cols, rows;
        int mode, width, height;
        bool forced;
        int expectedWidth, expectedHeight;
    } cases[] = {
        // Split vertically from split vertically: the default size.
        {"8 x 8", 8, 8, 2, -1, -1, false, 2 * int(cw * 8 + 2.25 * cw), int((float(ch) * 8 + 1.95f * ch) * 1.0f)},
        {"16 x 4 square factor 2", 16, 4, 2, -1, -1, false, 2 * int(cw * 16 + 2.25 * cw),
         int((float(ch) * 4 + 1.95f * ch) * 2.0f)},
        {"8 x 16 factor 1", 8, 16, 2, -1, -1, true, 2 * int(cw * 8 + 2.25 * cw), int((float(ch) * 16 + 1.95f * ch))},
        {"given size gains 25", 8, 8, 2, 300, 200, false, 300, 225},
        {"to horizontal doubles the height", 8, 8, 3, 300, 200, false, 300, 450},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(g_memoryMap.resizeTable(sub(0), c.cols, c.rows, ""));
        // The pane has to take up the new table dimensions before it can work out a size from
        // them.
        pane->refreshPane();
        pane->resizeForView(c.mode, c.width, c.height, c.forced);
        EXPECT_EQ(pane->GetClientSize(), wxSize(c.expectedWidth, c.expectedHeight));
    }
    // Split vertically to graph only: half the width goes.
    ASSERT_TRUE(g_memoryMap.resizeTable(sub(0), 8, 8, ""));
    pane->refreshPane();
    pane->SetClientSize(800, 400);
    // A made-up event doesn't press the tool as a click would, so its state is set first by hand.
    pane->getToolBar()->ToggleTool(8195, true);
    wxCommandEvent graphOnly(wxEVT_TOOL, 8195);
    pane->GetEventHandler()->ProcessEvent(graphOnly);
    // 800 is halved to 400, and the height gains the same 25 as in the cases above.
    EXPECT_EQ(pane->GetClientSize(), wxSize(400, 425));
    EXPECT_EQ(pane->getViewMode(), 1);
    EXPECT_FALSE(pane->currentTab()->IsSplit());
    EXPECT_FALSE(pane->currentTab()->getGrid()->IsShown());
    EXPECT_TRUE(pane->getToolBar()->GetToolState(8195));
    EXPECT_FALSE(pane->getToolBar()->GetToolState(8196));
    // A 2D table of two columns: factor 2, graph part at least 180.
    ASSERT_TRUE(g_memoryMap.resizeTable(sub(0), 2, 0, ""));
    pane->refreshPane();
    pane->resizeForView(2, 500, 500, false);
    // The grid's cells for a curve.
    const int cw2 = pane->currentTab()->getGrid()->getDefaultCellWidth();
    // Measured again, because the grid may use other cell sizes for a curve than for a map.
    const int ch2 = pane->currentTab()->getGrid()->getDefaultCellHeight();
    const int w = int(2 * cw2 + 2.25 * cw2 * 2);
    // With cells 40 wide, w is int(80 + 180) = 260 and 2 * (260 / 6) = 86, so the minimum of 180
    // applies. The division is between integers and drops the remainder before doubling.
    const int t = std::max(2 * (w / 6), 180);
    // The given 500 by 500 doesn't enter into the result: the size follows from the cells, with
    // two cell heights added to the graph part.
    EXPECT_EQ(pane->GetClientSize(), wxSize(w, 1 * ch2 + ch2 + t));
    frame->Layout();
    eTestEnv::pumpEvents(20);
    // Read after the layout and the pumped events, since the sash takes its place when the
    // splitter is sized. For a graph part of 180 it stands at 156.
    EXPECT_EQ(pane->currentTab()->GetSashPosition(), t - 24);
    theConfiguration.squareTables = square;
}

TEST_F(TablePane, TableFileOpenedIntoAnotherSubtable)
{
    eChildTable3D* pane = open();
    ASSERT_NE(pane, nullptr);
    // A negative value also shows that the sign survives the way through the file.
    sub(0).setRawCell(3, 3, -12);
    ASSERT_TRUE(writeWholeTable(g_memoryMap, rig.comm, rig.transport, sub(0)));
    const std::string path = eTestEnv::freshFolder("table_pane") + "/Ignition.kvqt";
    ASSERT_TRUE(pane->saveTableTo(wxString::FromUTF8(path.c_str())));
    // The file is read into the subtable of the tab in front, so the choice of tab decides the
    // target.
    pane->getTabStrip()->selectTabAt(2, false);
    eTestEnv::pumpEvents(20);
    ASSERT_EQ(pane->getSubtableIndex(), 2);
    const size_t mark = device.items.size();
    wxString report;
    EXPECT_TRUE(pane->openTableFrom(wxString::FromUTF8(path.c_str()), &report)) << report.utf8_string();
    EXPECT_EQ(sub(2).getRawCell(3, 3), -12);
    // Only the contents are taken over; the target keeps its own name.
    EXPECT_EQ(sub(2).getDisplayName(), "Race");
    ASSERT_EQ(device.items.size(), mark + 1);
    EXPECT_EQ(device.items.back().code, 0x95);
    // The single item sent names subtable 2, although the file came from subtable 0.
    EXPECT_EQ(device.items.back().data[0] << 8 | device.items.back().data[1], ignition->tableIndex + 2);
    EXPECT_EQ(deviceTables(), ourTables());
    EXPECT_EQ(g_undoManager.stepCount(), 1);
}

TEST_F(TablePane, FollowCursorAndAutomodifyExcludeEachOtherAndTheRefreshBringsTabZeroForward)
{
    eChildTable3D* pane = open();
    ASSERT_NE(pane, nullptr);
    wxToolBar* tools = pane->getToolBar();
    pane->getTabStrip()->selectTabAt(2, false);
    eTestEnv::pumpEvents(20);
    ASSERT_EQ(pane->getSubtableIndex(), 2);
    // Without Follow cursor the refresh only highlights tab 0.
    pane->onRefreshTimer();
    EXPECT_EQ(pane->getSubtableIndex(), 2);
    EXPECT_EQ(pane->getTabStrip()->getHighlightedIndex(), 0);

    pane->toggleAutomodify();
    EXPECT_TRUE(tools->GetToolState(8283));
    // Switching one on releases the other: the tool pressed just before has to come up again.
    pane->toggleFollowCursor();
    EXPECT_TRUE(tools->GetToolState(8253));
    EXPECT_FALSE(tools->GetToolState(8283));
    EXPECT_TRUE(pane->currentTab()->getGrid()->followCursor);

    // The same call as before, but with Follow cursor on it now changes the tab from 2 to 0.
    pane->onRefreshTimer();
    eTestEnv::pumpEvents(20);
    EXPECT_EQ(pane->getSubtableIndex(), 0);
    EXPECT_TRUE(pane->currentTab()->IsShown());
    // The tab that came forward received the tool states.
    EXPECT_TRUE(pane->currentTab()->getGrid()->followCursor);
}

TEST_F(TablePane, LaidOutAtBothDpiFactors)
{
    for (const double dpi : {1.0, 1.5}) {
        // 96 dots per inch stand for factor 1.0, so 1.5 gives 144. The factor and the caption
        // height must be in place before the pane is built, because its sizes are taken from them.
        useScreenDpi(unsigned(96 * dpi));
        updateCaptionHeight();
        // The pane of the previous round goes first, so that the new one is alone in a fresh sizer
        // and none of the old sizes carry over.
        frame->DestroyChildren();
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        eChildTable3D* pane = open();
        ASSERT_NE(pane, nullptr);
        frame->SetClientSize(pane->GetSize());
        frame->Layout();
        eTestEnv::pumpEvents(50);
        EXPECT_LAYOUT_OK(frame);
        eTestEnv::saveScreenshot(frame, "table_pane_split_vertically_dpi_" + std::to_string(int(dpi * 10)));
    }
    // Takes the override away before the scale and caption height are worked out again, so the
    // tests that follow start from the real display.
    clearDisplayOverride();
    initDpiScale();
    updateCaptionHeight();
}

} // namespace

namespace {

TEST_F(TablePane, ACellEditIsSentAtOnceAndUndoneThroughTheHistory)
{
    eChildTable3D* pane = open();
    ASSERT_NE(pane, nullptr);
    eTable3D* grid = pane->currentTab()->getGrid();
    eTableSelection& s = grid->commands.selection;
    // Selection and cursor are both put on column 2, row 3, so that the edit concerns this single
    // cell.
    s.set(2, 3, 2, 3);
    s.cursorX = 2;
    s.cursorY = 3;
    const int32_t before = sub(0).getRawCell(2, 3);
    // If the cell already held 12, the edit would change nothing and the checks below would prove
    // nothing.
    ASSERT_NE(before, 12);
    const size_t mark = device.items.size();
    grid->startEdit(false, 0);
    ASSERT_TRUE(grid->isEditing());
    grid->getEditor()->SetValue("12");
    // Ends the edit and keeps the typed text, as the cell's new value shows.
    grid->endEdit(false);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(sub(0).getRawCell(2, 3), 12);
    // Asks for at least one new item and leaves the number open; the comparison of the tables
    // decides whether the right data arrived.
    EXPECT_GT(device.items.size(), mark);
    EXPECT_EQ(deviceTables(), ourTables());
    EXPECT_EQ(g_undoManager.stepCount(), 1);

    g_undoManager.undo();
    eTestEnv::pumpEvents(20);
    EXPECT_EQ(sub(0).getRawCell(2, 3), before);
    // The undo has to reach the device too, or it would still hold 12 while our image shows the
    // old value.
    EXPECT_EQ(deviceTables(), ourTables());
    EXPECT_EQ(device.refusedItems, 0);
}

} // namespace
