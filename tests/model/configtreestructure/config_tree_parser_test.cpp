// The parser of the "configuration" section: the tree it builds, the memory-map entries it
// appends and its warnings.
#include "config_tree_support.h"
#include "support/log_capture.h"

#include <wx/xml/xml.h>

namespace {
using ConfigTreeParser = ConfigTreeTest;

// The tests here write small XML definitions, have them parsed and look at what is left behind:
// the nodes in g_configTree, the entries appended to g_memoryMap and the warnings collected by the
// scripted prompt. Tree and memory map are filled side by side, since blocks refer to variables,
// tables and scopes by index. This first test covers failure: a tree is loaded beforehand, so that
// its absence afterwards must come from the failed parse and not from an empty start.
TEST_F(ConfigTreeParser, MissingOrMalformedFileFailsWithAnEmptyTree)
{
    ASSERT_TRUE(load(definition("<configuration><item name='i' scope='s'/></configuration>")));
    ASSERT_EQ(g_configTree.getCount(), 1);
    // The empty string stands for "no file at all": that branch removes the file instead of
    // writing an empty one. The other text is XML with elements that are not closed.
    for (const char* content : {"", "<project><configuration><item></project>"}) {
        // Created anew in each round, so the records of the first failure do not mix with those of
        // the second.
        eLogCapture log;
        bool result = true;
        if (*content) {
            write(content);
            result = g_configTree.parseXMLFile(path);
        } else {
            wxRemoveFile(path);
            result = g_configTree.parseXMLFile(path);
        }
        EXPECT_FALSE(result);
        EXPECT_EQ(g_configTree.getCount(), 0);
        std::vector<std::string> status;
        for (const auto& r : log.records)
            if (r.first == wxLOG_Status)
                status.push_back(r.second);  // the toolkit's own errors are silenced
        // Malformed XML is reported with the same "not found" text as a missing file.
        const std::string aborted =
            "XML file " + path.utf8_string() + " not found! eConfigTreeStructure::parseXMLFile aborted";
        EXPECT_EQ(status, (std::vector<std::string>{"Start parsing ConfigTreeStructure", aborted}));
    }
    // These failures go to the log only; nothing is put before the user.
    EXPECT_EQ(testPrompt().count(), 0u);
}

// The second reader takes the first one's document only for the very same bytes.
TEST_F(ConfigTreeParser, AFileChangedOrRemovedAfterTheMemoryMapIsReadAgain)
{
    // Items A and B give files of equal length, so a comparison by size alone would wrongly take
    // the old document.
    write(definition("<configuration><item name='A' scope='sa'/></configuration>"));
    ASSERT_TRUE(g_memoryMap.parseXMLFile(path, 84));
    write(definition("<configuration><item name='B' scope='sb'/></configuration>"));  // the same length
    ASSERT_TRUE(g_configTree.parseXMLFile(path));
    ASSERT_EQ(g_configTree.getCount(), 1);
    EXPECT_EQ(g_configTree[0]->name, "B");

    ASSERT_TRUE(g_memoryMap.parseXMLFile(path, 84));
    // The memory map has just read the file, but a document kept from that reading must not stand
    // in for a file that is gone.
    wxRemoveFile(path);
    EXPECT_FALSE(g_configTree.parseXMLFile(path));
    EXPECT_EQ(g_configTree.getCount(), 0);

    // Read again and again, unchanged: every reader sees the whole file.
    write(definition("<configuration><item name='C' scope='sc'/><item name='D' scope='sd'/></configuration>"));
    for (int i = 0; i < 3; i++) {
        ASSERT_TRUE(g_memoryMap.parseXMLFile(path, 84));
        ASSERT_TRUE(g_configTree.parseXMLFile(path));
        // Parsing the tree twice in a row replaces it: two items remain, not four.
        ASSERT_TRUE(g_configTree.parseXMLFile(path));
        ASSERT_EQ(g_configTree.getCount(), 2);
        EXPECT_EQ(g_configTree[1]->name, "D");
        // The structures must not pile up either when the same file is read repeatedly.
        EXPECT_EQ(g_memoryMap.structures.getCount(), 2);
    }
}

TEST_F(ConfigTreeParser, ItemsGroupsIconsAndTheirWarnings)
{
    // The last argument keeps the initMask list out of the definition, which is why its absence is
    // reported below.
    ASSERT_TRUE(load(definition("<configuration>"
                                "<item name='A' scope='sa'><group name='G'><group/></group></item>"
                                "<item scope='sb' icon='own'/>"
                                "<item name='C'><group name='H' icon='folder' hidden='1'/></item>"
                                "</configuration>",
                                "", false)));
    ASSERT_EQ(g_configTree.getCount(), 3);
    const eItem* a = g_configTree[0];
    EXPECT_EQ(a->kind, treeNodeItem);
    // Without an icon attribute the kind of node decides: "configuration" for an item, "group" for
    // a group. A given icon is kept.
    EXPECT_EQ(a->icon, "configuration");
    EXPECT_FALSE(a->hidden);
    auto* g = dynamic_cast<eTreeGroup*>(a->children[0]);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->kind, treeNodeGroup);
    EXPECT_EQ(g->icon, "group");
    EXPECT_EQ(g_configTree[1]->icon, "own");
    EXPECT_EQ(g_configTree[1]->name, "");
    auto* h = dynamic_cast<eTreeGroup*>(g_configTree[2]->children[0]);
    EXPECT_EQ(h->icon, "folder");
    EXPECT_TRUE(h->hidden);
    // Items without a name or scope still get a scope record, here one with an empty name, so item
    // and record keep the same index.
    ASSERT_EQ(g_memoryMap.scopes.getCount(), 3);
    EXPECT_EQ(g_memoryMap.scopes[2].name, "");
    const wxString missing = "Paramlist 'initMask' not found.";
    // Six nodes give six "initMask" warnings. A node's own complaint comes first: the unnamed
    // group yields the name warning and then the list warning, and item C the scope warning and
    // then the list warning.
    EXPECT_EQ(warnings(), (std::vector<wxString>{missing, missing, "Treeitem name is not defined.", missing,
                                                 "Treeitem name is not defined.", missing,
                                                 "Treeitem 'C': scope is not defined.", missing, missing}));
}

