// The project tree pane over the shipped definition: the tool bar of kinds, the buttons, the
// rows as groups and message objects place them, the selection after a rebuild,
// the column widths kept in pane settings, the commands with their undo steps; laid out at
// DPI 1.0 and 1.5.
#include "project_tree_fixture.h"
#include "foundation/dialog_sizing.h"
#include "support/ui/layout_check.h"
#include "support/ui/screen_dpi.h"
#include "ui/docking/pane_settings.h"

#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The tool order is compared as one list of ids, so a kind added to, dropped from or moved in the
// bar shows up as a difference at its position.
TEST_F(ProjectTree, ToolBarHoldsThePresentKindsWithSeparatorsThenImportGapAndHelp)
{
    eProjectTreeWindow* pane = makePane();
    wxToolBar* bar = pane->getToolBar();
    std::vector<int> ids;
    for (size_t i = 0; i < bar->GetToolsCount(); i++) {
        const wxToolBarToolBase* t = bar->GetToolByPos(int(i));
        // Separators become 0 and controls -1, so neither depends on the id wxWidgets holds for
        // them. The one -1 in the expected list is the gap, and 5009 after it is wxID_HELP.
        ids.push_back(t->IsSeparator() ? 0 : t->IsControl() ? -1 : t->GetId());
    }
    const std::vector<int> expected = {24998, 24999, 25000, 25001, 25002, 0,     25003, 0,     25004, 25005,
                                       25006, 25007, 25008, 0,     25012, 25013, 25014, 0,     25015, 0,
                                       25100, -1,    5009};
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(bar->GetToolShortHelp(25007), "Number");
    EXPECT_EQ(bar->GetToolShortHelp(25100), "Import .CANX/.DBC file");
    EXPECT_EQ(pane->getTitle(), "Project Tree");
    EXPECT_EQ(pane->getDefaultWidth(), 782);
}

// Elements are appended in a different order from the one expected, which shows that rows are
// sorted by kind first and by index within a kind.
TEST_F(ProjectTree, RowsFollowGroupsMessageObjectsAndMissingGroups)
{
    ASSERT_EQ(groups().appendItem("g_lights", 0), 0);
    ASSERT_EQ(groups().appendItem("g_engine", 0), 1);
    ASSERT_EQ(groups().appendItem("g_spare", 0), 2);
    // The expanded state lives in the model, not in the pane, so it is set before makePane and
    // read when the rows are built.
    groups().setExpanded(0, true);
    groups().setExpanded(1, true);
    groups().setExpanded(2, true);
    for (int i = 0; i < 4; i++)
        kind(functionKind).appendItem(wxString::Format("f_%d", i), 0);
    // Group numbers count from 1 and 0 means no group, so 2 is g_engine. f_3 leaves the top level,
    // while a_oil, appended after it with the same number, is still listed before it.
    kind(functionKind).setGroup(3, 2);  // group index 1
    kind(analogInputKind).appendItem("a_oil", 2);
    kind(numberKind).appendItem("n_lost", 5);  // only 3 groups: top level
    // Objects 0 to 7 exist after the loop. Index 7 used below is therefore the last valid one, and
    // 50 refers to no object.
    ASSERT_EQ(kind(mobKind).appendItem("m_0", 0), 0);
    for (int m = 1; m < 8; m++)
        kind(mobKind).appendItem(wxString::Format("m_%d", m), 0);
    dynamic_cast<eCanbusMobAdapter&>(kind(mobKind)).setExpanded(7, true);
    inputs().appendItem("c_rpm", 1);  // grouped, but shown under its message object
    inputs().setMobIndex(0, 7);
    // With no object 50 to hang under, this input falls back to its group: 3 is g_spare. c_rpm has
    // group 1 as well, but its existing object wins, so g_lights stays without children.
    inputs().appendItem("c_free", 3);
    inputs().setMobIndex(1, 50);

    eProjectTreeWindow* pane = makePane();
    wxTreeListCtrl2* tree = pane->getTree();
    EXPECT_EQ(outline(tree, tree->GetRootItem()),
              "g_lights g_engine[a_oil f_3] g_spare[c_free] m_0 m_1 m_2 m_3 m_4 m_5 m_6 m_7[c_rpm] n_lost f_0 f_1 "
              "f_2");
    EXPECT_TRUE(tree->IsExpanded(rowNamed(tree, "m_7")));
    EXPECT_TRUE(tree->IsExpanded(rowNamed(tree, "g_engine")));
    // The first row is selected without a wish.
    EXPECT_EQ(pane->currentElement(), std::make_pair(0, int(groupKind)));

    // Collapsing is stored, and a rebuild after any command keeps the group collapsed.
    tree->Collapse(rowNamed(tree, "g_engine"));
    EXPECT_FALSE(groups().isExpanded(1));
    // The arguments are the element's index and kind to select afterwards. f_3 sits inside the
    // collapsed g_engine, and selecting it must not open the group again.
    pane->rebuild(3, functionKind);
    EXPECT_FALSE(tree->IsExpanded(rowNamed(tree, "g_engine")));
    EXPECT_EQ(pane->currentElement(), std::make_pair(3, int(functionKind)));
    EXPECT_EQ(getProjectTreeSelection().size(), 0u);  // no live pane of the children manager
}

