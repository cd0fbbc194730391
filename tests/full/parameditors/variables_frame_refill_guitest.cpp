// The variables frame filled again and again, as the page editor does at every selection: a
// fill of another record of the same structure must show exactly what a fresh frame shows for
// that record (after edits, a collapsed category, a row disabled by the owner, a rule hiding a
// row), a fill of another structure too; an edit still open when a fill arrives lands nowhere.
#include "model/configtreestructure/config_tree_structure.h"
#include "model/logmap/log_map.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/var_type.h"
#include "full/parameditors/variables_frame.h"
#include "foundation/icon_registry.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/ui/test_operand_parser.h"
#include "support/variables/variables_fixture.h"
#include "support/variables/variables_frame_owner.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds a definition small enough to trace by hand, holding the two structures the tests swap
// between. eWidget declares sixteen variables, two of them categories, and its one control rule
// shows extra when mode equals 1. eOther reuses the id tint with the same type, so a fill that
// matched rows by name across structures would meet a row it could mistake for its own. The block
// General places two eWidget records and one eOther record, which SetUp finds by the ids first,
// second and third.
const char* definition()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project version=\"84\"><memorymap>"
           "<tablesQuota value=\"32K\"/><userTablesSize value=\"16K\"/><variableQuota value=\"30K\"/>"
           "<namesQuota value=\"8K\"/>"
           "<paramlists><paramlist name=\"initMask\"><item name=\"a\" value=\"1\"/></paramlist>"
           "<paramlist name=\"mode\"><item name=\"Off\" value=\"0\"/><item name=\"On\" value=\"1\"/>"
           "<item name=\"Auto\" value=\"2\"/></paramlist></paramlists>"
           "<structures><struct id=\"eWidget\">"
           "<variable id=\"look\" name=\"Look\" type=\"category\"/>"
           "<variable id=\"label\" type=\"name\"/>"
           "<variable id=\"tint\" type=\"color4\"/>"
           "<variable id=\"shade\" type=\"color3\"/>"
           "<variable id=\"picture\" type=\"texture\" max=\"127\"/>"
           "<variable id=\"source\" type=\"channel\" unit=\"=units\"/>"
           "<variable id=\"units\" type=\"u8\"/>"
           "<variable id=\"mode\" type=\"mode\"/>"
           "<variable id=\"extra\" type=\"u8\"/>"
           "<variable id=\"on\" type=\"bool\"/>"
           "<variable id=\"mask\" type=\"u32\" radix=\"16\"/>"
           "<variable id=\"more\" name=\"More\" type=\"category\"/>"
           "<variable id=\"lo\" type=\"s16\" min=\"-100\" max=\"100\"/>"
           "<variable id=\"fine\" type=\"u16\" divider=\"100\" unit=\"V\"/>"
           "<variable id=\"fixed\" type=\"u8\" readonly=\"1\"/>"
           "<variable id=\"title\" type=\"string32\"/>"
           "<control arg1=\"mode\" cond=\"eq\" arg2=\"1\">extra</control>"
           "</struct>"
           "<struct id=\"eOther\"><variable id=\"count\" type=\"u8\"/><variable id=\"tint\" type=\"color4\"/>"
           "<variable id=\"ratio\" type=\"u16\" divider=\"10\"/></struct></structures></memorymap>"
           "<configuration><item name=\"Fixture\" scope=\"fx\">"
           "<paramblock name=\"General\"><variable id=\"first\" type=\"eWidget\"/>"
           "<variable id=\"second\" type=\"eWidget\"/><variable id=\"third\" type=\"eOther\"/></paramblock>"
           "</item></configuration></project>\n";
}

// Everything a row shows or keeps that a fill decides.
struct eShownRow {
    std::string name, label, value, valueType, kind, attributes, choices;
    int choice = -1;
    bool enabled = true, visible = true, unspecified = false, expanded = false, modified = false;
    wxColour nameBack, valueBack, nameText;
    const void* variable = nullptr;
    // The comparison takes in all the members above, the variable pointer too. A member added to
    // the row has to be added here as well, or a difference in it goes unnoticed.
    bool operator==(const eShownRow& o) const
    {
        return name == o.name && label == o.label && value == o.value && valueType == o.valueType && kind == o.kind &&
               attributes == o.attributes && choices == o.choices && choice == o.choice && enabled == o.enabled &&
               visible == o.visible && unspecified == o.unspecified && expanded == o.expanded &&
               modified == o.modified && nameBack == o.nameBack && valueBack == o.valueBack &&
               nameText == o.nameText && variable == o.variable;
    }
};

