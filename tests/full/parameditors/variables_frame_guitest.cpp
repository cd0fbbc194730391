// The variables frame over a test owner holding two records of one structure: unspecified
// rows where the records differ, writes reaching both, disabled unit rows, decimal places
// bounded by a channel, name checks, rules over a mixed selection, the owner's change
// brackets, gradient limits, and the layout at two scales.
#include "full/parameditors/variables_frame.h"

#include "model/configtreestructure/config_tree_structure.h"
#include "model/logmap/log_map.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/record_rows.h"
#include "model/memorymap/var_type.h"
#include "foundation/icon_registry.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/ui/layout_check.h"
#include "support/ui/screen_dpi.h"
#include "support/ui/test_operand_parser.h"
#include "support/ui/whole_names.h"
#include "support/variables/variables_fixture.h"
#include "support/variables/variables_frame_owner.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// One structure with a group of fields for each behaviour: source takes its unit from units,
// places is bounded by the channel in probe, and ramp gets its limits from lo, hi and dp. The
// control rule shows extra when mode is 1 and other when it is not. The variables first and second
// are the two records of it that the frame edits together.
const char* definition()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project version=\"84\"><memorymap>"
           "<tablesQuota value=\"32K\"/><userTablesSize value=\"16K\"/><variableQuota value=\"30K\"/>"
           "<namesQuota value=\"8K\"/>"
           "<paramlists><paramlist name=\"initMask\"><item name=\"a\" value=\"1\"/></paramlist></paramlists>"
           "<structures><struct id=\"eWidget\">"
           "<variable id=\"label\" type=\"name\"/>"
           "<variable id=\"tint\" type=\"color4\"/>"
           "<variable id=\"picture\" type=\"texture\" max=\"127\"/>"
           "<variable id=\"source\" type=\"channel\" unit=\"=units\"/>"
           "<variable id=\"units\" type=\"u8\"/>"
           "<variable id=\"probe\" type=\"channel\"/>"
           "<variable id=\"places\" type=\"u8\" max=\"maxdp probe\"/>"
           "<variable id=\"lo\" type=\"s16\"/><variable id=\"hi\" type=\"s16\"/><variable id=\"dp\" type=\"u8\"/>"
           "<variable id=\"ramp\" type=\"gradientv\" min=\"lo\" max=\"hi\" divider=\"10**dp\"/>"
           "<variable id=\"fine\" type=\"u16\" divider=\"10000\"/>"
           "<variable id=\"coarse\" type=\"u16\" divider=\"20\"/>"
           "<variable id=\"mode\" type=\"u8\"/><variable id=\"extra\" type=\"u8\"/><variable id=\"other\" type=\"u8\"/>"
           "<variable id=\"secret\" type=\"u8\" hidden=\"1\"/>"
           "<control arg1=\"mode\" cond=\"eq\" arg2=\"1\">extra !other</control>"
           "</struct></structures></memorymap><configuration><item name=\"Fixture\" scope=\"fx\">"
           "<paramblock name=\"General\"><variable id=\"first\" type=\"eWidget\"/>"
           "<variable id=\"second\" type=\"eWidget\"/></paramblock>"
           "</item></configuration></project>\n";
}

