#pragma once
// A generated definition with table groups: "Fuel" (five 3 x 2 u8 subtables, x 0 10 20,
// y 0 100), "Spark" (three 2-column s16 curves), and the switch tables "Sw" of the item
// "Switches" (two u8 tables of 4 columns and 3 rows) whose rows the tests point at the groups.
#include "model/configtreestructure/config_tree_structure.h"
#include "model/memorymap/memory_map.h"
#include "support/test_env.h"

#include <string>

namespace eSubtableDefinition {

inline std::string generate(int userTablesKiB = 16)
{
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project version=\"84\">\n<memorymap>\n";
    x += "<tablesQuota value=\"32K\"/><userTablesSize value=\"" + std::to_string(userTablesKiB) +
         "K\"/><variableQuota value=\"30K\"/><namesQuota value=\"8K\"/>\n";
    x += "<paramlists><paramlist name=\"initMask\"><item name=\"a\" value=\"1\"/></paramlist></paramlists>\n";
    x += "<structures/>\n</memorymap>\n<configuration>\n";
    x += "<item name=\"Engine\" scope=\"engine\">"
         "<table name=\"Fuel\" id=\"fuel\" numSubTables=\"5\" type=\"u8\" min=\"0\" max=\"255\">"
         "<x data=\"0 10 20\"/><y data=\"0 100\"/><v data=\"1 2 3 4 5 6\"/></table>"
         "<table name=\"Spark\" id=\"spark\" numSubTables=\"3\" type=\"s16\" min=\"-1000\" max=\"1000\">"
         "<x data=\"0 50\"/><v data=\"-7 7\"/></table>"
         "</item>\n";
    x += "<item name=\"Switches\" scope=\"switches\">"
         "<table name=\"Sw\" id=\"switch\" numSubTables=\"2\" type=\"u8\" min=\"0\" max=\"255\">"
         "<x data=\"0 1 2 3\"/><y data=\"0 1 2\"/></table>"
         "</item>\n";
    x += "</configuration>\n</project>\n";
    return x;
}

// Written to a file and read as the definition loader reads it, with the default image built.
inline bool load(int userTablesKiB = 16)
{
    g_configTree.clear();
    const std::string path = eTestEnv::freshFolder("subtables") + "/project0_test.xml";
    eTestEnv::writeFile(path, generate(userTablesKiB));
    const wxString file = wxString::FromUTF8(path.c_str());
    wxString error;
    if (!g_memoryMap.parseXMLFile(file, 84) || !g_configTree.parseXMLFile(file) ||
        !g_memoryMap.layoutVariables(&error) || !g_memoryMap.buildDefaultImage(false))
        return false;
    g_memoryMap.computeLayoutCrc();
    return true;
}

} // namespace eSubtableDefinition
