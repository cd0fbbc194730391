/*
 * Drives the table grid with synthetic keys, mouse events and scripted dialogs, and follows each
 * edit through the model and the undo steps to a simulated device. The fixture builds a 4 x 3
 * table, connects the device and then sets a mark, so that tableItems() shows just the traffic a
 * test causes. Tests compare those packets byte by byte, or compare ourTables() with theirTables()
 * to see that both sides hold the same block. Mouse and clipboard tests use the real window, so it
 * has to be shown, active and focused before they start.
 */
#include "full/deviceservices/table_transfer.h"
#include "foundation/dialog_sizing.h"
#include "foundation/shortcut_manager.h"
#include "support/core/full_device_rig.h"
#include "support/core/sim_device_image.h"
#include "support/test_env.h"
#include "support/ui/layout_check.h"
#include "table_fixture.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_grid.h"
#include "ui/table3d/axis_channel_window.h"
#include "ui/table3d/table3d.h"
#include "ui/table3d/table_uploader.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {
using Grid = std::vector<std::vector<float>>;
using Bytes = std::vector<uint8_t>;

// Runs a command that reads our clipboard while the event loop serves it; 0 when it worked.
int readClipboard(const std::string& command, std::string& out)
{
    std::atomic<bool> done{false};
    int rc = -1;
    // The grid's process owns the clipboard and answers requests from its event loop. Running the
    // command on this thread would block that loop, and the reader would wait for data until its
    // timeout; hence the second thread while this one pumps.
    std::thread reader([&] {
        // The command is wrapped in double quotes for the shell, so it must not contain any
        // itself. The timeout ends a stuck reader after 10 seconds, which also bounds the join
        // below.
        rc = eTestEnv::run("timeout 10 sh -c \"" + command + "\"", &out);
        done = true;
    });
    for (int i = 0; i < 1000 && !done; i++)
        eTestEnv::pumpEvents(10);
    // rc and out are plain variables written by the other thread; they may be read here because
    // join() comes first.
    reader.join();
    return rc;
}

// A frame with the grid over a 3D table of the connected simulated device, and a button that
// can take the focus away.
class Table3DWindow : public TableFixture {
protected:
    void SetUp() override
    {
        theShortcuts.installDefaults();
        build(varTypeS16, {0, 1000, 2000, 3000}, {0, 1000, 2000}, 10, 1);
        // The rows are listed from the top of the screen, while y counts from the bottom: the
        // first list is row 2 and the last is row 0. Cell (1, 0) therefore holds 10, and cell (2,
        // 1) holds 7.
        fill({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}});
        peer.connect();
        frame = new wxFrame(nullptr, wxID_ANY, "Table", wxDefaultPosition, wxSize(640, 420));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        grid = new eTable3D(frame, wxDefaultPosition, wxSize(600, 320), &model);
        grid->commands.model = &model;
        other = new wxButton(frame, wxID_ANY, "Other");
        sizer->Add(grid, 1, wxEXPAND);
        sizer->Add(other, 0);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
        eTestEnv::activateWindow(frame);
        grid->SetFocus();
        eTestEnv::pumpEvents(50);
        // Comes last, so that whatever connecting and showing the window sent is not counted as a
        // test's own traffic.
        peer.mark = device.items.size();
    }
    void TearDown() override
    {
        // The frame is still null if SetUp() stopped early. Destroy() may put off the deletion of
        // a top-level window until the event loop runs, so the pump lets the grid go while the
        // model and the device connection it uses still exist.
        if (frame)
            frame->Destroy();
        eTestEnv::pumpEvents(20);
        peer.disconnect();
        TableFixture::TearDown();
    }
    void key(int code, bool ctrl = false, bool alt = false, bool shift = false)
    {
        // Only the key-down event is made, with no character event after it, so what a test sees
        // comes from the grid's key-down handling alone.
        wxKeyEvent e(wxEVT_KEY_DOWN);
        e.m_keyCode = code;
        e.m_controlDown = ctrl;
        e.m_altDown = alt;
        e.m_shiftDown = shift;
        e.SetEventObject(grid);
        grid->GetEventHandler()->ProcessEvent(e);
    }
    // A key the in-cell editor's hook sees.
    void editorKey(int code)
    {
        wxKeyEvent e(wxEVT_CHAR_HOOK);
        e.m_keyCode = code;
        e.SetEventObject(grid->getEditor());
        grid->getEditor()->GetEventHandler()->ProcessEvent(e);
    }
    // Typing over what the editor holds selected, as the user would.
    void typeText(const wxString& text)
    {
        eTableTextCtrl* e = grid->getEditor();
        long from = 0, to = 0;
        e->GetSelection(&from, &to);
        // With nothing selected, from and to are both the caret position and the text is inserted
        // there. After '5' opened the editor, typing "-" gives "5-"; after Enter, with "7.0"
        // selected, typing "-5" replaces it all.
        e->Replace(from, to, text);
        e->SetInsertionPointEnd();
    }
    void place(int x, int y)
    {
        grid->commands.selection.cursorX = x;
        grid->commands.selection.cursorY = y;
        // Passing false drops any stretched selection and makes the cursor's cell the new anchor,
        // so each call starts from a single cell.
        grid->updateSelection(false);
    }
    std::vector<Bytes> tableItems() const { return peer.tableItems(); }
    Bytes ourTables() const { return peer.ourTables(); }
    Bytes theirTables() const { return peer.theirTables(); }

    eTableDevice peer;
    // Refers into peer, so peer has to be declared, and thereby constructed, before it.
    eSimDeviceImage& device = peer.device;
    wxFrame* frame = nullptr;
    eTable3D* grid = nullptr;
    wxButton* other = nullptr;
};