// Tests write raw values into the two records first and call open() afterwards, because the rows
// take their values when the owner refreshes them. The memory map, log map, configuration tree and
// prompts are globals, so they are set up anew for each test.
class VariablesFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        testPrompt().clear();
        // The registry outlives a test, so the icons are registered only by the first test that
        // finds it empty.
        if (theIconRegistry.count() == 0)
            theIconRegistry.registerFrontEnd(false);
        ASSERT_TRUE(eVariablesFixture::loadDefinitionText(definition(), "variables_frame_def"));
        widget = g_memoryMap.findStructure("eWidget");
        ASSERT_NE(widget, nullptr);
        // The offsets of the two records. A field's entry takes one of them to reach its value in
        // that record, so the same entry serves both.
        records = {g_memoryMap.getVar("fx", "first")->offset, g_memoryMap.getVar("fx", "second")->offset};
        // Ten channels: 5 of divider 1,000,000, 9 of 100,000, the others 1.
        g_logMap.entries.clear();
        // The index in the loop is the channel number that the tests store in source and probe.
        for (int c = 0; c < 10; ++c) {
            eLogMapEntry e;
            e.name = wxString::Format("c%i", c);
            e.divider = c == 5 ? 1000000 : c == 9 ? 100000 : 1;
            g_logMap.entries.add(e);
        }
        frame = new wxFrame(nullptr, wxID_ANY, "Frame", wxDefaultPosition, wxSize(420, 760));
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        frame->Show();
    }
    void TearDown() override
    {
        // SetUp may have stopped at an assertion before the frame was made. Destroy() only
        // schedules the deletion, so the pump lets the windows go while the maps they read from
        // are still filled.
        if (frame)
            frame->Destroy();
        eTestEnv::pumpEvents(20);
        g_logMap.entries.clear();
        g_configTree.clear();
        testPrompt().clear();
    }
    // Builds the owner as a child of the frame, which deletes it. setVariables() has to come
    // before refreshProperties(), which needs the rows to exist. To open a second time in one
    // test, the sizer must first be cleared together with its windows, after which the old owner
    // and its rows must not be used.
    eTestVariablesOwner& open()
    {
        owner = new eTestVariablesOwner(frame, records);
        frame->GetSizer()->Add(owner, 1, wxEXPAND);
        owner->setVariables(widget);
        owner->refreshProperties();
        frame->Layout();
        eTestEnv::pumpEvents(50);
        return *owner;
    }
    eMemoryMapEntry* field(const char* id) { return widget->findFieldEntry(id); }
    void setBoth(const char* id, int32_t value)
    {
        for (int32_t r : records)
            field(id)->setRaw(value, r);
    }
    // Rows are named by the id of their field. The result is null when there is no such row, as
    // for a hidden field.
    wxPGProperty* row(const char* name) { return owner->grid()->GetPropertyByName(name); }

    eTestOperandParser parser;
    eEntryStructure* widget = nullptr;
    std::vector<int32_t> records;
    wxFrame* frame = nullptr;
    eTestVariablesOwner* owner = nullptr;
};

TEST_F(VariablesFrame, DifferingColoursAreUnspecifiedAndAPickedColourReachesBoth)
{
    const uint8_t red[4] = {255, 0, 0, 255}, blue[4] = {0, 0, 255, 255};
    // The colour is stored as four bytes in the order red, green, blue, alpha, and written past
    // the grid so that the records differ before the frame opens.
    std::memcpy(field("tint")->dataPointer(records[0]), red, 4);
    std::memcpy(field("tint")->dataPointer(records[1]), blue, 4);
    eTestVariablesOwner& o = open();
    EXPECT_TRUE(row("tint")->IsValueUnspecified());
    EXPECT_EQ(o.grid()->GetUnspecifiedValueAppearance().GetBgCol(), wxColour(254, 223, 236, 255));
    // mode has the same value in both records, so its row shows that value. Only the field that
    // differs becomes unspecified.
    EXPECT_FALSE(row("mode")->IsValueUnspecified());
    EXPECT_EQ(o.grid()->GetPropertyByName("secret"), nullptr) << "hidden";
    wxVariant picked;
    picked << wxColour(10, 20, 30, 255);
    o.grid()->ChangePropertyValue(row("tint"), picked);
    // The one picked colour has to replace both of the different ones, alpha included.
    for (int32_t r : records) {
        const uint8_t* p = field("tint")->dataPointer(r);
        EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{10, 20, 30, 255}));
    }
}

TEST_F(VariablesFrame, UnitRowOverDifferingChannelsIsDisabled)
{
    // Channel 5 in both records leaves the unit row enabled; 5 in one and 9 in the other disables
    // it.
    const struct {
        int32_t second;
        bool enabled;
    } cases[] = {{5, true}, {9, false}};
    for (const auto& c : cases) {
        field("source")->setRaw(5, records[0]);
        field("source")->setRaw(c.second, records[1]);
        eTestVariablesOwner& o = open();
        EXPECT_EQ(row("units")->IsEnabled(), c.enabled) << c.second;
        // Deletes the owner along with its place in the sizer, so the next case opens a fresh one
        // in the same frame.
        frame->GetSizer()->Clear(true);
        (void)o;
    }
}

TEST_F(VariablesFrame, DecimalPlacesBoundedByTheChannel)
{
    setBoth("probe", 5);
    setBoth("places", 5);
    // The bound is named in the definition as "maxdp probe", and loading must have resolved that
    // name to the entry of probe. The rest of the test depends on this link.
    ASSERT_EQ(field("places")->maxdpChannelFieldEntry, field("probe"));
    ASSERT_EQ(g_logMap.channel(5).getDivider(), 1000000.0f);
    eTestVariablesOwner& o = open();
    // A divider of 1,000,000 allows six decimal places, so the stored 5 fits.
    EXPECT_EQ(row("places")->GetAttribute(wxPG_ATTR_MAX).GetLong(), 6);
    // Another channel of divider 100,000: at most 3, the shown 5 drops, nothing is written.
    o.grid()->ChangePropertyValue(row("probe"), wxString("kvq.o2"));
    EXPECT_EQ(row("places")->GetAttribute(wxPG_ATTR_MAX).GetLong(), 3);
    EXPECT_EQ(row("places")->GetValue().GetLong(), 3);
    // The lower limit changes only what the row shows. Both records keep their 5, since the user
    // edited probe and not places.
    EXPECT_EQ(field("places")->getRaw(records[0]), 5);
    EXPECT_EQ(field("places")->getRaw(records[1]), 5);
}