// Each item owns a range of variables in the memory map, written as first and end with end
// excluded. Item A has x, so 0 to 1; item B has y, z, v, arr0 and arr1, so 1 to 6.
TEST_F(ConfigTreeParser, ItemsPairWithScopeRecordsAndBlocksWithTheirItem)
{
    ASSERT_TRUE(load(definition("<configuration>"
                                "<item name='A' scope='sa'><paramblock name='p'><variable id='x' type='u8'/>"
                                "</paramblock></item>"
                                "<item name='B' scope='sb'>"
                                "<paramblock name='q'><variable id='y' type='u8'/><variable id='z' type='u8'/>"
                                "</paramblock>"
                                "<group name='G'><group name='H'><wizard name='w'><variable id='v' type='u8'/></wizard>"
                                "</group><paramblock name='r'/></group>"
                                "<table name='t' id='tt' type='u8'/><array id='arr' count='2' type='u8'/>"
                                "</item></configuration>")));
    ASSERT_EQ(g_memoryMap.scopes.getCount(), 2);
    EXPECT_EQ(g_memoryMap.scopes[0].name, "sa");
    EXPECT_EQ(g_memoryMap.scopes[0].first, 0);
    EXPECT_EQ(g_memoryMap.scopes[0].end, 1);
    EXPECT_EQ(g_memoryMap.scopes[1].first, 1);
    EXPECT_EQ(g_memoryMap.scopes[1].end, 6);
    // Variables from nested groups and from block arrays fall into the item's range as well, in
    // file order.
    EXPECT_EQ(ids(1, 6), (std::vector<wxString>{"y", "z", "v", "arr0", "arr1"}));
    EXPECT_EQ(block(g_configTree[0], 0)->scopeIndex, 0);
    const eItem* b = g_configTree[1];
    EXPECT_EQ(block(b, 0)->scopeIndex, 1);
    auto* g = dynamic_cast<eTreeGroup*>(b->children[1]);
    auto* hGroup = dynamic_cast<eTreeGroup*>(g->children[0]);
    // The wizard sits two groups down and still carries the index of its item's scope.
    EXPECT_EQ(block(hGroup, 0)->scopeIndex, 1);
    EXPECT_EQ(block(hGroup, 0)->kind, treeNodeWizard);
    EXPECT_EQ(block(g, 1)->scopeIndex, 1);
    // Tables and arrays do not refer to a scope and getScope returns null, even though the array's
    // variables lie inside the item's range.
    EXPECT_EQ(block(b, 2)->scopeIndex, -1);
    EXPECT_EQ(block(b, 3)->scopeIndex, -1);
    EXPECT_EQ(block(b, 2)->getScope(), nullptr);
    EXPECT_EQ(block(b, 3)->getScope(), nullptr);
    EXPECT_EQ(block(b, 0)->getScope(), &g_memoryMap.scopes[1]);
    EXPECT_EQ(testPrompt().count(), 0u);
}