// Two panes are built in turn: one with a single row, then one with no rows at all.
TEST_F(ProjectTree, MissingElementSelectsTheFirstRowAndAnEmptyProjectDisablesSixButtons)
{
    kind(functionKind).appendItem("f_only", 0);
    eProjectTreeWindow* pane = makePane();
    // No number element exists, so the wish cannot be met and the selection falls to the first
    // row.
    pane->rebuild(0, numberKind);
    EXPECT_EQ(pane->currentElement(), std::make_pair(0, int(functionKind)));
    EXPECT_TRUE(pane->getButton(wxID_EDIT)->IsEnabled());
    EXPECT_TRUE(pane->getButton(wxID_DELETE)->IsEnabled());
    // A lone function has no neighbour to change places with, and being in no group it has nothing
    // to be ungrouped from. Grouping stays possible although the project has no group yet.
    EXPECT_FALSE(pane->getButton(moveUpButtonId)->IsEnabled());
    EXPECT_FALSE(pane->getButton(moveDownButtonId)->IsEnabled());
    EXPECT_TRUE(pane->getButton(groupButtonId)->IsEnabled());
    EXPECT_FALSE(pane->getButton(ungroupButtonId)->IsEnabled());

    // The old pane goes before the element is deleted, so the second one is built on the empty
    // model rather than refreshed into it.
    frame->DestroyChildren();
    frame->SetSizer(new wxBoxSizer(wxVERTICAL));
    kind(functionKind).deleteItems(0, 1, nullptr);
    ASSERT_EQ(kind(functionKind).getCount(), 0u);
    pane = makePane();
    // A pair of -1 stands for no selection; callers have to check for it before using the index.
    EXPECT_EQ(pane->currentElement(), std::make_pair(-1, -1));
    // The casts give the braced list a single type, since wxID_EDIT and wxID_DELETE are
    // enumerators and a mixed list would not deduce.
    for (int id : {int(wxID_EDIT), moveUpButtonId, moveDownButtonId, int(wxID_DELETE), groupButtonId, ungroupButtonId})
        EXPECT_FALSE(pane->getButton(id)->IsEnabled()) << id;
    EXPECT_TRUE(pane->getButton(wxID_ADD)->IsEnabled());
    EXPECT_TRUE(pane->getButton(wxID_DUPLICATE)->IsEnabled());
}

// Neighbouring selected indices are deleted as one run with one undo step, so 2, 3 and 7 give the
// runs 2..3 and 7. Taking 7 first leaves 2 and 3 where they are; the other way round, f_7 would
// have moved to index 5 before its turn.
TEST_F(ProjectTree, DeletingTwoRunsMakesTwoStepsHighestFirst)
{
    for (int i = 0; i < 8; i++)
        kind(functionKind).appendItem(wxString::Format("f_%d", i), 0);
    eProjectTreeWindow* pane = makePane();
    wxTreeListCtrl2* tree = pane->getTree();
    tree->UnselectAll();
    for (const char* name : {"f_2", "f_3", "f_7"})
        tree->SelectItem(rowNamed(tree, name), wxTreeItemId(), false);
    ASSERT_EQ(pane->selection().size(), 3u);
    pane->deleteSelection();
    EXPECT_EQ(kind(functionKind).getCount(), 5u);
    EXPECT_EQ(outline(tree, tree->GetRootItem()), "f_0 f_1 f_4 f_5 f_6");
    ASSERT_EQ(g_undoManager.stepCount(), 2);
    EXPECT_EQ(g_undoManager.stepName(0), "Delete function");
    EXPECT_EQ(g_undoManager.stepName(1), "Delete function");
    // The last run 2..3 selects 2 - 2.
    EXPECT_EQ(pane->currentElement(), std::make_pair(0, int(functionKind)));
}

