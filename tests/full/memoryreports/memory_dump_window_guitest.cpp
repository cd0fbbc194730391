// Edit > Export variables in the developer's full front end on the bench: the memory dump
// window's four views and its Build tool.
#include "full/mdi/main_menus.h"
#include "full/memoryreports/memory_dump_rows.h"
#include "full/memoryreports/memory_dump_window.h"
#include "platform/folders.h"
#include "support/ui/full_front_end.h"
#include "support/ui/layout_check.h"
#include "support/ui/screen_dpi.h"

#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <string>
#include <vector>

namespace {

// Headings and widths in the list's order.
std::vector<std::pair<std::string, int>> columnsOf(wxListCtrl* list)
{
    std::vector<std::pair<std::string, int>> out;
    for (int c = 0; c < list->GetColumnCount(); c++) {
        wxListItem item;
        // GetColumn fills in only the fields named in the mask, so without the text flag the
        // heading would come back empty.
        item.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH);
        list->GetColumn(c, item);
        out.emplace_back(item.GetText().utf8_string(), list->GetColumnWidth(c));
    }
    return out;
}

// The row whose first column is the text, -1 when none.
long rowOf(wxListCtrl* list, const wxString& first)
{
    // The first match wins. Names that occur in several rows, such as the table instances, have to
    // be counted in a loop of their own.
    for (long i = 0; i < list->GetItemCount(); i++)
        if (list->GetItemText(i, 0) == first)
            return i;
    return -1;
}

// Sends the tool's event through the toolbar's handler instead of moving the mouse, then lets
// pending events run so that the list is up to date when the caller reads it.
void press(eMemoryDumpWindow& w, int id)
{
    wxCommandEvent event(wxEVT_TOOL, id);
    event.SetEventObject(w.tools());
    w.tools()->GetEventHandler()->ProcessEvent(event);
    eTestEnv::pumpEvents(20);
}

class eMemoryDumpWindowTest : public eFullFrontEnd {};

} // namespace

TEST_F(eMemoryDumpWindowTest, theEditMenuOpensItsViewsAsTheColumnTablesSay)
{
    start({"-dev"});
    wxMenuItem* item = frame->GetMenuBar()->FindItem(cmdExportVariables);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetItemLabelText(), "Export variables");
    // The checks inside the handler are skipped silently if no dialog opens, so this flag is
    // tested afterwards.
    bool shown = false;
    // Pushed before the menu event is sent, because the dialog runs modally inside that call. The
    // returned number becomes its result.
    testPrompt().pushModal([&](wxDialog& dialog) {
        auto* w = dynamic_cast<eMemoryDumpWindow*>(&dialog);
        // An ASSERT would return without a value, which a handler returning int cannot do, so the
        // null case is left by hand.
        EXPECT_NE(w, nullptr);
        if (!w)
            return int(wxID_CANCEL);
        shown = true;
        EXPECT_EQ(w->GetTitle(), "Memory map view");
        std::vector<int> ids;
        for (size_t k = 0; k < w->tools()->GetToolsCount(); k++)
            ids.push_back(w->tools()->GetToolByPos(int(k))->GetId());
        // Toolbar order, not numeric order: the four view tools come first and Build, 8201, is
        // last.
        EXPECT_EQ(ids, (std::vector<int>{8199, 8200, 8202, 8209, 8201}));
        EXPECT_EQ(w->viewMode(), 0);
        return int(wxID_OK);
    });
    wxCommandEvent open(wxEVT_MENU, cmdExportVariables);
    frame->GetEventHandler()->ProcessEvent(open);
    eTestEnv::pumpEvents(20);
    EXPECT_TRUE(shown);
    ASSERT_EQ(testPrompt().records().size(), 1u);
    EXPECT_EQ(testPrompt().records()[0].caption, "memoryDump");
}