TEST_F(ConfigTreeParser, BlockVariablesArraysAndCategories)
{
    // Mixes arrays of usual, zero, negative and hexadecimal length with plain variables and a
    // category. Only "out" and "hex" add elements, three each; "none" and "neg" add nothing, and
    // the unknown element is passed over.
    ASSERT_TRUE(load(definition("<configuration><item name='I' scope='s'>"
                                "<paramblock name='P' windowName='pw' buttonId='b'>"
                                "<variable id='first' name='First' type='u16' initMask='a|b'/>"
                                "<array id='out' name='Out' count='3' type='mode' initMask='b'/>"
                                "<category name='Head'/>"
                                "<array id='none' count='0' type='u8'/>"
                                "<array id='neg' count='-4' type='u8'/>"
                                "<array id='hex' count='0x3' type='u8'/>"
                                "<variable id='noName' type='u8' initMask='a|zz'/>"
                                "<unknown/><control arg1='first'>out0</control><assume arg1='out0' arg2='out1' cond='le'/>"
                                "</paramblock>"
                                "<paramblock/>"
                                "</item></configuration>")));
    const eParamBlock* p = block(g_configTree[0], 0);
    EXPECT_EQ(p->kind, treeNodeParamBlock);
    EXPECT_EQ(p->icon, "listView");
    EXPECT_EQ(p->name, "P");
    EXPECT_EQ(p->windowName, "pw");
    EXPECT_EQ(p->buttonId, "b");
    // No button name is given, so the button's id is used instead.
    EXPECT_EQ(p->buttonName, "b");
    EXPECT_TRUE(p->wndClass.empty());
    EXPECT_EQ(p->rules.getCount(), 1);
    EXPECT_EQ(p->assumes.getCount(), 1);
    EXPECT_EQ(p->assumes[0].op, 5);
    std::vector<wxString> labels, names;
    std::vector<int32_t> indexes;
    for (const eParamBlockVariable& v : p->variables) {
        labels.push_back(v.label);
        names.push_back(v.variableName);
        indexes.push_back(v.variableIndex);
        EXPECT_FALSE(v.violated);
    }
    // Labels of array elements count from 1, ids from 0: element "out0" is shown as "Out1". An
    // array without a name builds its labels from the id, hence "hex1".
    EXPECT_EQ(labels, (std::vector<wxString>{"First", "Out1", "Out2", "Out3", "Head", "hex1", "hex2", "hex3",
                                             "undefined name"}));
    EXPECT_EQ(names, (std::vector<wxString>{"first", "out0", "out1", "out2", "Head", "hex0", "hex1", "hex2", "noName"}));
    // The indexes run without a gap because the category also takes an entry in the memory map,
    // number 4.
    EXPECT_EQ(indexes, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    const auto& v = g_memoryMap.variables;
    ASSERT_EQ(v.getCount(), 9);
    // The pieces are combined: a is 1 and b is 4, together 5.
    EXPECT_EQ(v[0].initMask, 5u);
    EXPECT_EQ(v[1].initMask, 4u);
    EXPECT_EQ(v[1].alias, "out0");
    EXPECT_EQ(v[1].name, "Out1");
    // Only the first element holds the array's length. The others have 0, so code that needs the
    // length must go to the first one.
    EXPECT_EQ(v[1].arrayCount, 3);
    EXPECT_EQ(v[2].arrayCount, 0);
    EXPECT_EQ(v[3].arrayCount, 0);
    EXPECT_EQ(v[1].paramListName, "mode");
    EXPECT_EQ(v[4].type, varTypeCategory);
    // The unknown piece "zz" is dropped with a warning and the rest still counts, which leaves 1
    // for "a".
    EXPECT_EQ(v[8].initMask, 1u);
    for (const eMemoryMapVarEntry& e : v) {
        EXPECT_EQ(e.flags, 0);
        // This value marks a variable without a symbol; none of these arrays asks for a link.
        EXPECT_EQ(e.symbol, 0xFFFF);
    }
    const eParamBlock* empty = block(g_configTree[0], 1);
    EXPECT_EQ(empty->name, "undefined name");
    // The window name falls back to the block's name, which is itself the replacement for a
    // missing one.
    EXPECT_EQ(empty->windowName, "undefined name");
    // Missing names of blocks and variables are replaced silently; the unknown mask is the only
    // thing reported.
    EXPECT_EQ(warnings(), (std::vector<wxString>{"initMask 'zz' not found for variable 'noName'."}));
}

// A plain variable takes the block's supervisor setting unless it has its own: "a" gets 1 and "b"
// is switched back to 0. Array elements and categories do not inherit it, so "c0" and "k" stay 0.
// In the second block "d" sets it alone, while "yes" has no effect.
TEST_F(ConfigTreeParser, SupervisorFlagsFollowTheBlockUnlessAVariableSaysOtherwise)
{
    ASSERT_TRUE(load(definition("<configuration><item name='I' scope='s'>"
                                "<paramblock name='P' supervisor='1'><variable id='a' type='u8'/>"
                                "<variable id='b' type='u8' supervisor='0'/><array id='c' count='1' type='u8'/>"
                                "<category name='k'/></paramblock>"
                                "<paramblock name='Q'><variable id='d' type='u8' supervisor='1'/>"
                                "<variable id='e' type='u8' supervisor='yes'/></paramblock>"
                                "</item></configuration>")));
    std::vector<int> flags;
    for (const eMemoryMapVarEntry& e : g_memoryMap.variables)
        flags.push_back(e.flags);
    // Fixes the order of the entries first, since the flags below are compared by position.
    EXPECT_EQ(ids(0, g_memoryMap.variables.getCount()), (std::vector<wxString>{"a", "b", "c0", "k", "d", "e"}));
    EXPECT_EQ(flags, (std::vector<int>{1, 0, 0, 0, 1, 0}));
}

TEST_F(ConfigTreeParser, TablesWizardsAndSwitches)
{
    // Tables, wizards and switches in one item, so that the indexes also show how much room each
    // element takes in the memory map.
    ASSERT_TRUE(load(definition("<configuration><item name='I' scope='s'>"
                                "<table name='Map' id='map' type='s8' width='4' numSubTables='3' wndParam1='p1'/>"
                                "<table id='cube' type='u8' width='2' height='2' windowName='cw' wndClass='k' hidden='1'/>"
                                "<table name='None' id='none' type='u8' numSubTables='0'/>"
                                "<wizard name='W' wndParam2='preset'><variable id='preset' type='u8'/></wizard>"
                                "<wizard name='V' hidden='1'/>"
                                "<switch tableId='sw' stateId='st' numSwitches='4'/>"
                                "<switch/>"
                                "</item></configuration>")));
    const eItem* item = g_configTree[0];
    ASSERT_EQ(item->children.getCount(), 5);  // switches make no node
    const eParamBlock* map = block(item, 0);
    EXPECT_EQ(map->kind, treeNodeTable);
    // The map has no height and gets the icon for two dimensions; the cube with height 2 gets the
    // other one.
    EXPECT_EQ(map->icon, "table2d");
    EXPECT_EQ(map->tableName, "map");
    EXPECT_EQ(map->windowName, "Map");
    // The map's three sub-tables take entries 0 to 2, so the cube starts at 3 and the next table
    // at 4.
    EXPECT_EQ(map->tableIndex, 0);
    EXPECT_EQ(map->subTableCount, 3);
    // Tables and wizards without a window class get this text, whereas a parameter block leaves
    // the field empty.
    EXPECT_EQ(map->wndClass, "undefined class");
    EXPECT_EQ(map->wndParam1, "p1");
    const eParamBlock* cube = block(item, 1);
    EXPECT_EQ(cube->icon, "table3d");
    EXPECT_EQ(cube->name, "undefined name");
    EXPECT_EQ(cube->windowName, "cw");
    EXPECT_EQ(cube->wndClass, "k");
    EXPECT_TRUE(cube->hidden);
    EXPECT_EQ(cube->tableIndex, 3);
    const eParamBlock* none = block(item, 2);
    EXPECT_EQ(none->tableIndex, 4);
    // Zero sub-tables still take one entry in the memory map, as the total below shows; only the
    // count says that none is in use.
    EXPECT_EQ(none->subTableCount, 0);
    const eParamBlock* w = block(item, 3);
    EXPECT_EQ(w->kind, treeNodeWizard);
    EXPECT_EQ(w->icon, "wizard");
    EXPECT_EQ(w->wndClass, "undefined class");
    EXPECT_EQ(w->wndParam2, "preset");
    // Unlike a table, a wizard can contain variables, so it is tied to the item's scope.
    EXPECT_EQ(w->scopeIndex, 0);
    EXPECT_FALSE(w->hidden);
    EXPECT_TRUE(block(item, 4)->hidden);

    const auto& t = g_memoryMap.tables;
    // map x3, cube, none, sw x4, the default switch once.
    ASSERT_EQ(t.getCount(), 3 + 1 + 1 + 4 + 10);
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(t[k].id, "map");
        EXPECT_EQ(t[k].subIndex, k);
        EXPECT_EQ(t[k].subCount, 3);
        EXPECT_EQ(t[k].defaultWidth, 4);
    }
    EXPECT_EQ(t[4].subCount, 0);
    for (int k = 0; k < 4; k++) {
        // Entries 0 to 4 belong to the three tables above, so those of the first switch start at
        // 5.
        const eMemoryMapTblEntry& s = t[5 + k];
        EXPECT_EQ(s.id, "sw");
        EXPECT_EQ(s.type, varTypeU8);
        EXPECT_EQ(s.subIndex, k);
        EXPECT_EQ(s.subCount, 4);
        EXPECT_EQ(s.isSwitch, 1);
        EXPECT_EQ(s.defaultWidth, 1);
        EXPECT_EQ(s.defaultHeight, 1);
        EXPECT_EQ(s.min, 0);
        EXPECT_EQ(s.max, 255);
        EXPECT_EQ(s.xBins, "zero");
        EXPECT_EQ(s.desc, "XXX");
        // Switch tables point into the working image's tables area like other entries and have no
        // storage of their own.
        EXPECT_EQ(s.base, g_memoryMap.working().tables());
    }
    EXPECT_EQ(t[9].id, "undefined tableId");
    const auto& v = g_memoryMap.variables;
    // One variable from the wizard, then one state variable for each switch: 4 and the default 10.
    ASSERT_EQ(v.getCount(), 1 + 4 + 10);
    // The state ids are numbered from 0 like array elements, and again only the first carries the
    // length.
    EXPECT_EQ(ids(1, 5), (std::vector<wxString>{"st0", "st1", "st2", "st3"}));
    EXPECT_EQ(v[1].arrayCount, 4);
    EXPECT_EQ(v[2].arrayCount, 0);
    EXPECT_EQ(v[1].type, varTypeStructure);
    EXPECT_EQ(v[1].typeName, "eSwitchInput");
    EXPECT_EQ(v[5].id, "undefined stateId0");
    // A switch without any attributes is filled with defaults and causes no warning.
    EXPECT_EQ(testPrompt().count(), 0u);
}

