// The variables pane on the simulated device: the rows of every variable kind, what a change
// writes into our image and the device's, the rules and assumptions on the rows, the tool
// bar's files and restore, help, and the layout at two scales.
#include "model/configtreestructure/param_block.h"
#include "full/parameditors/variables_window_fixture.h"
#include "foundation/chm_help.h"
#include "support/ui/screen_dpi.h"
#include "support/ui/whole_names.h"
#include "ui/dialogs/error_window.h"
#include "ui/propertygrid/full_value_float_property.h"
#include "ui/variables/colour_property_vd.h"
#include "ui/variables/variable_properties.h"

#include <wx/propgrid/advprops.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

namespace {

using eVariablesFixture::variable;

// Lets the row itself turn a text into its value, as it does for typed input. Whether the
// conversion succeeded is not passed on, so use it with texts the row accepts.
wxVariant textValue(wxPGProperty* row, const wxString& text)
{
    wxVariant v;
    row->StringToValue(v, text, wxPG_FULL_VALUE);
    return v;
}

} // namespace

TEST_F(VariablesPane, RowsOfEveryKind)
{
    // Set before the pane opens, so the rows are built from it. The value 2 is what the channel
    // row shows as an empty text, and the raw value is read again below to prove that opening the
    // pane did not alter it.
    variable("source")->setRaw(2);
    eVariablesWindow* pane = open();
    ASSERT_NE(pane, nullptr);
    wxPropertyGrid* grid = pane->getGrid();
    // Both variables are in the definition but get no row.
    EXPECT_EQ(grid->GetPropertyByName("secret"), nullptr);
    EXPECT_EQ(grid->GetPropertyByName("label"), nullptr);
    wxPGProperty* source = grid->GetPropertyByName("source");
    ASSERT_NE(dynamic_cast<eChannelPropertyVE*>(source), nullptr);
    EXPECT_EQ(variable("source")->getRaw(), 2);
    EXPECT_EQ(source->GetValueAsString(), "");
    // Expected number of decimals and size of one spin step for a row.
    struct Case {
        const char* name;
        long precision;
        double step;
    };
    // The precision has to be fine enough to show one step: 0.0000005 needs seven decimals. The
    // step of dwellTime is 0.1 held as a float and widened to double, which is too far from the
    // double 0.1 to pass as equal, so it is written out in full.
    for (const Case& c : {Case{"tenths", 2, 0.1}, Case{"thousandths", 3, 0.001}, Case{"fine", 7, 0.0000005},
                          Case{"dwellTime", 3, 0.10000000149011612}}) {
        wxPGProperty* row = grid->GetPropertyByName(c.name);
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(row->GetAttribute(wxPG_FLOAT_PRECISION).GetLong(), c.precision) << c.name;
        EXPECT_DOUBLE_EQ(row->GetAttribute("Step").GetDouble(), c.step) << c.name;
    }
    EXPECT_NE(dynamic_cast<wxFullValueFloatProperty*>(grid->GetPropertyByName("fine")), nullptr);
    EXPECT_EQ(grid->GetPropertyByName("tenths")->GetLabel(), "Tenths");
    EXPECT_EQ(grid->GetPropertyByName("tenths")->GetAttribute(wxPG_ATTR_UNITS).GetString(), "V");
    wxPGProperty* mask = grid->GetPropertyByName("mask");
    ASSERT_NE(dynamic_cast<wxUIntProperty*>(mask), nullptr);
    EXPECT_EQ(mask->GetAttribute(wxPG_UINT_BASE).GetLong(), long(wxPG_BASE_HEX));
    EXPECT_EQ(mask->GetAttribute(wxPG_UINT_PREFIX).GetLong(), long(wxPG_PREFIX_NONE));
    // This goes past the grid, so the row shows the old value until updateValues() is called. The
    // result has no 0x in front because the row's prefix is set to none.
    variable("mask")->setRaw(0xBEEF);
    pane->updateValues();
    EXPECT_EQ(grid->GetPropertyByName("mask")->GetValueAsString(), "BEEF");
    // A structure variable becomes a category, and its fields become children named with the
    // variable's id in front, such as id.field.
    wxPGProperty* structure = grid->GetPropertyByName("id");
    ASSERT_NE(dynamic_cast<wxPropertyCategory*>(structure), nullptr);
    EXPECT_EQ(structure->GetChildCount(), 3u);
    EXPECT_EQ(structure->Item(0)->GetName(), "id.field");
    EXPECT_EQ(structure->Item(1)->GetName(), "id.other");
    // The rows after the structure are the block's, not the structure's.
    EXPECT_EQ(grid->GetPropertyByName("passwordStr")->GetParent(), grid->GetPropertyByName("tenths")->GetParent());
    EXPECT_NE(dynamic_cast<ePasswordPropertyVE*>(grid->GetPropertyByName("passwordStr")), nullptr);
    EXPECT_NE(dynamic_cast<eColourPropertyVD*>(grid->GetPropertyByName("tint")), nullptr);
    EXPECT_NE(dynamic_cast<eTexturePropertyVE*>(grid->GetPropertyByName("picture")), nullptr);
    // A block without its own command has no tool 8230.
    EXPECT_EQ(pane->getToolBar()->FindById(variablesExtraToolId), nullptr);
}

