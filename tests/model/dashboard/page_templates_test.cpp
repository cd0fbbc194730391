// Tree labels of controls, the version check of template and clipboard files, templates
// saved from one page and read into another, pastes, the refusal of what does not fit, and
// the template files a folder holds.
#include "model/dashboard/control_label.h"
#include "model/dashboard/page_templates.h"
#include "model/logmap/log_map.h"
#include "model/memorymap/memory_map.h"
#include "model/projectfiles/migration_chain.h"
#include "model/projectitems/undo_history.h"
#include "support/prompt_records.h"
#include "page_editor_fixture.h"

#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Type numbers used in this file next to those the fixture brings, such as tText and tGroup; add()
// takes them to make a control.
enum : int { tImage = 5, tGauge = 7, tBarGraph = 9, tTimer = 12 };

// Gives the tests byte-level views of one page on both sides: its control records, and single
// members of its page element here and on the device. Comparing bytes catches a changed flag or
// filler that a comparison of a few members would miss.
class PageTemplates : public PageEditor {
protected:
    // A variable-length member (by name) of the one selected control.
    void setText(eDashboardControlNode* n, int type, const char* name, const std::string& text)
    {
        // setResizableField() is told no control, it works on the selection, so n must be selected
        // first. A selection the test made before is replaced.
        editor->selectNodes({n});
        // The length is passed along, so the text goes without its closing zero. A failed assert
        // ends this helper but not the calling test.
        ASSERT_TRUE(editor->setResizableField(field(type, name).stringvIndex,
                                              reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size())));
    }
    // The four bytes of a member of the page element: ours and the device's.
    eBytes ourMember(const eMemoryMapEntry* m)
    {
        // Four bytes are copied whatever the member's width, so this suits four-byte members such
        // as backgroundColor.
        const uint8_t* at = m->dataPointer(editor->pageElement);
        return eBytes(at, at + 4);
    }
    eBytes deviceMember(const eMemoryMapEntry* m)
    {
        // The device's image uses the same offsets as the working image: subtracting the base of
        // ours turns the pointer into a position that is valid in both.
        const size_t at = size_t(m->dataPointer(editor->pageElement) - g_memoryMap.working().bytes);
        return eBytes(device.image.begin() + long(at), device.image.begin() + long(at) + 4);
    }
    // The label is made from the record at the node's present offset, so it is made anew after
    // each edit. With icon false the type name is written in front instead.
    wxString label(const eDashboardControlNode* n, bool icon = true) { return controlLabel(p(), n->offset, icon); }
    // The page's records as bytes.
    eBytes pageBytes() { return eBytes(area() + editor->pageStart, area() + editor->pageStart + editor->pageSize); }
    // A template of the current page, written as the pane writes it (members, layout).
    wxXmlNode* templateOfPage()
    {
        // The caller owns the returned tree; the tests hold it in a unique_ptr. The version
        // attributes go in first, and ATemplateReplacesAnotherPagesControlsWithTheSameRecords
        // reads them back.
        auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "element");
        g_memoryMap.writeVersionNode(root);
        root->AddAttribute("type", "eDashboardPage");
        writeTemplateXml(*editor, root, {}, nullptr);
        return root;
    }
};