// Arrays directly under an item or group behave differently from those inside a parameter block:
// each becomes a node, and a count of 0 still creates one variable, "z0". Symbols are handed out
// one after the other, and only for link='1'.
TEST_F(ConfigTreeParser, BlockArraysLinksAndTables)
{
    const uint16_t before = 0;
    ASSERT_TRUE(load(definition("<configuration><item name='I' scope='s'>"
                                "<array id='a' count='2' type='eThing' link='1' initMask='b'/>"
                                "<group name='G'><array id='b' name='Bees' count='3' type='u8' link='1' "
                                "windowName='bw' table='1'/></group>"
                                "<array id='c' count='2' type='u8' link='true'/>"
                                "<array id='z' count='0' type='u8' table='1'/>"
                                "<array id='d' type='nothing'/>"
                                "</item></configuration>")));
    const auto& v = g_memoryMap.variables;
    std::vector<int> symbols;
    for (const eMemoryMapVarEntry& e : v)
        symbols.push_back(e.symbol);
    EXPECT_EQ(ids(0, 8), (std::vector<wxString>{"a0", "a1", "b0", "b1", "b2", "c0", "c1", "z0"}));
    // Array a takes symbols 0 and 1, b continues with 2 to 4. The word "true" is not accepted as a
    // link, so c has none.
    EXPECT_EQ(std::vector<int>(symbols.begin(), symbols.begin() + 8),
              (std::vector<int>{before, before + 1, before + 2, before + 3, before + 4, 0xFFFF, 0xFFFF, 0xFFFF}));
    EXPECT_EQ(g_memoryMap.symbolCount, 5);
    EXPECT_EQ(v[0].arrayCount, 2);
    EXPECT_EQ(v[1].arrayCount, 0);
    EXPECT_EQ(v[0].initMask, 4u);
    // The mask is copied to every element, unlike the length, which only the first one keeps.
    EXPECT_EQ(v[1].initMask, 4u);
    EXPECT_EQ(v[0].typeName, "eThing");
    EXPECT_EQ(v[7].arrayCount, 0);
    // Eight entries come from the arrays a, b, c and z, and ten more from d, which gives no count.
    EXPECT_EQ(v.getCount(), 18);  // d: ten elements of the default count

    const eParamBlock* a = block(g_configTree[0], 0);
    EXPECT_EQ(a->kind, treeNodeArray);
    EXPECT_EQ(a->icon, "kvq_fn");
    EXPECT_EQ(a->arrayId, "a");
    EXPECT_EQ(a->name, "a");
    EXPECT_EQ(a->firstArrayVariable, 0);
    // -1 means that the array has no tables, and countUsedSubTables must then return 0 although
    // the element count is 2.
    EXPECT_EQ(a->tableIndex, -1);
    EXPECT_EQ(a->subTableCount, 2);
    EXPECT_EQ(a->scopeIndex, -1);
    EXPECT_EQ(a->countUsedSubTables(), 0);  // no tables to count
    auto* g = dynamic_cast<eTreeGroup*>(g_configTree[0]->children[1]);
    const eParamBlock* b = block(g, 0);
    EXPECT_EQ(b->name, "Bees");
    EXPECT_EQ(b->windowName, "bw");
    // Two elements of array a come before it.
    EXPECT_EQ(b->firstArrayVariable, 2);
    EXPECT_EQ(b->tableIndex, 0);
    const eParamBlock* z = block(g_configTree[0], 3);
    EXPECT_EQ(z->subTableCount, 0);
    // The three tables of b come first. Even with count 0 this array adds one table, so the total
    // is 4.
    EXPECT_EQ(z->tableIndex, 3);
    EXPECT_EQ(z->countUsedSubTables(), 0);

    const auto& t = g_memoryMap.tables;
    ASSERT_EQ(t.getCount(), 4);
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(t[k].id, "b");
        // The tables of an array are s16 whatever the array's own type is, here u8, and the limits
        // are those of 16 signed bits.
        EXPECT_EQ(t[k].type, varTypeS16);
        EXPECT_EQ(t[k].subIndex, k);
        EXPECT_EQ(t[k].subCount, 3);
        EXPECT_EQ(t[k].min, -32768);
        EXPECT_EQ(t[k].max, 32767);
        EXPECT_EQ(t[k].defaultWidth, 0);
        EXPECT_EQ(t[k].xBins, "one");
    }
    EXPECT_EQ(t[3].id, "z");
    // One warning for the array, not one for each of its ten elements.
    EXPECT_EQ(warnings(), (std::vector<wxString>{"Storage 'nothing' not found.\n"}));
}

