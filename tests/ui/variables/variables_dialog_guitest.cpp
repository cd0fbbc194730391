// The variables dialog over a record of a chain of three structures, the last holding a
// nested one: categories and row names, write-back of every row kind, rules, selection kept
// over a rebuild, OK committing a pending edit, and the layout at two scales.
#include "ui/variables/variables_dialog.h"

#include "model/configtreestructure/config_tree_structure.h"
#include "model/memorymap/entry_structure.h"
#include "model/logmap/log_map.h"
#include "model/memorymap/memory_map.h"
#include "foundation/chm_help.h"
#include "foundation/unit_table.h"
#include "foundation/icon_registry.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/ui/layout_check.h"
#include "support/ui/screen_dpi.h"
#include "support/ui/test_operand_parser.h"
#include "support/variables/variables_fixture.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <memory>

namespace {

// Each field serves a test: "secret" is hidden and must get no row, "ratio" is stored times 10
// with a limit of 1000, and "sub" nests eInner. The rule shows "shown" while mode is at least 1,
// and inside it a second rule shows "deep" while mode is 2.
const char* definition()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project version=\"84\"><memorymap>"
           "<tablesQuota value=\"32K\"/><userTablesSize value=\"16K\"/><variableQuota value=\"30K\"/>"
           "<namesQuota value=\"8K\"/>"
           "<paramlists><paramlist name=\"initMask\"><item name=\"a\" value=\"1\"/></paramlist></paramlists>"
           "<structures>"
           "<struct id=\"eInner\"><variable id=\"low\" type=\"u8\" max=\"50\"/>"
           "<variable id=\"high\" type=\"u16\"/></struct>"
           "<struct id=\"eRoot\"><variable id=\"label\" type=\"name\"/>"
           "<variable id=\"source\" type=\"channel\"/><variable id=\"secret\" type=\"u8\" hidden=\"1\"/></struct>"
           "<struct id=\"eMiddle\" base=\"eRoot\"><variable id=\"caption\" type=\"string64\"/>"
           "<variable id=\"ratio\" type=\"u16\" divider=\"10\" max=\"1000\"/></struct>"
           "<struct id=\"eTop\" base=\"eMiddle\"><variable id=\"mode\" type=\"u8\" max=\"5\"/>"
           "<variable id=\"shown\" type=\"u8\"/><variable id=\"deep\" type=\"u8\"/>"
           "<variable id=\"sub\" type=\"eInner\"/>"
           "<control arg1=\"mode\" cond=\"ge\" arg2=\"1\">shown<control arg1=\"mode\" cond=\"eq\" arg2=\"2\">deep"
           "</control></control></struct>"
           "</structures></memorymap><configuration><item name=\"Fixture\" scope=\"fx\">"
           "<paramblock name=\"General\"><variable id=\"record\" type=\"eTop\"/></paramblock>"
           "</item></configuration></project>\n";
}

// A definition of one record "fx"/<variable> of a structure of these fields.
std::string recordDefinition(const std::string& structure, const std::string& variable, const std::string& fields)
{
    // The arguments are put into the XML as they are, without escaping, so fields must be
    // well-formed variable elements and the names free of markup characters.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project version=\"84\"><memorymap>"
           "<tablesQuota value=\"32K\"/><userTablesSize value=\"16K\"/><variableQuota value=\"30K\"/>"
           "<namesQuota value=\"8K\"/><paramlists><paramlist name=\"initMask\"><item name=\"a\" value=\"1\"/>"
           "</paramlist></paramlists><structures><struct id=\"" + structure + "\">" + fields +
           "</struct></structures></memorymap><configuration><item name=\"Fixture\" scope=\"fx\">"
           "<paramblock name=\"General\"><variable id=\"" + variable + "\" type=\"" + structure +
           "\"/></paramblock></item></configuration></project>\n";
}