// Runs each edit through the grid as a user's change and then checks four places: our image, the
// device's image, the text in the row and the name of the undo step.
TEST_F(VariablesPane, ChangesReachOurImageAndTheDevice)
{
    eVariablesWindow* pane = open();
    ASSERT_NE(pane, nullptr);
    wxPropertyGrid* grid = pane->getGrid();
    // One edit: the row, the value given to it, the variable whose bytes are read, the bytes
    // expected there and the text the row should show.
    struct Case {
        const char* row;
        wxVariant value;
        const char* id;
        std::vector<uint8_t> bytes;
        const char* shown;
    };
    // The limits show in the numbers: small turns 300 into 255 and 1 into 5. For tenths, 150 is
    // cut to 100 and stored as 1000, or 0x03E8. 12.34 is stored as 123, or 0x7B, yet the row goes
    // on showing the 12.34 that was entered. The empty channel name is stored as 2, and the
    // texture name as 127. The order matters for source: its second case clears the name set by
    // the first.
    const std::vector<Case> cases = {
        {"small", wxVariant(300L), "small", {255}, "255"},
        {"small", wxVariant(1L), "small", {5}, "5"},
        {"tenths", wxVariant(150.0), "tenths", {0x03, 0xE8}, "100"},
        {"tenths", wxVariant(12.34), "tenths", {0x00, 0x7B}, "12.34"},
        {"source", wxVariant("kvq.a1"), "source", {0x00, 0x05}, "kvq.a1"},
        {"source", wxVariant(""), "source", {0x00, 0x02}, ""},
        {"title", wxVariant("Hello"), "title", {'H', 'e', 'l', 'l', 'o', 0}, "Hello"},
        {"picture", wxVariant("<log-texture>"), "picture", {127}, "<log-texture>"},
    };
    for (const Case& c : cases) {
        wxPGProperty* row = grid->GetPropertyByName(c.row);
        ASSERT_NE(row, nullptr) << c.row;
        // Unlike setting the value directly, this validates it and sends the change event that the
        // pane's writing depends on.
        grid->ChangePropertyValue(row, c.value);
        eTestEnv::pumpEvents(10);
        // As many bytes are compared as the case lists, so one loop serves variables of one, two
        // and more bytes.
        const int n = int(c.bytes.size());
        EXPECT_EQ(ourBytes(c.id, n), c.bytes) << c.row;
        EXPECT_EQ(deviceBytes(c.id, n), c.bytes) << c.row;
        EXPECT_EQ(grid->GetPropertyByName(c.row)->GetValueAsString(), c.shown) << c.row;
        EXPECT_EQ(lastStep(), wxString("Change value of ") + c.id) << c.row;
    }
    // A structure field writes at the structure's place and sends the whole structure.
    grid->ChangePropertyValue(grid->GetPropertyByName("id.field"), wxVariant(250L));
    // The field lies at the offset of id plus the field's own offset inside the structure. The 250
    // entered is limited to 200.
    EXPECT_EQ(ourBytes("id", 1, g_memoryMap.structures[variable("id")->structure].findField("field")->offset),
              std::vector<uint8_t>{200});
    // The step carries the name of the structure variable, not of the field.
    EXPECT_EQ(lastStep(), "Change value of id");
    // Values outside the limits are corrected silently, so no prompt may have appeared in the
    // whole test.
    EXPECT_EQ(testPrompt().count(), 0u);
}