// Items of all configuration sections end up in one tree, in file order. Other sections are
// ignored, and an unknown element hides its content: the block inside it creates no child.
TEST_F(ConfigTreeParser, TwoConfigurationSectionsAndUnknownElements)
{
    ASSERT_TRUE(load(definition("<configuration><item name='A' scope='a'/><other/></configuration>"
                                "<ignored><item name='X' scope='x'/></ignored>"
                                "<configuration><item name='B' scope='b'><unknown><paramblock/></unknown></item>"
                                "</configuration>")));
    ASSERT_EQ(g_configTree.getCount(), 2);
    EXPECT_EQ(g_configTree[0]->name, "A");
    EXPECT_EQ(g_configTree[1]->name, "B");
    EXPECT_TRUE(g_configTree[1]->children.empty());
    EXPECT_EQ(testPrompt().count(), 0u);
}

TEST_F(ConfigTreeParser, ASecondParseLeavesNothingOfTheFirst)
{
    // Leaves three variables, three tables and three symbols behind, so any remainder would show
    // in the counts after the second load.
    ASSERT_TRUE(load(definition("<configuration><item name='A' scope='a'><array id='x' count='3' type='u8' "
                                "link='1' table='1'/></item></configuration>")));
    ASSERT_TRUE(load(definition("<configuration><item name='B' scope='b'><array id='y' count='1' type='u8' "
                                "link='1'/></item></configuration>")));
    ASSERT_EQ(g_configTree.getCount(), 1);
    EXPECT_EQ(g_configTree[0]->name, "B");
    EXPECT_EQ(g_memoryMap.variables.getCount(), 1);
    // Symbol numbers start again at 0 with each parse; continuing from the first one would give 3.
    EXPECT_EQ(g_memoryMap.variables[0].symbol, 0);
    EXPECT_EQ(g_memoryMap.tables.getCount(), 0);
    EXPECT_EQ(g_memoryMap.scopes.getCount(), 1);
    EXPECT_EQ(g_memoryMap.symbolCount, 1);
}