// Code 2 has a text of its own here, so that the row shows what the parser makes of it.
class eNamedNoneParser : public eTestOperandParser {
public:
    wxString formatOperand(uint16_t code, bool withUnnamed) override
    {
        return code == operandNone ? wxString("(none)") : eTestOperandParser::formatOperand(code, withUnnamed);
    }
};

// Loads the definition anew for each test and looks up the record and its structure. A field entry
// describes a place within the structure, so reading or writing a value also takes the offset of
// the record, as in getRaw(record->offset).
class VariablesDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        testPrompt().clear();
        if (theIconRegistry.count() == 0)
            theIconRegistry.registerFrontEnd(false);
        // A failed ASSERT in SetUp() keeps the test body from running, so the bodies may use
        // record and top without checking them.
        ASSERT_TRUE(eVariablesFixture::loadDefinitionText(definition(), "variables_dialog_def"));
        record = g_memoryMap.getVar("fx", "record");
        ASSERT_NE(record, nullptr);
        top = g_memoryMap.findStructure("eTop");
        ASSERT_NE(top, nullptr);
    }
    void TearDown() override
    {
        // The dialog goes first, because its rows refer to entries of the loaded definition.
        // Events still queued for it are handled before the rest is cleared.
        dialog.reset();
        eTestEnv::pumpEvents(20);
        g_configTree.clear();
        testPrompt().clear();
    }
    // Call this after the record's starting values are set, as the rows are filled when the dialog
    // is built.
    eVariablesDialog& open()
    {
        dialog = std::make_unique<eVariablesDialog>(nullptr, top, record->offset, "Timer");
        dialog->Show();
        eTestEnv::pumpEvents(50);
        return *dialog;
    }
    // The lookup goes through the base structures too: "source" belongs to eRoot but is found from
    // eTop.
    eMemoryMapEntry* field(const char* id) { return top->findFieldEntry(id); }
    int32_t subOffset() { return field("sub")->offset; }
    // Entries of the nested structure count from its own start, so their values lie at
    // record->offset + subOffset().
    eMemoryMapEntry* inner(const char* id) { return g_memoryMap.findStructure("eInner")->findFieldEntry(id); }
    // Types the text into the row as a user would and ends the edit.
    void type(wxPGProperty* row, const wxString& text)
    {
        // A failed ASSERT leaves only this helper, not the calling test, and is allowed here
        // because the function returns void.
        ASSERT_NE(row, nullptr);
        wxPropertyGrid* grid = dialog->grid();
        grid->SelectProperty(row, true);
        ASSERT_TRUE(grid->GetEditorControl() != nullptr);
        // ChangePropertyValue() validates the text and sends the change event like an edit by
        // hand, which makes the dialog write to the record. Setting the property's value directly
        // would not.
        grid->ChangePropertyValue(row, text);
        eTestEnv::pumpEvents(10);
    }

    // The tests never pass the parser on: having it as a member is enough for the channel rows to
    // show its texts, such as "(none)".
    eNamedNoneParser parser;
    eMemoryMapVarEntry* record = nullptr;
    eEntryStructure* top = nullptr;
    std::unique_ptr<eVariablesDialog> dialog;
};

// Every structure of the chain is a category of its own, the base first. The nested structure is a
// category inside eTop, and its rows carry its name as a prefix, as in "sub.low".
TEST_F(VariablesDialog, RowsFollowTheChainRootFirstWithNestedNames)
{
    eVariablesDialog& d = open();
    wxPropertyGrid* grid = d.grid();
    std::vector<wxString> categories, names;
    // Only categories directly below the root stand for structures of the chain. "sub" is a
    // category as well, but deeper, so it is listed among the row names.
    for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
        ((*it)->IsCategory() && (*it)->GetParent() == grid->GetRoot() ? categories : names).push_back((*it)->GetName());
    EXPECT_EQ(categories, (std::vector<wxString>{"eRoot", "eMiddle", "eTop"}));
    EXPECT_EQ(names, (std::vector<wxString>{"label", "source", "caption", "ratio", "mode", "shown", "deep", "sub",
                                            "sub.low", "sub.high"}));
    // A hidden field gets no row at all, rather than a row that is not shown.
    EXPECT_EQ(grid->GetPropertyByName("secret"), nullptr);
    EXPECT_NE(dynamic_cast<wxPropertyCategory*>(grid->GetPropertyByName("sub")), nullptr);
    EXPECT_EQ(grid->GetPropertyByName("sub.low")->GetParent()->GetName(), "sub");
    EXPECT_EQ(d.findPropertyByVariable(field("ratio")), grid->GetPropertyByName("ratio"));
    EXPECT_EQ(d.findPropertyByVariable(inner("low")), nullptr);  // below a nested category only
}