TEST_F(Table3DWindow, StepKeysNeverStartAnEdit)
{
    place(1, 1);
    key('=');
    EXPECT_FALSE(grid->isEditing());
    // The plain step is 0.5: cell (1, 1) goes from 6 to 6.5, and two minus keys bring it to 5.5.
    // With Alt the step is 0.1, giving 5.6.
    EXPECT_FLOAT_EQ(model.getCellValue(1, 1), 6.5f);
    key('-');
    key('-');
    EXPECT_FALSE(grid->isEditing());
    EXPECT_FLOAT_EQ(model.getCellValue(1, 1), 5.5f);
    key('=', false, true);  // Alt: the fine step
    EXPECT_FLOAT_EQ(model.getCellValue(1, 1), 5.6f);
    EXPECT_EQ(g_undoManager.stepName(0), "Modify table fuel");
}

TEST_F(Table3DWindow, TypedTextsApplyToTheSelection)
{
    struct Case {
        int firstKey;  // Enter keeps the cell's text selected, a digit or "-" replaces it
        const char* shown;
        const char* typed;
        int endKey;
        float expected;
    };
    // Cell (2, 1) holds 7.
    const Case cases[] = {
        {WXK_RETURN, "7.0", "-5", WXK_RETURN, -5}, {'5', "5", "-", WXK_RETURN, 2},
        {'5', "5", "", WXK_RETURN, 5},             {'1', "1", "0*", WXK_RETURN, 70},
        {'2', "2", "/", WXK_TAB, 3.5f},            {'0', "0", "/", WXK_RETURN, 7},
        {'5', "5", "", WXK_ESCAPE, 7},             {'4', "4", "x", WXK_RETURN, 7},
        {'4', "4", "+", WXK_NUMPAD_ENTER, 11},
    };
    for (const Case& c : cases) {
        // Written straight into the model, so each case starts from 7 whatever the one before it
        // left.
        model.setCellValue(2, 1, 7);
        place(2, 1);
        key(c.firstKey);
        ASSERT_TRUE(grid->isEditing()) << c.typed;
        EXPECT_TRUE(grid->getEditor()->IsShown());
        EXPECT_EQ(grid->getEditor()->GetValue(), c.shown);
        typeText(c.typed);
        editorKey(c.endKey);
        EXPECT_FALSE(grid->isEditing()) << c.typed;
        EXPECT_FALSE(grid->getEditor()->IsShown());
        EXPECT_FLOAT_EQ(model.getCellValue(2, 1), c.expected) << c.shown << c.typed;
        EXPECT_FLOAT_EQ(model.getCellValue(1, 1), 6.0f) << "only the selection changes";
    }
}