// A text that names no known channel or texture brings up a message and leaves the bytes as they
// were. The edit still goes through the usual steps after that: an undo step is added and the
// variable is sent.
TEST_F(VariablesPane, RefusedTextsKeepTheValueButRecordAndSend)
{
    eVariablesWindow* pane = open();
    ASSERT_NE(pane, nullptr);
    wxPropertyGrid* grid = pane->getGrid();
    // Known starting values, set past the grid, for the refused edits to leave alone.
    variable("source")->setRaw(9);
    variable("picture")->setRaw(0);
    // The count is the size of the variable in bytes, two for the channel and one for the texture.
    struct Case {
        const char* row;
        const char* text;
        const char* message;
        int count;
    };
    for (const Case& c : {Case{"source", "nochannel", "Channel 'nochannel' not found.", 2},
                          Case{"picture", "x", "Texture 'x' not found", 1}}) {
        const std::vector<uint8_t> before = ourBytes(c.row, c.count);
        // The number of items the device has received so far. The bytes cannot reveal the sending,
        // since they do not change, so a growing count is the evidence.
        const size_t items = device.items.size();
        const int steps = g_undoManager.stepCount();
        grid->ChangePropertyValue(grid->GetPropertyByName(c.row), wxVariant(c.text));
        eTestEnv::pumpEvents(10);
        ASSERT_EQ(testPrompt().count(), 1u) << c.row;
        EXPECT_EQ(testPrompt().last().message, c.message);
        EXPECT_EQ(testPrompt().last().caption, "Zentravol Kestrel Desk");
        // Cleared in each pass, so that the count of one prompt holds for the next case too.
        testPrompt().clear();
        EXPECT_EQ(ourBytes(c.row, c.count), before) << c.row;
        EXPECT_EQ(g_undoManager.stepCount(), steps + 1) << c.row;
        EXPECT_EQ(lastStep(), wxString("Change value of ") + c.row);
        EXPECT_GT(device.items.size(), items) << c.row << ": the unchanged variable is sent";
        // The row is still selected after the message, ready for another try.
        EXPECT_EQ(grid->GetSelection(), grid->GetPropertyByName(c.row));
    }
}

