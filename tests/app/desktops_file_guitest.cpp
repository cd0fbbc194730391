// Desktops saved and read back: names, sizes, the active desktop, trees and pane settings,
// and the files the reader skips or refuses.
#include "full/childrenmanager/children_manager.h"
#include "foundation/configuration.h"
#include "support/heap_peak.h"
#include "support/hostile_xml.h"
#include "support/log_capture.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/ui/recording_desktop_tabs.h"
#include "support/ui/test_pane.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <map>
#include <memory>
#include <random>
#include <set>

namespace {

// One splitter's worth of desktops with the factory that makes test panes.
struct DesktopArea {
    // Hooks this area into the global children manager. The factory lambda captures this, so the
    // object must stay where it was built, and two areas must not be alive at once: the later
    // would take over the manager's hooks, and whichever ends first would clear them for both.
    DesktopArea()
    {
        layout.setMinimumPaneSize(20);
        theChildrenManager.setDesktopArea(&layout, &tabs, [this](const wxString& kind, const wxString& path) {
            return make(kind, path);
        });
    }
    // The manager outlives the area, so it has to let go of the layout, the tabs and the factory
    // before these members are destroyed.
    ~DesktopArea() { theChildrenManager.setDesktopArea(nullptr, nullptr, nullptr); }

    // Serves both as the manager's factory and as a direct helper for tests. It never looks for an
    // existing pane: two calls with the same kind and path make two panes. Sharing a pane between
    // desktops is therefore the manager's work, and panes.size() shows how many it really asked
    // for.
    eTestPane* make(const wxString& kind, const wxString& path)
    {
        // A null result is how the reader learns that a kind is unknown. "Scope" is not in the
        // set, so a Scope window can only open if it was turned into LoggedChannels before the
        // factory was called.
        static const std::set<wxString> known = {"GraphLog", "LoggedChannels", "Table", "DashboardPreview"};
        if (!known.count(kind))
            return nullptr;
        // The area owns the pane and callers get a plain pointer. Holding it through unique_ptr
        // keeps that pointer valid when the vector grows.
        panes.push_back(std::make_unique<eTestPane>(kind, path));
        return panes.back().get();
    }

    // The tree as text: kind, p and w of every node, settings of the leaves.
    static std::string shape(const eGridSplitterNode* node)
    {
        // Only the children are printed, not the node passed in, so a desktop without panes gives
        // an empty text. In the output p is the weight and w the size.
        std::string text;
        for (const eGridSplitterNode* child : node->children) {
            if (child->window) {
                text += "[" + child->window->windowTypeName().utf8_string();
                if (!child->window->itemPath().empty())
                    text += " " + child->window->itemPath().utf8_string();
                text += " p" + std::to_string(child->weight) + " w" + std::to_string(child->size);
                for (const auto& [key, value] : child->settings)
                    text += " " + key.utf8_string() + "=" + value.utf8_string();
                text += "]";
            } else {
                // A list wraps the text of its own children, x for horizontal and y for vertical:
                // a vertical list of weight 2 and size 400 starts as "y(p2 w400 [".
                text += std::string(child->horizontal ? "x(" : "y(") + "p" + std::to_string(child->weight) + " w" +
                        std::to_string(child->size) + " " + shape(child) + ")";
            }
        }
        return text;
    }

    bool load(const std::string& xml)
    {
        // Passes on the manager's verdict, so a test can also check that a text is refused.
        const std::string path = eTestEnv::freshFolder("desktops") + "/desktops.kvqlayout";
        eTestEnv::writeFile(path, xml);
        return theChildrenManager.loadDesktops(path);
    }