// Mended: what the image could never hold refuses the definition before anything is appended.
TEST_F(ConfigTreeParser, CountsTheImageCouldNeverHoldRefuseTheDefinition)
{
    struct Case {
        const char* content;
        const char* warning;
        // Entries expected to remain after the refusal. They come from elements read before the
        // offending one, which itself adds nothing.
        int32_t variables;
        int32_t tables;
    };
    // In the last row 300 symbols are taken and 213 more would make 513, one too many. The first
    // array's 300 variables are already in the memory map and stay there.
    const Case cases[] = {
        {"<array id='big' count='30721' type='u8'/>", "'big' asks for 30721 variables, more than the variables area holds.",
         0, 0},
        {"<paramblock><array id='many' count='0x7FFFFFFF' type='u8'/></paramblock>",
         "'many' asks for 2147483647 variables, more than the variables area holds.", 0, 0},
        {"<switch tableId='sw' numSwitches='9000'/>", "'sw' asks for 9000 tables, more than the tables area holds.", 0,
         0},
        {"<table id='t' numSubTables='8193'/>", "'t' asks for 8193 tables, more than the tables area holds.", 0, 0},
        {"<array id='l' count='300' type='u8' link='1'/><array id='m' count='213' type='u8' link='1'/>",
         "Array 'm' needs 213 symbols, more than the names block holds (512).", 300, 0},
    };
    for (const Case& c : cases) {
        // The warnings are compared as a complete list, so those of the case before have to go
        // first.
        testPrompt().clear();
        eLogCapture log;
        EXPECT_FALSE(load(definition(wxString("<configuration><item name='I' scope='s'>") + c.content +
                                     "</item></configuration>")))
            << c.content;
        // The tree is emptied on refusal even where the memory map keeps entries of earlier
        // elements, so a caller must look at the result before using either.
        EXPECT_EQ(g_configTree.getCount(), 0);
        EXPECT_EQ(g_memoryMap.variables.getCount(), c.variables) << c.content;
        EXPECT_EQ(g_memoryMap.tables.getCount(), c.tables) << c.content;
        EXPECT_LE(g_memoryMap.symbolCount, 512);
        EXPECT_EQ(warnings(), (std::vector<wxString>{c.warning}));
        // The closing message says "corrupted", which separates a refused definition from a file
        // that could not be read.
        EXPECT_EQ(log.records.back().second,
                  "XML file " + path.utf8_string() + " is corrupted! eConfigTreeStructure::parseXMLFile aborted");
    }
    // 512 linked symbols fit exactly.
    testPrompt().clear();
    ASSERT_TRUE(load(definition("<configuration><item name='I' scope='s'><array id='l' count='300' type='u8' "
                                "link='1'/><array id='m' count='212' type='u8' link='1'/></item></configuration>")));
    EXPECT_EQ(g_memoryMap.symbolCount, 512);
    // 300 and 212 make exactly 512, numbered from 0, so the last symbol is 511.
    EXPECT_EQ(g_memoryMap.variables[511].symbol, 511);
}