// Compares the two colour types through typed texts, direct changes of the image and a colour
// picked in the dialog.
TEST_F(VariablesPane, ColourRowsKeepAlphaOnColor4Only)
{
    eVariablesWindow* pane = open();
    ASSERT_NE(pane, nullptr);
    wxPropertyGrid* grid = pane->getGrid();
    struct Case {
        const char* row;
        const char* text;
        std::vector<uint8_t> bytes;
    };
    // Each number is cut to a byte, so 300 becomes 300 - 256 = 44. Prefixes count as in C: 0x10 is
    // 16 and 010 is octal 8. The tint row takes a fourth number as its alpha, while shade ignores
    // the 40 and stores 255.
    const Case cases[] = {
        {"tint", "(300,0,0)", {44, 0, 0, 255}},
        {"tint", "(0x10,010,1)", {16, 8, 1, 255}},
        {"tint", "(10,20,30,40)", {10, 20, 30, 40}},
        {"shade", "(10,20,30,40)", {10, 20, 30, 255}},
    };
    for (const Case& c : cases) {
        wxPGProperty* row = grid->GetPropertyByName(c.row);
        grid->ChangePropertyValue(row, textValue(row, c.text));
        EXPECT_EQ(ourBytes(c.row, 4), c.bytes) << c.row << " " << c.text;
        EXPECT_EQ(deviceBytes(c.row, 4), c.bytes) << c.row << " " << c.text;
    }
    // Half transparent black, written past the grid, gives the picked colour below an alpha that
    // it has to preserve.
    const uint8_t transparent[4] = {0, 0, 0, 128};
    variable("tint")->setColor(transparent);
    // The bytes from the top are 10, 20, 30 and 255. The row leaves the last one out of its text,
    // as a color3 row has no alpha to show.
    variable("shade")->setRaw(0x0A141EFF);
    pane->updateValues();
    EXPECT_EQ(grid->GetPropertyByName("shade")->GetValueAsString(), "(10,20,30)");
    EXPECT_EQ(grid->GetPropertyByName("tint")->GetValueAsString(), "(0,0,0,128)");
    auto* tint = dynamic_cast<eColourPropertyVD*>(grid->GetPropertyByName("tint"));
    ASSERT_NE(tint, nullptr);
    // A picked colour is fully opaque and says nothing about the alpha wanted. DoTranslateVal
    // turns it into the row's own value, and the stored alpha of 128 has to remain.
    wxColourPropertyValue picked(wxColour(255, 0, 0));
    grid->ChangePropertyValue(tint, tint->DoTranslateVal(picked));
    EXPECT_EQ(ourBytes("tint", 4), (std::vector<uint8_t>{255, 0, 0, 128}));
    EXPECT_EQ(deviceBytes("tint", 4), (std::vector<uint8_t>{255, 0, 0, 128}));
}

// Follows one pane through rules that hide or disable rows and through an assumption that paints
// them. The grid's edits alone have to bring the rows up to date, as no refresh is called.
TEST_F(VariablesPane, RulesAndAssumptionsOnTheRows)
{
    eVariablesWindow* pane = open("Fixture/Rules");
    ASSERT_NE(pane, nullptr);
    wxPropertyGrid* grid = pane->getGrid();
    const wxColour grey(238, 238, 238);
    const wxColour red(255, 0, 0);
    const wxColour white(255, 255, 255);
    // Reads the background of the value column. The row is looked up at each call, so the helper
    // stays usable after the rows change.
    const auto colour = [&](const char* name) { return grid->GetPropertyByName(name)->GetCell(1).GetBgCol(); };
    // The starting state covers both effects: a1 is hidden, whereas d1 stays visible but is
    // disabled and grey.
    EXPECT_FALSE(grid->GetPropertyByName("a1")->IsVisible());
    EXPECT_TRUE(grid->GetPropertyByName("b1")->IsVisible());
    EXPECT_FALSE(grid->GetPropertyByName("d1")->IsEnabled());
    EXPECT_TRUE(grid->GetPropertyByName("d1")->IsVisible());
    EXPECT_EQ(colour("d1"), grey);
    EXPECT_EQ(colour("b1"), white);
    // Setting gate to 3 reverses the rules at once: a1 appears, b1 goes, and d1 becomes enabled
    // and loses its grey.
    grid->ChangePropertyValue(grid->GetPropertyByName("gate"), wxVariant(3L));
    EXPECT_TRUE(grid->GetPropertyByName("a1")->IsVisible());
    EXPECT_FALSE(grid->GetPropertyByName("b1")->IsVisible());
    EXPECT_TRUE(grid->GetPropertyByName("d1")->IsEnabled());
    EXPECT_EQ(colour("d1"), white);
    // lo <= hi breaks, then is mended.
    grid->ChangePropertyValue(grid->GetPropertyByName("lo"), wxVariant(30L));
    // Both rows of the assumption are painted, whichever was edited. gate takes no part in it and
    // stays white.
    EXPECT_EQ(colour("lo"), red);
    EXPECT_EQ(colour("hi"), red);
    EXPECT_EQ(colour("gate"), white);
    // Mends the assumption from the other side: 30 <= 40 holds, so editing hi has to clear the red
    // on lo too.
    grid->ChangePropertyValue(grid->GetPropertyByName("hi"), wxVariant(40L));
    EXPECT_EQ(colour("lo"), white);
    EXPECT_EQ(colour("hi"), white);
    // The selected row stays selected over a rebuild.
    grid->SelectProperty(grid->GetPropertyByName("hi"));
    pane->rebuild();
    // Compared by name, because a rebuild may leave new row objects behind.
    ASSERT_NE(grid->GetSelection(), nullptr);
    EXPECT_EQ(grid->GetSelection()->GetName(), "hi");
    // The block's own command, and help on the block's name.
    EXPECT_NE(pane->getToolBar()->FindById(variablesExtraToolId), nullptr);
    EXPECT_EQ(pane->getToolBar()->FindById(variablesExtraToolId)->GetLabel(), "Save CANX");
    // The event is sent to the pane directly. The topic it leaves in the help object is the
    // block's name, not the whole path.
    wxCommandEvent help(wxEVT_TOOL, wxID_HELP);
    pane->GetEventHandler()->ProcessEvent(help);
    EXPECT_EQ(theHelp.lastTopic(), "Rules");
}