TEST_F(Table3DWindow, LosingTheFocusAppliesTheText)
{
    place(0, 0);
    key('8');
    ASSERT_TRUE(grid->isEditing());
    other->SetFocus();
    // The edit is applied when the focus event is handled, which may need the event loop.
    eTestEnv::pumpEvents(100);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_FLOAT_EQ(model.getCellValue(0, 0), 8.0f);
}

TEST_F(Table3DWindow, ACommaAndAPointUnderAGermanLocale)
{
    // The object sets the locale for as long as it lives and puts the old one back when the test
    // ends. The decimal sign is now a comma, yet the point must be understood too.
    wxLocale german(wxLANGUAGE_GERMAN, wxLOCALE_DONT_LOAD_DEFAULT);
    for (const char* text : {"1,5", "1.5"}) {
        place(3, 2);
        key('1');
        // The '1' just opens the editor; ChangeValue() then replaces the whole text without
        // raising a text event.
        grid->getEditor()->ChangeValue(text);
        editorKey(WXK_RETURN);
        EXPECT_FLOAT_EQ(model.getCellValue(3, 2), 1.5f) << text;
        // Clears the cell, so the second spelling cannot pass on the value the first one left.
        model.setCellValue(3, 2, 0);
    }
}

TEST_F(Table3DWindow, CursorKeysStayInsideAndStretchTheSelection)
{
    const eTableSelection& s = grid->commands.selection;
    place(1, 2);
    key(WXK_UP);
    EXPECT_EQ(s.cursorY, 2) << "row 2 is the top row";
    place(0, 1);
    key(WXK_LEFT);
    EXPECT_EQ(s.cursorX, 0);
    key(WXK_DOWN);
    EXPECT_EQ(s.cursorY, 0);
    place(1, 1);
    // Shift moves the cursor but leaves the anchor at (1, 1), so the selection becomes columns 1
    // to 2 of row 1.
    key(WXK_RIGHT, false, false, true);
    EXPECT_EQ((std::vector<int>{s.x0, s.y0, s.x1, s.y1}), (std::vector<int>{1, 1, 2, 1}));
    EXPECT_TRUE(tableItems().empty()) << "moving sends nothing";

    place(2, 0);
    // Ctrl with an arrow copies the value along while moving: the 11 of cell (2, 0) overwrites the
    // 12 in (3, 0), and the cursor follows.
    key(WXK_RIGHT, true);
    EXPECT_FLOAT_EQ(model.getCellValue(3, 0), 11.0f);
    EXPECT_EQ(s.cursorX, 3);
    const std::vector<Bytes> items = tableItems();
    ASSERT_EQ(items.size(), 1u);
    // Cells after the header (4), the X word and bins (10) and the Y word and bins (8); the
    // last 16-bit cell of row 0.
    const int32_t at = entry().blockOffset + 4 + 10 + 8 + 6;
    // After two leading bytes comes the cell's position in the tables, high byte first, then the
    // value. Cells are stored times 10, so 11.0 becomes 110, or 0x006E.
    const Bytes expected = {0x03, 0xFF, uint8_t(at >> 8), uint8_t(at), 0x00, 0x6E};
    EXPECT_EQ(items[0], expected);
    EXPECT_EQ(theirTables(), ourTables());
    EXPECT_EQ(g_undoManager.stepName(0), "Copy value in table fuel");
}

