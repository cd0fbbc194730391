// Channel references across changes of the channel dictionary, and the column of graph panels
// of one graph tab with the dividers between them.
#include "model/logmap/log_map_test_support.h"
#include "model/logview/graph_panel_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Channels: 0 "rpm" (no unit), 1 "volt" [V], 2 "spare" (its code means no operand), 3 the
// linked "Oil.t" (symbol 40).
class ChannelReferences : public eLogMapTest {
protected:
    void SetUp() override
    {
        eLogMapTest::SetUp();
        host.symbols["functions.x0"] = 40;
        host.symbolNames[40] = "Oil";
        ASSERT_TRUE(loadDefinition(definitionWith(R"(<group name="g">
            <symbol name="rpm" type="u8"/>
            <symbol name="volt" type="u8" unit="V"/>
            <symbol name="spare" type="u8"/>
            <array name="x$" type="u8" count="1" link="functions.x$" suffix=".t"/></group>)")));
        ASSERT_EQ(g_logMap.entries[3].linkedSymbol, 40);
    }
    void renameSymbol(const char* text)
    {
        if (text)
            host.symbolNames[40] = text;
        else
            host.symbolNames.erase(40);
        ++g_logMap.revision;
    }
};

struct eHeights {
    std::vector<double> dividers;
    std::vector<double> expected;
};

void expectNear(const std::vector<double>& actual, const std::vector<double>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-12) << i;
}

std::vector<wxString> namesOf(const eGraphPanelList& list)
{
    std::vector<wxString> names;
    for (const eChannelReference& r : list.graphs)
        names.push_back(r.getName());
    return names;
}

} // namespace