// Lets a failed comparison print its rows as readable text. The variable pointer is left out, so
// two rows that print alike can still be unequal.
std::ostream& operator<<(std::ostream& out, const eShownRow& r)
{
    return out << r.name << " '" << r.label << "' = '" << r.value << "' (" << r.valueType << ", " << r.kind << ") ["
               << r.attributes << "] {" << r.choices << "} #" << r.choice << (r.enabled ? "" : " disabled")
               << (r.visible ? "" : " hidden") << (r.unspecified ? " unspecified" : "")
               << (r.expanded ? " expanded" : "") << (r.modified ? " modified" : "") << " "
               << r.nameBack.GetAsString(wxC2S_HTML_SYNTAX) << "/" << r.valueBack.GetAsString(wxC2S_HTML_SYNTAX)
               << "/" << r.nameText.GetAsString(wxC2S_HTML_SYNTAX);
}

// Copies the state of each row into plain values, in grid order. The result outlives the rows, so
// it can still be compared after a refill or after the fresh pane is destroyed.
std::vector<eShownRow> shown(wxPropertyGrid& grid)
{
    std::vector<eShownRow> rows;
    // Hidden rows and rows under a collapsed category are visited too. Without them record b,
    // whose extra row is hidden, would give a shorter list, and the visible flag could not be
    // compared.
    for (wxPropertyGridIterator it = grid.GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it) {
        wxPGProperty* p = *it;
        eShownRow r;
        r.name = p->GetName().ToStdString();
        r.label = p->GetLabel().ToStdString();
        r.value = p->GetValueAsString().ToStdString();
        r.valueType = p->GetValue().GetType().ToStdString();
        r.kind = wxString(p->GetClassInfo()->GetClassName()).ToStdString();
        std::vector<std::string> attributes;
        const wxVariant list = p->GetAttributesAsList();
        for (size_t k = 0; k < list.GetCount(); k++)
            attributes.push_back((list[k].GetName() + "=" + list[k].MakeString()).ToStdString());
        // The grid promises no order for attributes, so they are sorted before being joined.
        // Otherwise two equal rows could give different texts.
        std::sort(attributes.begin(), attributes.end());
        for (const std::string& a : attributes)
            r.attributes += a + ";";
        const wxPGChoices& choices = p->GetChoices();
        // A row without choices has a list that is not OK, and its text stays empty.
        for (unsigned k = 0; choices.IsOk() && k < choices.GetCount(); k++)
            r.choices += choices.GetLabel(k).ToStdString() + "=" + std::to_string(choices.GetValue(k)) + ";";
        r.choice = p->GetChoiceSelection();
        r.enabled = p->IsEnabled();
        r.visible = p->IsVisible();
        r.unspecified = p->IsValueUnspecified();
        r.expanded = p->IsExpanded();
        r.modified = p->HasFlag(wxPG_PROP_MODIFIED) != 0;
        // Column 0 is the name and column 1 the value. Colours left over from an edit or from a
        // disabled row show up in these three reads.
        r.nameBack = p->GetCell(0).GetBgCol();
        r.valueBack = p->GetCell(1).GetBgCol();
        r.nameText = p->GetCell(0).GetFgCol();
        // Compared by address: a refilled row has to carry the very pointer that a fresh row for
        // the same record carries.
        r.variable = p->GetClientData();
        rows.push_back(r);
    }
    return rows;
}