TEST_F(VariablesDialog, ChannelRowShowsNoChannelAndClearedWritesIt)
{
    // Code 5 is the channel that the parser writes as "kvq.a1". It is set before the dialog opens,
    // so the row shows it from the start.
    field("source")->setRaw(5, record->offset);
    eVariablesDialog& d = open();
    wxPGProperty* row = d.grid()->GetPropertyByName("source");
    EXPECT_EQ(row->GetValueAsString(), "kvq.a1");
    type(row, "kvq.o2");
    EXPECT_EQ(field("source")->getRaw(record->offset), 9);
    // Clearing the text is a valid edit: it writes code 2, the one for no channel, and not 0.
    type(row, "");
    EXPECT_EQ(field("source")->getRaw(record->offset), 2);
    // After a rebuild the row's text is formed from the stored code, which shows that 2 is read
    // back as no channel.
    d.buildGrid();
    EXPECT_EQ(d.grid()->GetPropertyByName("source")->GetValueAsString(), "(none)");
    // A text that names nothing keeps the old code and says why.
    type(d.grid()->GetPropertyByName("source"), "nowhere");
    EXPECT_EQ(field("source")->getRaw(record->offset), 2);
    const std::vector<ePromptRecord> shown = testPrompt().records();
    // Exactly one message: the valid edits before it, the cleared text among them, gave none.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "message");
    EXPECT_FALSE(shown[0].message.empty());
}

TEST_F(VariablesDialog, TextsKeepWhatTheirStorageHolds)
{
    eVariablesDialog& d = open();
    // A name holds 30 characters; a string64 its 64 (not 32).
    const struct {
        const char* row;
        wxString typed;
        wxString kept;
    } cases[] = {{"label", wxString(40, 'x'), wxString(30, 'x')},
                 {"caption", wxString(40, 'x') + wxString(30, 'y'), wxString(40, 'x') + wxString(24, 'y')}};
    // The caption gets 40 x and 30 y, 70 characters in all. The first 64 are 40 x and 24 y, so the
    // change of letter shows where the text was cut.
    for (const auto& c : cases) {
        wxPGProperty* row = d.grid()->GetPropertyByName(c.row);
        type(row, c.typed);
        EXPECT_EQ(row->GetValueAsString(), c.kept) << c.row;
    }
    // The record has to hold the shortened text as well, not just the row.
    EXPECT_EQ(field("caption")->getValueString(record->offset), cases[1].kept);
}

TEST_F(VariablesDialog, NumbersAreClampedToTheirLimits)
{
    eVariablesDialog& d = open();
    // Limits are in stored units. With divider 10, 4000.0 would be stored as 40000, is held at
    // 1000 and shown as 1000 / 10 = 100, while 12.3 becomes 123. mode has no divider, so 9 becomes
    // its limit 5.
    const struct {
        const char* row;
        const char* typed;
        const char* shown;
        int32_t raw;
    } cases[] = {{"ratio", "4000.0", "100", 1000}, {"ratio", "12.3", "12.3", 123}, {"mode", "9", "5", 5}};
    for (const auto& c : cases) {
        wxPGProperty* row = d.grid()->GetPropertyByName(c.row);
        type(row, c.typed);
        EXPECT_EQ(row->GetValueAsString(), c.shown) << c.row << " " << c.typed;
        EXPECT_EQ(field(c.row)->getRaw(record->offset), c.raw) << c.row << " " << c.typed;
    }
    wxPGProperty* low = d.grid()->GetPropertyByName("sub.low");
    // The limit of a nested field counts too, so 77 is stored as 50, at the place of "sub" within
    // the record.
    type(low, "77");
    EXPECT_EQ(inner("low")->getRaw(record->offset + subOffset()), 50);
}