TEST_F(Table3DWindow, EveryEditIsOnePacketAndUndoRestoresTheDevice)
{
    // Taken before the first edit, so that after undo both copies can be compared with the
    // untouched block and not just with each other.
    const Bytes before = ourTables();
    place(1, 1);
    key(WXK_RIGHT, false, false, true);
    key('3');
    editorKey(WXK_RETURN);
    std::vector<Bytes> items = tableItems();
    ASSERT_EQ(items.size(), 1u);
    // Here the first 8 skips the four 16-bit cells of row 0 after the axes, and the 2 skips cell
    // (0, 1). Both selected cells get 3.0, sent as 30, and being neighbours in the block they
    // share one packet.
    const int32_t at = entry().blockOffset + 4 + 10 + 8 + 8 + 2;
    const Bytes expected = {0x03, 0xFF, uint8_t(at >> 8), uint8_t(at), 0x00, 30, 0x00, 30};
    EXPECT_EQ(items[0], expected);
    EXPECT_EQ(theirTables(), ourTables());
    ASSERT_EQ(g_undoManager.stepCount(), 1);
    EXPECT_EQ(g_undoManager.stepName(0), "Set value(s) in table fuel");
    g_undoManager.undo();
    EXPECT_EQ(ourTables(), before);
    EXPECT_EQ(theirTables(), before);

    // A shape change: the whole block with its index.
    peer.mark = device.items.size();
    place(3, 0);
    key(WXK_BACK, false, true);
    ASSERT_EQ(model.getColumnCount(), 3);
    items = tableItems();
    ASSERT_EQ(items.size(), 1u);
    // A whole-table packet starts with the table's index, high byte first, where a cell edit has
    // its two leading bytes and a position.
    EXPECT_EQ(items[0][0] << 8 | items[0][1], index);
    EXPECT_EQ(theirTables(), ourTables());
    EXPECT_EQ(g_undoManager.stepName(0), "Delete Column in table fuel");
}

// Aims at the middle of the rectangle, clear of cell borders. For a motion event leftHeld decides
// whether the grid can see a drag or just a passing pointer.
void mouse(eTable3D* grid, wxEventType type, const wxRect& at, bool leftHeld)
{
    wxMouseEvent e(type);
    e.m_x = at.x + at.width / 2;
    e.m_y = at.y + at.height / 2;
    e.m_leftDown = leftHeld;
    e.SetEventObject(grid);
    grid->GetEventHandler()->ProcessEvent(e);
}

TEST_F(Table3DWindow, ClicksSelectCellsLabelsAndDraggedRectangles)
{
    const eTableSelection& s = grid->commands.selection;
    // s refers to the live selection, so each call reads the state after the latest event.
    const auto rect = [&] { return std::vector<int>{s.x0, s.y0, s.x1, s.y1}; };
    mouse(grid, wxEVT_LEFT_DOWN, grid->getCellRect(2, 1), true);
    EXPECT_EQ(rect(), (std::vector<int>{2, 1, 2, 1}));
    mouse(grid, wxEVT_LEFT_UP, grid->getCellRect(2, 1), false);
    // A y of -1 names the label of a column, and an x equal to the column count, here 4, names the
    // label of a row. Each press is paired with a release so that the next one does not continue a
    // drag.
    mouse(grid, wxEVT_LEFT_DOWN, grid->getCellRect(1, -1), true);
    EXPECT_EQ(rect(), (std::vector<int>{1, 0, 1, 2})) << "an X label takes its column";
    mouse(grid, wxEVT_LEFT_UP, grid->getCellRect(1, -1), false);
    mouse(grid, wxEVT_LEFT_DOWN, grid->getCellRect(4, 2), true);
    EXPECT_EQ(rect(), (std::vector<int>{0, 2, 3, 2})) << "a Y label takes its row";
    mouse(grid, wxEVT_LEFT_UP, grid->getCellRect(4, 2), false);
    mouse(grid, wxEVT_LEFT_DOWN, grid->getCellRect(0, 0), true);
    mouse(grid, wxEVT_MOTION, grid->getCellRect(2, 1), true);
    EXPECT_EQ(rect(), (std::vector<int>{0, 0, 2, 1}));
    mouse(grid, wxEVT_LEFT_UP, grid->getCellRect(2, 1), false);
    EXPECT_TRUE(tableItems().empty());
}