// Keeps two shown frames: one holds the pane that is filled repeatedly, the other a pane built
// anew for each comparison. The records are known by their offsets, a and b for eWidget and c for
// eOther, and the offset also decides which structure a fill uses.
class VariablesFrameRefill : public ::testing::Test {
protected:
    void SetUp() override
    {
        testPrompt().clear();
        // The registry is global and outlives a test, so the icons are registered when it is still
        // empty and not a second time.
        if (theIconRegistry.count() == 0)
            theIconRegistry.registerFrontEnd(false);
        ASSERT_TRUE(eVariablesFixture::loadDefinitionText(definition(), "variables_frame_refill_def"));
        widget = g_memoryMap.findStructure("eWidget");
        other = g_memoryMap.findStructure("eOther");
        ASSERT_NE(widget, nullptr);
        ASSERT_NE(other, nullptr);
        a = g_memoryMap.getVar("fx", "first")->offset;
        b = g_memoryMap.getVar("fx", "second")->offset;
        c = g_memoryMap.getVar("fx", "third")->offset;
        g_logMap.entries.clear();
        // The channel rows need a dictionary to look into. It is global too, so TearDown empties
        // it again.
        for (int k = 0; k < 10; ++k) {
            eLogMapEntry e;
            e.name = wxString::Format("c%i", k);
            g_logMap.entries.add(e);
        }
        // Two records of one structure holding other values everywhere, a rule showing a row
        // in one of them only.
        const uint8_t red[4] = {255, 0, 0, 255}, blue[4] = {0, 0, 255, 128};
        const uint8_t grey[4] = {90, 90, 90, 255}, green[4] = {0, 200, 0, 255};
        std::memcpy(entry(widget, "tint")->dataPointer(a), red, 4);
        std::memcpy(entry(widget, "tint")->dataPointer(b), blue, 4);
        std::memcpy(entry(widget, "shade")->dataPointer(a), grey, 4);
        std::memcpy(entry(widget, "shade")->dataPointer(b), green, 4);
        std::memcpy(entry(other, "tint")->dataPointer(c), green, 4);
        // Raw values for the two eWidget records. The mode pair 1 and 0 makes the rule show extra
        // in the first record and hide it in the second. With its divider of 100, fine stands for
        // 12.34 and 0.05. The mask value has its top bit set, hence the cast to a signed type. The
        // picture pair is the one that is equal in both records.
        const struct {
            const char* id;
            int32_t first, second;
        } values[] = {{"source", 5, 9}, {"mode", 1, 0}, {"extra", 3, 4}, {"on", 1, 0},
                      {"mask", int32_t(0xBEEF0001u), 0x12}, {"lo", 5, -7}, {"fine", 1234, 5},
                      {"fixed", 2, 8}, {"picture", 0, 0}};
        for (const auto& v : values) {
            entry(widget, v.id)->setRaw(v.first, a);
            entry(widget, v.id)->setRaw(v.second, b);
        }
        entry(other, "count")->setRaw(17, c);
        entry(other, "ratio")->setRaw(55, c);
        frame = new wxFrame(nullptr, wxID_ANY, "Frame", wxDefaultPosition, wxSize(420, 760));
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        frame->Show();
        // The same size as the other frame, so that the two panes are laid out under equal
        // conditions.
        freshFrame = new wxFrame(nullptr, wxID_ANY, "Fresh", wxDefaultPosition, wxSize(420, 760));
        freshFrame->SetSizer(new wxBoxSizer(wxVERTICAL));
        freshFrame->Show();
    }
    void TearDown() override
    {
        // SetUp can stop at a failed assertion before the frames exist, and TearDown still runs
        // then, so the pointers are checked.
        for (wxFrame* f : {frame, freshFrame})
            if (f)
                f->Destroy();
        // Destroy only queues a top level window for deletion. Handling events here lets the
        // frames go before the log map and the configuration tree are emptied.
        eTestEnv::pumpEvents(20);
        g_logMap.entries.clear();
        g_configTree.clear();
        testPrompt().clear();
    }
    static eMemoryMapEntry* entry(eEntryStructure* s, const char* id) { return s->findFieldEntry(id); }
    eTestVariablesOwner& open(int32_t record)
    {
        // Remembered in the member so that row() looks into the pane opened last. A pane opened
        // earlier stays in the sizer until the test clears it.
        owner = new eTestVariablesOwner(frame, {record});
        frame->GetSizer()->Add(owner, 1, wxEXPAND);
        fill(*owner, record == c ? other : widget, record);
        frame->Layout();
        eTestEnv::pumpEvents(50);
        return *owner;
    }
    static void fill(eTestVariablesOwner& o, eEntryStructure* s, int32_t record)
    {
        // The record is set before the structure and the refresh, so that both steps work for the
        // new record. The reused pane and the fresh one go through this same sequence, which
        // leaves earlier contents as the only difference between them.
        o.at = {record};
        o.setVariables(s);
        o.refreshProperties();
    }
    // What a frame that never showed anything else shows for the record.
    std::vector<eShownRow> freshlyShown(int32_t record)
    {
        // Destroys the pane of the previous call, so that the frame holds just the one built
        // below.
        freshFrame->GetSizer()->Clear(true);
        auto* fresh = new eTestVariablesOwner(freshFrame, {record});
        freshFrame->GetSizer()->Add(fresh, 1, wxEXPAND);
        fill(*fresh, record == c ? other : widget, record);
        freshFrame->Layout();
        eTestEnv::pumpEvents(20);
        return shown(*fresh->grid());
    }
    // Looks the row up at each call, because a fill with another structure may replace the row
    // objects. The result is null when the grid has no such row.
    wxPGProperty* row(const char* name) { return owner->grid()->GetPropertyByName(name); }