TEST_F(VariablesDialog, RulesShowRowsAndNestedRulesOnlyWhileTheParentHolds)
{
    eVariablesDialog& d = open();
    wxPropertyGrid* grid = d.grid();
    // The order matters, as the first and last case both type 0 and differ in "deep". At first its
    // rule has not been visited and the row is visible. Mode 2 visits it and shows the row, mode 1
    // visits it and hides the row, and the final 0 leaves it hidden.
    const struct {
        const char* mode;
        bool shown;
        bool deep;
    } cases[] = {{"0", false, true}, {"2", true, true}, {"1", true, false}, {"0", false, false}};
    // Nested rules are visited only while their parent holds: "deep" keeps its state at 0.
    for (const auto& c : cases) {
        type(grid->GetPropertyByName("mode"), c.mode);
        EXPECT_EQ(grid->GetPropertyByName("shown")->IsVisible(), c.shown) << c.mode;
        EXPECT_EQ(grid->GetPropertyByName("deep")->IsVisible(), c.deep) << c.mode;
    }
}

TEST_F(VariablesDialog, SelectionKeptOverARebuildAndOkCommitsThePendingEdit)
{
    eVariablesDialog& d = open();
    wxPropertyGrid* grid = d.grid();
    grid->SelectProperty(grid->GetPropertyByName("sub.high"), true);
    // The grid object stays, but its rows are built again. The selection is therefore checked by
    // name, and a row pointer from before should be looked up anew.
    d.buildGrid();
    ASSERT_NE(grid->GetSelection(), nullptr);
    EXPECT_EQ(grid->GetSelection()->GetName(), "sub.high");
    // An edit still in the editor is written when OK is pressed.
    grid->SelectProperty(grid->GetPropertyByName("shown"), true);
    // Selecting another row first and then this one opens a fresh editor on "ratio".
    grid->SelectProperty(grid->GetPropertyByName("ratio"), true);
    auto* editor = dynamic_cast<wxTextCtrl*>(grid->GetEditorControl());
    ASSERT_NE(editor, nullptr);
    // Changes only the text in the editor. The row and the record do not have the value yet, so
    // the check below fails if OK does not commit it.
    editor->SetValue("7.5");
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(d.FindWindow(wxID_OK));
    d.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
    eTestEnv::pumpEvents(20);
    // 7.5 times the divider 10 is stored as 75.
    EXPECT_EQ(field("ratio")->getRaw(record->offset), 75);
}

TEST_F(VariablesDialog, MoreRowsThanTheOldBindingTableHoldBuild)
{
    // 250 fields: every row keeps its own binding and writes its own byte.
    std::string fields;
    // The fields are f0 to f249, one byte each, so a value written through a wrong binding would
    // land in another field's byte.
    for (int i = 0; i < 250; ++i)
        fields += "<variable id=\"f" + std::to_string(i) + "\" type=\"u8\"/>";
    const std::string text = recordDefinition("eWide", "wide", fields);
    // From here on the test uses wide and at. The fixture's record and top were looked up in the
    // definition loaded before.
    ASSERT_TRUE(eVariablesFixture::loadDefinitionText(text.c_str(), "variables_dialog_wide"));
    eEntryStructure* wide = g_memoryMap.findStructure("eWide");
    ASSERT_NE(wide, nullptr);
    const int32_t at = g_memoryMap.getVar("fx", "wide")->offset;
    dialog = std::make_unique<eVariablesDialog>(nullptr, wide, at, "Wide");
    wxPGProperty* last = dialog->grid()->GetPropertyByName("f249");
    ASSERT_NE(last, nullptr);
    // The value is given as a number, and the dialog is not even shown: the binding works as soon
    // as the rows are built.
    dialog->grid()->ChangePropertyValue(last, 9L);
    EXPECT_EQ(wide->findFieldEntry("f249")->getRaw(at), 9);
    // The neighbouring byte is still 0, so the edit wrote the last field alone.
    EXPECT_EQ(wide->findFieldEntry("f248")->getRaw(at), 0);
}

