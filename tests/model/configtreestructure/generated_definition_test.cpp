// The benchmark's generated definitions are what the readers accept: schema-valid, loaded
// without a warning, with the counts asked for.
#include "config_tree_support.h"
#include "support/definition_generator.h"

namespace {
using GeneratedDefinition = ConfigTreeTest;

TEST_F(GeneratedDefinition, PassesTheSchemaAndBothReadersWithoutAWarning)
{
    eDefinitionGenerator::eBaseSize base;
    base.fieldsPerStructure = 250;
    // write() puts its own XML declaration in front, so the generated one has to go: 38 characters
    // and the newline make 39.
    write(wxString::FromUTF8(eDefinitionGenerator::generate(0.1, base).substr(39)));  // past the declaration
    std::string out;
    const std::string schema = eTestEnv::binDir() + "/Xml/KestrelDesk/project/project0.rng";
    // xmllint ends with 0 only for a valid document; 2>&1 brings its complaints into out, which is
    // printed when the check fails.
    EXPECT_EQ(eTestEnv::run("xmllint --noout --relaxng '" + schema + "' '" + path.utf8_string() + "' 2>&1", &out), 0)
        << out;
    ASSERT_TRUE(g_memoryMap.parseXMLFile(path, 84));
    ASSERT_TRUE(g_configTree.parseXMLFile(path));
    EXPECT_EQ(warnings(), std::vector<wxString>());
    EXPECT_EQ(g_memoryMap.structures.getCount(), 10);
    EXPECT_EQ(g_memoryMap.paramLists.getCount(), 11);
    EXPECT_EQ(g_memoryMap.variables.getCount(), 300);
    EXPECT_EQ(g_memoryMap.tables.getCount(), 30);
    for (eEntryStructure& s : g_memoryMap.structures)
        EXPECT_TRUE(s.layout()) << s.name;
    // An array takes one field per item, so each of the five arrays of 4 adds 3 fields to the 250
    // asked for: 265 in all.
    EXPECT_EQ(g_memoryMap.structures[0].fields.getCount(), 250 + 5 * 3);  // arrays of 4
    EXPECT_EQ(g_memoryMap.structures[3].getBase(), &g_memoryMap.structures[2]);
}
} // namespace