TEST_F(VariablesPane, ABlockNamingMissingVariablesShowsEachOnce)
{
    wxString shown;
    // Queued before the pane is opened, because the error window is modal and comes up during
    // opening. Its text is read inside the callback, while the window still exists, and the
    // returned OK closes it.
    testPrompt().pushModal([&](wxDialog& d) {
        if (auto* w = dynamic_cast<eErrorWindow*>(&d))
            shown = w->textCtrl->GetValue();
        return int(wxID_OK);
    });
    eVariablesWindow* pane = open("Fixture/Broken");
    ASSERT_NE(pane, nullptr);
    // Each missing name takes one line, whether it is an argument or the target of a rule.
    EXPECT_EQ(shown, "Error: Param block Broken. Argument arg1 nothing not found in variable list! \n"
                     "Error: Param block Broken. Target missingTarget not found in variable list! \n"
                     "Error: Param block Broken. Argument arg2 ghost not found in variable list! \n");
    // The three errors are gathered into one window.
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().caption, "param block errors");
    // The errors do not stop the block from opening: the variables that exist still get their
    // rows.
    EXPECT_NE(pane->getGrid()->GetPropertyByName("k1"), nullptr);
}

// Saves a block, restores its defaults and opens the file again, then tries a save and a load that
// must fail. The parts build on each other: the file written first is read in the middle and
// overwritten at the end.
TEST_F(VariablesPane, SaveOpenAndRestoreFromTheToolBar)
{
    eVariablesWindow* pane = open();
    ASSERT_NE(pane, nullptr);
    const wxString file = wxString::FromUTF8((eTestEnv::freshFolder("variables_pane") + "/general.kvqp").c_str());
    // These two values go into the image without updating the grid, so a correct file shows that
    // saving does not depend on what the rows display.
    variable("small")->setRaw(77);
    variable("title")->setString(wxString("Saved"));
    testPrompt().pushText(file);
    wxCommandEvent save(wxEVT_TOOL, variablesSaveId);
    pane->GetEventHandler()->ProcessEvent(save);
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().kind, "file");
    EXPECT_EQ(testPrompt().last().message, "Save Parameters");
    EXPECT_EQ(testPrompt().last().caption, "Parameters files (*.kvqp)|*.kvqp");
    ASSERT_EQ(testPrompt().last().choices.size(), 2u);
    // The suggested file name is made from the block's name.
    EXPECT_EQ(testPrompt().last().choices[1], "General.kvqp");
    EXPECT_TRUE(wxFileExists(file));
    testPrompt().clear();

    // No: nothing changes.
    testPrompt().pushButton(wxNO);
    wxCommandEvent restore(wxEVT_TOOL, variablesRestoreId);
    // Counted before the refused restore, which must not add an undo step either.
    const int steps = g_undoManager.stepCount();
    pane->GetEventHandler()->ProcessEvent(restore);
    EXPECT_EQ(variable("small")->getRaw(), 77);
    EXPECT_EQ(g_undoManager.stepCount(), steps);
    // The same event is sent again, this time answered with yes.
    testPrompt().pushButton(wxYES);
    pane->GetEventHandler()->ProcessEvent(restore);
    // The default of 0 is below the 5 that the row imposes on an edit, so the restore is not bound
    // by the row's limit.
    EXPECT_EQ(variable("small")->getRaw(), 0);
    EXPECT_EQ(deviceBytes("small", 1), std::vector<uint8_t>{0});
    EXPECT_EQ(pane->getGrid()->GetPropertyByName("small")->GetValueAsString(), "0");
    EXPECT_EQ(lastStep(), "Restore to defaults General");
    testPrompt().clear();

    testPrompt().pushText(file);
    wxCommandEvent openTool(wxEVT_TOOL, variablesOpenId);
    pane->GetEventHandler()->ProcessEvent(openTool);
    EXPECT_EQ(testPrompt().last().message, "Open parameters");
    // The saved 77 has to be back in our image, on the device and in the row. The zeros of the
    // restore had replaced it in all three.
    EXPECT_EQ(variable("small")->getRaw(), 77);
    EXPECT_EQ(deviceBytes("small", 1), std::vector<uint8_t>{77});
    EXPECT_EQ(deviceBytes("title", 6), (std::vector<uint8_t>{'S', 'a', 'v', 'e', 'd', 0}));
    EXPECT_EQ(pane->getGrid()->GetPropertyByName("small")->GetValueAsString(), "77");
    // Loading counts as one undo step, named with the full path of the file.
    EXPECT_EQ(lastStep(), "Loading variables from file " + file);
    testPrompt().clear();

    // A save that cannot create its file is reported; the file already there stays.
    const wxString absent = wxString::FromUTF8((eTestEnv::tempRoot() + "/variables_pane/absent/general.kvqp").c_str());
    // The folder named absent was not created, so the file cannot be written there.
    testPrompt().pushText(absent);
    pane->GetEventHandler()->ProcessEvent(save);
    bool reported = false;
    // The file prompt is recorded as well as the message, so the records are searched instead of
    // taking the last one.
    for (const ePromptRecord& r : testPrompt().records())
        reported = reported || r.message == "Could not create file '" + absent + "'.";
    EXPECT_TRUE(reported);
    EXPECT_TRUE(wxFileExists(file));
    testPrompt().clear();

    // A file that does not load: the warning, nothing changed.
    eTestEnv::writeFile(eTestEnv::tempRoot() + "/variables_pane/general.kvqp", "<broken");
    // The file now holds broken XML, and opening it has to leave the value of 77 loaded earlier.
    testPrompt().pushText(file);
    pane->GetEventHandler()->ProcessEvent(openTool);
    EXPECT_EQ(variable("small")->getRaw(), 77);
    bool warned = false;
    for (const ePromptRecord& r : testPrompt().records())
        warned = warned || r.message == "Failed to load file '" + file + "'";
    EXPECT_TRUE(warned);
}

