// Lookups of the configuration tree, sub-table use, variable paths and the text dump, on one
// parsed tree with nested groups.
#include "config_tree_support.h"

#include <cstring>

namespace {
// Loads one configuration with three items before each test and asks the global tree about it. Two
// items share the name "Engine", and both have a group "Fuel", so the lookups must show which one
// they take and when they go on to the second. Blocks and tables sit at different depths to test
// how far each search descends. The expected names, counts and paths in the tests and the dump
// file all depend on this text, so a change here touches them too.
const char* const kTree = R"(<configuration>
  <item name="Engine" scope="engine">
    <group name="Fuel">
      <paramblock name="Injection" windowName="injection"/>
    </group>
  </item>
  <item name="Engine" scope="engine2">
    <paramblock name="Basics" windowName="basics">
      <variable id="mode" name="Mode" type="mode"/>
      <variable id="level" name="Level" type="u8"/>
    </paramblock>
    <group name="Fuel">
      <table name="Fuel map" windowName="fuelMap" id="fuel" type="u8" width="4" numSubTables="4"/>
      <group name="Deep">
        <paramblock name="Trim" windowName="trim">
          <variable id="trim" name="Trim" type="s8"/>
        </paramblock>
        <table name="Deep table" windowName="deepTable" id="deep" type="u8"/>
      </group>
      <paramblock name="Pump" windowName="pump">
        <variable id="pump" name="Pump" type="mode"/>
      </paramblock>
    </group>
    <table name="Spark" windowName="spark" id="spark" type="s8"/>
  </item>
  <item name="Other" scope="other">
    <paramblock name="Injection" windowName="Injection">
      <variable id="again" name="Again" type="mode"/>
      <variable id="bits" name="Bits" type="bits"/>
    </paramblock>
  </item>
</configuration>)";

class ConfigTreeModel : public ConfigTreeTest {
protected:
    // Runs the base set-up first, then loads the tree. A fatal assertion here makes googletest
    // skip the test body, so no test works on a tree that failed to load.
    void SetUp() override
    {
        ConfigTreeTest::SetUp();
        ASSERT_TRUE(load(definition(kTree)));
        // Any warning would mean that the sample is not read as intended.
        ASSERT_EQ(warnings(), std::vector<wxString>());
    }
};

// The search goes through the items of the given name in order and descends into their groups;
// "trim" lies two groups down in the second "Engine".
TEST_F(ConfigTreeModel, FindParamBlockMatchesTheWindowNameAtAnyDepthInTheFirstItemThatHasIt)
{
    const eItem* second = g_configTree[1];
    eParamBlock* trim = g_configTree.findParamBlock("Engine", "trim");
    ASSERT_NE(trim, nullptr);
    EXPECT_EQ(trim->name, "Trim");
    EXPECT_EQ(g_configTree.findItemOf(trim), second);
    // The first "Engine" has "injection"; the window name, not the name, and case count.
    eParamBlock* injection = g_configTree.findParamBlock("Engine", "injection");
    ASSERT_NE(injection, nullptr);
    EXPECT_EQ(g_configTree.findItemOf(injection), g_configTree[0]);
    EXPECT_EQ(g_configTree.findParamBlock("Engine", "Trim"), nullptr);
    // "Injection" is only the display name in the first "Engine"; as a window name it exists in
    // "Other" alone.
    EXPECT_EQ(g_configTree.findParamBlock("Engine", "Injection"), nullptr);
    EXPECT_EQ(g_configTree.findParamBlock("engine", "trim"), nullptr);
    EXPECT_EQ(g_configTree.findParamBlock("Other", "Injection")->variables.getCount(), 2);
    // Blocks found in the second item when the first has none.
    EXPECT_EQ(g_configTree.findParamBlock("Engine", "basics"), block(second, 0));
}

TEST_F(ConfigTreeModel, FindNodeItemOfIsBelowAndTableBlocks)
{
    const eItem* second = g_configTree[1];
    // Both "Engine" items contain a "Fuel"; the one of the earlier item wins.
    auto* fuel = dynamic_cast<eTreeGroup*>(g_configTree.findNode("Engine", "Fuel"));
    ASSERT_NE(fuel, nullptr);
    EXPECT_TRUE(g_configTree.isBelow(g_configTree[0], fuel));  // the first item's "Fuel"
    eTreeNode* deep = g_configTree.findNode("Engine", "Deep");
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(g_configTree.findItemOf(deep), second);
    eTreeNode* pump = g_configTree.findNode("Engine", "Pump");
    EXPECT_NE(pump, nullptr);
    EXPECT_EQ(g_configTree.findNode("Other", "Pump"), nullptr);
    EXPECT_TRUE(g_configTree.isBelow(second, pump));
    // "Pump" comes after "Deep" in the same group. It is a sibling, so being later in the file
    // does not make it lie below.
    EXPECT_FALSE(g_configTree.isBelow(dynamic_cast<eTreeGroup*>(deep), pump));
    EXPECT_FALSE(g_configTree.isBelow(g_configTree[2], pump));
    // An item is not its own descendant, so asking for the item of an item gives null.
    EXPECT_EQ(g_configTree.findItemOf(second), nullptr);

    eArray<eParamBlock*> tables;
    // The null entry shows that collecting empties the list first. If it stayed, the loop below
    // would read through it.
    tables.add(nullptr);
    g_configTree.collectTableBlocks(tables);
    std::vector<wxString> names;
    for (eParamBlock* b : tables)
        names.push_back(b->name);
    // The order is that of the file, depth first: "Deep table" inside the nested group comes
    // before "Spark".
    EXPECT_EQ(names, (std::vector<wxString>{"Fuel map", "Deep table", "Spark"}));
}

