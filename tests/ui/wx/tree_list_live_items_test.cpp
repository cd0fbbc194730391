// The set of live items that item ids are checked against: what was inserted and not erased
// is found, nothing else, through growth, erasure and reuse of erased slots.
#include "ui/wx/treelistctrl/tree_list_item2.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Distinct addresses that stand for items; the set never touches what they point at.
class TreeListLiveItems : public ::testing::Test {
protected:
    const wxTreeListItem2* at(size_t i) const { return reinterpret_cast<const wxTreeListItem2*>(&storage[i]); }

    std::vector<uint64_t> storage = std::vector<uint64_t>(20000);
    wxTreeListLiveItems2 live;
};

TEST_F(TreeListLiveItems, FindsWhatWasInsertedAndNothingElse)
{
    EXPECT_FALSE(live.contains(at(0)));
    EXPECT_FALSE(live.contains(nullptr));
    for (size_t i = 0; i < 10000; ++i)
        live.insert(at(i));
    EXPECT_EQ(live.size(), 10000u);
    size_t found = 0, strays = 0;
    for (size_t i = 0; i < 10000; ++i)
        found += live.contains(at(i)) ? 1 : 0;
    for (size_t i = 10000; i < 20000; ++i)
        strays += live.contains(at(i)) ? 1 : 0;
    EXPECT_EQ(found, 10000u);
    EXPECT_EQ(strays, 0u);
    EXPECT_FALSE(live.contains(nullptr));
    // A second insert of the same item counts once.
    live.insert(at(5));
    EXPECT_EQ(live.size(), 10000u);
}

TEST_F(TreeListLiveItems, ErasedItemsAreGoneAndTheirSlotsServeAgain)
{
    for (size_t i = 0; i < 1000; ++i)
        live.insert(at(i));
    for (size_t i = 0; i < 1000; i += 2)
        live.erase(at(i));
    live.erase(at(1500));   // never inserted: nothing changes
    EXPECT_EQ(live.size(), 500u);
    size_t wrong = 0;
    for (size_t i = 0; i < 1000; ++i)
        wrong += live.contains(at(i)) != (i % 2 == 1) ? 1 : 0;
    EXPECT_EQ(wrong, 0u);

    // Many rounds of insert and erase (as a tree rebuilt again and again) keep the set exact.
    for (int round = 0; round < 50; ++round) {
        for (size_t i = 1000; i < 3000; ++i)
            live.insert(at(i));
        for (size_t i = 1000; i < 3000; ++i)
            live.erase(at(i));
    }
    EXPECT_EQ(live.size(), 500u);
    wrong = 0;
    for (size_t i = 0; i < 3000; ++i)
        wrong += live.contains(at(i)) != (i < 1000 && i % 2 == 1) ? 1 : 0;
    EXPECT_EQ(wrong, 0u);

    live.clear();
    EXPECT_EQ(live.size(), 0u);
    EXPECT_FALSE(live.contains(at(1)));
    live.insert(at(1));
    EXPECT_TRUE(live.contains(at(1)));
}

} // namespace