// Runs the pane tests at a chosen screen resolution, given as dots per inch. The scale is global,
// so it is put back to that of the real display before the base class cleans up. Otherwise later
// tests would be laid out at this one's scale.
class VariablesPaneLayout : public VariablesPane, public ::testing::WithParamInterface<unsigned> {
protected:
    void TearDown() override
    {
        clearDisplayOverride();
        initDpiScale();
        VariablesPane::TearDown();
    }
};

// The parameter 96 is normal size and 144 is one and a half times that, which is where the suffix
// _150 comes from.
TEST_P(VariablesPaneLayout, EveryControlInsideItsParent)
{
    useScreenDpi(GetParam());
    const char* suffix = GetParam() == 96 ? "" : "_150";
    eVariablesWindow* pane = open();
    ASSERT_NE(pane, nullptr);
    eTestEnv::pumpEvents(100);
    EXPECT_LAYOUT_OK(frame);
    eTestEnv::saveScreenshot(frame, std::string("variables_window_general") + suffix);
    // Destroys the first pane, so that the second has the frame to itself and is not squeezed
    // beside it.
    frame->GetSizer()->Clear(true);
    // Breaks the assumption lo <= hi before the pane opens, so that the layout is checked and
    // pictured with painted rows.
    variable("lo")->setRaw(30);
    eVariablesWindow* rules = open("Fixture/Rules");
    ASSERT_NE(rules, nullptr);
    eTestEnv::pumpEvents(100);
    EXPECT_LAYOUT_OK(frame);
    eTestEnv::saveScreenshot(frame, std::string("variables_window_assume") + suffix);
}

