// The images of the shipped definition of configuration version 84 with its log map.
#include "application/configtreestructure/config_tree_structure.h"
#include "application/logmap/log_map.h"
#include "image_test_support.h"
#include "memory_map_support.h"

#include <gtest/gtest.h>

namespace {
using Bytes = std::vector<uint8_t>;

TEST(ShippedImages, LayoutDefaultsAndCheckValueOfTheShippedDefinition)
{
    testPrompt().clear();
    const wxString folder = wxString::FromUTF8((eTestEnv::binDir() + "/Xml/KestrelDesk/").c_str());
    ASSERT_TRUE(g_memoryMap.parseXMLFile(folder + "project/project0_084.xml", 84));
    ASSERT_TRUE(g_configTree.parseXMLFile(folder + "project/project0_084.xml"));
    wxString error;
    ASSERT_TRUE(g_memoryMap.layoutVariables(&error)) << error;
    ASSERT_TRUE(g_logMap.parseXMLFile(folder + "log/log0_084.xml"));
    g_memoryMap.resolveChannelDefaults();
    ASSERT_TRUE(g_memoryMap.buildDefaultImage(false));
    g_memoryMap.computeLayoutCrc();
    g_memoryMap.resolveProjectNameVariable();
    EXPECT_EQ(promptMessages(), std::vector<wxString>());
    EXPECT_GT(g_memoryMap.variables.getCount(), 100);
    EXPECT_GT(g_memoryMap.tables.getCount(), 0);
    EXPECT_LE(g_memoryMap.variablesUsed, g_memoryMap.variableQuota);

    EXPECT_EQ(g_memoryMap.layoutCrc, pythonLayoutCrc());
    // The shipped layout as figures: a change to the layout rules or the definition shows.
    // (16,056 bytes while the keypad type was an 8-bit list; its 16-bit field adds a byte to
    // each keypad record; 16,192 since message objects have their width and a 16-bit
    // multiplexer start, and CAN exports 16-bit multipliers.)
    EXPECT_EQ(g_memoryMap.variablesUsed, 16192u);
    EXPECT_EQ(g_memoryMap.storedVariableCount, 907);
    EXPECT_EQ(g_memoryMap.defaultTablesSize, 372u);
    EXPECT_EQ(g_memoryMap.layoutCrc, 0xFA48);
    // The peer lays out the definition file by itself: the same value and figures.
    std::string peer;
    ASSERT_EQ(eTestEnv::run(eTestEnv::python() + " '" + eTestEnv::sourceDir() + "/tests/peers/layout_crc.py' --definition '" +
                                (folder + "project/project0_084.xml").utf8_string() + "' 84",
                            &peer),
              0)
        << peer;
    EXPECT_EQ(peer, "0xFA48\n16192 907 372\n");
    const uint16_t header = uint16_t(g_memoryMap.layoutCrc ^ g_logMap.logBaseMap.layoutCrc);
    EXPECT_EQ(imageBytes(g_memoryMap.working(), 0, 4), (Bytes{0x00, 84, uint8_t(header >> 8), uint8_t(header)}));
    EXPECT_EQ(g_memoryMap.combinedCrc(), header);
    EXPECT_TRUE(g_memoryMap.compareWithReference());

    // The default image unpacks without a message and takes its own tables back.
    EXPECT_TRUE(g_memoryMap.unpackImage());
    EXPECT_EQ(testPrompt().count(), 0u);
    EXPECT_EQ(g_memoryMap.working().tablesSize(), g_memoryMap.defaultTablesSize);

    g_configTree.clear();
    eTestDefinition reset;
}
} // namespace