// Groups are walked recursively: a tree deeper than the reader's bound is refused, also when
// it did not come through the file loader (which refuses such a file before).
TEST_F(ConfigTreeParser, GroupsNestNoDeeperThanTheBound)
{
    // Loads an empty configuration first, so the lists of the definition are there; without
    // initMask every node would add a warning of its own.
    ASSERT_TRUE(load(definition("<configuration/>")));
    // 250 levels pass and 256 is the first depth tested that is refused; 5000 shows that the walk
    // stops at the bound and does not recurse to the end.
    for (int depth : {250, 256, 300, 5000}) {
        SCOPED_TRACE(depth);
        testPrompt().clear();
        // This test calls the section parser directly, so it removes the tree of the previous
        // depth itself.
        g_configTree.clear();
        // The root lies on the stack and owns the rest: a node created with a parent is attached
        // to it and deleted together with it.
        wxXmlNode root(wxXML_ELEMENT_NODE, "project");
        auto* configuration = new wxXmlNode(&root, wxXML_ELEMENT_NODE, "configuration");
        auto* item = new wxXmlNode(configuration, wxXML_ELEMENT_NODE, "item");
        item->AddAttribute("name", "I");
        item->AddAttribute("scope", "s");
        wxXmlNode* parent = item;
        for (int i = 0; i < depth; i++) {
            // Each new group becomes the parent of the next, which makes a single chain and not a
            // row of siblings.
            parent = new wxXmlNode(parent, wxXML_ELEMENT_NODE, "group");
            parent->AddAttribute("name", "g");
        }
        const bool accepted = depth < 256;
        EXPECT_EQ(g_configTree.parseConfigurationSections(&root), accepted);
        // The item is dropped as a whole when its groups go too deep; no shortened tree is left.
        EXPECT_EQ(g_configTree.getCount(), accepted ? 1 : 0);
        EXPECT_EQ(warnings(), accepted ? std::vector<wxString>{}
                                       : std::vector<wxString>{"Groups nested deeper than 256 levels."});
    }
}