TEST_F(PageTemplates, LabelsShowTextsChannelsAndTheTimersSource)
{
    newPage();
    // Channel 3 must have a name. With an empty one the expected label further down could not show
    // whether the channel was printed at all.
    const wxString channel = g_logMap.channel(3).name;
    ASSERT_FALSE(channel.empty());

    eDashboardControlNode* text = add(tText);
    setText(text, tText, "text", "Speed");
    EXPECT_EQ(label(text), "\"Speed\"");
    // The channel member comes before the text in the structure: it is named first.
    put(text, "variableChannel", 3);
    EXPECT_EQ(label(text), channel + "     \"Speed\"");
    // Channel numbers 0, 1 and 2 count as no channel, so the label falls back to the text alone,
    // without the five separating spaces.
    for (int none : {0, 1, 2}) {
        put(text, "variableChannel", none);
        EXPECT_EQ(label(text), "\"Speed\"") << none;
    }
    EXPECT_EQ(label(text, false), "(eUIText)     \"Speed\"");

    eDashboardControlNode* group = nullptr;
    {
        eDashboardControlNode* a = add(tRectangle);
        eDashboardControlNode* b = add(tRectangle);
        editor->selectNodes({a, b});
        ASSERT_TRUE(editor->groupControls());
        // Grouping leaves the new group as the only selected control, which is how its node is
        // found. The rectangles' pointers end with this block and are not used after the grouping.
        group = editor->singleSelection();
        ASSERT_NE(group, nullptr);
        setText(group, tGroup, "name", "Left");
    }
    // A group's name stands bare, while the text of a text control is put in quotes.
    EXPECT_EQ(label(group), "Left");

    eDashboardControlNode* timer = add(tTimer);
    const struct {
        int source;
        const char* shown;
    } sources[] = {{0, "RTC"}, {2, "LastLap"}, {6, "FirstTime"}, {7, "???"}, {9, "???"}};
    for (const auto& s : sources) {
        put(timer, "timeSource", s.source);
        EXPECT_EQ(label(timer), s.shown) << s.source;
    }
    // A control without texts or channels has an empty label (its icon tells its type).
    EXPECT_EQ(label(add(tRectangle)), "");
}

// One row of the version table: two attributes in, one prompt out. The message also decides the
// expected result, since checkFileVersion() must return true exactly when it is null.
struct eVersionCase {
    const char* minimum;  // null: no attribute
    const char* version;  // null: no attribute
    const char* message;  // null: accepted
};

TEST_F(PageTemplates, TheVersionCheckRefusesDamagedAndNewerFiles)
{
    const eVersionCase cases[] = {
        {"0.050", "0.084", nullptr},
        {nullptr, "0.084", nullptr},
        {"0.084", "0.084", nullptr},
        {"50.000", "0.084", "File is corrupted. Could not parse 'minimumClientVersion'."},
        {"0.1000", "0.084", "File is corrupted. Could not parse 'minimumClientVersion'."},
        {"x", "0.084", "File is corrupted. Could not parse 'minimumClientVersion'."},
        {"0.085",
         "0.084",
         "To open this file you need KestrelDesk version 85.0 or later.\nDownload latest software version from "
         "https://www.zentravol.example/"},
        {"0.050", nullptr, "File is corrupted. Could not parse 'version'."},
        {"0.050", "100.000", "File is corrupted. Could not parse 'version'."},
        {"0.050", "0.1000", "File is corrupted. Could not parse 'version'."},
    };
    for (const eVersionCase& c : cases) {
        SCOPED_TRACE(std::string(c.minimum ? c.minimum : "-") + " " + (c.version ? c.version : "-"));
        // Prompt records pile up across cases; without clearing them the list compared below would
        // also hold the messages of earlier rows.
        testPrompt().clear();
        wxXmlNode node(wxXML_ELEMENT_NODE, "element");
        if (c.minimum)
            node.AddAttribute("minimumClientVersion", c.minimum);
        if (c.version)
            node.AddAttribute("version", c.version);
        EXPECT_EQ(checkFileVersion(&node), c.message == nullptr);
        // An accepted file must also be silent: for a null message the expected list is empty, not
        // merely without an error.
        EXPECT_EQ(promptMessages(), c.message ? std::vector<wxString>{c.message} : std::vector<wxString>{});
    }
}

// The same file is loaded three times. One copy goes through checkFileVersion(), one is migrated
// by hand and one is left alone, so the check can be compared with both outcomes. At 0.043 it must
// equal the migrated copy, at 0.048 the untouched one.
TEST_F(PageTemplates, AnOldLayoutIsConvertedTo48BeforeItIsRead)
{
    // Turns a whole document into text, so that one comparison covers every element and attribute.
    const auto text = [](const wxXmlDocument& d) {
        wxString out;
        wxStringOutputStream stream(&out);
        d.Save(stream);
        return out;
    };
    const std::string file = eTestEnv::freshFolder("old-template") + "/old.xml";
    for (const char* version : {"0.043", "0.048"}) {
        SCOPED_TRACE(version);
        eTestEnv::writeFile(file, std::string("<element version=\"") + version +
                                      "\"><layout><item type=\"eUIGauge\">"
                                      "<variable id=\"displayValue\" value=\"0\" type=\"u8\"/></item></layout></element>");
        wxXmlDocument doc, untouched, converted;
        ASSERT_TRUE(doc.Load(wxString::FromUTF8(file)));
        ASSERT_TRUE(untouched.Load(wxString::FromUTF8(file)));
        ASSERT_TRUE(converted.Load(wxString::FromUTF8(file)));
        ASSERT_TRUE(migrateLayoutTo48(converted.GetRoot()));
        ASSERT_TRUE(checkFileVersion(doc.GetRoot()));
        // checkFileVersion() changes the tree it is given, so a caller that reads the layout
        // afterwards gets it already converted.
        EXPECT_EQ(text(doc), text(std::string(version) == "0.043" ? converted : untouched));
    }
}

