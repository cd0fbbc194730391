// The children manager's records beside the panes: graph tabs in order (owned, moved, taken
// out), the channel simulator's values, and channel references by name.
#include "full/childrenmanager/children_manager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<wxString> tabNames()
{
    std::vector<wxString> names;
    for (const auto& record : theChildrenManager.graphTabs())
        names.push_back(record->name);
    return names;
}

class GraphTabs : public ::testing::Test {
protected:
    void SetUp() override
    {
        theChildrenManager.clearGraphTabs();
        a = new eGraphTabRecord("A");
        b = new eGraphTabRecord("B");
        c = new eGraphTabRecord("C");
        theChildrenManager.addGraphTab(a);
        theChildrenManager.addGraphTab(c);
        theChildrenManager.insertGraphTab(b, 1);
    }
    void TearDown() override { theChildrenManager.clearGraphTabs(); }

    eGraphTabRecord* a = nullptr;
    eGraphTabRecord* b = nullptr;
    eGraphTabRecord* c = nullptr;
};

TEST_F(GraphTabs, TheFirstMovedLeftAndTheLastMovedRightStayWhereTheyAre)
{
    ASSERT_EQ(tabNames(), (std::vector<wxString>{"A", "B", "C"}));
    theChildrenManager.moveGraphTabLeft(a);
    theChildrenManager.moveGraphTabRight(c);
    EXPECT_EQ(tabNames(), (std::vector<wxString>{"A", "B", "C"}));
    theChildrenManager.moveGraphTabRight(a);
    EXPECT_EQ(tabNames(), (std::vector<wxString>{"B", "A", "C"}));
    theChildrenManager.moveGraphTabLeft(c);
    EXPECT_EQ(tabNames(), (std::vector<wxString>{"B", "C", "A"}));
    eGraphTabRecord stranger("X");
    theChildrenManager.moveGraphTabLeft(&stranger);
    EXPECT_EQ(tabNames(), (std::vector<wxString>{"B", "C", "A"}));
}

TEST_F(GraphTabs, RemovedRecordsGoBackToTheCallerAndInsertAtTheCountAppends)
{
    theChildrenManager.removeGraphTab(b);
    EXPECT_EQ(tabNames(), (std::vector<wxString>{"A", "C"}));
    b->appendChannelByName("rpm", 0.5);
    EXPECT_EQ(b->graphs.size(), 1u);
    theChildrenManager.insertGraphTab(b, 2);
    EXPECT_EQ(tabNames(), (std::vector<wxString>{"A", "C", "B"}));
    theChildrenManager.insertGraphTab(new eGraphTabRecord("Far"), 99);
    EXPECT_EQ(tabNames(), (std::vector<wxString>{"A", "C", "B", "Far"}));
    eGraphTabRecord stranger("X");
    theChildrenManager.removeGraphTab(&stranger);
    EXPECT_EQ(tabNames().size(), 4u);
}

TEST(ChildrenManagerRecords, SimulatorValuesInKeyOrderAndReferencesUnresolvedWithoutAChannel)
{
    theChildrenManager.setSimulatorValue("b", "1");
    theChildrenManager.setSimulatorValue("a", "2");
    theChildrenManager.setSimulatorValue("b", "3");
    std::vector<std::pair<wxString, wxString>> values(theChildrenManager.simulatorValues.begin(),
                                                      theChildrenManager.simulatorValues.end());
    EXPECT_EQ(values, (std::vector<std::pair<wxString, wxString>>{{"a", "2"}, {"b", "3"}}));
    theChildrenManager.removeSimulatorValue("a");
    theChildrenManager.removeSimulatorValue("b");
    EXPECT_TRUE(theChildrenManager.simulatorValues.empty());

    eChannelReference reference("no such channel");
    EXPECT_EQ(reference.getIndex(), 0xC000);
    reference.resolve();
    EXPECT_EQ(reference.getIndex(), 0xC000);
    theChildrenManager.customGroupChannels[2].push_back(reference);
    theChildrenManager.reresolveChannelReferences();
    EXPECT_EQ(theChildrenManager.customGroupChannels[2][0].getIndex(), 0xC000);
    theChildrenManager.customGroupChannels[2].clear();
}

} // namespace