TEST_F(Table3DWindow, TypedBreakpointSendsTheWholeTable)
{
    mouse(grid, wxEVT_LEFT_DCLICK, grid->getCellRect(1, -1), false);
    ASSERT_TRUE(grid->isEditing());
    EXPECT_EQ(grid->getEditor()->editMode, editXBreakpoint);
    EXPECT_EQ(grid->getEditor()->GetValue(), "1000");
    grid->getEditor()->ChangeValue("1500");
    editorKey(WXK_RETURN);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_FLOAT_EQ(model.getXBinValue(1), 1500.0f);
    const eTableSelection& s = grid->commands.selection;
    // Applying the edit leaves column 1 selected over its full height, rows 0 to 2.
    EXPECT_EQ((std::vector<int>{s.x0, s.y0, s.x1, s.y1}), (std::vector<int>{1, 0, 1, 2}));
    const std::vector<Bytes> items = tableItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0][0] << 8 | items[0][1], index);
    EXPECT_EQ(theirTables(), ourTables());
    EXPECT_EQ(g_undoManager.stepName(0), "Modify table's breakpoint fuel");
    // Undo has to bring back the breakpoint in the model and on the device, since the edit had
    // sent the whole block.
    g_undoManager.undo();
    EXPECT_FLOAT_EQ(model.getXBinValue(1), 1000.0f);
    EXPECT_EQ(theirTables(), ourTables());

    // Without axis channels the cursor goes onto the label, and no edit starts.
    entry().xAxis.setChannel(2);
    mouse(grid, wxEVT_LEFT_DCLICK, grid->getCellRect(2, -1), false);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(s.cursorX, 2);
    // -1 is the label row, so the cursor has moved there even though no editor opened.
    EXPECT_EQ(s.cursorY, -1);
}

TEST_F(Table3DWindow, CopyPutsTabbedRowsOnTheClipboard)
{
    build(varTypeU8, {0, 1000}, {0, 1000});
    fill({{1, 2}, {3, 4}});
    // build() gave the model a new shape, so the grid is handed the model again before it is used.
    grid->setModel(&model);
    grid->selectAll();
    key('C', true);
    std::string text;
    ASSERT_EQ(readClipboard("xclip -o -selection clipboard", text), 0) << text;
    // The top row comes first, and each cell, the last one included, is followed by a tab. A
    // reader that splits at tabs therefore sees an empty third column, as the next check expects.
    EXPECT_EQ(text, "1\t2\t\r\n3\t4\t\r\n");
    std::string rows;
    // chr(9) is the tab, written without quotes because single quotes already enclose the script
    // and double quotes the whole command.
    ASSERT_EQ(readClipboard("xclip -o -selection clipboard | /usr/bin/python3 -c "
                            "'import csv,sys; print([r for r in csv.reader(sys.stdin, delimiter=chr(9))])'",
                            rows),
              0)
        << rows;
    EXPECT_EQ(rows, "[['1', '2', ''], ['3', '4', '']]\n");
    std::string targets;
    readClipboard("xclip -o -selection clipboard -t TARGETS", targets);
    // Besides plain text the clipboard offers the cells in a format of the program's own.
    EXPECT_NE(targets.find("application/x-kestrel-table-cells"), std::string::npos) << targets;
}

TEST_F(Table3DWindow, OneDecimalWithThousandsUnderEnglish)
{
    wxLocale english(wxLANGUAGE_ENGLISH_US, wxLOCALE_DONT_LOAD_DEFAULT);
    // 1234.5 is stored as 12345, which still fits a signed 16-bit cell, and is large enough to
    // need a thousands separator.
    model.setCellValue(0, 2, 1234.5f);
    place(0, 2);
    key('C', true);
    std::string text;
    ASSERT_EQ(readClipboard("xclip -o -selection clipboard", text), 0);
    EXPECT_EQ(text, "1,234.5\t\r\n");
}

struct MenuRow {
    int id;
    wxString label;
    bool enabled;
    bool operator==(const MenuRow& o) const { return id == o.id && label == o.label && enabled == o.enabled; }
};
// Lets the test framework print readable rows when two menus differ.
std::ostream& operator<<(std::ostream& out, const MenuRow& r)
{
    return out << r.id << " " << r.label.utf8_str().data() << (r.enabled ? " on" : " off");
}

// Flattens the menu depth first: a submenu gives a row with id -1, followed directly by its own
// items. Separators are dropped, so their position is not tested.
void collect(const wxMenu& menu, std::vector<MenuRow>& out)
{
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator())
            continue;
        if (item->GetSubMenu()) {
            out.push_back({-1, item->GetItemLabel(), item->IsEnabled()});
            collect(*item->GetSubMenu(), out);
            continue;
        }
        out.push_back({item->GetId(), item->GetItemLabel(), item->IsEnabled()});
    }
}

