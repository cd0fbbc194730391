// The pane catalogue built from the shipped definitions and from small fixtures: where each
// configuration block, log group, log window and gauge is listed, and with which kind and path.
#include "model/configtreestructure/config_tree_support.h"
#include "model/logmap/log_map_test_support.h"
#include "full/mdi/choose_pane_type.h"
#include "full/mdi/main_tree_view.h"
#include "model/projectitems/adapter_manager.h"

#include <string>

namespace {

// Loads a definition, builds the pane catalogue from it and compares where entries landed and what
// they open. The tests work on global state (configuration tree, memory map, log map, adapters),
// so each loads its definitions first and calls build() last, and builds again after each change.
// The fixture's helpers turn the flat entry list, linked by parent indexes, into slash-joined
// places that the expectations can name. The word filter of the pane chooser is tested at the end
// without the fixture, because it needs no loaded definition.
class Catalogue : public ConfigTreeTest {
protected:
    void SetUp() override
    {
        ConfigTreeTest::SetUp();
        // Adapters live in a global manager and change what is listed: with them the shipped
        // display item gains its display windows. A test that wants them calls createAdapters()
        // itself after loading.
        g_adapterManager.deleteAdapters();
        theUnitTable.firmwareConfigVersion = 84;
        g_logMapFamily = {};
        // A load replaces the earlier log map, so no group from a previous test shows up. A failed
        // ASSERT here keeps the test body from running, while TearDown still runs.
        ASSERT_TRUE(loadDefinition(definitionWith("")));
    }
    void TearDown() override
    {
        g_adapterManager.deleteAdapters();
        loadDefinition(definitionWith(""));
        theUnitTable.firmwareConfigVersion = 0;
        ConfigTreeTest::TearDown();
    }

    // "Outer/Inner/label" of entry i.
    std::string place(size_t i) const
    {
        // Follows the parent indexes up to the root marker and puts each label in front: Ignition,
        // then Calibration/Ignition, then Engine/Calibration/Ignition. The index i must be below
        // the entry count, and each chain of parents must end at catalogueRoot for the loop to
        // stop.
        std::string text = catalogue.entries[i].label.utf8_string();
        for (uint16_t p = catalogue.entries[i].parentIndex; p != catalogueRoot; p = catalogue.entries[p].parentIndex)
            text = catalogue.entries[p].label.utf8_string() + "/" + text;
        return text;
    }
    // "kind|parameter" of the entry at that place, "absent" when none is there.
    std::string at(const std::string& where) const
    {
        // The first match wins, so a place listed twice looks the same here as one listed once;
        // placesOf shows duplicates. A category that opens nothing gives "|", which keeps it apart
        // from "absent".
        for (size_t i = 0; i < catalogue.entries.size(); ++i)
            if (place(i) == where)
                return (catalogue.entries[i].kind + "|" + catalogue.entries[i].parameter).utf8_string();
        return "absent";
    }
    // Every place whose last label is that one.
    std::vector<std::string> placesOf(const std::string& label) const
    {
        // Compares the label at any depth, so an empty result proves that a name is listed
        // nowhere, while at() can speak for one place only.
        std::vector<std::string> out;
        for (size_t i = 0; i < catalogue.entries.size(); ++i)
            if (catalogue.entries[i].label.utf8_string() == label)
                out.push_back(place(i));
        return out;
    }
    // The labels directly under a place, in order.
    std::vector<std::string> childrenOf(const std::string& where) const
    {
        std::vector<std::string> out;
        for (size_t i = 0; i < catalogue.entries.size(); ++i) {
            // The root marker is no valid entry index, so it is tested before place(p) is called.
            // An empty place asks for the top level.
            const uint16_t p = catalogue.entries[i].parentIndex;
            if ((p == catalogueRoot && where.empty()) || (p != catalogueRoot && place(p) == where))
                out.push_back(catalogue.entries[i].label.utf8_string());
        }
        return out;
    }