TEST_F(VariablesDialog, ParameterToolsDoNothingAndF1OpensTheTitlesTopic)
{
    eVariablesDialog& d = open();
    const uint8_t* image = field("mode")->dataPointer(record->offset);
    const std::vector<uint8_t> before(image, image + top->size);
    // These commands are sent straight to the dialog's handler. They must neither change the
    // record nor bring up a prompt, and both are checked below.
    for (int id : {8227, 8228, 8229}) {
        wxCommandEvent tool(wxEVT_MENU, id);
        d.GetEventHandler()->ProcessEvent(tool);
    }
    EXPECT_EQ(std::vector<uint8_t>(image, image + top->size), before);
    EXPECT_TRUE(testPrompt().records().empty());
    // A char hook event is what a top-level window gets before the focused control sees the key,
    // so F1 works from any row.
    wxKeyEvent f1(wxEVT_CHAR_HOOK);
    f1.m_keyCode = WXK_F1;
    f1.SetEventObject(&d);
    d.GetEventHandler()->ProcessEvent(f1);
    // The topic is the title given to the constructor in open().
    EXPECT_EQ(theHelp.lastTopic(), "Timer");
    // TearDown() does not touch the help, so the test ends it here.
    theHelp.OnQuit();
}

// Rows linked to a channel field of the same record: a unit variable and a value using it
// (units from the channel's quantity), and values scaled by a second channel field.
const char* linkedDefinition()
{
    // A unit beginning with "=" names another field of the same structure. "probe" and "reading"
    // point to a unit field, "level" and "limit" to a channel field. The last two have no limits
    // of their own, so only their storage types bound them.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project version=\"84\"><memorymap>"
           "<tablesQuota value=\"32K\"/><userTablesSize value=\"16K\"/><variableQuota value=\"30K\"/>"
           "<namesQuota value=\"8K\"/>"
           "<paramlists><paramlist name=\"initMask\"><item name=\"a\" value=\"1\"/></paramlist></paramlists>"
           "<structures><struct id=\"eLinked\">"
           "<variable id=\"probe\" type=\"channel\" unit=\"=probeUnit\"/>"
           "<variable id=\"probeUnit\" type=\"u8\"/>"
           "<variable id=\"reading\" type=\"s16\" unit=\"=probeUnit\"/>"
           "<variable id=\"scale\" type=\"channel\"/>"
           "<variable id=\"level\" type=\"s16\" unit=\"=scale\"/>"
           "<variable id=\"limit\" type=\"u16\" unit=\"=scale\"/>"
           "</struct></structures></memorymap><configuration><item name=\"Fixture\" scope=\"fx\">"
           "<paramblock name=\"General\"><variable id=\"linked\" type=\"eLinked\"/></paramblock>"
           "</item></configuration></project>\n";
}