    eTestOperandParser parser;
    eEntryStructure* widget = nullptr;
    eEntryStructure* other = nullptr;
    int32_t a = 0, b = 0, c = 0;
    wxFrame* frame = nullptr;
    wxFrame* freshFrame = nullptr;
    eTestVariablesOwner* owner = nullptr;
};

// Walks one pane through the records a, b, c, a and a again, comparing it with a fresh pane after
// each fill.
TEST_F(VariablesFrameRefill, EveryFillShowsWhatAFreshFrameShows)
{
    eTestVariablesOwner& o = open(a);
    const std::vector<eShownRow> firstA = shown(*o.grid());
    ASSERT_EQ(firstA.size(), 16u);
    EXPECT_EQ(firstA, freshlyShown(a));
    // Record a has mode 1, which meets the rule on extra.
    EXPECT_TRUE(row("extra")->IsVisible());
    // What the user and the owner leave behind: an edited row (its text coloured, marked
    // modified), a collapsed category, a row the owner disabled, a selected row.
    o.grid()->ChangePropertyValue(row("lo"), 3L);
    // The edit went straight into the image, so 3 is now the value of record a and comes back when
    // that record is shown again.
    ASSERT_EQ(entry(widget, "lo")->getRaw(a), 3);
    ASSERT_NE(row("More"), nullptr);
    o.grid()->Collapse(row("More"));
    o.grid()->EnableProperty(row("mask"), false);
    o.grid()->SelectProperty(row("fine"), false);
    // Kept to compare addresses after the next fill: an equal pointer proves that the row was
    // reused and not merely rebuilt to look the same.
    const wxPGProperty* tintRow = row("tint");

    // The rows are kept here, so the fill itself has to undo the leftovers: the modified mark and
    // text colour of lo, the collapsed More and the disabled mask. The comparison with a fresh
    // pane fails if one of them stays.
    fill(o, widget, b);
    eTestEnv::pumpEvents(20);
    const std::vector<eShownRow> nowB = shown(*o.grid());
    EXPECT_EQ(nowB, freshlyShown(b));
    EXPECT_EQ(row("tint"), tintRow) << "the same structure keeps its rows";
    EXPECT_EQ(row("tint")->GetValueAsString(), "(0,0,255,128)");
    EXPECT_EQ(row("lo")->GetValueAsString(), "-7");
    EXPECT_FALSE(row("extra")->IsVisible());
    // The selection is the one thing meant to survive. It is not part of eShownRow, so it is
    // checked by itself.
    ASSERT_NE(o.grid()->GetSelection(), nullptr);
    EXPECT_EQ(o.grid()->GetSelection()->GetName(), "fine");

    // Another structure needs other rows, although both have a tint. The raw ratio of 55 with a
    // divider of 10 has to read 5.5.
    fill(o, other, c);
    eTestEnv::pumpEvents(20);
    EXPECT_EQ(shown(*o.grid()), freshlyShown(c));
    EXPECT_EQ(row("ratio")->GetValueAsString(), "5.5");

    // Back to the first structure, and the same record twice.
    fill(o, widget, a);
    eTestEnv::pumpEvents(20);
    EXPECT_EQ(shown(*o.grid()), freshlyShown(a));
    EXPECT_EQ(row("lo")->GetValueAsString(), "3");
    // A repeated fill of the record already shown must change nothing, with no events handled in
    // between.
    fill(o, widget, a);
    EXPECT_EQ(shown(*o.grid()), freshlyShown(a));
    // Edits after a kept fill still reach the record shown, and only it.
    o.grid()->ChangePropertyValue(row("lo"), -2L);
    // A kept row has to write to the record of the last fill. Record b holding on to its -7 shows
    // that the earlier target was dropped.
    EXPECT_EQ(entry(widget, "lo")->getRaw(a), -2);
    EXPECT_EQ(entry(widget, "lo")->getRaw(b), -7);
}