TEST_F(PageTemplates, ATemplateReplacesAnotherPagesControlsWithTheSameRecords)
{
    newPage();
    setText(add(tText), tText, "text", "Oil");
    add(tBarGraph);
    rectangle(10, 20, 30, 40);
    // The bytes are copied now, because the next newPage() changes which page pageStart and
    // pageSize describe.
    const eBytes source = pageBytes();
    std::unique_ptr<wxXmlNode> saved(templateOfPage());
    EXPECT_EQ(saved->GetAttribute("minimumClientVersion"), "0.050");
    EXPECT_EQ(saved->GetAttribute("clientVersion"), "0.084.5");

    newPage();
    add(tCircle);
    add(tCircle);
    add(tCircle);
    // This page also holds three controls, so the count alone cannot tell a replaced page from an
    // unchanged one. The byte comparison below does that.
    ASSERT_EQ(top().size(), 3u);
    const size_t steps = g_undoManager.stepCount();
    ASSERT_TRUE(editor->readPageXml(saved.get(), true, {}));
    EXPECT_EQ(g_undoManager.stepName(g_undoManager.stepCount() - 1), "Load template");
    EXPECT_EQ(g_undoManager.stepCount(), steps + 1);
    EXPECT_EQ(top().size(), 3u);
    const eBytes loaded = pageBytes();
    // The sizes must agree first: std::mismatch with three iterators reads as many bytes of the
    // second range as the first one has.
    ASSERT_EQ(loaded.size(), source.size());
    // Comparing the position of the first difference makes a failure name the byte where the
    // records part, instead of printing two long arrays.
    EXPECT_EQ(std::mismatch(loaded.begin(), loaded.end(), source.begin()).first - loaded.begin(), long(source.size()));
    checkInvariants("template");
    // The device is compared after idle(), not straight after the load; the other tests here that
    // read deviceArea() keep the same order.
    idle();
    const eBytes ourArea = areaBytes(), theirs = deviceArea();
    EXPECT_EQ(std::mismatch(ourArea.begin(), ourArea.end(), theirs.begin()).first - ourArea.begin(), long(ourArea.size()))
        << editor->pageStart << " " << editor->pageSize;
    // Pages count from 0, so 1 is the second page, the one the template was read into.
    EXPECT_EQ(device.selectedPage, 1);
    EXPECT_EQ(device.refusedItems, 0);
}

// A template with a layout element but no items is valid input: it removes the circle and
// succeeds, and the page goes back to its placeholder, which top() does not count.
TEST_F(PageTemplates, AnEmptyLayoutLeavesThePlaceholder)
{
    newPage();
    add(tCircle);
    wxXmlNode root(wxXML_ELEMENT_NODE, "element");
    g_memoryMap.writeVersionNode(&root);
    // The constructor hangs the new node under root, which then owns and deletes it.
    new wxXmlNode(&root, wxXML_ELEMENT_NODE, "layout");
    ASSERT_TRUE(editor->readPageXml(&root, true, {}));
    EXPECT_TRUE(editor->placeholder);
    EXPECT_TRUE(top().empty());
    checkInvariants("empty template");
}