TEST_F(ConfigTreeModel, UsedSubTablesEndAtTheFirstOfWidthZero)
{
    eParamBlock* fuel = g_configTree.findParamBlock("Engine", "fuelMap");
    ASSERT_NE(fuel, nullptr);
    ASSERT_EQ(fuel->subTableCount, 4);
    // Headers of our own: only byte 1 (the width) is read.
    uint8_t headers[4][4] = {{0xE3, 4, 0, 0}, {0xE3, 0, 0, 0}, {0xE3, 4, 0, 0}, {0xE3, 4, 0, 0}};
    // The sub-tables of a block lie next to each other in the memory map, starting at the block's
    // table index.
    for (int k = 0; k < 4; k++)
        g_memoryMap.tables[fuel->tableIndex + k].header = headers[k];
    // Tables 2 and 3 have a width, yet the count is 1: it stops at the first gap and does not skip
    // it.
    EXPECT_EQ(fuel->countUsedSubTables(), 1);
    // The memory map holds a pointer to these bytes, so the change is seen without setting the
    // header again.
    headers[1][1] = 2;
    EXPECT_EQ(fuel->countUsedSubTables(), 4);
    headers[0][1] = 0;
    EXPECT_EQ(fuel->countUsedSubTables(), 0);
    // A count of zero or less is handed back unchanged, without a look at the tables.
    for (int32_t n : {0, -3}) {
        fuel->subTableCount = n;
        EXPECT_EQ(fuel->countUsedSubTables(), n);
    }
    // Past the end of the tables the count stops as at width 0.
    fuel->subTableCount = 9;
    headers[0][1] = 4;
    EXPECT_EQ(fuel->countUsedSubTables(), 4);
    // The headers live on this function's stack while the memory map is global. Without the reset,
    // later code would follow dangling pointers.
    for (int k = 0; k < 4; k++)
        g_memoryMap.tables[fuel->tableIndex + k].header = nullptr;
}

TEST_F(ConfigTreeModel, VariablePathsAndBlockVariables)
{
    // The lookup goes by id, but the path is made of display names: "level" ends in "Level".
    EXPECT_EQ(g_configTree.getVariablePath("level"), "Engine/Basics/Level");
    EXPECT_EQ(g_configTree.getVariablePath("pump"), "Engine/Fuel/Pump/Pump");
    // "pump" lies in a group directly under its item and is found; "trim" lies one group deeper
    // and is not.
    EXPECT_EQ(g_configTree.getVariablePath("trim"), "Variable trim not found !");
    EXPECT_EQ(g_configTree.getVariablePath("Level"), "Variable Level not found !");
    const eParamBlock* basics = g_configTree.findParamBlock("Engine", "basics");
    EXPECT_EQ(basics->findVariableIndex("level"), 1);
    // "pump" exists in the tree but in another block; the search covers this block's own list
    // only.
    EXPECT_EQ(basics->findVariableIndex("pump"), -1);
    ASSERT_NE(basics->findVariable("mode"), nullptr);
    EXPECT_EQ(basics->findVariable("mode")->label, "Mode");
    EXPECT_EQ(basics->findVariable("x"), nullptr);
}

TEST_F(ConfigTreeModel, DumpWritesItemsDirectBlocksLabelsAndEachListOnce)
{
    const wxString out = wxString::FromUTF8((eTestEnv::freshFolder("configtree-dump") + "/tree.txt").c_str());
    ASSERT_TRUE(g_configTree.dump(out));
    // The whole file is compared with a stored one, so any change to the dump format or to kTree
    // needs a new dump.txt.
    EXPECT_EQ(eTestEnv::readFile(out.utf8_string()),
              eTestEnv::readFile(eTestEnv::sourceDir() + "/tests/model/configtreestructure/data/dump.txt"));
    // The folder does not exist, so the file cannot be created and dump reports it by its return
    // value.
    EXPECT_FALSE(g_configTree.dump("/nonexistent-folder/tree.txt"));
}
} // namespace