// The rows here depend on three global tables: the memory map for the links, the log map for a
// channel's divider, quantity and unit index, and the unit table for the names. All are filled
// before open(), because the rows read them as they are built.
class VariablesDialogLinkedRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        testPrompt().clear();
        if (theIconRegistry.count() == 0)
            theIconRegistry.registerFrontEnd(false);
        ASSERT_TRUE(eVariablesFixture::loadDefinitionText(linkedDefinition(), "variables_dialog_linked"));
        linked = g_memoryMap.findStructure("eLinked");
        ASSERT_NE(linked, nullptr);
        at = g_memoryMap.getVar("fx", "linked")->offset;
        // Quantity 1 "Temperature" (C, F), 2 "Pressure" (kPa, bar); 7 is no quantity of the table.
        wxStringInputStream in("<units><quantity name='None'><unit name=''/></quantity>"
                               "<quantity name='Temperature'><unit name='C'/><unit name='F'/></quantity>"
                               "<quantity name='Pressure'><unit name='kPa'/><unit name='bar'/></quantity></units>");
        ASSERT_TRUE(units.Load(in));
        // Quantities are numbered by their order in the table, so it must be empty first for
        // "Temperature" to become 1 and "Pressure" 2.
        theUnitTable.clear();
        theUnitTable.parseUnits(units.GetRoot());
        // Channel 5 ("kvq.a1"): divider 10, in F; 9 ("kvq.o2"): divider 100, in kPa; 2: no units.
        g_logMap.entries.clear();
        // A channel's code is its index in the log map, so ten entries are needed to reach code 9.
        // The names given here are not what the rows show: those texts come from the parser.
        for (int c = 0; c < 10; ++c) {
            eLogMapEntry e;
            e.name = wxString::Format("c%i", c);
            e.divider = c == 5 ? 10 : c == 9 ? 100 : 1;
            // The other channels, 2 among them, get a quantity that is not in the table, so they
            // have no units to offer.
            e.quantity = uint8_t(c == 5 ? 1 : c == 9 ? 2 : 7);
            // Index 1 is the second unit, F, for channel 5. Channel 9 gets index 0, kPa.
            e.unitIndex = uint8_t(c == 5 ? 1 : 0);
            g_logMap.entries.add(e);
        }
    }
    void TearDown() override
    {
        // The dialog goes before the tables its rows were made from.
        dialog.reset();
        eTestEnv::pumpEvents(20);
        g_logMap.entries.clear();
        theUnitTable.clear();
        g_configTree.clear();
        testPrompt().clear();
    }
    eVariablesDialog& open()
    {
        dialog = std::make_unique<eVariablesDialog>(nullptr, linked, at, "Linked");
        dialog->Show();
        eTestEnv::pumpEvents(50);
        return *dialog;
    }
    eMemoryMapEntry* field(const char* id) { return linked->findFieldEntry(id); }
    wxPGProperty* row(const char* name) { return dialog->grid()->GetPropertyByName(name); }
    // Pairs each label with its value, since the value is what gets stored and need not equal the
    // position.
    std::vector<std::pair<wxString, int>> choicesOf(wxPGProperty* p)
    {
        std::vector<std::pair<wxString, int>> out;
        const wxPGChoices& c = p->GetChoices();
        for (unsigned i = 0; i < c.GetCount(); ++i)
            out.emplace_back(c.GetLabel(i), c.GetValue(i));
        return out;
    }
    // The text goes through validation and the change event, so linked rows are brought up to date
    // as after an edit by hand.
    void type(wxPGProperty* p, const wxString& text)
    {
        ASSERT_NE(p, nullptr);
        dialog->grid()->SelectProperty(p, true);
        dialog->grid()->ChangePropertyValue(p, text);
        eTestEnv::pumpEvents(10);
    }

    eTestOperandParser parser;
    wxXmlDocument units;
    eEntryStructure* linked = nullptr;
    int32_t at = 0;
    std::unique_ptr<eVariablesDialog> dialog;
};