// The pane centres its splitter: a name wider than half the pane moves it right until the name
// shows whole, at the first size, after each resize and after the rows are rebuilt.
TEST_P(VariablesPaneLayout, LongNamesShowWholeAtEverySize)
{
    // The scale is set before the pane is built, because sizes are worked out during construction.
    useScreenDpi(GetParam());
    ASSERT_TRUE(eVariablesFixture::loadDefinitionText(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project version=\"84\"><memorymap>"
        "<tablesQuota value=\"32K\"/><userTablesSize value=\"16K\"/><variableQuota value=\"30K\"/>"
        "<namesQuota value=\"8K\"/><paramlists><paramlist name=\"initMask\"><item name=\"a\" value=\"1\"/></paramlist></paramlists>"
        "</memorymap><configuration><item name=\"Fixture\" scope=\"fx\">"
        "<paramblock name=\"Long\"><variable id=\"minimumEngineSpeedBeforeLaunchControl\" type=\"u16\"/>"
        "<variable id=\"rpm\" type=\"u8\"/></paramblock></item></configuration></project>\n",
        "variables_pane_long"));
    eVariablesWindow* pane = open("Fixture/Long");
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(pane->getGrid()->GetPropertyByName("minimumEngineSpeedBeforeLaunchControl"), nullptr);
    // Goes from a middle width to a wide one and then to the narrowest, so the splitter has to
    // follow in both directions. The widths grow with the scale: 420 becomes 420 * 144 / 96 = 630.
    for (const int width : {420, 900, 360}) {
        frame->SetSize(wxSize(int(width * GetParam() / 96), 600));
        frame->Layout();
        eTestEnv::pumpEvents(100);
        EXPECT_EQ(cutNames(*pane->getGrid()), std::vector<std::string>()) << width;
        // An empty list of cut names could also be had by pushing the splitter to the right edge.
        // This makes sure that more than 40 pixels are left for the values.
        EXPECT_GT(pane->getGrid()->GetClientSize().x - pane->getGrid()->GetSplitterPosition(), 40) << width;
    }
    // Updating the values must not put the splitter back to the middle, where the long name would
    // be cut again.
    pane->updateValues();
    eTestEnv::pumpEvents(50);
    EXPECT_EQ(cutNames(*pane->getGrid()), std::vector<std::string>());
    EXPECT_LAYOUT_OK(frame);
    eTestEnv::saveScreenshot(frame, std::string("variables_window_long_names") + (GetParam() == 96 ? "" : "_150"));
}

// Each layout test runs twice, once for each resolution.
INSTANTIATE_TEST_SUITE_P(Scales, VariablesPaneLayout, ::testing::Values(96u, 144u));
