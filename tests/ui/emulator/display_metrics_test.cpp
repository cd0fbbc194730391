// The display's measures of a channel's unit: a unit's name, or for an enumeration channel its
// name and item texts, each cut to the 16 characters the display shows.
#include "model/logmap/log_map_test_support.h"
#include "ui/emulator/display_metrics.h"
#include "ui/emulator/emulated_channels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Channel 41 carries a unit while 45 and 46 carry enumerations; the host object supplies the names
// and item texts, so it has to live as long as the test.
class DisplayMetrics : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tables are global and outlive a test, so rows left by another fixture are wiped
        // before the new ones go in.
        std::memset(g_logChannelScaling, 0, sizeof g_logChannelScaling);
        std::memset(g_flatUnits, 0, sizeof g_flatUnits);
        std::memset(g_flatQuantities, 0, sizeof g_flatQuantities);
        std::strncpy(g_flatUnits[1].name, "mm", sizeof g_flatUnits[1].name);
        g_flatUnits[1].multiplier = 1;
        // First unit row, then the number of rows: this quantity owns row 1 alone.
        g_flatQuantities[1] = {1, 1};
        g_logChannelScaling[41] = {1, 1, 0, 0, 1, 0};   // millimetres
        // Quantity 24 marks an enumeration, and the last field then gives the enumeration's number
        // instead of a unit index.
        g_logChannelScaling[45] = {1, 1, 0, 0, 24, 3};  // enumeration 3
        g_logChannelScaling[46] = {1, 1, 0, 0, 24, 4};  // enumeration 4, no items
        host.items[3] = {{0, "Neutral"}, {1, "First gear of the box, long"}};
        host.names[3] = "Gear selector position";
        host.names[4] = "Empty";
    }
    void TearDown() override { std::memset(g_logChannelScaling, 0, sizeof g_logChannelScaling); }

    eTestLogMapHost host;
};

TEST_F(DisplayMetrics, ChannelUnitNamesUnitsAndEnumerations)
{
    const struct {
        const char* what;
        uint16_t channel;
        std::string unit;
        std::vector<std::string> texts;
    } cases[] = {
        {"a unit channel: its name", 41, "mm", {}},
        {"an enumeration: its name then its items, 16 each", 45, "",
         {"Gear selector po", "Neutral", "First gear of th"}},
        {"an enumeration without items: its name", 46, "", {"Empty"}},
    };
    for (const auto& c : cases) {
        // Both outputs start with old content, because a unit channel must empty the texts and an
        // enumeration must empty the unit.
        std::string unit = "stale";
        std::vector<std::string> texts{"stale"};
        g_displayMetrics.channelUnit(c.channel, 0, unit, texts);
        EXPECT_EQ(unit, c.unit) << c.what;
        EXPECT_EQ(texts, c.texts) << c.what;
    }
}

} // namespace