// The path is from the channel in "probe" to its quantity, which gives the choices of "probeUnit",
// and from the unit chosen there to the suffix of "reading".
TEST_F(VariablesDialogLinkedRows, UnitVariableFollowsItsChannel)
{
    field("probe")->setRaw(5, at);
    field("probeUnit")->setRaw(255, at);
    open();
    // 255 stands for the channel's own unit, F.
    EXPECT_EQ(choicesOf(row("probeUnit")), (std::vector<std::pair<wxString, int>>{{"C", 0}, {"F", 1}}));
    // The row holds 1, the unit index of channel 5, in place of the stored 255, so F appears as
    // selected.
    EXPECT_EQ(row("probeUnit")->GetValue().GetLong(), 1);
    EXPECT_EQ(row("reading")->GetAttribute(wxPG_ATTR_UNITS).GetString(), "F");
    // Another channel: its unit index written, its quantity's choices, the user's units renamed.
    type(row("probe"), "kvq.o2");
    // Channel 9 has unit index 0, and this replaces the 255 in the record. The unit of the old
    // channel would mean nothing for the new quantity.
    EXPECT_EQ(field("probeUnit")->getRaw(at), 0);
    EXPECT_EQ(choicesOf(row("probeUnit")), (std::vector<std::pair<wxString, int>>{{"kPa", 0}, {"bar", 1}}));
    EXPECT_EQ(row("reading")->GetAttribute(wxPG_ATTR_UNITS).GetString(), "kPa");
    // A quantity without units offers "?" alone.
    type(row("probe"), "");
    // The value is the smallest 32-bit integer. It cannot be taken for a unit index, as those fit
    // a byte.
    EXPECT_EQ(choicesOf(row("probeUnit")), (std::vector<std::pair<wxString, int>>{{"?", int(0x80000000u)}}));
}

// The record keeps the whole number, and the divider of the channel in "scale" places the decimal
// point when it is shown or typed.
TEST_F(VariablesDialogLinkedRows, ValuesScaledByAChannelShowAndWriteInItsScaling)
{
    field("scale")->setRaw(5, at);
    field("level")->setRaw(123, at);
    field("limit")->setRaw(4000, at);
    open();
    // The link has become a pointer to the field's entry. All that follows rests on it, hence an
    // ASSERT.
    ASSERT_EQ(field("level")->unitOverrideVariable, field("scale"));
    // Channel 5 has divider 10: 123 / 10 = 12.3, with one decimal and in its unit F.
    EXPECT_EQ(row("level")->GetValueAsString(), "12.3");
    EXPECT_EQ(row("level")->GetAttribute(wxPG_FLOAT_PRECISION).GetLong(), 1);
    EXPECT_EQ(row("level")->GetAttribute(wxPG_ATTR_UNITS).GetString(), "F");
    // The row announces no maximum, yet values too large are still held to the range of the type
    // when written, as the cases below show.
    EXPECT_TRUE(row("level")->GetAttribute(wxPG_ATTR_MAX).IsNull());
    // Typed values are multiplied by 10. 40000 is held at 32767 and -35000 at -32768, the ends of
    // a signed 16-bit field. -12.6 is rounded to -13, not cut to -12. The last case leaves 75 for
    // the checks further down.
    const struct {
        const char* typed;
        int32_t raw;
    } cases[] = {{"4000.0", 32767}, {"-3500", -32768}, {"-1.26", -13}, {"7.5", 75}};
    for (const auto& c : cases) {
        type(row("level"), c.typed);
        EXPECT_EQ(field("level")->getRaw(at), c.raw) << c.typed;
    }
    // Another scaling channel: both rows shown in its scaling, the record unchanged.
    const uint8_t* bytes = field("level")->dataPointer(at);
    type(row("scale"), "kvq.o2");
    // Copied after the channel was changed, so the new channel code is part of it. The comparison
    // at the end is about the rebuild alone.
    const std::vector<uint8_t> after(bytes, bytes + linked->size);
    // Channel 9 has divider 100: the stored 75 now reads 0.75 and 4000 reads 40.
    EXPECT_EQ(row("level")->GetValueAsString(), "0.75");
    EXPECT_EQ(row("limit")->GetValueAsString(), "40");
    // Divider 100 gives two decimals, though the text "40" shows none, as trailing zeros are left
    // out.
    EXPECT_EQ(row("limit")->GetAttribute(wxPG_FLOAT_PRECISION).GetLong(), 2);
    EXPECT_EQ(row("limit")->GetAttribute(wxPG_ATTR_UNITS).GetString(), "kPa");
    // Changing the channel rescales what is shown and leaves the stored numbers alone, so the same
    // bytes now mean another value.
    EXPECT_EQ(field("level")->getRaw(at), 75);
    EXPECT_EQ(field("limit")->getRaw(at), 4000);
    // Building the rows sets their values, and that must not count as an edit and write to the
    // record.
    dialog->buildGrid();
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + linked->size), after);
}