TEST_F(eMemoryDumpWindowTest, eachViewsColumnsRowsAndLookAtBothScales)
{
    start({"-dev"});
    struct eView {
        int tool;
        const char* screenshot;
        std::vector<std::pair<std::string, int>> columns;
    };
    // Widths are for scale 1.0. A width of 0 hides a column without removing it, so the offset is
    // at index 4 in each view.
    const eView views[] = {
        {8199, "memory_dump_variables",
         {{"name", 120}, {"type", 65}, {"unit", 45}, {"size", 30}, {"offset", 45}, {"divider", 30},
          {"value i", 50}, {"value f", 50}, {"default", 50}, {"min", 50}, {"max", 50}}},
        {8200, "memory_dump_tables",
         {{"name", 120}, {"type", 45}, {"unit", 45}, {"size", 40}, {"offset", 45}, {"divider", 40}, {"", 0},
          {"", 0}, {"default", 0}, {"min", 50}, {"max", 50}, {"width", 45}, {"height", 50}}},
        {8202, "memory_dump_structures",
         {{"name", 120}, {"type", 65}, {"unit", 45}, {"size", 30}, {"offset", 0}, {"divider", 30},
          {"value i", 0}, {"value f", 0}, {"default", 50}, {"min", 50}, {"max", 50}}},
        {8209, "memory_dump_log_structures",
         {{"name", 120}, {"type", 65}, {"unit", 45}, {"size", 30}, {"offset", 45}, {"divider", 30},
          {"value i", 50}, {"value f", 50}, {"default", 50}, {"min", 50}, {"max", 50}}},
    };
    for (double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        useScreenDpi(unsigned(96 * scale));
        // A new window is built for each scale, after the scale has been set, so its widths are
        // computed for that scale.
        eMemoryDumpWindow w(frame, 84);
        w.Show();
        eTestEnv::pumpEvents(100);
        for (const eView& v : views) {
            SCOPED_TRACE(v.screenshot);
            press(w, v.tool);
            std::vector<std::pair<std::string, int>> seen;
            for (const auto& c : columnsOf(w.list()))
                seen.emplace_back(c.first, int(c.second / scale + 0.5));
            EXPECT_EQ(seen, v.columns);
            EXPECT_GT(w.list()->GetItemCount(), 0);
            EXPECT_LAYOUT_OK(&w);
            eTestEnv::saveScreenshot(&w, std::string(v.screenshot) + (scale == 1.0 ? "" : "_dpi150"));
        }
        w.Hide();
    }
    // This fixture has no TearDown of its own, so the normal scale is put back here for the tests
    // that follow.
    clearDisplayOverride();
    initDpiScale();
}

