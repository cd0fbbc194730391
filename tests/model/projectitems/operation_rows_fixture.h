/*
 * Builds a small project definition in code, so that operation rows can be tested without a
 * shipped one. A test calls define() first, which fills the global memory map, loads it, reads the
 * log map and creates the adapters. It then brings elements into use and writes rows, after which
 * the operation tables are rebuilt from the image. All of this state is global, so TearDown()
 * clears it after each test and nothing built by define() may be kept beyond that.
 */
#pragma once
// Definitions built in code for the operation rows: numbers, functions, outputs, groups,
// switches, timers and tables in one element structure, the rows in a structure of their own,
// and a log map of a few operands (log0_rows.xml).
#include "model/configtreestructure/config_tree_structure.h"
#include "model/logmap/log_map.h"
#include "model/memorymap/image_test_support.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/operation_tables.h"
#include "support/prompt_records.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/structure_field.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

// Operand codes of log0_rows.xml.
constexpr uint16_t chX = 1;
// Also the default of the elements' channel fields, so a new element starts without an operand.
constexpr uint16_t chNone = 2;
constexpr uint16_t chY = 3;
constexpr uint16_t chZ = 4;
constexpr uint16_t chT = 5;
// A constant operand.
constexpr uint16_t constant(int v) { return uint16_t(0x8000 | (v & 0x7FFF)); }

struct eRowsLayout {
    int numbers = 4;  // 0: the kind's array is left out
    int functions = 4;
    // One pool of rows, shared by all elements that have operations.
    int rows = 32;
    int groups = 5;
    int tables = 0;
};

class OperationRows : public ::testing::Test {
protected:
    void SetUp() override { testPrompt().clear(); }
    // Runs even when a fatal assertion has cut define() short.
    void TearDown() override
    {
        g_configTree.clear();
        g_adapterManager.deleteAdapters();
        eTestDefinition reset;
    }

    // The order matters: structures before the arrays that name them, the symbol count before
    // load(), the adapters last. ASSERT_TRUE only leaves this function, so after a failed log map
    // the test would go on without adapters.
    static void define(uint16_t version, const eRowsLayout& layout = eRowsLayout())
    {
        eTestDefinition d(version);
        eMemoryMap& m = g_memoryMap;
        eEntryStructure element;
        element.name = "eElement";
        element.fields.add(field("name", varTypeString32, 0));
        element.fields.add(field("groupId", varTypeU8, 255));
        for (const char* id : {"quantity", "unit", "decimalPlaces", "isExpanded", "switchType", "firstState",
                               "lastState", "defaultState", "edge", "edgeDown", "limitHours", "limitMinutes",
                               "limitSeconds"})
            element.fields.add(field(id, varTypeU8, 0));
        for (const char* id : {"channel", "inputChannel", "inputChannelDown"})
            element.fields.add(field(id, varTypeU16, 2));
        // The places are relied on below: the element structure is 0, the row structure 1.
        m.structures.add(element);
        m.structures.add(operationRowStructure(varTypeU16));
        d.scope("functions");
        // The counter is static and still holds the total of the previous define().
        symbols = 0;
        structured(d, "timers", 2, 0);
        structured(d, "momentarySwitches", 2, 0);
        // Without numbers the later symbols move down: functions start at symbol 4 instead of 8
        // with the default layout.
        if (layout.numbers > 0)
            structured(d, "numbers", layout.numbers, 0);
        structured(d, "functions", layout.functions, 0);
        structured(d, "outputs", 2, 0);
        structured(d, "groups", layout.groups, 0);
        // Even a single table element brings both "tables" and "tables_b"; the loop adds arrays
        // from the third element on.
        if (layout.tables > 0) {
            structured(d, "tables", layout.tables, 0);
            // One of 12 columns, one of 8 x 6, then one of 4 columns for each further element.
            d.table("tables", varTypeU8, 12, 0);
            d.table("tables_b", varTypeU8, 8, 6);
            for (int t = 2; t < layout.tables; t++)
                d.table(("tables_" + std::to_string(t)).c_str(), varTypeU8, 4, 0);
        }
        structured(d, "operations", layout.rows, 1);
        // With the default layout 2 + 2 + 4 + 4 + 2 + 5 = 19.
        m.symbolCount = uint16_t(symbols);
        d.load();
        EXPECT_TRUE(d.layedOut);
        ASSERT_TRUE(g_logMap.parseXMLFile(
            wxString::FromUTF8(eTestEnv::sourceDir() + "/tests/model/projectitems/data/log0_rows.xml")));
        g_adapterManager.createAdapters();
    }

    // Valid only between define() and TearDown(), which deletes the adapters.
    static eCustomAdapter& kind(int k) { return *g_adapterManager.adapters[k]; }
    // The first count elements of the kind in use.
    static void use(int k, int count)
    {
        // Appends count elements to those already there, named by kind and index, such as e3_0.
        for (int i = 0; i < count; i++)
            kind(k).appendItem(wxString::Format("e%i_%i", k, i), 0);
    }

    // Rows straight into the image from row first on, then the tables rebuilt.
    static void putRows(int first, std::initializer_list<eOperationRow> rows)
    {
        // Rows outside the given range keep their content. The tables are rebuilt once, after the
        // last row.
        int r = first;
        for (const eOperationRow& row : rows)
            writeOperationRow(uint16_t(r++), row);
        rebuildOperationTables();
    }
    // The multipliers are not set and keep the defaults of eOperationRow.
    static eOperationRow row(uint8_t type, uint8_t flags, uint16_t c1 = chNone, uint16_t c2 = chNone,
                             int16_t const1 = 0, uint16_t time1 = 0, uint16_t time2 = 0)
    {
        eOperationRow r;
        r.type = type;
        r.flags = flags;
        r.channel1 = c1;
        r.channel2 = c2;
        r.channel3 = chNone;
        r.const1 = const1;
        r.time1 = time1;
        r.time2 = time2;
        return r;
    }
    static eMemoryMapEntry* rowField(const char* id) { return g_memoryMap.structures[1].findField(id); }
    static int32_t rowOffset(int r)
    {
        // The variables of an array follow one another, so row r lies r places after operations0.
        return g_memoryMap.variables[g_memoryMap.findVarIndex("functions", "operations0") + r].offset;
    }
    static void setMember(int k, int i, const char* id, int32_t value)
    {
        eCustomAdapter& a = kind(k);
        // Writes straight into the element's data and does not rebuild the operation tables.
        g_memoryMap.structures[0].findField(id)->setRaw(value, a.getElementData(i));
    }

private:
    static inline int symbols = 0;
    static eMemoryMapEntry field(const char* id, int32_t type, int32_t defaultValue)
    {
        return structureField(id, type, defaultValue);
    }
    static void structured(eTestDefinition& d, const char* list, int count, int32_t structure)
    {
        // Elements have symbols, as the log map's links need; the rows have none.
        const bool named = structure == 0;
        // Returns the index of the first variable; -1 stands for no symbol.
        const int32_t first = d.array(list, varTypeStructure, count, 0, 0, named ? symbols : -1);
        if (named)
            symbols += count;
        for (int i = 0; i < count; i++) {
            // Each variable is tied to its structure here, before define() calls load().
            g_memoryMap.variables[first + i].structure = structure;
            g_memoryMap.variables[first + i].typeName = g_memoryMap.structures[structure].name;
        }
    }
};
