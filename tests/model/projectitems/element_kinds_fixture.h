#pragma once
// Definitions with the arrays of all 18 element kinds, built in code: every kind's elements
// share one structure (name, group and the members the adapters read), keypads have button
// slots of their own, and a small log map binds channels to a few kinds.
#include "model/configtreestructure/config_tree_structure.h"
#include "model/logmap/log_map.h"
#include "model/memorymap/image_test_support.h"
#include "model/projectitems/adapter_manager.h"
#include "support/prompt_records.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/structure_field.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

// The kinds' lists in kind order.
inline const char* const kindListNames[elementKindCount] = {
    "analogInputs", "digitalInputs",   "canbusMobs", "canbusInputs",   "canbusKeyboards", "enumerations",
    "timers",       "tables",          "momentarySwitches", "numbers", "functions",       "wipersModules",
    "blinkersModules", "outputs",      "canbusExports", "dashboardPages", "dashboardAlarms", "groups",
};

class ElementKinds : public ::testing::Test {
protected:
    void SetUp() override { testPrompt().clear(); }
    void TearDown() override
    {
        g_configTree.clear();
        g_adapterManager.deleteAdapters();
        eTestDefinition reset;
    }

    // Every kind with 4 elements unless capacities says otherwise (0: the kind's array is left
    // out); keypads get buttonsPerKeypad slots each. withProtectedFlag: elements carry an
    // "isProtected" flag (groups read it at version 65535 only).
    static void define(uint16_t version, std::map<std::string, int> capacities = {}, int buttonsPerKeypad = 3,
                       bool withLogMap = false, bool withProtectedFlag = false)
    {
        eTestDefinition d(version);
        eMemoryMap& m = g_memoryMap;
        eEntryStructure element;
        element.name = "eElement";
        element.fields.add(field("name", varTypeString32, 0));
        element.fields.add(field("groupId", varTypeU8, 255));
        for (const char* id : {"quantity", "unit", "type", "inputPin", "pullup", "decimalPlaces", "flashTime"})
            element.fields.add(field(id, varTypeU8, 0));
        element.fields.add(field("keyboardSize", varTypeU16, 2));
        if (withProtectedFlag)
            element.fields.add(field("isProtected", varTypeBool, 0));
        m.structures.add(element);
        eEntryStructure button;
        button.name = "eButton";
        button.fields.add(field("name", varTypeString32, 0));
        m.structures.add(button);
        d.scope("functions");
        // Every element has a symbol: the log map's channels link to them.
        symbols = 0;
        for (int kind = 0; kind < elementKindCount; kind++) {
            const auto it = capacities.find(kindListNames[kind]);
            const int count = it == capacities.end() ? 4 : it->second;
            if (count > 0)
                structured(d, kindListNames[kind], count, 0);
            if (kind == keypadKind && count > 0 && buttonsPerKeypad > 0)
                structured(d, "canbusKeyboardsButtons", count * buttonsPerKeypad, 1);
        }
        m.symbolCount = uint16_t(symbols);
        d.load();
        EXPECT_TRUE(d.layedOut);
        if (withLogMap) {
            EXPECT_TRUE(g_logMap.parseXMLFile(wxString::FromUTF8(eTestEnv::sourceDir() +
                                                                 "/tests/model/projectitems/data/log0_kinds.xml")));
        }
        g_adapterManager.createAdapters();
    }

    // The shipped definition of configuration version 84 with its log map, as a start loads it.
    static void loadShipped()
    {
        const wxString folder = wxString::FromUTF8((eTestEnv::binDir() + "/Xml/KestrelDesk/").c_str());
        eTestDefinition reset(84);
        ASSERT_TRUE(g_memoryMap.parseXMLFile(folder + "project/project0_084.xml", 84));
        ASSERT_TRUE(g_configTree.parseXMLFile(folder + "project/project0_084.xml"));
        wxString error;
        ASSERT_TRUE(g_memoryMap.layoutVariables(&error)) << error;
        ASSERT_TRUE(g_logMap.parseXMLFile(folder + "log/log0_084.xml"));
        g_memoryMap.resolveChannelDefaults();
        g_adapterManager.createAdapters();
        ASSERT_TRUE(g_memoryMap.buildDefaultImage(false));
        g_memoryMap.computeLayoutCrc();
        g_memoryMap.resolveProjectNameVariable();
    }

    static eCustomAdapter& kind(int k) { return *g_adapterManager.adapters[k]; }

    // Element i of the kind, written straight into the image.
    static void setElement(int k, int i, const char* name, uint8_t group = 0)
    {
        set(k, i, "name", name);
        set(k, i, "groupId", group);
    }
    static void set(int k, int i, const char* member, const char* text)
    {
        eMemoryMapEntry* f = g_memoryMap.structures[0].findField(member);
        ASSERT_NE(f, nullptr);
        f->setString(wxString::FromUTF8(text), elementOffset(k, i));
    }
    static void set(int k, int i, const char* member, int32_t value)
    {
        eMemoryMapEntry* f = g_memoryMap.structures[0].findField(member);
        ASSERT_NE(f, nullptr);
        f->setRaw(value, elementOffset(k, i));
    }
    static void setButton(int slot, const char* name)
    {
        const int32_t first = g_memoryMap.findVarIndex("functions", "canbusKeyboardsButtons0");
        ASSERT_GE(first, 0);
        g_memoryMap.structures[1].findField("name")->setString(wxString::FromUTF8(name),
                                                               g_memoryMap.variables[first + slot].offset);
    }
    static int32_t elementOffset(int k, int i)
    {
        const int32_t first =
            g_memoryMap.findVarIndex("functions", wxString(kindListNames[k]) + "0");
        EXPECT_GE(first, 0) << kindListNames[k];
        return g_memoryMap.variables[first + i].offset;
    }

private:
    static inline int symbols = 0;
    static eMemoryMapEntry field(const char* id, int32_t type, int32_t defaultValue)
    {
        return structureField(id, type, defaultValue);
    }
    static void structured(eTestDefinition& d, const char* list, int count, int32_t structure)
    {
        const int32_t first = d.array(list, varTypeStructure, count, 0, 0, symbols);
        symbols += count;
        for (int i = 0; i < count; i++) {
            g_memoryMap.variables[first + i].structure = structure;
            g_memoryMap.variables[first + i].typeName = g_memoryMap.structures[structure].name;
        }
    }
};