TEST_F(Table3DWindow, ContextMenuItemsAndStates)
{
    struct Case {
        bool threeD;
        bool copied;
        std::vector<MenuRow> rows;
    };
    // With the whole 3D table selected, everything but paste is enabled. The 2D list loses the row
    // commands, vertical and diagonal interpolation, equalizing and swapping, and says "cell"
    // where the other says "column". With a single cell selected out of two, interpolating and
    // deleting are disabled.
    const std::vector<Case> cases = {
        {true, false,
         {{8203, "Interpolate &horizontally\tCtrl+H", true},
          {8204, "Interpolate &vertically\tCtrl+L", true},
          {8205, "Interpolate &diagonally\tCtrl+D", true},
          {8327, "&Equalize selection\tE", true},
          {8206, "Swap axes", true},
          {-1, "&Modify bins", true},
          {8331, "Insert row above\tAlt+Ctrl+Up", true},
          {8330, "Insert row below\tAlt+Ctrl+Down", true},
          {8332, "Insert column before\tAlt+Ctrl+Left", true},
          {8333, "Insert column after\tAlt+Ctrl+Right", true},
          {8328, "Delete row\tAlt+Shift+Back", true},
          {8329, "Delete column\tAlt+Back", true},
          {8240, "X Axis bins wizard...", true},
          {8241, "Y Axis bins wizard...", true},
          {8267, "Copy cells\tCtrl+C", true},
          {8266, "Paste cells\tCtrl+V", false}}},
        {false, true,
         {{8203, "Interpolate &horizontally\tCtrl+H", false},
          {-1, "&Modify bins", true},
          {8332, "Insert cell before\tAlt+Ctrl+Left", true},
          {8333, "Insert cell after\tAlt+Ctrl+Right", true},
          {8329, "Delete cell\tAlt+Back", false},
          {8240, "X Axis bins wizard...", true},
          {8241, "Y Axis bins wizard...", true},
          {8267, "Copy cells\tCtrl+C", true},
          {8266, "Paste cells\tCtrl+V", true}}},
    };
    for (const Case& c : cases) {
        if (c.threeD) {
            grid->selectAll();
        } else {
            // No Y bins makes the table 2D. This replaces the fixture's table, so the 3D case has
            // to come first.
            build(varTypeU8, {0, 1000}, {});
            grid->setModel(&model);
            // A copied size of 1 x 1 is enough to enable the paste item; no cell content is needed
            // for that.
            tableCopyBuffer.columns = tableCopyBuffer.rows = 1;
            place(0, 0);
        }
        wxMenu menu;
        grid->appendCellMenu(menu);
        std::vector<MenuRow> rows;
        collect(menu, rows);
        EXPECT_EQ(rows, c.rows) << (c.threeD ? "3D" : "2D");
    }
    // With the Y labels off, the axis menu offers the wizard for X alone.
    grid->yLabels = false;
    wxMenu axis;
    grid->appendAxisMenu(axis);
    std::vector<MenuRow> rows;
    collect(axis, rows);
    EXPECT_EQ(rows, (std::vector<MenuRow>{{8240, "X Axis bins wizard...", true}}));
}

TEST_F(Table3DWindow, ScreenshotsOfTheSelectionAndTheEditor)
{
    grid->commands.selection.anchorX = 1;
    grid->commands.selection.anchorY = 0;
    place(1, 0);
    // place() has just reduced the selection to one cell, so the anchor is set again and the
    // cursor moved to (2, 1). Passing true to updateSelection() keeps them apart, which selects
    // the block of 2 x 2 cells.
    grid->commands.selection.anchorX = 1;
    grid->commands.selection.anchorY = 0;
    grid->commands.selection.cursorX = 2;
    grid->commands.selection.cursorY = 1;
    grid->updateSelection(true);
    grid->Refresh();
    eTestEnv::pumpEvents(150);
    EXPECT_LAYOUT_OK(frame);
    EXPECT_TRUE(eTestEnv::saveScreenshot(frame, "table3d_selection"));
    key(WXK_RETURN);
    ASSERT_TRUE(grid->isEditing());
    eTestEnv::pumpEvents(150);
    ASSERT_TRUE(grid->isEditing()) << "the editor taking the focus ends nothing";
    // Cell (1, 0) still holds 10: opening the editor over a larger selection has written nothing
    // yet.
    EXPECT_FLOAT_EQ(model.getCellValue(1, 0), 10.0f);
    const wxRect cell = grid->getCellRect(2, 1);
    const wxRect editor = grid->getEditor()->GetRect();
    // Both corners are tested, so an editor that starts inside its cell but spills over an edge
    // fails too.
    EXPECT_TRUE(cell.Contains(editor.GetTopLeft()) && cell.Contains(editor.GetBottomRight()))
        << editor.x << "," << editor.y << " " << editor.width << "x" << editor.height;
    EXPECT_TRUE(eTestEnv::saveScreenshot(frame, "table3d_editor"));
    editorKey(WXK_ESCAPE);
}