// One copy is pasted three times: onto its own page, onto a page with controls and onto an empty
// one. The copied records must therefore survive both the pasting and the change of page.
TEST_F(PageTemplates, PastesAddToAPageAndLandOverTheirSourceOnItsOwnPage)
{
    newPage();
    eDashboardControlNode* a = rectangle(10, 20, 30, 40);
    eDashboardControlNode* b = rectangle(50, 60, 70, 80);
    editor->selectNodes({a, b});
    ASSERT_TRUE(editor->copyControls());
    // The size is noted before the paste; the controls are fetched again through top() afterwards
    // and the old node pointers are not used any more.
    const int32_t aTotal = a->total;
    // The two records lie next to each other, so one range from the start of a, as long as both
    // totals, holds both.
    const eBytes copied(area() + a->offset, area() + a->offset + a->total + b->total);

    // Onto its own page: the copies follow, at the same places.
    ASSERT_TRUE(editor->pasteControls());
    EXPECT_EQ(g_undoManager.stepName(g_undoManager.stepCount() - 1), "Paste control(s)");
    std::vector<eDashboardControlNode*> t = top();
    ASSERT_EQ(t.size(), 4u);
    // Copies are appended in their order: controls 2 and 3 must match 0 and 1.
    for (int k = 0; k < 2; k++) {
        EXPECT_EQ(get(t[size_t(k) + 2], "posX"), get(t[size_t(k)], "posX"));
        EXPECT_EQ(get(t[size_t(k) + 2], "posY"), get(t[size_t(k)], "posY"));
        EXPECT_EQ(get(t[size_t(k) + 2], "width"), get(t[size_t(k)], "width"));
    }
    checkInvariants("paste on its page");

    // Onto a page of three controls: three plus the two.
    newPage();
    add(tCircle);
    add(tCircle);
    add(tCircle);
    ASSERT_TRUE(editor->pasteControls());
    t = top();
    ASSERT_EQ(t.size(), 5u);
    eBytes pasted(area() + t[3]->offset, area() + t[4]->offset + t[4]->total);
    // The last-control bit is the page's own: compare with it cleared.
    pasted[size_t(t[4]->offset - t[3]->offset) + 1] &= uint8_t(~1u);
    eBytes expected = copied;
    // The flag is bit 0 of a record's second byte. The first record starts at 0, so its flag is at
    // 1; the second starts at aTotal, so its flag is at aTotal + 1. With 40 bytes for the first
    // record that would be byte 41.
    expected[1] &= uint8_t(~1u);
    expected[size_t(aTotal) + 1] &= uint8_t(~1u);
    EXPECT_EQ(pasted, expected);
    checkInvariants("paste on three");

    // Onto an empty page: the placeholder goes.
    newPage();
    // Asserts the starting point, since the check after the paste would mean nothing if the page
    // had no placeholder to lose.
    ASSERT_TRUE(editor->placeholder);
    ASSERT_TRUE(editor->pasteControls());
    EXPECT_FALSE(editor->placeholder);
    EXPECT_EQ(top().size(), 2u);
    checkInvariants("paste on empty");
    idle();
    EXPECT_EQ(deviceArea(), areaBytes());
    EXPECT_EQ(device.refusedItems, 0);
}