TEST_F(VariablesFrame, EmptyNameIsVetoedAndEveryEditLiesBetweenTheBrackets)
{
    eTestVariablesOwner& o = open();
    o.grid()->ChangePropertyValue(row("label"), wxString("Gauge"));
    // texts is keyed by field and index of the record, so index 1 shows that the edit reached the
    // second record too.
    EXPECT_EQ(o.texts[std::make_pair(field("label"), 1)], "Gauge");
    // The veto comes from the changing event, which a typed edit raises.
    o.grid()->SelectProperty(row("label"), true);
    auto* editor = dynamic_cast<wxTextCtrl*>(o.grid()->GetEditorControl());
    ASSERT_NE(editor, nullptr);
    editor->SetValue("");
    o.grid()->CommitChangesFromEditor();
    eTestEnv::pumpEvents(20);
    // The empty text was never passed to the owner, and the row stays selected so the user can
    // correct it.
    EXPECT_EQ(o.texts[std::make_pair(field("label"), 0)], "Gauge");
    EXPECT_EQ(o.grid()->GetSelection(), row("label"));
    // From here the log holds only the two edits that follow.
    o.log.clear();
    // A channel name that names nothing: refused with a message, still bracketed.
    o.grid()->ChangePropertyValue(row("probe"), wxString("nowhere"));
    o.grid()->ChangePropertyValue(row("mode"), 7L);
    // The refused channel name leaves a before and an after with no set between them, while the
    // accepted edit has its set inside the pair. An owner can therefore rely on each before being
    // closed, whether or not a value was written.
    EXPECT_EQ(o.log, (std::vector<std::string>{"before probe", "after probe", "before mode", "set mode 7", "after mode"}));
    const std::vector<ePromptRecord> shown = testPrompt().records();
    ASSERT_EQ(shown.size(), 1u);  // the vetoed name shows nothing of ours
    EXPECT_EQ(shown[0].kind, "message");
}

TEST_F(VariablesFrame, NameOverflowingTheNamesBlockIsVetoed)
{
    eTestVariablesOwner& o = open();
    const uint32_t quota = g_memoryMap.namesQuota;
    // Leaves room for exactly four more characters, which "Fuel" fills.
    g_memoryMap.namesQuota = g_memoryMap.namesUsed + 4;
    o.grid()->SelectProperty(row("label"), true);
    auto* editor = dynamic_cast<wxTextCtrl*>(o.grid()->GetEditorControl());
    ASSERT_NE(editor, nullptr);
    editor->SetValue("Fuel");
    o.grid()->CommitChangesFromEditor();
    // The editor is still the same control, because the row stays selected after the first commit.
    // "Fuel gauge" is 6 characters longer than "Fuel" and 4 are free, which gives the 2 in the
    // message.
    editor->SetValue("Fuel gauge");
    o.grid()->CommitChangesFromEditor();
    eTestEnv::pumpEvents(20);
    // The quota is global and is put back before the checks, so that the fatal one among them
    // cannot leave the small value for later tests.
    g_memoryMap.namesQuota = quota;
    EXPECT_EQ(o.texts[std::make_pair(field("label"), 0)], "Fuel");
    const std::vector<ePromptRecord> shown = testPrompt().records();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message, "Name buffer overflow by 2 characters.");
}

TEST_F(VariablesFrame, RuleOverAMixedTestedFieldHidesBothLists)
{
    // With mode 1 in both records only extra shows, and with 0 only other. With 1 and 0 the
    // condition has no single answer, so neither the plain nor the negated list may show.
    const struct {
        int32_t first, second;
        bool extra, other;
    } cases[] = {{1, 1, true, false}, {0, 0, false, true}, {1, 0, false, false}};
    for (const auto& c : cases) {
        field("mode")->setRaw(c.first, records[0]);
        field("mode")->setRaw(c.second, records[1]);
        open();
        EXPECT_EQ(row("extra")->IsVisible(), c.extra) << c.first << c.second;
        EXPECT_EQ(row("other")->IsVisible(), c.other) << c.first << c.second;
        frame->GetSizer()->Clear(true);
    }
}