TEST_F(Table3DWindow, GeometryOfTheWindow)
{
    grid->SetClientSize(300, 200);
    grid->setMaxSize(32, 32);
    eTestEnv::pumpEvents(30);
    // 4 x 3 with allowances 1.5 and 1.95.
    const wxSize client = grid->GetClientSize();
    EXPECT_NEAR(grid->getCellWidth(), client.x / 5.5f, 0.01f);
    EXPECT_NEAR(grid->getCellHeight(), client.y / 4.95f, 0.01f);
    // Two pixels in from the corner, so rounding at the cell's border cannot turn the hit into its
    // neighbour.
    const wxRect r = grid->getCellRect(0, 2);
    const eTableHit hit = grid->hitTest(r.x + 2, r.y + 2);
    EXPECT_EQ(hit.x, 0);
    EXPECT_EQ(hit.y, 2);
    const wxRect label = grid->getCellRect(1, -1);
    EXPECT_EQ(grid->hitTest(label.x + 2, label.y + 2).y, -1);
}

// The bins wizard's dialog for the grid's X axis, answered inside its modal run.
TEST_F(Table3DWindow, BinsWizardRefusesTooManyBinsOnTheStepRow)
{
    int runs = 0;
    testPrompt().pushModal([&](wxDialog& dialog) {
        runs++;
        auto& w = static_cast<eAxisChannelWindow&>(dialog);
        EXPECT_EQ(w.GetTitle(), "X Bins Wizard");
        w.values.minValue = 0;
        w.values.maxValue = 10;
        // From 0 to 10 in steps of 0.3 the points run 0, 0.3 and so on up to 9.9, which makes 34
        // bins, over the limit of 32.
        w.values.step = 0.3f;
        w.grid->SetPropertyValue(w.rows[eAxisChannelWindow::rowMax]->property, 10.0);
        w.grid->SetPropertyValue(w.rows[eAxisChannelWindow::rowStep]->property, 0.3);
        // Called by hand because setting a property from code is not a user edit; it works out the
        // bin count from the step and marks the bins row pale red.
        w.onPropertyChanged(w.rows[eAxisChannelWindow::rowStep].get());
        EXPECT_EQ(w.values.bins, 34);
        EXPECT_EQ(w.grid->GetPropertyValueAsLong(w.rows[eAxisChannelWindow::rowBins]->property), 34);
        EXPECT_EQ(w.grid->GetPropertyBackgroundColour(w.rows[eAxisChannelWindow::rowBins]->property),
                  wxColour(255, 176, 176));
        // This function stands in for the modal loop, so the dialog has to be shown here to be
        // laid out and captured, and hidden again before it is answered.
        w.Show();
        eTestEnv::pumpEvents(200);
        EXPECT_LAYOUT_OK(&w);
        EXPECT_TRUE(eTestEnv::saveScreenshot(&w, "table3d_bins_wizard"));
        w.Hide();
        // The answer to the error message must be waiting before onOk() runs, since onOk() shows
        // the message itself.
        testPrompt().pushButton(wxOK);
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        w.onOk(ok);
        EXPECT_FALSE(w.accepted);
        EXPECT_EQ(testPrompt().last().message, "Too many bins (max 32).");
        // The refusal selects the step row, the value that caused the excess, not the bins row
        // that shows it.
        EXPECT_EQ(w.grid->GetSelection(), w.rows[eAxisChannelWindow::rowStep]->property);
        return wxID_CANCEL;
    });
    grid->wizardParent = frame;
    grid->runBinsWizard(tableAxisX);
    // Without this count the test would pass even if the wizard never opened and none of the
    // checks above ran.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(model.getColumnCount(), 4);
    EXPECT_TRUE(tableItems().empty());
}