TEST_F(eMemoryDumpWindowTest, theRowsShowTheBenchsDefinition)
{
    start({"-dev"});
    eMemoryDumpWindow w(frame, 84);
    w.Show();
    eTestEnv::pumpEvents(50);
    wxListCtrl* list = w.list();

    // Variables: a text shows its value and "-"; headings have no row.
    const long name = rowOf(list, "projectName");
    ASSERT_GE(name, 0);
    EXPECT_EQ(list->GetItemText(name, 1), "string32");
    EXPECT_EQ(list->GetItemText(name, 7), "-");
    EXPECT_EQ(list->GetItemText(name, 3), "32");
    const long node = rowOf(list, "nodeId");
    ASSERT_GE(node, 0);
    // Column 6 is the value as an integer, column 7 the same value with two decimals.
    EXPECT_EQ(list->GetItemText(node, 6), "385");
    EXPECT_EQ(list->GetItemText(node, 7), "385.00");

    // Tables: dividers 10 and "0.50"-style fractions, each instance its own row.
    press(w, 8200);
    const long dwell = rowOf(list, "coilDwell");
    ASSERT_GE(dwell, 0);
    EXPECT_EQ(list->GetItemText(dwell, 5), "10");
    EXPECT_EQ(list->GetItemText(dwell, 11), "12");
    // A table with a single row shows a height of 0, not 1.
    EXPECT_EQ(list->GetItemText(dwell, 12), "0");
    int ignition = 0;
    for (long i = 0; i < list->GetItemCount(); i++)
        ignition += list->GetItemText(i, 0) == "ignition" ? 1 : 0;
    // The three instances share one name, so they are counted and not looked up.
    EXPECT_EQ(ignition, 3);

    // Structures: a shaded heading, its fields indented with "-" in offset and values.
    press(w, 8202);
    EXPECT_EQ(list->GetColumnCount(), 11);
    const long heading = rowOf(list, "eSwitchInput");
    ASSERT_GE(heading, 0);
    EXPECT_EQ(list->GetItemBackgroundColour(heading), wxColour(255, 255, 128));
    // Makes sure there is a row after the heading before the checks read it.
    ASSERT_LT(heading + 1, list->GetItemCount());
    EXPECT_EQ(list->GetItemText(heading + 1, 0).Left(2), "  ");
    // Together with the line above this fixes the indent at exactly two spaces.
    EXPECT_NE(list->GetItemText(heading + 1, 0).Mid(2, 1), " ");
    EXPECT_NE(list->GetItemBackgroundColour(heading + 1), wxColour(255, 255, 128));
    // These are the offset and the two value columns. A structure's field has no place in memory
    // of its own, so they hold a dash.
    for (int c : {4, 6, 7})
        EXPECT_EQ(list->GetItemText(heading + 1, c), "-") << c;

    // Switching back clears the structures' rows and the tables' extra columns.
    press(w, 8200);
    // The table view adds width and height to the eleven common columns.
    EXPECT_EQ(list->GetColumnCount(), 13);
    EXPECT_EQ(rowOf(list, "eSwitchInput"), -1);
    press(w, 8199);
    EXPECT_EQ(list->GetColumnCount(), 11);
    EXPECT_EQ(rowOf(list, "coilDwell"), -1);

    // The list asks for its rows as they are shown: every row of the definition is there all
    // the same, the first and the last with every cell.
    for (const int tool : {8199, 8200, 8202, 8209}) {
        SCOPED_TRACE(tool);
        press(w, tool);
        const std::vector<eDumpRow> rows = memoryDumpRows(w.viewMode());
        // With at least two rows, the first and the last checked below are different rows.
        ASSERT_GT(rows.size(), 1u);
        ASSERT_EQ(list->GetItemCount(), long(rows.size()));
        for (const long at : {0L, long(rows.size()) - 1}) {
            const eDumpRow& row = rows[size_t(at)];
            ASSERT_EQ(size_t(list->GetColumnCount()), row.cells.size());
            EXPECT_FALSE(list->GetItemText(at, 0).empty());
            for (size_t c = 0; c < row.cells.size(); c++)
                EXPECT_EQ(list->GetItemText(at, int(c)), row.cells[c]) << at << " " << c;
            // Compares two truth values, so it fails both for a heading without its shade and for
            // a plain row that has it.
            EXPECT_EQ(list->GetItemBackgroundColour(at) == wxColour(255, 255, 128), row.heading) << at;
        }
    }
}

TEST_F(eMemoryDumpWindowTest, buildAsksOnlyForAnotherVersion)
{
    start({"-dev"});
    const wxString generated = eFolders::join(eFolders::perUserFolder(), "Generated");
    // A header generated by an earlier run would spoil both file checks, so the folder is removed
    // first.
    wxFileName::Rmdir(generated, wxPATH_RMDIR_RECURSIVE);
    {
        // The window is given version 2 while the program is at 84, and this difference makes
        // Build ask.
        eMemoryDumpWindow old(frame, 2);
        // The answer is queued before the press, since the question comes up during it. Cancel
        // must leave no file behind.
        testPrompt().pushButton(wxCANCEL);
        press(old, 8201);
        ASSERT_EQ(testPrompt().records().size(), 1u);
        EXPECT_EQ(testPrompt().records()[0].message,
                  "Do you want to generate the symbols for version 2?\nThe VERSION of the KestrelDesk is now 84.");
        EXPECT_FALSE(wxFileName::FileExists(generated + "/variablesStructs.h"));
    }
    // Drops the question recorded above, so the count of 0 below is about the current version
    // alone.
    testPrompt().clear();
    eMemoryDumpWindow current(frame, 84);
    press(current, 8201);
    EXPECT_EQ(testPrompt().records().size(), 0u);
    EXPECT_TRUE(wxFileName::FileExists(generated + "/variablesStructs.h"));
}