// u32 and string64 are known types that cannot be table cells and cause one warning each. An
// unknown type causes two: the failed type lookup reports first, then the table is refused.
TEST_F(ConfigTreeParser, ATableWhoseTypeIsNoCellTypeIsLeftOut)
{
    ASSERT_TRUE(load(definition("<configuration><item name='I' scope='s'>"
                                "<table id='wide' type='u32' width='2'/><table id='text' type='string64' width='2'/>"
                                "<table id='odd' type='nonsense' width='2'/><table id='fine' type='s12' width='2'/>"
                                "</item></configuration>")));
    // The refused tables leave no gap, so the remaining one has index 0.
    ASSERT_EQ(g_memoryMap.tables.getCount(), 1);
    EXPECT_EQ(g_memoryMap.tables[0].id, "fine");
    EXPECT_EQ(warnings(),
              (std::vector<wxString>{
                  "Table 'wide' has type 'u32', which is not a type of table cells. The table is left out.",
                  "Table 'text' has type 'string64', which is not a type of table cells. The table is left out.",
                  "Storage 'nonsense' not found.\n",
                  "Table 'odd' has type 'nonsense', which is not a type of table cells. The table is left out."}));
}

TEST_F(ConfigTreeParser, InitMaskPiecesAreTrimmedAndNegativeItemsRefused)
{
    // The definition is built without its initMask list, because the test inserts its own with a
    // negative item.
    wxString text = definition("<configuration><item name='I' scope='s'><paramblock name='P'>"
                               "<variable id='spaced' type='u16' initMask=' a | b '/>"
                               "<variable id='negative' type='u16' initMask='a|minus'/>"
                               "</paramblock></item></configuration>",
                               "", false);
    // The last argument limits the replacement to the first match, and the returned count must be
    // 1. If the element were ever missing from the definition, the test would stop here and not
    // fail later for another reason.
    ASSERT_EQ(text.Replace("<paramlists>",
                           "<paramlists><paramlist name='initMask'><item name='a' value='1'/><item name='b' "
                           "value='4'/><item name='minus' value='-1'/></paramlist>",
                           false),
              1u);
    ASSERT_TRUE(load(text));
    ASSERT_EQ(g_memoryMap.variables.getCount(), 2);
    // The blanks around "a" and "b" are removed before the lookup: 1 and 4 give 5.
    EXPECT_EQ(g_memoryMap.variables[0].initMask, 5u);
    // The piece with -1 is left out and "a" remains. Taken as an unsigned number, -1 would have
    // set every bit of the mask.
    EXPECT_EQ(g_memoryMap.variables[1].initMask, 1u);
    EXPECT_EQ(warnings(), (std::vector<wxString>{"initMask 'minus' of variable 'negative' has the value -1, which is "
                                                 "no mask."}));
}
} // namespace