// Being a member and being an input of a member's object are treated differently. c_rpm is in no
// group but goes with m_engine, which is a member. c_grouped is a member itself, yet it stays.
TEST_F(ProjectTree, DeletedGroupTakesMembersAndTheirObjectsInputsButNotItsOwnInputs)
{
    ASSERT_EQ(groups().appendItem("g_can", 0), 0);
    kind(mobKind).appendItem("m_engine", 1);
    inputs().appendItem("c_rpm", 0);
    inputs().setMobIndex(0, 0);
    inputs().appendItem("c_grouped", 1);
    // No object 60 exists, so this input belongs to the group alone and no deleted object can take
    // it along.
    inputs().setMobIndex(1, 60);
    kind(functionKind).appendItem("f_member", 1);
    eProjectTreeWindow* pane = makePane();
    pane->rebuild(0, groupKind);
    pane->deleteSelection();
    EXPECT_EQ(kind(mobKind).getCount(), 0u);
    EXPECT_EQ(kind(functionKind).getCount(), 0u);
    EXPECT_EQ(groups().getCount(), 0u);
    ASSERT_EQ(inputs().getCount(), 1u);
    EXPECT_EQ(inputs().getName(0), "c_grouped");
    // Members' runs first, the group last.
    ASSERT_GE(g_undoManager.stepCount(), 1);
    // Only the last step's name is fixed; how many steps the members need is left open.
    EXPECT_EQ(g_undoManager.stepName(g_undoManager.stepCount() - 1), "Delete Group");
}

// A mode that hides groups must not hide their members: in the dashboard mode p_main moves from
// g_dash to the top level. Showing all again brings back the first outline, so filtering leaves
// the grouping untouched.
TEST_F(ProjectTree, ViewModesFilterTheKindsShown)
{
    ASSERT_EQ(groups().appendItem("g_dash", 0), 0);
    groups().setExpanded(0, true);
    kind(pageKind).appendItem("p_main", 1);
    kind(alarmKind).appendItem("l_oil", 0);
    kind(mobKind).appendItem("m_engine", 0);
    inputs().appendItem("c_rpm", 0);
    inputs().setMobIndex(0, 0);
    kind(keypadKind).appendItem("k_wheel", 0);
    kind(functionKind).appendItem("f_fan", 0);
    eProjectTreeWindow* pane = makePane();
    wxTreeListCtrl2* tree = pane->getTree();
    EXPECT_EQ(outline(tree, tree->GetRootItem()), "g_dash[p_main] m_engine[c_rpm] k_wheel f_fan l_oil");
    wxCommandEvent dashboard(wxEVT_MENU, dashboardModeId);
    // ProcessEvent runs the handler before it returns, so the tree can be read on the next line
    // without pumping events.
    pane->GetEventHandler()->ProcessEvent(dashboard);
    EXPECT_EQ(outline(tree, tree->GetRootItem()), "p_main l_oil");
    wxCommandEvent canbus(wxEVT_MENU, canbusModeId);
    pane->GetEventHandler()->ProcessEvent(canbus);
    EXPECT_EQ(outline(tree, tree->GetRootItem()), "m_engine[c_rpm] k_wheel");
    wxCommandEvent all(wxEVT_MENU, showAllId);
    pane->GetEventHandler()->ProcessEvent(all);
    EXPECT_EQ(outline(tree, tree->GetRootItem()), "g_dash[p_main] m_engine[c_rpm] k_wheel f_fan l_oil");
}

// Settings hold widths for scale 1.0. At 144 DPI the scale is 144 / 96 = 1.5, so a stored 150 is
// shown as 225 and saved as 150 again, and a layout can move between screens without growing or
// shrinking.
TEST_F(ProjectTree, ColumnWidthsAreKeptUnscaledAndRestoredScaled)
{
    useScreenDpi(144);
    eProjectTreeWindow* pane = makePane();
    // The default of column 1 is 300 unscaled, 450 here.
    EXPECT_EQ(pane->getTree()->GetColumnWidth(1), 450);
    ePaneSettings stored;
    stored.set("cw.name", "150");
    stored.set("cw.formula", "100");
    pane->loadSettings(stored);
    EXPECT_EQ(pane->getTree()->GetColumnWidth(0), 225);
    EXPECT_EQ(pane->getTree()->GetColumnWidth(1), 150);
    // No width was stored for this column, so it keeps its default: 200 * 1.5 = 300, saved below
    // as 200.
    EXPECT_EQ(pane->getTree()->GetColumnWidth(2), 300);
    ePaneSettings saved;
    pane->saveSettings(saved);
    EXPECT_EQ(saved.get("cw.name"), "150");
    EXPECT_EQ(saved.get("cw.details"), "200");
    EXPECT_GE(pane->getButton(wxID_ADD)->GetSize().x, 132);
    // The display override would reach the tests that follow. The checks above are EXPECTs, which
    // do not leave the test on failure, so the reset is still run.
    clearDisplayOverride();
    initDpiScale();
}