// WithParamInterface adds GetParam() alone. TestWithParam would bring in a second Test base next
// to the one from VariablesDialog.
class VariablesDialogLayout : public VariablesDialog, public ::testing::WithParamInterface<unsigned> {
protected:
    void TearDown() override
    {
        // The base destroys the dialog first, so the scale does not change under an open window.
        // Overriding TearDown() replaces the base's, hence the explicit call.
        VariablesDialog::TearDown();
        // With the override gone, initDpiScale() works the scale out again for the tests that
        // follow.
        clearDisplayOverride();
        initDpiScale();
    }
};

TEST_P(VariablesDialogLayout, EveryControlInsideItsParent)
{
    // Must come before open(), as sizes are scaled while the dialog is built.
    useScreenDpi(GetParam());
    eVariablesDialog& d = open();
    eTestEnv::pumpEvents(100);
    EXPECT_LAYOUT_OK(&d);
    eTestEnv::saveScreenshot(&d, std::string("variables_dialog_record") + (GetParam() == 96 ? "" : "_150"));
}

// The suite runs at 96 and at 144 dots per inch, which is 1.5 times the size. It applies to every
// TEST_P of this suite, the one further down included.
INSTANTIATE_TEST_SUITE_P(Scales, VariablesDialogLayout, ::testing::Values(96u, 144u));

} // namespace

// A record whose field names pass the design's name column: the column grows until the longest
// shows whole, the dialog by as much, and the layout still holds.
TEST_P(VariablesDialogLayout, LongFieldNamesShowWhole)
{
    useScreenDpi(GetParam());
    // One name is far longer than the column and one is short, so the column has to fit the
    // longest and not just the last.
    const char* const names[] = {"minimumEngineSpeedBeforeLaunchControlEngages", "rpm"};
    std::string fields;
    for (const char* name : names)
        fields += std::string("<variable id=\"") + name + "\" type=\"u8\"/>";
    const std::string text = recordDefinition("eLong", "long", fields);
    ASSERT_TRUE(eVariablesFixture::loadDefinitionText(text.c_str(), "variables_dialog_long_names"));
    // This local record is a structure and hides the fixture's member of the same name, which is a
    // variable's entry.
    eEntryStructure* record = g_memoryMap.findStructure("eLong");
    ASSERT_NE(record, nullptr);
    dialog = std::make_unique<eVariablesDialog>(nullptr, record, g_memoryMap.getVar("fx", "long")->offset, "Long");
    dialog->Show();
    eTestEnv::pumpEvents(100);
    wxPropertyGrid* grid = dialog->grid();
    const int splitter = grid->GetSplitterPosition();
    // 176 is the column's width at normal scale and serves as the lower bound: 176 at 96 dots per
    // inch, and 176 * 144 / 96 = 264 at 144.
    EXPECT_GE(splitter, int(176 * GetParam() / 96));
    for (const char* name : names) {
        wxPGProperty* row = grid->GetPropertyByName(name);
        ASSERT_NE(row, nullptr) << name;
        // A label starts after the margin, so margin plus text width must stay left of the
        // splitter for the name to show whole.
        EXPECT_LT(grid->GetMarginWidth() + grid->GetTextExtent(row->GetLabel()).x, splitter) << name;
    }
    // Widening the name column must not eat up the value column, which is why the dialog has to
    // grow with it.
    EXPECT_GT(grid->GetClientSize().x - splitter, 100) << "room for the values";
    EXPECT_LAYOUT_OK(dialog.get());
    eTestEnv::saveScreenshot(dialog.get(), std::string("variables_dialog_long_names") + (GetParam() == 96 ? "" : "_150"));
}
