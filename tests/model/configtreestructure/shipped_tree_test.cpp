// The shipped definition and the old-version fixture read by both parsers: no warning, every
// block variable names an entry of its item's scope, and the log map's links all resolve.
#include "model/logmap/log_map.h"
#include "config_tree_support.h"

namespace {
// The tests fill the global g_memoryMap and g_configTree from one definition file and compare the
// two. Group k of the tree belongs to scope k of the memory map, and the helper below walks such a
// pair.
class ShippedTree : public ConfigTreeTest {
protected:
    static wxString shipped() { return wxString::FromUTF8(eTestEnv::binDir() + "/Xml/KestrelDesk/project/project0_084.xml"); }
    static wxString old()
    {
        return wxString::FromUTF8(eTestEnv::sourceDir() + "/tests/model/memorymap/data/project0_002.xml");
    }
    // Groups nest, so the walk calls itself for each subgroup with the same scope; every other
    // child must be an eParamBlock. A failed ASSERT here ends this call alone, and the calling
    // test or outer walk goes on.
    static void expectBlockVariablesInTheirScope(const eTreeGroup* group, const eMemoryMapScope* scope, int depth)
    {
        for (eTreeNode* child : group->children) {
            if (auto* sub = dynamic_cast<eTreeGroup*>(child)) {
                expectBlockVariablesInTheirScope(sub, scope, depth + 1);
                continue;
            }
            auto* b = dynamic_cast<eParamBlock*>(child);
            ASSERT_NE(b, nullptr);
            for (const eParamBlockVariable& v : b->variables) {
                // The index stored with the variable must equal a fresh lookup by name in the
                // scope, so a variable bound to another scope's entry of the same name is caught
                // when the indexes differ.
                const int32_t index = g_memoryMap.findVarIndexInScope(scope, v.variableName);
                EXPECT_EQ(index, v.variableIndex) << b->name << ": " << v.variableName;
            }
            // Scopes are compared by address, so the caller must pass the element of
            // g_memoryMap.scopes itself; a copy with the same content would fail.
            if (b->kind == treeNodeParamBlock || b->kind == treeNodeWizard)
                EXPECT_EQ(&g_memoryMap.scopes[b->scopeIndex], scope) << b->name;
        }
    }
};

TEST_F(ShippedTree, BothDefinitionsParseWithoutAWarning)
{
    struct Case {
        wxString path;
        uint16_t version;
        bool password;
    };
    // Both definitions go through the same globals in turn. The two password variables must exist
    // at version 84 and be absent at version 2.
    for (const Case& c : {Case{shipped(), 84, true}, Case{old(), 2, false}}) {
        // Clearing here keeps a warning of the first definition from being counted against the
        // second.
        testPrompt().clear();
        ASSERT_TRUE(g_memoryMap.parseXMLFile(c.path, c.version));
        ASSERT_TRUE(g_configTree.parseXMLFile(c.path));
        EXPECT_EQ(warnings(), std::vector<wxString>()) << c.path;
        // The loop below uses k for both lists, so unequal counts must stop the test before it
        // indexes past the shorter one.
        ASSERT_EQ(g_memoryMap.scopes.getCount(), g_configTree.getCount());
        for (int32_t k = 0; k < g_configTree.getCount(); k++) {
            EXPECT_EQ(g_memoryMap.scopes[k].name, g_configTree[k]->scope);
            expectBlockVariablesInTheirScope(g_configTree[k], &g_memoryMap.scopes[k], 0);
        }
        EXPECT_EQ(g_memoryMap.getVar("general", "passwordStr") != nullptr, c.password);
        EXPECT_EQ(g_memoryMap.getVar("general", "passwordEnabled") != nullptr, c.password);
        EXPECT_LE(g_memoryMap.symbolCount, maxSymbolCount);
    }
}

TEST_F(ShippedTree, TheShippedTreeHoldsWhatLaterPartsLookUp)
{
    ASSERT_TRUE(g_memoryMap.parseXMLFile(shipped(), 84));
    ASSERT_TRUE(g_configTree.parseXMLFile(shipped()));
    // Element kinds present at version 84 with the family bit 4: 0-10, 14-17.
    for (const char* v : {"analogInputs0", "digitalInputs0", "canbusMobs0", "canbusInputs0", "canbusKeyboards0",
                          "enumerations0", "timers0", "tables0", "momentarySwitches0", "numbers0", "functions0",
                          "canbusExports0", "dashboardPages0", "dashboardAlarms0", "groups0", "operations0",
                          "canbusKeyboardsButtons0", "enumerationsItems0"}) {
        const eMemoryMapVarEntry* e = g_memoryMap.getVar("functions", v);
        // ASSERT, not EXPECT, because the next lines dereference e.
        ASSERT_NE(e, nullptr) << v;
        EXPECT_GT(e->arrayCount, 0) << v;
        EXPECT_EQ(e->type, varTypeStructure) << v;
    }
    EXPECT_NE(g_memoryMap.findTableIndex("tables"), -1);
    EXPECT_NE(g_memoryMap.getVar("zdx", "userTracks0"), nullptr);
    EXPECT_NE(g_memoryMap.getVar("emulator", "emulatedOutputs21"), nullptr);
    EXPECT_NE(g_memoryMap.getVar("emulator", "emulatedAnalogs15"), nullptr);
    EXPECT_NE(g_memoryMap.getVar("triggerSystem", "triggerCamEdge"), nullptr);
    EXPECT_NE(g_memoryMap.getVar("general", "speedCAN2"), nullptr);

    eArray<eParamBlock*> tables;
    g_configTree.collectTableBlocks(tables);
    EXPECT_GE(tables.getCount(), 5);
    const eParamBlock* coils = g_configTree.findParamBlock("Engine", "coilsWizard");
    ASSERT_NE(coils, nullptr);
    EXPECT_EQ(coils->wndClass, "eCoilsWizard");
    // The wizard block refers to its data by name: wndParam1 must name a table, and wndParam2 a
    // variable in the block's own scope.
    EXPECT_NE(g_memoryMap.findTable(coils->wndParam1), nullptr);
    EXPECT_NE(g_memoryMap.getVarInScope(coils->getScope(), coils->wndParam2), nullptr);
    EXPECT_EQ(g_configTree.getVariablePath("alarmHeight"), "Display/Layout/Alarms/Alarm height");
}

TEST_F(ShippedTree, EveryLinkOfTheShippedLogMapResolves)
{
    ASSERT_TRUE(g_memoryMap.parseXMLFile(shipped(), 84));
    ASSERT_TRUE(g_configTree.parseXMLFile(shipped()));
    // Warnings from the two definition parses are dropped, so the checks below see those of the
    // log map and of the channel defaults.
    testPrompt().clear();
    ASSERT_TRUE(g_logMap.parseXMLFile(wxString::FromUTF8(eTestEnv::binDir() + "/Xml/KestrelDesk/log/log0_084.xml")));
    EXPECT_EQ(warnings(), std::vector<wxString>());
    // Runs once the log map is loaded. Warnings are compared before and after it, so a failure
    // tells which of the two steps raised it.
    g_memoryMap.resolveChannelDefaults();
    EXPECT_EQ(warnings(), std::vector<wxString>());
}
} // namespace