TEST_F(ProjectTree, LaidOutAtBothDpiFactors)
{
    ASSERT_EQ(groups().appendItem("g_lights", 0), 0);
    groups().setExpanded(0, true);
    kind(functionKind).appendItem("f_beam", 1);
    kind(numberKind).appendItem("n_speed", 0);
    kind(analogInputKind).appendItem("a_oil", 0);
    // The elements are added once and survive both rounds; only the pane is built anew, so it
    // takes its sizes from the current scale.
    atBothDpiFactors([&](double dpi) {
        eProjectTreeWindow* pane = makePane();
        // 88 design pixels, or wider when the font's labels need it; one width for all.
        const int width = pane->getButton(wxID_ADD)->GetSize().x;
        // The lower bound is 88 at scale 1.0 and 132 at 1.5.
        EXPECT_GE(width, int(88 * dpi));
        for (int id : {int(wxID_DUPLICATE), int(wxID_DELETE), int(wxID_EDIT), moveUpButtonId, moveDownButtonId,
                       groupButtonId, ungroupButtonId})
            EXPECT_EQ(pane->getButton(id)->GetSize().x, width) << id;
        EXPECT_LAYOUT_OK(frame);
        eTestEnv::saveScreenshot(frame, "project_tree_dpi_" + std::to_string(int(dpi * 10)));
    });
}

// A member of element i written straight into the image.
void put(eCustomAdapter& a, int32_t i, const char* member, int32_t value)
{
    // A failed ASSERT leaves only this helper, so the calling test goes on without the value
    // written.
    eMemoryMapEntry* f = a.structure->findField(member);
    ASSERT_NE(f, nullptr) << member;
    f->setRaw(value, a.getElementData(i));
}

// The item area painted into a bitmap as its paint handler does it; the rows painted.
uint64_t paintRows(wxTreeListCtrl2* tree)
{
    wxTreeListMainWindow2* area = tree->GetMainWindow();
    const wxSize size = area->GetClientSize();
    // A client area of zero width or height would give an invalid bitmap, hence at least one pixel
    // each way.
    wxBitmap bitmap(std::max(size.x, 1), std::max(size.y, 1));
    wxMemoryDC dc(bitmap);
    return area->PaintRegion(dc, wxRect(wxPoint(0, 0), size), false);
}

