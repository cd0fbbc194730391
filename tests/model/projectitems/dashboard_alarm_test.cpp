// The dashboard alarms: the condition as a formula, the details text and the ".active"
// channels of newer configurations.
#include "dashboard_fixture.h"
#include "support/shipped_definition.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Adds direct writing of alarm records to the shared fixture. SetUp() stays inherited and builds
// no definition, so a test calls define(), with the version it needs, or loads the shipped one
// before touching alarms().
class DashboardAlarms : public DashboardKinds {
protected:
    // Fills alarm i field by field with raw values, past the adapter's own setters, so values no
    // dialog would offer can be tried. Structure 5 is the alarm only in the order in which
    // define() adds structures. The default 255 for unit is the default of "unitOverride" too and
    // adds no unit to the text.
    static void setAlarm(int i, int condition, int value, int decimals, uint16_t channel, int unit = 255)
    {
        const int32_t at = alarms().getElementData(i);
        field(5, "condition")->setRaw(condition, at);
        field(5, "value")->setRaw(value, at);
        field(5, "decimalPlaces")->setRaw(decimals, at);
        field(5, "channel")->setRaw(channel, at);
        field(5, "unitOverride")->setRaw(unit, at);
    }
};

TEST_F(DashboardAlarms, TheConditionReadsAsAFormula)
{
    define();
    alarms().appendItem("al_1", 0);
    struct eCase {
        int condition, value, decimals;
        uint16_t channel;
        int unit;
        const char* text;
    };
    const eCase cases[] = {
        {7, 1234, 2, chanX, 255, "x > 12.34"},
        {2, 0, 1, chanX, 255, "not x"},
        {1, 0, 1, chanX, 255, "x"},
        {3, 5, 0, chanNone, 255, "?? == 5"},
        {4, -5, 1, chanY, 255, "y != -0.5"},
        {5, 1, 3, chanX, 255, "x < 0.001"},
        {6, 1, 7, chanX, 255, "x <= 0.001"},
        {8, 15, 1, chanX, 1, "x >= 1.5psi"},
        {12, 15, 1, chanX, 255, "x ??? 1.5"},
    };
    for (const eCase& c : cases) {
        setAlarm(0, c.condition, c.value, c.decimals, c.channel, c.unit);
        EXPECT_EQ(alarms().getFormulaText(0), c.text) << c.condition;
    }
    // Condition 9 ignores the chanX passed here and names "customChannel", which still holds its
    // default of no channel until it is set below.
    setAlarm(0, 9, 0, 0, chanX);
    EXPECT_EQ(alarms().getFormulaText(0), "custom ??");
    field(5, "customChannel")->setRaw(chanY, alarms().getElementData(0));
    EXPECT_EQ(alarms().getFormulaText(0), "custom y");
}

TEST_F(DashboardAlarms, DetailsNameTheKindAndQuoteTheText)
{
    define();
    alarms().appendItem("al_1", 0);
    field(5, "text")->setString(wxString("Low oil"), alarms().getElementData(0));
    EXPECT_EQ(alarms().getDetailsText(0), "Error: \"Low oil\"");
    field(5, "type")->setRaw(1, alarms().getElementData(0));
    EXPECT_EQ(alarms().getDetailsText(0), "Warning: \"Low oil\"");
    EXPECT_EQ(alarms().showItemDialog(true, 0, "New Alarm"), itemDialogCancel);
}

// The shipped definition's alarm types read in the tree as they are named in the alarm dialog,
// and a new alarm is a warning, as the list's first type.
TEST_F(DashboardAlarms, TheShippedTypesReadAsTheyAreNamed)
{
    const bool muted = isTraceMuted();
    ASSERT_TRUE(loadShippedDefinitionFrom(eTestEnv::binDir() + "/Xml/KestrelDesk/"));
    setTraceMuted(muted);
    installPrompt(&testPrompt());
    auto* shipped = dynamic_cast<eDashboardAlarmAdapter*>(g_adapterManager.adapters[16]);
    ASSERT_NE(shipped, nullptr);
    ASSERT_TRUE(shipped->present);
    eMemoryMapEntry* type = shipped->structure->findField("type");
    ASSERT_NE(type, nullptr);
    const eParamList* types = type->getParamList();
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->itemCount(), 2);
    // Appended before any field is written, so the first expectation sees the type a new alarm
    // gets by default.
    const int32_t i = shipped->appendItem("al_new", 0);
    ASSERT_GE(i, 0);
    const int32_t at = shipped->getElementData(i);
    shipped->structure->findField("text")->setString(wxString("Low oil"), at);
    EXPECT_EQ(shipped->getDetailsText(i), "Warning: \"Low oil\"") << "a new alarm";
    // Goes by the stored value of each list entry, not its position, and expects the entry's own
    // text in front of the quoted one.
    for (int32_t k = 0; k < types->itemCount(); ++k) {
        const wxString name = types->texts[k];
        type->setRaw(types->values[k], at);
        EXPECT_EQ(shipped->getDetailsText(i), name + ": \"Low oil\"") << name;
    }
    g_memoryMap.resetDefinitions(0);
}

TEST_F(DashboardAlarms, EachAlarmOwnsAnActiveChannelFromVersion54)
{
    define();
    ASSERT_EQ(alarms().extraChannels.size(), 1u);
    EXPECT_EQ(alarms().extraChannels[0], 6);
    uint8_t flags[elementChannelLimit] = {};
    alarms().markOwnedChannels(2, flags);
    // Channel 6 and the argument 2 give flag 6 + 2 = 8; the count then shows that no other flag
    // was set.
    EXPECT_EQ(flags[8], 1);
    EXPECT_EQ(std::count(flags, flags + elementChannelLimit, 1), 1);
    g_adapterManager.deleteAdapters();

    // One version below the first that has the channels: the alarms remain, without the extra
    // channel.
    define({.version = 53});
    EXPECT_TRUE(alarms().present);
    EXPECT_TRUE(alarms().extraChannels.empty());
    g_adapterManager.deleteAdapters();

    // Members newer than the configuration read as their defaults, whatever the bytes hold.
    define({.version = 44});
    alarms().appendItem("al_1", 0);
    // Both bytes are set to something other than the default, 9 against 2 and 0 against 1, so a
    // getter that read them would fail.
    field(5, "positionY")->setRaw(9, alarms().getElementData(0));
    field(5, "displayUnit")->setRaw(0, alarms().getElementData(0));
    EXPECT_EQ(alarms().getPositionY(0), 2);
    EXPECT_TRUE(alarms().hasDisplayUnit(0));
}
} // namespace