TEST_F(Table3DWindow, BinsWizardLinearSpreadReachesTheDevice)
{
    testPrompt().pushModal([&](wxDialog& dialog) {
        auto& w = static_cast<eAxisChannelWindow&>(dialog);
        w.values.creation = binsLinear;
        // Announces the new creation mode first, then the count and limits are entered. Five bins
        // from 0 to 4000 leave four gaps of 1000 each.
        w.onPropertyChanged(w.rows[eAxisChannelWindow::rowCreation].get());
        *w.rows[eAxisChannelWindow::rowBins]->intValue() = 5;
        w.values.minValue = 0;
        w.values.maxValue = 4000;
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        w.onOk(ok);
        EXPECT_TRUE(w.accepted);
        return wxID_OK;
    });
    grid->wizardParent = frame;
    grid->runBinsWizard(tableAxisX);
    ASSERT_EQ(model.getColumnCount(), 5);
    const std::vector<float> bins = {model.getXBinValue(0), model.getXBinValue(1), model.getXBinValue(2),
                                     model.getXBinValue(3), model.getXBinValue(4)};
    EXPECT_EQ(bins, (std::vector<float>{0, 1000, 2000, 3000, 4000}));
    const std::vector<Bytes> items = tableItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0][0] << 8 | items[0][1], index);
    EXPECT_EQ(theirTables(), ourTables());
    EXPECT_EQ(g_undoManager.stepName(0), "Modify table's breakpoint by wizard in table fuel");
}

TEST_F(Table3DWindow, YWizardSetTo2DHidesTheRestAndMakesA2DTable)
{
    testPrompt().pushModal([&](wxDialog& dialog) {
        auto& w = static_cast<eAxisChannelWindow&>(dialog);
        EXPECT_EQ(w.values.tableType, axisTable3D);
        // The dialog opens with the axis as it is: bins 0, 1000 and 2000 give 3 bins, a maximum of
        // 2000 and a step of 1000.
        EXPECT_EQ(w.values.bins, 3);
        EXPECT_FLOAT_EQ(w.values.maxValue, 2000.0f);
        EXPECT_FLOAT_EQ(w.values.step, 1000.0f);
        w.values.tableType = axisTable2D;
        w.onPropertyChanged(w.rows[eAxisChannelWindow::rowTableType].get());
        EXPECT_TRUE(w.rows[eAxisChannelWindow::rowTableType]->property->IsVisible());
        for (int i = eAxisChannelWindow::rowChannel; i < eAxisChannelWindow::rowCount; i++)
            EXPECT_FALSE(w.rows[i]->property->IsVisible()) << i;
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        w.onOk(ok);
        EXPECT_TRUE(w.accepted);
        return wxID_OK;
    });
    grid->wizardParent = frame;
    grid->runBinsWizard(tableAxisY);
    // A height of 0 is how the entry represents a 2D table. The X axis must come through
    // unchanged, with its four bins up to 3000.
    EXPECT_EQ(entry().height(), 0);
    EXPECT_EQ(model.getColumnCount(), 4);
    EXPECT_FLOAT_EQ(model.getXBinValue(3), 3000.0f);
    const std::vector<Bytes> items = tableItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0][0] << 8 | items[0][1], index);
    EXPECT_EQ(theirTables(), ourTables());
}

TEST_F(Table3DWindow, WizardLayoutAtBothScales)
{
    for (unsigned dpi : {96u, 144u}) {
        eDisplayOverride o;
        o.dpiX = o.dpiY = dpi;
        setDisplayOverride(o);
        // The scale has to be worked out again after the override is set, and before the dialog is
        // built, for the new sizes to take effect.
        initDpiScale();
        testPrompt().pushModal([&](wxDialog& dialog) {
            dialog.Show();
            eTestEnv::pumpEvents(100);
            SCOPED_TRACE(dpi);
            EXPECT_LAYOUT_OK(&dialog);
            dialog.Hide();
            return wxID_CANCEL;
        });
        grid->wizardParent = frame;
        grid->runBinsWizard(tableAxisY);
    }
    // The override and the scale outlive this test, so both are reset here, or later tests would
    // run at 144 dpi.
    clearDisplayOverride();
    initDpiScale();
}
} // namespace