// Covers an editor whose typed text is not yet committed when the pane moves to another record.
// The text must not land in the old record, nor in the new one.
TEST_F(VariablesFrameRefill, AnEditOpenWhenAFillOfTheSameStructureArrivesReachesNoRecord)
{
    // The record shown next holds what the first holds, the row's value too or another one.
    for (const eMemoryMapEntry& f : widget->fields)
        if (f.type != varTypeCategory)
            std::memcpy(f.dataPointer(b), f.dataPointer(a), size_t(f.getSize()));
    // With 5 the row's value is the same before and after the fill, so a change of value cannot be
    // what discards the typed text. With -7 the value changes as well.
    for (const int32_t next : {5, -7}) {
        SCOPED_TRACE(next);
        // Set again in each pass, because the pass before ends with 12 in record b.
        entry(widget, "lo")->setRaw(5, a);
        entry(widget, "lo")->setRaw(next, b);
        eTestVariablesOwner& o = open(a);
        // Selecting with focus opens the editor, which the next step needs.
        o.grid()->SelectProperty(row("lo"), true);
        auto* editor = dynamic_cast<wxTextCtrl*>(o.grid()->GetEditorControl());
        ASSERT_NE(editor, nullptr);
        // SetValue sends a text event, as typing does, and that event is what makes the grid
        // regard the editor as modified.
        editor->SetValue("42");
        eTestEnv::pumpEvents(10);
        // Without this check the test could pass with no edit pending at all.
        ASSERT_TRUE(o.grid()->IsEditorsValueModified());

        fill(o, widget, b);
        eTestEnv::pumpEvents(20);
        // Forces a commit after the fill. If the grid still held 42 as pending, it would be
        // written now.
        o.grid()->CommitChangesFromEditor();
        eTestEnv::pumpEvents(20);
        EXPECT_EQ(entry(widget, "lo")->getRaw(a), 5);
        EXPECT_EQ(entry(widget, "lo")->getRaw(b), next);
        EXPECT_EQ(row("lo")->GetValueAsString(), std::to_string(next));
        // The owner's log is searched as well, since a write that was later overwritten would not
        // show in the records.
        EXPECT_EQ(std::count(o.log.begin(), o.log.end(), "set lo 42"), 0);
        ASSERT_NE(o.grid()->GetSelection(), nullptr);
        EXPECT_EQ(o.grid()->GetSelection()->GetName(), "lo");

        // A new edit of the same row goes to the record now shown.
        editor = dynamic_cast<wxTextCtrl*>(o.grid()->GetEditorControl());
        // The editor is fetched again because the fill may have replaced the control, and the old
        // pointer could be dead.
        ASSERT_NE(editor, nullptr);
        editor->SetValue("12");
        o.grid()->CommitChangesFromEditor();
        eTestEnv::pumpEvents(20);
        EXPECT_EQ(entry(widget, "lo")->getRaw(a), 5);
        EXPECT_EQ(entry(widget, "lo")->getRaw(b), 12);
        // Destroys the pane, so the next pass starts in an empty frame. The owner pointer is stale
        // until open() sets it again.
        frame->GetSizer()->Clear(true);
    }
}

} // namespace