TEST_F(ChannelReferences, freshReferencesAndResolvingByName)
{
    eChannelReference fresh;
    EXPECT_EQ(fresh.getIndex(), 0xC000);
    EXPECT_EQ(fresh.getSourceId(), 0xFFFF);
    EXPECT_EQ(fresh.getName(), "");

    // An empty name is the code of no operand: not a channel a graph can show.
    fresh.resolve();
    EXPECT_EQ(fresh.getIndex(), 2);
    EXPECT_EQ(fresh.getSourceId(), g_logMap.entries[2].linkedSymbol);
    EXPECT_FALSE(fresh.isChannel());

    eChannelReference later;
    later.setName("boost");
    later.resolve();
    EXPECT_EQ(later.getIndex(), 0xC000);
    EXPECT_EQ(later.getSourceId(), 0xFFFF);
    EXPECT_EQ(later.getName(), "boost");
    ASSERT_TRUE(loadDefinition(definitionWith(R"(<group name="g"><symbol name="a" type="u8"/>
        <symbol name="boost" type="u8"/></group>)")));
    later.resolve();
    EXPECT_EQ(later.getIndex(), 1);
    EXPECT_TRUE(later.isChannel());

    // A channel that moved is found again by its name.
    eChannelReference moved;
    moved.setIndex(1);
    ASSERT_TRUE(loadDefinition(definitionWith(R"(<group name="g"><symbol name="boost" type="u8"/></group>)")));
    moved.resolve();
    EXPECT_EQ(moved.getIndex(), 0);
    EXPECT_EQ(moved.getName(), "boost");
}

TEST_F(ChannelReferences, followAnElementThatChangedItsNameAndDropOneThatWent)
{
    eChannelReference oil;
    oil.setIndex(3);
    EXPECT_EQ(oil.getName(), "Oil.t");
    EXPECT_EQ(oil.getSourceId(), 40);

    renameSymbol("Water");
    oil.resolve();
    EXPECT_EQ(oil.getIndex(), 3);
    EXPECT_EQ(oil.getName(), "Water.t");

    renameSymbol(nullptr);
    oil.resolve();
    EXPECT_EQ(oil.getIndex(), 0xC000);
    EXPECT_EQ(oil.getSourceId(), 0xFFFF);
    EXPECT_EQ(oil.getName(), "Water.t");

    // resolveByName never keeps the old number.
    renameSymbol("Oil");
    eChannelReference byName;
    byName.setIndex(1);
    byName.setName("rpm");
    byName.resolveByName();
    EXPECT_EQ(byName.getIndex(), 0);
}

TEST_F(ChannelReferences, nameWithUnit)
{
    eChannelReference volt, rpm, missing("gone");
    volt.setIndex(1);
    rpm.setIndex(0);
    EXPECT_EQ(volt.getNameWithUnit(), wxString::FromUTF8("volt\xE2\x80\x8A[V]"));
    EXPECT_EQ(rpm.getNameWithUnit(), "rpm");
    EXPECT_EQ(missing.getNameWithUnit(), "gone");
}

TEST_F(ChannelReferences, panelsGrowShrinkAndSwapWithTheirHeights)
{
    eGraphPanelList list("Tab");
    list.appendChannel(0);
    EXPECT_TRUE(list.positions.empty());
    list.appendChannel(1);
    expectNear(list.positions, {0.5});
    list.appendChannel(3);
    expectNear(list.positions, {1.0 / 3, 2.0 / 3});
    EXPECT_EQ(namesOf(list), (std::vector<wxString>{"rpm", "volt", "Oil.t"}));

    eGraphPanelList two("T");
    two.appendChannel(0);
    two.appendChannel(1);
    two.insertChannel(2, 0, true);
    expectNear(two.positions, {1.0 / 3, 2.0 / 3});
    EXPECT_EQ(two.channelAt(0), 2);
    two.insertChannel(3, 2, false);
    EXPECT_EQ(two.channelAt(3), 3);
    expectNear(two.getHeights(), {0.25, 0.25, 0.25, 0.25});

    eGraphPanelList empty("E");
    empty.insertChannel(1, 5, false);
    EXPECT_EQ(empty.panelCount(), 1);
    EXPECT_TRUE(empty.positions.empty());

    // Heights 0.2, 0.4, 0.4.
    auto three = [] {
        eGraphPanelList l("x");
        for (uint16_t c : {0, 1, 3})
            l.appendChannel(c);
        l.positions = {0.2, 0.6};
        return l;
    };
    eGraphPanelList removed = three();
    removed.removePanel(1);
    expectNear(removed.positions, {0.4});
    EXPECT_EQ(namesOf(removed), (std::vector<wxString>{"rpm", "Oil.t"}));

    eGraphPanelList swapped = three();
    swapped.swapWithNext(0);
    expectNear(swapped.positions, {0.4, 0.6});
    EXPECT_EQ(swapped.channelAt(0), 1);
    EXPECT_EQ(swapped.graphs[0].getName(), "volt");

    eGraphPanelList single("s");
    single.appendChannel(0);
    single.removePanel(0);
    EXPECT_EQ(single.panelCount(), 0);

    std::unique_ptr<eGraphPanelList> copy = three().clone();
    EXPECT_EQ(copy->name, "x");
    EXPECT_EQ(copy->positions, (std::vector<double>{0.2, 0.6}));
}

TEST_F(ChannelReferences, findChannelTakesTheUpperPanelAndComparesAllBits)
{
    eGraphPanelList list("T");
    for (uint16_t c : {1, 0x4401, 0, 1})
        list.appendChannel(c);
    EXPECT_EQ(list.findChannel(1), 0);
    EXPECT_EQ(list.findChannel(0x4401), 1);
    EXPECT_EQ(list.findChannel(0x4801), -1);
    list.setChannel(0, 2);
    EXPECT_EQ(list.findChannel(1), 3);
}

TEST(GraphPanelList, dividerChecksAndLoadedColumnsRepaired)
{
    struct eValidity {
        std::vector<double> dividers;
        bool valid;
    };
    const std::vector<eValidity> validity = {
        {{}, true}, {{0.3}, true}, {{5.0}, true}, {{0.2, 0.6}, true},
        {{0.7, 0.3}, false}, {{0.5, 1.0}, false}, {{0.5, 0.5}, false}, {{-1, 0.5}, true},
    };
    for (const eValidity& c : validity) {
        eGraphPanelList list("T");
        list.positions = c.dividers;
        EXPECT_EQ(list.dividersValid(), c.valid) << c.dividers.size();
    }

    // panels, loaded dividers, dividers after the repair
    struct eRepair {
        int panels;
        std::vector<double> loaded;
        std::vector<double> repaired;
    };
    const std::vector<eRepair> repairs = {
        {3, {0.2, 0.6}, {0.2, 0.6}},
        {3, {0.6, 0.2}, {1.0 / 3, 2.0 / 3}},
        {3, {0.5}, {1.0 / 3, 2.0 / 3}},
        {2, {0.0}, {0.5}},
        {2, {1.0}, {0.5}},
        {2, {NAN}, {0.5}},
        {1, {0.5}, {}},
        {4, {0.1, 0.2, 0.3, 0.4}, {0.25, 0.5, 0.75}},
    };
    for (const eRepair& c : repairs) {
        eGraphPanelList list("T");
        for (int i = 0; i < c.panels; ++i)
            list.appendChannelByName("c", 0);
        list.positions = c.loaded;
        list.repairDividers();
        expectNear(list.positions, c.repaired);
    }
}