TEST_F(ProjectTree, RowTextsFollowTheConfigurationAndAGoneElementReadsEmpty)
{
    for (int i = 0; i < 4; i++)
        kind(functionKind).appendItem(wxString::Format("f_%d", i), 0);
    eCustomAdapter& exports = kind(canExportKind);
    ASSERT_EQ(exports.appendItem("x_dash", 0), 0);
    // With a length of 0 the export carries no channels, which the second column shows as
    // "(empty)".
    put(exports, 0, "dlc", 0);
    eProjectTreeWindow* pane = makePane();
    wxTreeListCtrl2* tree = pane->getTree();
    EXPECT_EQ(tree->GetItemText(tree->GetRootItem()), "Setup");
    ASSERT_TRUE(rowNamed(tree, "x_dash").IsOk());
    EXPECT_EQ(tree->GetItemText(rowNamed(tree, "x_dash"), 1), "(empty)");

    // Two constants in the frame: the rebuild after the change shows them.
    put(exports, 0, "dlc", 2);
    for (int n = 0; n < 2; n++) {
        put(exports, 0, ("format" + std::to_string(n)).c_str(), 0);
        // The top bit marks a constant and the low bits hold its value: for n = 0 this is 0x8001,
        // shown as "1", and for n = 1 it is 0x8002, shown as "2".
        put(exports, 0, ("channel" + std::to_string(n)).c_str(), 0x8000 | (n + 1));
        put(exports, 0, ("multiplier" + std::to_string(n)).c_str(), 1);
    }
    pane->rebuild(0, canExportKind);
    EXPECT_EQ(tree->GetItemText(rowNamed(tree, "x_dash"), 1), "1, 2");
    EXPECT_EQ(pane->currentElement(), std::make_pair(0, int(canExportKind)));

    // Two functions deleted and the rebuild not come yet: their rows read nothing past the
    // adapter's count, when read and when painted.
    const wxTreeItemId last = rowNamed(tree, "f_3");
    ASSERT_TRUE(last.IsOk());
    // The arguments are first index and count, so f_2 and f_3 go. The row kept in last still
    // stands for index 3 while the count is 2, and must read as empty text.
    ASSERT_TRUE(kind(functionKind).deleteItems(2, 2, nullptr));
    ASSERT_EQ(kind(functionKind).getCount(), 2u);
    for (int c = 0; c < 3; c++)
        EXPECT_EQ(tree->GetItemText(last, c), "") << c;
    // The tree still has its four function rows and x_dash, so five rows are painted although only
    // three elements are left.
    EXPECT_EQ(paintRows(tree), 5u);
    // Kind -1 names no element, so this refreshes the rows without asking for a particular
    // selection.
    pane->rebuild(0, -1);
    EXPECT_EQ(outline(tree, tree->GetRootItem()), "f_0 f_1 x_dash");

    // A configuration loaded again replaces the adapters before the pane is rebuilt: the rows
    // read the new ones, never the pane's copies of the old.
    g_adapterManager.deleteAdapters();
    // The elements themselves outlast the adapters, as the unchanged outline shows. Pointers to
    // the old adapters are dangling from here on.
    g_adapterManager.createAdapters();
    EXPECT_EQ(outline(tree, tree->GetRootItem()), "f_0 f_1 x_dash");
    EXPECT_EQ(tree->GetItemText(rowNamed(tree, "x_dash"), 1), "1, 2");
    EXPECT_EQ(paintRows(tree), 3u);
    pane->rebuild();
    EXPECT_EQ(outline(tree, tree->GetRootItem()), "f_0 f_1 x_dash");
}

TEST_F(ProjectTree, EveryKindAtCapacityShownAndLaidOutAtBothDpiFactors)
{
    uint32_t elements = 0;
    for (int k = 0; k < elementKindCount; k++) {
        eCustomAdapter& a = kind(k);
        if (!a.present || a.firstVariableIndex < 0)
            continue;
        // Starts at the present count, so elements already there are kept. Groups get no group
        // themselves; other elements cycle through none and groups 1 to 3, so index 5 goes to
        // group 1. A member may be given its group number before that group exists, as the number
        // is resolved when the rows are built.
        for (int i = int(a.getCount()); i < int(a.capacity); i++)
            a.appendItem(wxString::Format("k%d_%d", k, i), uint8_t(k == groupKind ? 0 : i % 4));
        elements += a.getCount();
    }
    // Guards the count check below against passing on a nearly empty model.
    ASSERT_GT(elements, 200u);
    // Every other CAN input on a message object, the rest in their groups.
    for (int32_t i = 0; i < int32_t(inputs().getCount()); i++)
        inputs().setMobIndex(i, i % 2 ? 50 : uint8_t(i / 2));
    // Two groups open and the rest closed, so both states are laid out and painted.
    for (int32_t g = 0; g < int32_t(groups().getCount()); g++)
        groups().setExpanded(g, g < 2);
    atBothDpiFactors([&](double dpi) {
        eProjectTreeWindow* pane = makePane();
        wxTreeListCtrl2* tree = pane->getTree();
        // The true counts all descendants, collapsed ones included. Equality means that no element
        // is lost and none is shown twice, for instance under both its group and its message
        // object.
        EXPECT_EQ(tree->GetChildrenCount(tree->GetRootItem(), true), elements);
        wxTreeItemIdValue cookie;
        const wxTreeItemId first = tree->GetFirstChild(tree->GetRootItem(), cookie);
        EXPECT_EQ(tree->GetItemText(first, 0), "k17_0");
        // Groups come first, so the first row is group index 0. Its members have number 1, and the
        // lowest kind's first element with i % 4 == 1 is k0_1.
        EXPECT_EQ(tree->GetItemText(tree->GetFirstChild(first, cookie), 0), "k0_1");
        EXPECT_GT(paintRows(tree), 5u);
        EXPECT_LAYOUT_OK(frame);
        eTestEnv::saveScreenshot(frame, "project_tree_capacity_" + std::to_string(int(dpi * 10)));
    });
}

} // namespace
