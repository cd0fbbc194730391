// The images of the shipped definition of configuration version 84 with its log map.
#include "model/configtreestructure/config_tree_structure.h"
#include "model/logmap/log_map.h"
#include "image_test_support.h"
#include "memory_map_support.h"

#include <gtest/gtest.h>

namespace {
using Bytes = std::vector<uint8_t>;

const wxString shippedFolder() { return wxString::FromUTF8((eTestEnv::binDir() + "/Xml/KestrelDesk/").c_str()); }

// The shipped definition and log map of version 84, laid out and imaged as at start-up.
void loadShippedDefinitions()
{
    testPrompt().clear();
    const wxString folder = shippedFolder();
    ASSERT_TRUE(g_memoryMap.parseXMLFile(folder + "project/project0_084.xml", 84));
    ASSERT_TRUE(g_configTree.parseXMLFile(folder + "project/project0_084.xml"));
    wxString error;
    ASSERT_TRUE(g_memoryMap.layoutVariables(&error)) << error;
    ASSERT_TRUE(g_logMap.parseXMLFile(folder + "log/log0_084.xml"));
    g_memoryMap.resolveChannelDefaults();
    ASSERT_TRUE(g_memoryMap.buildDefaultImage(false));
    g_memoryMap.computeLayoutCrc();
    g_memoryMap.resolveProjectNameVariable();
}

TEST(ShippedImages, LayoutDefaultsAndCheckValueOfTheShippedDefinition)
{
    loadShippedDefinitions();
    const wxString folder = shippedFolder();
    EXPECT_EQ(promptMessages(), std::vector<wxString>());
    EXPECT_GT(g_memoryMap.variables.getCount(), 100);
    EXPECT_GT(g_memoryMap.tables.getCount(), 0);
    EXPECT_LE(g_memoryMap.variablesUsed, g_memoryMap.variableQuota);

    EXPECT_EQ(g_memoryMap.layoutCrc, pythonLayoutCrc());
    // The shipped layout as figures: a change to the layout rules or the definition shows.
    // (16,056 bytes while the keypad type was an 8-bit list; its 16-bit field adds a byte to
    // each keypad record; 16,192 since message objects have their width and a 16-bit
    // multiplexer start, and CAN exports 16-bit multipliers; 19,136 since the dashboard's
    // control area holds 4 KB; 19,192 with the four blinkers modules; 19,232 with the wipers
    // module. The default tables grow by the analog inputs' sixteen tables without storage.)
    EXPECT_EQ(g_memoryMap.variablesUsed, 19232u);
    EXPECT_EQ(g_memoryMap.storedVariableCount, 1104);
    EXPECT_EQ(g_memoryMap.defaultTablesSize, 436u);
    EXPECT_EQ(g_memoryMap.layoutCrc, 0xA9BD);
    // The peer lays out the definition file by itself: the same value and figures.
    std::string peer;
    ASSERT_EQ(eTestEnv::run(eTestEnv::python() + " '" + eTestEnv::sourceDir() + "/tests/peers/layout_crc.py' --definition '" +
                                (folder + "project/project0_084.xml").utf8_string() + "' 84",
                            &peer),
              0)
        << peer;
    EXPECT_EQ(peer, "0xA9BD\n19232 1104 436\n");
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
// Every axis of every shipped table resolves to a channel of the shipped log map (none is
// "not found"); the Ignition map's name the engine speed and the load input, whose ranges
// spread the default bins.
TEST(ShippedImages, EveryTableAxisResolvesAndTheIgnitionAxesSpreadTheirChannelsRanges)
{
    loadShippedDefinitions();
    ASSERT_TRUE(g_memoryMap.unpackImage());
    int axes = 0;
    for (int32_t i = 0; i < g_memoryMap.tables.getCount(); ++i) {
        const eMemoryMapTblEntry& t = g_memoryMap.tables[i];
        for (const eTableAxis* axis : {&t.xAxis, &t.yAxis}) {
            if (!axis->present())
                continue;
            ++axes;
            EXPECT_NE(axis->channel, axisChannelNotFound) << t.id.utf8_string() << (axis == &t.yAxis ? " y" : " x");
        }
    }
    EXPECT_GE(axes, 9);

    struct Case {
        bool yAxis;
        const char* channel;
        float first, last;
    };
    const Case ignition[] = {{false, "ecu.rpm", 0.0f, 9000.0f}, {true, "kvq.a1.voltage", 0.0f, 5.0f}};
    int subtables = 0;
    for (int32_t i = 0; i < g_memoryMap.tables.getCount(); ++i) {
        const eMemoryMapTblEntry& t = g_memoryMap.tables[i];
        if (t.id != "ignition")
            continue;
        ++subtables;
        // The subtables share the first one's axes.
        EXPECT_EQ(t.xAxis.present(), t.subIndex == 0) << t.subIndex;
        if (t.subIndex != 0)
            continue;
        for (const Case& c : ignition) {
            const eTableAxis& axis = c.yAxis ? t.yAxis : t.xAxis;
            ASSERT_TRUE(axis.present()) << t.id.utf8_string();
            ASSERT_EQ(axis.count, 8) << t.id.utf8_string();
            EXPECT_EQ(axis.channel, g_logMap.findChannel(c.channel)) << t.id.utf8_string();
            EXPECT_FLOAT_EQ(axis.binValue(0), c.first) << t.id.utf8_string() << " " << c.channel;
            EXPECT_FLOAT_EQ(axis.binValue(7), c.last) << t.id.utf8_string() << " " << c.channel;
            for (int b = 1; b < 8; ++b)
                EXPECT_GT(axis.binValue(b), axis.binValue(b - 1)) << t.id.utf8_string() << " bin " << b;
        }
    }
    EXPECT_EQ(subtables, 3);

    g_configTree.clear();
    eTestDefinition reset;
}
} // namespace