    eMainTreeCatalogue catalogue;
    eTestLogMapHost host;
};

TEST_F(Catalogue, ShippedDefinitionListsBlocksByTheirWindowNames)
{
    const wxString shipped = wxString::FromUTF8(eTestEnv::binDir() + "/Xml/KestrelDesk/project/project0_084.xml");
    // One file feeds both the memory map and the configuration tree. The version passed matches
    // the firmwareConfigVersion set in SetUp.
    ASSERT_TRUE(g_memoryMap.parseXMLFile(shipped, 84));
    ASSERT_TRUE(g_configTree.parseXMLFile(shipped));
    g_adapterManager.createAdapters();
    catalogue.build();

    EXPECT_EQ(at("General"), "|");
    EXPECT_EQ(at("General/Project"), "Variables|General/Project");
    // Label and path may differ: the entry reads "CAN", but its path carries the window name
    // canSettings, by which the block is looked up.
    EXPECT_EQ(at("General/CAN"), "Variables|General/canSettings");
    EXPECT_EQ(at("Functions"), "absent");
    EXPECT_EQ(placesOf("Dashboard"), std::vector<std::string>());
    EXPECT_EQ(at("Display/Layout/Alarms"), "Variables|Display/alarmLayout");
    EXPECT_EQ(at("Display/Layout/Tracks"), "absent");
    EXPECT_EQ(at("Display/Lights"), "absent");
    EXPECT_EQ(at("Engine/Calibration/Ignition"), "Table|Engine/ignitionMap");
    EXPECT_EQ(at("Engine/Calibration/Coil dwell"), "Table|Engine/Coil dwell");
    EXPECT_EQ(at("Engine/Calibration/Coils"), "Wizard|Engine/coilsWizard");
    EXPECT_EQ(at("Engine/Calibration/Injectors"), "Wizard|Engine/injectorsWizard");
    EXPECT_EQ(at("Engine/Calibration/Throttle"), "Wizard|Engine/dbwWizard");
    // Every listed block path opens: the factory looks up the same window name.
    for (const eMainTreeEntry& e : catalogue.entries)
        if (e.kind == "Variables" || e.kind == "Table" || e.kind == "Wizard") {
            // Splits at the first slash into item and window name: "Engine/Coil dwell" gives
            // "Engine" and "Coil dwell".
            const int slash = e.parameter.Find('/');
            EXPECT_NE(g_configTree.findParamBlock(e.parameter.Left(size_t(slash)), e.parameter.Mid(size_t(slash) + 1)),
                      nullptr)
                << e.parameter;
        }
    // Item icons are registered after the fixed ones.
    EXPECT_NE(catalogue.getImageIndex("settings"), 0);
}

// Outside the display family the shipped definition's display item ("Display", scope "zdx")
// carries the display windows because the definition holds dashboard pages.
TEST_F(Catalogue, TheShippedDisplayItemCarriesTheDisplayWindowsForItsDashboardPages)
{
    const wxString shipped = wxString::FromUTF8(eTestEnv::binDir() + "/Xml/KestrelDesk/project/project0_084.xml");
    ASSERT_TRUE(g_memoryMap.parseXMLFile(shipped, 84));
    ASSERT_TRUE(g_configTree.parseXMLFile(shipped));
    ASSERT_EQ(g_memoryMap.dashboardFamily, 0);
    g_adapterManager.createAdapters();
    catalogue.build();
    // The order counts too: the nine display windows come first, then the item's own Camera,
    // Buttons and Layout.
    EXPECT_EQ(childrenOf("Display"),
              (std::vector<std::string>{"Project Tree", "Page Editor", "Dashboard Preview", "Analog Monitor",
                                        "Variables Inspector", "Track Preview", "Section times", "Lap Time Plot",
                                        "Histogram", "Camera", "Buttons", "Layout"}));
    EXPECT_EQ(at("Display/Dashboard Preview"), "DashboardPreview|");
    EXPECT_EQ(at("Display/Page Editor"), "PageEditor|");
    EXPECT_EQ(placesOf("Dashboard Preview"), (std::vector<std::string>{"Display/Dashboard Preview"}));

    // Without the element kinds bound there are no pages to show: the item keeps its blocks only.
    g_adapterManager.deleteAdapters();
    // The same catalogue object is built a second time, so build() has to drop the old entries;
    // otherwise the nine windows would still be found.
    catalogue.build();
    EXPECT_EQ(childrenOf("Display"), (std::vector<std::string>{"Camera", "Buttons", "Layout"}));
}

TEST_F(Catalogue, OtherItemsFunctionsAndHiddenNodes)
{
    ASSERT_TRUE(load(definition("<configuration>"
                                "<item name='Other' scope='s0'><paramblock name='top'><variable id='a' type='u8'/>"
                                "</paramblock></item>"
                                "<item name='First' scope='s1' icon='firstIcon'><paramblock name='p'>"
                                "<variable id='b' type='u8'/></paramblock>"
                                "<group name='Hid' icon='hiddenIcon' hidden='1'><paramblock name='q'>"
                                "<variable id='c' type='u8'/></paramblock></group></item>"
                                "<item name='Other' scope='s2'><paramblock name='late'><variable id='d' type='u8'/>"
                                "</paramblock></item>"
                                "<item name='functions' scope='s3'><paramblock name='f'><variable id='e' type='u8'/>"
                                "</paramblock></item>"
                                "<item name='Switches' scope='s4'><paramblock name='sw'><variable id='g' type='u8'/>"
                                "</paramblock></item>"
                                "</configuration>")));
    catalogue.build();
    // Blocks of an "Other" item get no category of that name. They join the category of the item
    // before, or the top level if there is none: "top" comes before any category, "late" follows
    // First. The path still says Other in both cases, since that is the item to look in.
    EXPECT_EQ(at("top"), "Variables|Other/top");
    EXPECT_EQ(at("First/late"), "Variables|Other/late");
    EXPECT_EQ(at("First/p"), "Variables|First/p");
    EXPECT_EQ(at("First/Hid"), "absent");
    EXPECT_EQ(at("functions/f"), "Variables|functions/f");
    EXPECT_EQ(at("Switches"), "absent");
    // Checked besides "Switches" itself, because a block without its category could have moved to
    // the top level as "top" did.
    EXPECT_EQ(at("sw"), "absent");

    const std::vector<std::string> fixed = {"configuration", "listView",      "tableView",      "variableView",
                                            "wizard",        "logCategory",   "gauge",          "log",
                                            "graph",         "loggedChannels", "scope",         "dyno",
                                            "quickTune",     "autotune",      "kvq_inputAnalog", "kvq_output",
                                            "kvq_variables"};
    // Stops the test before the loop could read past the end of a shorter list. The order matters
    // because an icon's index is its position here.
    ASSERT_GE(catalogue.iconNames.size(), fixed.size());
    for (size_t i = 0; i < fixed.size(); ++i)
        EXPECT_EQ(catalogue.iconNames[i].utf8_string(), fixed[i]);
    // The 17 fixed names take indexes 0 to 16, so an item icon starts at 17. The icon of a hidden
    // group is registered although the group is not listed.
    EXPECT_GT(catalogue.getImageIndex("hiddenIcon"), 16);
    EXPECT_EQ(catalogue.getImageIndex("function"), 0);
    EXPECT_EQ(catalogue.getImageIndex("dash_page"), 0);
}

TEST_F(Catalogue, LogGroupsFixedWindowsAndGauges)
{
    // Set before the load because the symbol in group "linked" refers to this name.
    host.symbols["functions.x0"] = 7;
    ASSERT_TRUE(loadDefinition(definitionWith(R"(<group name="G10"><symbol name="a" type="u8" gauge="1"/></group>
        <group name="G9"><symbol name="b" type="u8" gauge="1"/><symbol name="rpm" type="u8"/></group>
        <group name="linked"><symbol name="c" type="u8" link="functions.x0"/></group>)")));
    catalogue.build();
    EXPECT_EQ(childrenOf("Log"), (std::vector<std::string>{"Elements", "Diagnostics", "Custom 1", "Custom 2",
                                                            "Custom 3", "Graph Log", "Logged Channels",
                                                            "Analog Monitor", "Variables Inspector"}));
    // Numbers in names sort by value: G9 comes before G10, although the definition has G10 first
    // and a plain text comparison would too.
    EXPECT_EQ(childrenOf("Log/Diagnostics"), (std::vector<std::string>{"G9", "G10"}));
    EXPECT_EQ(at("Log/Diagnostics/G9"), "TextLog|G9");
    // A group whose sole symbol is a link gets no log window of its own.
    EXPECT_EQ(placesOf("linked"), std::vector<std::string>());
    EXPECT_EQ(at("Log/Custom 2"), "TextLog|Custom 2");
    EXPECT_EQ(at("Log/Graph Log"), "GraphLog|");
    // The gauge attribute decides: rpm and c lack it and are missing. The parameter is the
    // symbol's name without its group.
    EXPECT_EQ(childrenOf("Gauges"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(at("Gauges/a"), "Gauge|a");

    ASSERT_TRUE(loadDefinition(definitionWith(R"(<group name="g"><symbol name="G10" type="u8" gauge="1"/>
        <symbol name="g9" type="u8" gauge="1"/><symbol name="G1" type="u8"/></group>)")));
    catalogue.build();
    // Case is ignored as well: by character codes "G10" would come before "g9". G1 has no gauge
    // attribute and stays out.
    EXPECT_EQ(childrenOf("Gauges"), (std::vector<std::string>{"g9", "G10"}));

    ASSERT_TRUE(loadDefinition(definitionWith(R"(<group name="g"><symbol name="s" type="u8"/></group>)")));
    catalogue.build();
    // With no gauge symbol left the category itself goes, rather than staying as an empty heading.
    EXPECT_EQ(at("Gauges"), "absent");
    EXPECT_EQ(childrenOf(""), (std::vector<std::string>{"Log"}));
}

// A scatter plot preset is offered only where the loaded log map has every channel it names;
// "Diagnostics" is listed once.
TEST_F(Catalogue, TheShippedLogMapListsDiagnosticsOnceAndPresetsOnlyWithTheirChannels)
{
    const std::string folder = eTestEnv::binDir() + "/Xml/KestrelDesk/";
    ASSERT_TRUE(g_memoryMap.parseXMLFile(wxString::FromUTF8(folder + "project/project0_084.xml"), 84));
    ASSERT_TRUE(g_configTree.parseXMLFile(wxString::FromUTF8(folder + "project/project0_084.xml")));
    ASSERT_TRUE(g_logMap.parseXMLFile(wxString::FromUTF8(folder + "log/log0_084.xml")));
    struct eCase {
        const char* kind;
        const char* parameter;
        bool offered;
    };
    // A scatter plot parameter holds channel names separated by slashes, and one missing name is
    // enough to refuse it: ecu.rpm exists, as the fourth case shows, yet the second case fails.
    // The trailing slash in the fifth leaves an empty third name, which counts as missing. Other
    // kinds are not checked for channels, so "Custom 1" passes.
    const eCase cases[] = {
        {"ScatterPlot", "ecu.rpm/ecu.oilPress/ecu.oilTemp", false},  // the shipped map has no oil channels
        {"ScatterPlot", "zdx.accX/ecu.oilPress/ecu.rpm", false},
        {"ScatterPlot", "ecu.rpm/ecu.lambda1/ecu.map", false},
        {"ScatterPlot", "ecu.rpm/ecu.speed/ecu.coolant", true},
        {"ScatterPlot", "ecu.rpm/ecu.speed/", false},
        {"GraphLog", "", true},
        {"TextLog", "Custom 1", true},
    };
    for (const eCase& c : cases)
        EXPECT_EQ(logPresetChannelsPresent(c.kind, c.parameter), c.offered) << c.parameter;

    // The device's own diagnostics group is no second "Diagnostics" below the category.
    g_adapterManager.createAdapters();
    catalogue.build();
    EXPECT_EQ(placesOf("Diagnostics"), (std::vector<std::string>{"Log/Diagnostics"}));
}

TEST(PaneFilter, WordsAndContent)
{
    // The ends are trimmed and the text is lowercased and split at each space, so the double space
    // leaves an empty word in the middle. Blanks alone give no words at all.
    EXPECT_EQ(filterWords("  Oil  TEMP "), (std::vector<wxString>{"oil", "", "temp"}));
    EXPECT_EQ(filterWords("   "), std::vector<wxString>());
    struct Case {
        const char* text;
        std::vector<wxString> words;
        bool match;
    };
    // Each word must occur somewhere in the text, in any order and also as part of a longer word:
    // "temp" is found in "temperature". No words, or an empty word, match anything. The text "rp"
    // does not match "rpm", since the word has to be inside the text and not the reverse.
    for (const Case& c : {Case{"oil temperature", {"temp", "oil"}, true}, Case{"oil pressure", {"oil", "temp"}, false},
                          Case{"anything", {}, true}, Case{"anything", {"", "any"}, true},
                          Case{"rp", {"rpm"}, false}})
        EXPECT_EQ(matchesAllWords(c.text, c.words), c.match) << c.text;
}

} // namespace