    // Members are destroyed in reverse order, so the panes go before the layout whose leaves point
    // at them. That is why the tests call removeAllDesktops() before an area ends, while the panes
    // are still alive.
    eGridSplitterLayout layout;
    eRecordingDesktopTabs tabs{layout};
    std::vector<std::unique_ptr<eTestPane>> panes;
};

std::string wrap(const std::string& desktops)
{
    // The text goes in unescaped, so it has to be ready-made XML. The cases quote attributes with
    // ' to avoid escaping inside C++ strings.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<layout version=\"2.1\"><desktops>" + desktops +
           "</desktops></layout>\n";
}

TEST(DesktopsFile, SavedDesktopsReadBackByANewSplitter)
{
    const std::string path = eTestEnv::freshFolder("saved") + "/desktops.kvqlayout";
    {
        // The inner block ends this area before the second one registers itself with the manager.
        DesktopArea area;
        eGridSplitterLayout& layout = area.layout;
        eTestPane* graph = area.make("GraphLog", "");
        eTestPane* table = area.make("Table", "Engine/Speed");
        eTestPane* dash = area.make("DashboardPreview", "Dash 1");
        eGridSplitterDesktop* first = layout.addEmptyDesktop(0, "Engine");
        first->layoutWidth = 1024;
        first->layoutHeight = 700;
        // insertPaneAt takes the size; the weight is set separately. Left alone it is 1, as the
        // second desktop shows when it reads back as "p1 w500".
        layout.insertPaneAt(first, graph, 300)->weight = 300;
        eGridSplitterNode* column = layout.appendChild(first, 400);
        column->weight = 2;
        layout.insertPaneAt(column, table, 120)->weight = 120;
        layout.insertPaneAt(column, dash, 180)->weight = 180;
        eGridSplitterDesktop* second = layout.addEmptyDesktop(1, "Second & <more>");
        layout.insertPaneAt(second, graph, 500);
        // The same graph pane sits on both desktops, so its zoom belongs to whichever is active.
        // "left" is set while desktop 0 is active and moves into that desktop's leaf on the
        // switch; "right" is set afterwards and lives only in the pane, so saving has to collect
        // it from there.
        layout.activateDesktop(0);
        graph->zoom = "left";
        table->zoom = "x\"2";
        dash->zoom = "";
        layout.activateDesktop(1); // the first desktop's settings are stored in its leaves
        graph->zoom = "right";
        theChildrenManager.saveDesktops(path);
        layout.removeAllDesktops();
    }
    std::string output;
    // An independent parser confirms that the file is well formed before the searches below look
    // for exact pieces of it.
    ASSERT_EQ(eTestEnv::run("xmllint --noout '" + path + "'", &output), 0) << output;
    const std::string text = eTestEnv::readFile(path);
    EXPECT_NE(text.find("<layout version=\"2.1\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<desktop name=\"Engine\" w=\"1024\" h=\"700\">"), std::string::npos) << text;
    // Markup characters in a name are escaped, a desktop whose size was never set is written with
    // zeros, and the active desktop carries active="1".
    EXPECT_NE(text.find("<desktop name=\"Second &amp; &lt;more&gt;\" w=\"0\" h=\"0\" active=\"1\">"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<window type=\"Table\" path=\"Engine/Speed\" w=\"120\" p=\"120\" s.zoom=\"x&quot;2\"/>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<window type=\"GraphLog\" w=\"300\" p=\"300\" s.zoom=\"left\"/>"), std::string::npos)
        << text;
    EXPECT_NE(text.find("<y-list w=\"400\" p=\"2\">"), std::string::npos) << text;

    DesktopArea area;
    ASSERT_TRUE(theChildrenManager.loadDesktops(path));
    ASSERT_EQ(area.layout.desktops.size(), 2u);
    // The order is part of the check: the old tabs are removed first, then one is added per
    // desktop, and a single select comes last with the index of the active one.
    EXPECT_EQ(area.tabs.calls,
              (std::vector<std::string>{"remove", "add:Engine", "add:Second & <more>", "select:1"}));
    EXPECT_EQ(area.layout.activeRoot, area.layout.desktops[1]);
    const eGridSplitterDesktop* first = area.layout.desktops[0];
    EXPECT_EQ(first->name, "Engine");
    EXPECT_EQ(first->layoutWidth, 1024);
    EXPECT_EQ(first->layoutHeight, 700);
    // Desktop 0 is not active after loading, so its settings here come from the leaves as read
    // from the file, not from live panes.
    EXPECT_EQ(DesktopArea::shape(first), "[GraphLog p300 w300 zoom=left]y(p2 w400 [Table Engine/Speed p120 w120 "
                                         "zoom=x\"2][DashboardPreview Dash 1 p180 w180 zoom=])");
    EXPECT_EQ(DesktopArea::shape(area.layout.desktops[1]), "[GraphLog p1 w500 zoom=right]");
    // One pane window serves both desktops, and the current one got its settings back.
    ASSERT_EQ(area.panes.size(), 3u);
    // panes[0] is the graph, the first window in the file. It must hold the active desktop's
    // "right" and not the "left" stored for desktop 0.
    EXPECT_EQ(area.panes[0]->zoom, "right");
    area.layout.removeAllDesktops();
}

TEST(DesktopsFile, ReaderDefaultsCollapsesAndSkips)
{
    // The rows pin the reader's defaults: weight 1, size 800, name "Unnamed". An x-list with p='7'
    // and w='10' around a single Table becomes "[Table p7 w800]": the child takes over the list's
    // weight but keeps its own size. Numbers may be hexadecimal, so w='0x20' gives 32, while
    // p='junk' falls back to 1.
    struct Case {
        const char* name;
        std::string desktops;
        std::vector<std::string> tabs;
        // Index of the desktop to be selected. Only active='1' counts: of a and b with '1' and c
        // with 'yes', the later match b wins, so this is 1.
        size_t active;
        std::vector<std::string> shapes;
        // Counts panes made, not leaves: the last row has leaves on two desktops but one pane.
        // Within one desktop the first of two equal windows stays, hence a=1 and not a=2.
        size_t panes;
    } cases[] = {
        {"no desktop", "", {"remove", "add:Desktop 1", "select:0"}, 0, {""}, 0},
        {"no attributes", "<desktop/>", {"remove", "add:Unnamed", "select:0"}, 0, {""}, 0},
        {"two active: the later",
         "<desktop name='a' active='1'/><desktop name='b' active='1'/><desktop name='c' active='yes'/>",
         {"remove", "add:a", "add:b", "add:c", "select:1"}, 1, {"", "", ""}, 0},
        {"Scope is LoggedChannels", "<desktop><window type='Scope' w='30' p='3'/></desktop>",
         {"remove", "add:Unnamed", "select:0"}, 0, {"[LoggedChannels p3 w30]"}, 1},
        {"a one-child list is collapsed with its p",
         "<desktop><x-list w='10' p='7'><window type='Table'/></x-list><window type='GraphLog'/></desktop>",
         {"remove", "add:Unnamed", "select:0"}, 0, {"[Table p7 w800][GraphLog p1 w800]"}, 2},
        {"unknown kinds and names skipped",
         "<desktop><x-list><window type='Nope'/><window type='Other'/></x-list><frame/><window type='Table' "
         "w='0x20' p='junk'/></desktop>",
         {"remove", "add:Unnamed", "select:0"}, 0, {"[Table p1 w32]"}, 1},
        {"an empty list skipped", "<desktop><y-list/><window type='Table'/></desktop>",
         {"remove", "add:Unnamed", "select:0"}, 0, {"[Table p1 w800]"}, 1},
        {"one pane for two desktops, a repeat within one skipped",
         "<desktop><window type='Table' path='x' s.a='1'/><window type='Table' path='x' s.a='2'/></desktop>"
         "<desktop><window type='Table' path='x' s.a='3'/></desktop>",
         {"remove", "add:Unnamed", "add:Unnamed", "select:0"}, 0, {"[Table x p1 w800 a=1]", "[Table x p1 w800 a=3]"},
         1},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // A new area for each row starts the recorded tab calls and the panes from nothing.
        DesktopArea area;
        ASSERT_TRUE(area.load(wrap(item.desktops)));
        EXPECT_EQ(area.tabs.calls, item.tabs);
        // Has to stop the test on a mismatch, because the lines below index the desktops by the
        // row's expected numbers.
        ASSERT_EQ(area.layout.desktops.size(), item.shapes.size());
        EXPECT_EQ(area.layout.activeRoot, area.layout.desktops[item.active]);
        for (size_t i = 0; i < item.shapes.size(); ++i)
            EXPECT_EQ(DesktopArea::shape(area.layout.desktops[i]), item.shapes[i]);
        EXPECT_EQ(area.panes.size(), item.panes);
        // With no desktop in the file the reader makes "Desktop 1" itself and gives it a layout of
        // 800 by 600.
        if (item.desktops.empty()) {
            EXPECT_EQ(area.layout.desktops[0]->layoutWidth, 800);
            EXPECT_EQ(area.layout.desktops[0]->layoutHeight, 600);
        }
        area.layout.removeAllDesktops();
    }
}

// Templates of any size open what the frame shows, within a second and 256 MB, with one note
// that counts what was left out.
TEST(DesktopsFile, HostileTemplatesOpenWhatFits)
{
    // Repeats a piece of XML with a running number between its two halves, so a count of 2 gives 0
    // and 1. The number keeps pane paths distinct; equal ones would be skipped as repeats and
    // never reach the limits.
    const auto numbered = [](const std::string& before, const std::string& after, size_t count) {
        std::string out;
        for (size_t i = 0; i < count; ++i)
            out += before + std::to_string(i) + after;
        return out;
    };
    const std::string longName(10000, 'N');
    // Desktop and pane number both go into the path, as in "d3p7", so all 20 * 150 = 3000 panes
    // differ and none is shared between desktops.
    std::string twentyDesktopsOf150;
    for (int d = 0; d < 20; ++d)
        twentyDesktopsOf150 += "<desktop>" + numbered("<window type='Table' path='d" + std::to_string(d) + "p", "'/>", 150) +
                               "</desktop>";
    // The rows show the limits: 20 desktops, 20 graph tabs, 32 panes on one desktop and 64 panes
    // in all. With 3000 panes on one desktop 32 open and 2968 are left out; spread over twenty, 64
    // open and 3000 - 64 = 2936 are left out, while all twenty desktops still open.
    struct Case {
        const char* name;
        std::string file;
        size_t desktops;
        size_t graphTabs;
        size_t panes;
        size_t firstDesktopLeaves;
        // The row with 10,000-character names counts two shortenings, one for the desktop and one
        // for the graph tab. The pane with the 2000-character path is left out instead of being
        // shortened, which leaves only the GraphLog pane.
        std::string note; // "" for none
    } cases[] = {
        {"20,000 desktops", wrap(numbered("<desktop name='d", "'/>", 20000)), 20, 1, 0, 0,
         "left out 19980 desktops, 0 graph tabs and 0 panes; 0 names shortened to 64 characters."},
        {"14,000 graph tabs",
         "<layout><desktops/><graphLog>" +
             numbered("<tab name='t", "'><graph name='rpm' position='0.0'/></tab>", 14000) + "</graphLog></layout>",
         1, 20, 0, 0, "left out 0 desktops, 13980 graph tabs and 0 panes; 0 names shortened to 64 characters."},
        {"3,000 panes on one desktop", wrap("<desktop>" + numbered("<window type='Table' path='p", "'/>", 3000) + "</desktop>"),
         1, 1, 32, 32, "left out 0 desktops, 0 graph tabs and 2968 panes; 0 names shortened to 64 characters."},
        {"3,000 panes on twenty desktops", wrap(twentyDesktopsOf150), 20, 1, 64, 32,
         "left out 0 desktops, 0 graph tabs and 2936 panes; 0 names shortened to 64 characters."},
        {"10,000-character names",
         "<layout><desktops><desktop name='" + longName + "'><window type='Table' path='" + std::string(2000, 'p') +
             "'/><window type='GraphLog'/></desktop></desktops><graphLog><tab name='" + longName +
             "'/></graphLog></layout>",
         1, 1, 1, 1, "left out 0 desktops, 0 graph tabs and 1 panes; 2 names shortened to 64 characters."},
        {"what fits: no note",
         wrap(numbered("<desktop name='d", "'><window type='Table' path='x'/></desktop>", 20)), 20, 1, 1, 1, ""},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // Keeps the inputs themselves small, so the bounds on time and memory below are about what
        // the reader makes of a file of at most 1 MB.
        ASSERT_LE(item.file.size(), 1024u * 1024u);
        DesktopArea area;
        const std::string path = eTestEnv::freshFolder("hostile") + "/template.kvqlayout";
        eTestEnv::writeFile(path, item.file);
        eLogCapture log;
        // Created after the file is built and written, so that work stays out of the measurement,
        // and stopped before the first check, so the test framework's own allocations do too.
        eHeapPeak heap;
        // steady_clock is not moved by changes to the system time, which could otherwise distort
        // the measured second.
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(theChildrenManager.loadDesktops(path));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const size_t bytes = heap.stop();
        EXPECT_LT(seconds, 1.0);
        // 256u << 20 is 256 * 1048576 = 268435456 bytes.
        EXPECT_LT(bytes, 256u << 20);
        EXPECT_EQ(area.layout.desktops.size(), item.desktops);
        EXPECT_EQ(theChildrenManager.graphTabs().size(), item.graphTabs);
        EXPECT_EQ(area.panes.size(), item.panes);
        ASSERT_FALSE(area.layout.desktops.empty());
        size_t leaves = 0;
        // Counts direct children that hold a window; panes inside nested lists would be missed,
        // but these files have no lists.
        for (const eGridSplitterNode* child : area.layout.desktops[0]->children)
            leaves += child->window ? 1 : 0;
        EXPECT_EQ(leaves, item.firstDesktopLeaves);
        EXPECT_LE(area.layout.desktops[0]->name.length(), 64u);
        EXPECT_LE(theChildrenManager.graphTabs()[0]->name.length(), 64u);
        std::vector<std::string> warnings;
        // Other log levels are ignored. The whole list of warnings is compared, so a second note
        // fails as surely as a missing one, and a row without a note demands none.
        for (const auto& [level, text] : log.records)
            if (level == wxLOG_Warning)
                warnings.push_back(text);
        std::vector<std::string> expected;
        if (!item.note.empty())
            expected.push_back("Desktops file " + path + " holds more than the frame shows: " + item.note);
        EXPECT_EQ(warnings, expected);
        area.layout.removeAllDesktops();
    }
}

TEST(DesktopsFile, ScopeIsWrittenBackAsLoggedChannels)
{
    DesktopArea area;
    // The desktop is called 'S' because the last search expects the word "Scope" nowhere in the
    // written file, names included.
    ASSERT_TRUE(area.load(wrap("<desktop name='S'><window type='Scope' path='p'/></desktop>")));
    const std::string path = eTestEnv::freshFolder("scope") + "/out.kvqlayout";
    theChildrenManager.saveDesktops(path);
    const std::string text = eTestEnv::readFile(path);
    EXPECT_NE(text.find("type=\"LoggedChannels\" path=\"p\""), std::string::npos) << text;
    EXPECT_EQ(text.find("Scope"), std::string::npos);
    area.layout.removeAllDesktops();
}

TEST(DesktopsFile, UnreadableFileLeavesTheDesktopsAlone)
{
    DesktopArea area;
    ASSERT_TRUE(area.load(wrap("<desktop name='kept'><window type='Table'/></desktop>")));
    const std::string broken = eTestEnv::freshFolder("broken") + "/broken.kvqlayout";
    // One text breaks off inside a tag and the other is not XML at all. Both must be refused
    // before anything is closed, so the desktop and its pane are checked after each.
    for (const std::string& bytes : {std::string("<layout><desktops><desktop"), std::string("\xff\xfe garbage")}) {
        eTestEnv::writeFile(broken, bytes);
        // Clears the prompts of the previous round, so the count of 1 stands for this load alone.
        testPrompt().clear();
        EXPECT_FALSE(theChildrenManager.loadDesktops(broken));
        ASSERT_EQ(testPrompt().count(), 1u);
        EXPECT_EQ(testPrompt().last().message, "Failed to load desktop template '" + broken + "'.");
        ASSERT_EQ(area.layout.desktops.size(), 1u);
        EXPECT_EQ(area.layout.desktops[0]->name, "kept");
        EXPECT_EQ(area.panes[0]->destroyed, 0);
    }
    testPrompt().clear();
    // A missing file is refused like a broken one, with exactly one prompt.
    EXPECT_FALSE(theChildrenManager.loadDesktops(broken + ".missing"));
    EXPECT_EQ(testPrompt().count(), 1u);
    area.layout.removeAllDesktops();
}

TEST(DesktopsFile, FileWithoutDesktopsElementIsAnOldFormat)
{
    DesktopArea area;
    ASSERT_TRUE(area.load(wrap("<desktop name='old'><window type='Table'/></desktop>")));
    // Starts after the first load, so the records belong to the refused file only.
    eLogCapture log;
    // This file is well-formed XML, yet it is refused because the desktops element is absent. An
    // element that is present but empty is accepted and leads to a default desktop.
    EXPECT_FALSE(area.load("<layout><graphLog/></layout>"));
    // Nothing is closed for a file that holds no desktops: the current ones stay.
    ASSERT_EQ(area.layout.desktops.size(), 1u);
    EXPECT_EQ(area.layout.desktops[0]->name, "old");
    EXPECT_EQ(area.panes[0]->destroyed, 0);
    ASSERT_FALSE(log.records.empty());
    EXPECT_EQ(log.records.back().first, wxLOG_Status);
    EXPECT_NE(log.records.back().second.find("does not contain 'desktops' subnode - probably loading obsolete file "
                                             "version! "),
              std::string::npos);
}

// Names and settings of any text: every file written reads back, with what XML 1.0 cannot
// hold (control characters other than tab, newline and carriage return, U+FFFE, U+FFFF, lone
// surrogates) as U+FFFD and everything else unchanged.
TEST(DesktopsFile, OddTextsReadBackFromEveryFileWritten)
{
    // The values above 0xFFFF need a wchar_t of 32 bits; with 16 bits this braced list would not
    // compile because of narrowing.
    const std::vector<wchar_t> alphabet = {0x01, 0x08, 0x0B, 0x0C, 0x1B, 0x1F, 0x09, 0x0A, L'<', L'>', L'&',
                                           L'"', L'\'', L' ', L'a', L'Z', 0xE4, 0x20AC, 0xFFFE, 0xFFFF,
                                           0xD800, 0x1F600, 0x10FFFF, 0x7F, 0x85, 0xFFFD};
    // Replaces character for character, so the length stays the same: 'a', 0x01, '<' becomes 'a',
    // U+FFFD, '<'.
    const auto expected = [](const wxString& text) {
        wxString out;
        for (wxUniChar c : text) {
            const uint32_t v = c.GetValue();
            const bool bad = (v < 0x20 && v != 0x09 && v != 0x0A) || v == 0xFFFE || v == 0xFFFF ||
                             (v >= 0xD800 && v <= 0xDFFF);
            out += bad ? wxUniChar(0xFFFD) : c;
        }
        return out;
    };
    // The fixed texts make sure these awkward cases are met whatever the random ones contain.
    std::vector<wxString> texts = {wxString(wchar_t(0x01)), wxString(L"tab\there"), wxString(L"line\nbreak"),
                                   wxString(L"<desktop name=\"x\"/>&amp;"), wxString(L"\U0001F600 smile")};
    // The seed is fixed and the standard defines the engine's sequence. Taking remainders instead
    // of a library distribution, whose results may differ between implementations, keeps the texts
    // the same from run to run. Lengths are 1 to 12.
    std::mt19937 random(45);
    for (int i = 0; i < 60; ++i) {
        wxString text;
        const size_t length = 1 + random() % 12;
        for (size_t k = 0; k < length; ++k)
            text += wxUniChar(uint32_t(alphabet[random() % alphabet.size()]));
        texts.push_back(text);
    }
    const std::string path = eTestEnv::freshFolder("odd") + "/desktops.kvqlayout";
    for (const wxString& text : texts) {
        SCOPED_TRACE(text.utf8_string());
        {
            // Each text is tried in three places at once: the pane's path, the desktop's name and
            // a setting's value.
            DesktopArea area;
            eTestPane* table = area.make("Table", text);
            eGridSplitterDesktop* desktop = area.layout.addEmptyDesktop(0, text);
            area.layout.insertPaneAt(desktop, table, 300);
            area.layout.addEmptyDesktop(1, "other");
            area.layout.activateDesktop(0);
            table->zoom = text;
            area.layout.activateDesktop(1);  // the first desktop's settings go into its leaf
            theChildrenManager.saveDesktops(path);
            area.layout.removeAllDesktops();
        }
        DesktopArea area;
        testPrompt().clear();
        ASSERT_TRUE(theChildrenManager.loadDesktops(path)) << eTestEnv::readFile(path);
        EXPECT_EQ(testPrompt().count(), 0u);
        ASSERT_EQ(area.layout.desktops.size(), 2u);
        EXPECT_EQ(area.layout.desktops[0]->name, expected(text));
        ASSERT_EQ(area.panes.size(), 1u);
        EXPECT_EQ(area.panes[0]->path, expected(text));
        // The file was saved with desktop 1 active, so the pane gets the stored zoom only when
        // desktop 0 is activated.
        area.layout.activateDesktop(0);
        EXPECT_EQ(area.panes[0]->zoom, expected(text));
        area.layout.removeAllDesktops();
    }
}

// The graph tabs, simulator values, colours and custom groups written beside the desktops, in
// element and attribute order, and read back; a decimal comma in the locale changes nothing.
TEST(DesktopsFile, ExtrasWrittenInOrderAndReadBack)
{
    const std::string path = eTestEnv::freshFolder("extras") + "/desktops.kvqlayout";
    {
        DesktopArea area;
        area.layout.addEmptyDesktop(0, "One");
        area.layout.addEmptyDesktop(1, "Two");
        area.layout.activateDesktop(1);
        theChildrenManager.clearGraphTabs();
        auto* tab = new eGraphTabRecord("Engine");
        tab->graphs.emplace_back("rpm");
        tab->graphs.emplace_back("speed");
        // Two graphs need one divider. In the file it goes with the graph below it, so rpm is
        // written with 0.0 and speed with 0.250000, and reading drops the leading zero again.
        tab->positions.push_back(0.25);
        theChildrenManager.addGraphTab(tab);
        // Entered as b, a on purpose: the map sorts its keys, so the file lists a first.
        theChildrenManager.simulatorValues = {{"b", "2"}, {"a", "1.5"}};
        theConfiguration.graphColours() = {wxColour(0, 0, 0), wxColour(1, 2, 3)};
        theChildrenManager.customGroupChannels = {};
        // Only the middle group has a channel. The file still holds three group elements, since a
        // group is known by its position alone.
        theChildrenManager.customGroupChannels[1].emplace_back("oilTemp");
        // The writer's numbers keep their point whatever the locale.
        const std::string previous = setlocale(LC_NUMERIC, nullptr);
        // The old locale name was copied into a string because a later setlocale call may
        // overwrite the buffer it came from. The German locale must be installed, or the test
        // stops here with the locale unchanged.
        ASSERT_NE(setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
        // Uses EXPECT and not ASSERT, so the locale is restored even when the save fails.
        EXPECT_TRUE(theChildrenManager.saveDesktops(path));
        setlocale(LC_NUMERIC, previous.c_str());
        area.layout.removeAllDesktops();
    }
    std::string output;
    ASSERT_EQ(eTestEnv::run("xmllint --noout '" + path + "'", &output), 0) << output;
    const std::string script = eTestEnv::freshFolder("extras-order") + "/order.py";
    // Prints each element with its attribute names and values in file order, such as
    // "tab:name=Engine". For the root only the attribute names are printed, so the version number
    // is not compared.
    eTestEnv::writeFile(script, R"(import sys, xml.etree.ElementTree as T
r = T.parse(sys.argv[1]).getroot()
out = [r.tag + ':' + ','.join(r.attrib)]
for e in r.iter():
    if e is not r:
        out.append(e.tag + ':' + ','.join(e.attrib) + '=' + '|'.join(e.attrib.values()))
print(' '.join(out))
)");
    ASSERT_EQ(eTestEnv::run("python3 '" + script + "' '" + path + "'", &output), 0) << output;
    EXPECT_EQ(output,
              "layout:version desktops:= desktop:name,w,h=One|0|0 desktop:name,w,h,active=Two|0|0|1 graphLog:= "
              "tab:name=Engine graph:name,position=rpm|0.0 graph:name,position=speed|0.250000 channelSimulator:= "
              "channel:name,value=a|1.5 channel:name,value=b|2 graphColors:= color:value=black "
              "color:value=rgb(1, 2, 3) customLogGroupWindows:= customLogGroupWindow:= customLogGroupWindow:= "
              "item:id=oilTemp customLogGroupWindow:=\n");

    DesktopArea area;
    // These values live in global objects and outlast the first area. Without clearing them, the
    // checks below could pass on leftovers instead of on what was read.
    theChildrenManager.clearGraphTabs();
    theChildrenManager.simulatorValues.clear();
    theConfiguration.graphColours().clear();
    ASSERT_TRUE(theChildrenManager.loadDesktops(path));
    ASSERT_EQ(theChildrenManager.graphTabs().size(), 1u);
    const eGraphTabRecord& tab = *theChildrenManager.graphTabs()[0];
    EXPECT_EQ(tab.name, "Engine");
    ASSERT_EQ(tab.graphs.size(), 2u);
    EXPECT_EQ(tab.graphs[1].getName(), "speed");
    EXPECT_EQ(tab.positions, std::vector<double>{0.25});
    EXPECT_EQ(theChildrenManager.simulatorValues, (std::map<wxString, wxString>{{"a", "1.5"}, {"b", "2"}}));
    EXPECT_EQ(theConfiguration.graphColours(), (std::vector<wxColour>{wxColour(0, 0, 0), wxColour(1, 2, 3)}));
    ASSERT_EQ(theChildrenManager.customGroupChannels[1].size(), 1u);
    EXPECT_EQ(theChildrenManager.customGroupChannels[1][0].getName(), "oilTemp");
    // The configuration is shared by the whole process, so later tests would otherwise see these
    // two colours.
    theConfiguration.resetGraphColours();
}

// Odd and missing parts of the extras: what is skipped, what is kept, and the defaults.
TEST(DesktopsFile, ExtrasSkipWhatTheyCannotUse)
{
    DesktopArea area;
    // The file below has only two group elements, so "kept" in the third group must survive. The
    // foreign element between them must not count as a group; if it did, the second one would land
    // on index 2 and clear it.
    theChildrenManager.customGroupChannels = {};
    theChildrenManager.customGroupChannels[2].emplace_back("kept");
    // A planted colour that is not the default list makes it visible that loading really replaces
    // the colours.
    theConfiguration.graphColours() = {wxColour(9, 9, 9)};
    ASSERT_TRUE(area.load("<layout><desktops/><graphLog><tab name='T'><graph name='a' position='0,25'/>"
                          "<graph name='b' position='x'/><graph name='' position='0.5'/><graph name='c' position=''/>"
                          "</tab></graphLog><channelSimulator><channel name='' value='1'/><channel name='n' value=''/>"
                          "<channel name='k' value='3'/><channel name='k' value='4'/></channelSimulator>"
                          "<customLogGroupWindows><customLogGroupWindow><item id='12'/><item id=''/>"
                          "<item id='rpm'/></customLogGroupWindow><other/><customLogGroupWindow/>"
                          "</customLogGroupWindows></layout>"));
    ASSERT_EQ(theChildrenManager.graphTabs().size(), 1u);
    const eGraphTabRecord& tab = *theChildrenManager.graphTabs()[0];
    // A graph whose position is missing or unreadable is dropped whole, which removes b and c. The
    // decimal comma in a's '0,25' is accepted, so a stays.
    ASSERT_EQ(tab.graphs.size(), 2u);
    EXPECT_EQ(tab.graphs[0].getName(), "a");
    EXPECT_EQ(tab.graphs[1].getName(), "");
    // Two dividers for two graphs: not a column the drawer can split, so equal heights.
    EXPECT_EQ(tab.positions, (std::vector<double>{0.5}));
    // For a repeated name the later value wins, so k is 4; the entries with an empty name or value
    // leave nothing behind.
    EXPECT_EQ(theChildrenManager.simulatorValues, (std::map<wxString, wxString>{{"k", "4"}}));
    ASSERT_EQ(theChildrenManager.customGroupChannels[0].size(), 2u);
    EXPECT_EQ(theChildrenManager.customGroupChannels[0][0].getName(), "");
    EXPECT_EQ(theChildrenManager.customGroupChannels[0][1].getName(), "rpm");
    EXPECT_TRUE(theChildrenManager.customGroupChannels[1].empty());
    // A group without its element keeps its channels.
    ASSERT_EQ(theChildrenManager.customGroupChannels[2].size(), 1u);
    // No graphColors: the defaults.
    std::vector<wxColour> defaults = theConfiguration.graphColours();
    // The loaded colours were copied out first, because this call overwrites the list they are
    // compared with.
    theConfiguration.resetGraphColours();
    EXPECT_EQ(defaults, theConfiguration.graphColours());
    EXPECT_NE(defaults, std::vector<wxColour>{wxColour(9, 9, 9)});

    // No graphLog: one tab "Tab 1"; a fourth group is ignored.
    ASSERT_TRUE(area.load("<layout><desktops/><customLogGroupWindows><customLogGroupWindow/><customLogGroupWindow/>"
                          "<customLogGroupWindow/><customLogGroupWindow><item id='late'/></customLogGroupWindow>"
                          "</customLogGroupWindows></layout>"));
    // The tab from the first load is replaced, not added to, so the count stays at one.
    ASSERT_EQ(theChildrenManager.graphTabs().size(), 1u);
    EXPECT_EQ(theChildrenManager.graphTabs()[0]->name, "Tab 1");
    EXPECT_TRUE(theChildrenManager.graphTabs()[0]->graphs.empty());
    // Three empty group elements clear all three groups, "kept" included, and a fourth that was
    // taken in would show up here as "late".
    for (const auto& group : theChildrenManager.customGroupChannels)
        EXPECT_TRUE(group.empty());
}

// A save that cannot write is reported and leaves what was there as it was.
TEST(DesktopsFile, FailedSaveIsReportedAndKeepsTheOldFile)
{
    const std::string folder = eTestEnv::freshFolder("failed-save");
    // A folder in the file's place cannot be renamed over, for root too.
    const std::string occupied = folder + "/desktops.kvqlayout";
    ASSERT_EQ(eTestEnv::run("mkdir '" + occupied + "'"), 0);
    eTestEnv::writeFile(occupied + "/old", "old contents");
    DesktopArea area;
    area.layout.addEmptyDesktop(0, "One");
    // The two paths fail at different points: in the first the target itself is occupied, in the
    // second the folder to write into does not exist.
    for (const std::string& path : {occupied, folder + "/no/such/folder/desktops.kvqlayout"}) {
        eLogCapture log;
        EXPECT_FALSE(theChildrenManager.saveDesktops(path)) << path;
        ASSERT_FALSE(log.records.empty());
        EXPECT_EQ(log.records.back().first, wxLOG_Error);
        EXPECT_NE(log.records.back().second.find("Could not write the desktops file"), std::string::npos);
    }
    EXPECT_EQ(eTestEnv::readFile(occupied + "/old"), "old contents");
    std::string listing;
    ASSERT_EQ(eTestEnv::run("ls -A '" + folder + "'", &listing), 0);
    // ls -A lists hidden names too, so this also proves that no half-written temporary file stays
    // behind and that the missing folders were not created.
    EXPECT_EQ(listing, "desktops.kvqlayout\n");
    area.layout.removeAllDesktops();
}

} // namespace