// Reads a template of six long texts into a page while another page uses up the shared control
// space. The refusal must leave the records, the variables, the page size and the undo history as
// they were.
TEST_F(PageTemplates, ATemplateTooLargeChangesNeitherControlsNorMembers)
{
    newPage();
    for (int k = 0; k < 6; k++)
        setText(add(tText), tText, "text", std::string(200, char('a' + k)));
    std::unique_ptr<wxXmlNode> big(templateOfPage());
    const int32_t bigSize = editor->pageSize;

    // A second page, and the first grown until less room is left than the template needs.
    newPage();
    add(tCircle);
    const int32_t small = editor->pageSize;
    // The first page does the growing, so the page that will receive the template keeps the size
    // noted in small.
    editor->selectPage(0);
    // The room for the template is the free space plus the bytes of the page it replaces. With a
    // capacity of 1000, 900 used and a page of 100, it would have 200. Each added text lowers
    // this; the 400 only bounds the loop.
    for (int k = 0; k < 400 && p().getControlsCapacity() - editor->usedBytes + small >= bigSize; k++)
        ASSERT_TRUE(add(tText));
    // Makes sure the loop ended for lack of room and not because it reached its 400 rounds.
    ASSERT_LT(p().getControlsCapacity() - editor->usedBytes + small, bigSize);
    editor->selectPage(1);
    const int32_t before = editor->pageSize;
    const eBytes records = pageBytes();
    // The members of the page element are not part of pageBytes(), so the whole used variable
    // image is kept as well.
    const eBytes image(g_memoryMap.working().bytes, g_memoryMap.working().bytes + g_memoryMap.variablesUsed);
    const size_t steps = g_undoManager.stepCount();
    testPrompt().clear();
    bool membersRead = false;
    const auto readMembers = [&](wxXmlNode*) {
        // What the tool bar's reader does: it writes into the page element.
        eMemoryMapEntry* background = p().structure->findField("backgroundColor");
        EXPECT_NE(background, nullptr);
        if (background)
            background->setRaw(0x12345678, editor->pageElement);
        membersRead = true;
        return true;
    };
    // The member reader runs and writes a colour before the load is refused. The comparisons that
    // follow therefore prove that this write was taken back, not that it never happened.
    EXPECT_FALSE(editor->readPageXml(big.get(), true, readMembers));
    EXPECT_TRUE(membersRead);
    EXPECT_EQ(promptMessages(), std::vector<wxString>{"Page buffer OVERFLOW"});
    EXPECT_EQ(editor->pageSize, before);
    EXPECT_EQ(pageBytes(), records);
    EXPECT_EQ(eBytes(g_memoryMap.working().bytes, g_memoryMap.working().bytes + g_memoryMap.variablesUsed), image);
    EXPECT_EQ(g_undoManager.stepCount(), steps);
}

TEST_F(PageTemplates, ATemplatesMembersApplyWithItsControlsAsOneStep)
{
    newPage();
    add(tCircle);
    std::unique_ptr<wxXmlNode> saved(templateOfPage());
    newPage();
    eMemoryMapEntry* background = p().structure->findField("backgroundColor");
    ASSERT_NE(background, nullptr);
    // Starts from a value different from the one the callback writes, so that 0x0A0B0C0D can only
    // come from the load.
    background->setRaw(0x01020304, editor->pageElement);
    ASSERT_TRUE(editor->readPageXml(saved.get(), true, [&](wxXmlNode*) {
        background->setRaw(0x0A0B0C0D, editor->pageElement);
        return true;
    }));
    EXPECT_EQ(uint32_t(background->getRaw(editor->pageElement)), 0x0A0B0C0Du);
    idle();
    EXPECT_EQ(deviceArea(), areaBytes());
    // The colour belongs to the page element, not to the control records, so that the device
    // received it is checked separately from deviceArea().
    EXPECT_EQ(deviceMember(background), ourMember(background));
}

TEST(TemplateFiles, NestedFoldersSortedHiddenIncludedAndALinkLoopEnds)
{
    namespace fs = std::filesystem;
    const std::string root = eTestEnv::freshFolder("template-files");
    fs::create_directories(root + "/b/inner");
    fs::create_directories(root + "/a");
    for (const char* f : {"/b/inner/two.kvqepg", "/a/one.kvqepg", "/zero.kvqepg", "/.hidden.kvqepg", "/other.xml"})
        eTestEnv::writeFile(root + f, "<element/>");
    // The link leads from a nested folder back to the root. A search that followed it blindly
    // would go round without end or list the same files again under longer paths.
    fs::create_directory_symlink(root, root + "/b/inner/loop");
    const std::vector<wxString> found = findTemplateFiles(wxString::FromUTF8(root), ".kvqepg");
    // The order is that of the full paths, folders and files mixed: "." sorts before "a", which
    // puts the hidden file first, and "zero" comes after everything in b. other.xml drops out by
    // its extension.
    const std::vector<wxString> expected = {
        wxString::FromUTF8(root + "/.hidden.kvqepg"), wxString::FromUTF8(root + "/a/one.kvqepg"),
        wxString::FromUTF8(root + "/b/inner/two.kvqepg"), wxString::FromUTF8(root + "/zero.kvqepg")};
    EXPECT_EQ(found, expected);
    // A folder that does not exist gives an empty list, not an exception.
    EXPECT_TRUE(findTemplateFiles(wxString::FromUTF8(root + "/missing"), ".kvqepg").empty());
}

} // namespace