TEST_F(VariablesFrame, DifferingGradientLimitsRefuseTheEditorAndRealsTakeTheirPrecision)
{
    // Only the upper limit differs between the records. That is enough to refuse, since a gradient
    // edited for both would have no common range.
    field("hi")->setRaw(10, records[0]);
    field("hi")->setRaw(20, records[1]);
    eTestVariablesOwner& o = open();
    o.editGradient(row("ramp"));
    const std::vector<ePromptRecord> shown = testPrompt().records();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message,
              "Editing multiselection is not available if any of Min / Max / Decimal place fields differ.");
    // The precision follows from the smallest step: 1 / 10000 is 0.0001 and needs four places, 1 /
    // 20 is 0.05 and needs two.
    EXPECT_EQ(row("fine")->GetAttribute(wxPG_FLOAT_PRECISION).GetLong(), 4);
    EXPECT_EQ(row("coarse")->GetAttribute(wxPG_FLOAT_PRECISION).GetLong(), 2);
}

// Runs the layout tests once for each DPI given at the end of the file.
class VariablesFrameLayout : public VariablesFrame, public ::testing::WithParamInterface<unsigned> {
protected:
    void TearDown() override
    {
        // The base class removes the windows first, while the test's scale still holds. Only then
        // is the override cleared and the scale read again from the display.
        VariablesFrame::TearDown();
        clearDisplayOverride();
        initDpiScale();
    }
};

TEST_P(VariablesFrameLayout, EveryControlInsideItsParent)
{
    useScreenDpi(GetParam());
    const uint8_t red[4] = {255, 0, 0, 255};
    // Only the first record gets the colour, so the layout is checked with an unspecified row in
    // it.
    std::memcpy(field("tint")->dataPointer(records[0]), red, 4);
    open();
    eTestEnv::pumpEvents(100);
    EXPECT_LAYOUT_OK(frame);
    eTestEnv::saveScreenshot(frame, std::string("variables_frame_mixed") + (GetParam() == 96 ? "" : "_150"));
}

// A field name wider than half the pane: the centred splitter moves right until it shows whole,
// at the first size and after the pane narrows and widens.
TEST_P(VariablesFrameLayout, LongFieldNamesShowWholeAtEverySize)
{
    useScreenDpi(GetParam());
    // This load replaces the definition from SetUp, so the structure pointer and the record
    // offsets kept there no longer apply. Both are fetched again before open() uses them.
    ASSERT_TRUE(eVariablesFixture::loadDefinitionText(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project version=\"84\"><memorymap>"
        "<tablesQuota value=\"32K\"/><userTablesSize value=\"16K\"/><variableQuota value=\"30K\"/>"
        "<namesQuota value=\"8K\"/><paramlists><paramlist name=\"initMask\"><item name=\"a\" value=\"1\"/></paramlist></paramlists>"
        "<structures><struct id=\"eLong\">"
        "<variable id=\"minimumEngineSpeedBeforeLaunchControl\" type=\"u16\"/><variable id=\"rpm\" type=\"u8\"/>"
        "</struct></structures></memorymap><configuration><item name=\"Fixture\" scope=\"fx\">"
        "<paramblock name=\"General\"><variable id=\"first\" type=\"eLong\"/>"
        "<variable id=\"second\" type=\"eLong\"/></paramblock></item></configuration></project>\n",
        "variables_frame_long"));
    widget = g_memoryMap.findStructure("eLong");
    ASSERT_NE(widget, nullptr);
    records = {g_memoryMap.getVar("fx", "first")->offset, g_memoryMap.getVar("fx", "second")->offset};
    open();
    const char* suffix = GetParam() == 96 ? "" : "_150";
    ASSERT_NE(row("minimumEngineSpeedBeforeLaunchControl"), nullptr);
    for (const int width : {420, 760, 360}) {
        // The widths are given for 96 DPI and scaled: 420 becomes 630 at 144 DPI. The sequence
        // starts at the first size, widens, and then narrows to below it.
        frame->SetSize(wxSize(int(width * GetParam() / 96), 760));
        frame->Layout();
        eTestEnv::pumpEvents(100);
        EXPECT_EQ(cutNames(*owner->grid()), std::vector<std::string>()) << width;
        // Moving the splitter to show the names must not use up the pane: more than 40 px have to
        // remain for the values.
        EXPECT_GT(owner->grid()->GetClientSize().x - owner->grid()->GetSplitterPosition(), 40) << width;
    }
    EXPECT_LAYOUT_OK(frame);
    eTestEnv::saveScreenshot(frame, std::string("variables_frame_long_names") + suffix);
}

INSTANTIATE_TEST_SUITE_P(Scales, VariablesFrameLayout, ::testing::Values(96u, 144u));

} // namespace
