// The enumeration dialog's working copy: ascending inserts, removals, the value check, the
// proposal, Delete all, the colour text, and loading and saving an element, with counts from a
// project cut to what fits.
#include "model/projectitems/enumeration_items.h"
#include "dashboard_fixture.h"

#include <string>
#include <vector>

namespace {

std::vector<int> values(const eEnumerationItems& items)
{
    std::vector<int> out;
    for (int k = 0; k < items.count(); k++)
        out.push_back(items.item(k).value);
    return out;
}

eEnumerationItems withValues(std::initializer_list<int> list)
{
    eEnumerationItems items;
    for (int v : list)
        items.insertItem(int16_t(v), wxString::Format("t%i", v), enumerationWhite);
    return items;
}

TEST(EnumerationItems, InsertsKeepAscendingOrder)
{
    const struct {
        std::initializer_list<int> entered;
        std::vector<int> shown;
    } cases[] = {
        {{5, 1, 3}, {1, 3, 5}},
        {{-32768, 32767, 0}, {-32768, 0, 32767}},
        // Loaded values are not made unique: an equal one goes before the first equal.
        {{2, 2, 1}, {1, 2, 2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(values(withValues(c.entered)), c.shown);
    eEnumerationItems items = withValues({10, 30});
    EXPECT_EQ(items.insertItem(20, "mid", 0x11223344u), 1);
    EXPECT_EQ(items.item(1).text, "mid");
    EXPECT_EQ(items.item(1).colour, 0x11223344u);
}

TEST(EnumerationItems, TheValueCheckLeavesOutOnlyTheEditedRow)
{
    const eEnumerationItems items = withValues({1, 2, 3});
    const struct {
        int value;
        int index;
        bool free;
    } cases[] = {
        {2, 1, true},                   // an item keeps its own value
        {2, 0, false},                  // another item's value
        {4, 0, true},
        {3, enumerationNewItem, false}, // a new item is checked against all
        {0, enumerationNewItem, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(items.isValueFree(int16_t(c.value), c.index), c.free) << c.value << " at " << c.index;
    EXPECT_TRUE(eEnumerationItems().isValueFree(0, enumerationNewItem));
}

TEST(EnumerationItems, ProposalsRemovalsAndDeleteAll)
{
    eEnumerationItems items;
    EXPECT_EQ(items.proposedValue(), 0);
    EXPECT_EQ(items.defaultText, "?");
    EXPECT_EQ(items.defaultColour, 0xFFFFFFFFu);
    items = withValues({4, 9});
    EXPECT_EQ(items.proposedValue(), 10);
    // Past what an item holds: the value field shows its largest value.
    EXPECT_EQ(withValues({32767}).proposedValue(), 32768);

    items = withValues({1, 2, 3});
    items.removeItem(1);
    EXPECT_EQ(values(items), (std::vector<int>{1, 3}));
    items.removeItem(5);
    items.removeItem(-1);
    EXPECT_EQ(items.count(), 2);
    items.defaultText = "none";
    items.defaultColour = 0x00FF00FFu;
    items.deleteAll();
    EXPECT_EQ(items.count(), 0);
    EXPECT_EQ(items.defaultText, "?");
    EXPECT_EQ(items.defaultColour, 0xFFFFFFFFu);
}

TEST(EnumerationItems, TwoHundredItemsFillTheCopy)
{
    eEnumerationItems items;
    for (int v = 0; v < 200; v++)
        ASSERT_EQ(items.insertItem(int16_t(v), "", enumerationWhite), v);
    EXPECT_TRUE(items.isFull());
    EXPECT_EQ(items.insertItem(-1, "", enumerationWhite), -1);
    EXPECT_EQ(items.count(), 200);
    EXPECT_EQ(items.item(0).value, 0);
}

TEST(EnumerationItems, ColoursShowRedGreenBlueOnly)
{
    const struct {
        uint32_t stored;
        const char* shown;
    } cases[] = {
        {0xFFFFFFFFu, "FFFFFF"},
        {0xFFFFFF80u, "FFFFFF"}, // alpha 0x80 is not shown
        {0x12345678u, "123456"},
        {0x00000000u, "000000"},
        {0x0A0B0CFFu, "0A0B0C"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatColourHex(c.stored), c.shown);
    EXPECT_EQ(opaqueColour(0x12, 0x34, 0x56), 0x123456FFu);
}

class EnumerationItemsOfAnElement : public DashboardKinds {};

TEST_F(EnumerationItemsOfAnElement, LoadAndSaveTheElementAndItsRun)
{
    define({.items = 16});
    makeEnumerations({{1, 2}, {7, 8, 9}});
    enums().setItemColor(3, 0xFFFFFF80u);
    enums().setBitfield(1, true);
    enums().setDefaultColor(1, 0x112233FFu);
    eEnumerationItems items;
    items.load(enums(), 1, 2, 3, false);
    EXPECT_EQ(items.name, "e1");
    EXPECT_TRUE(items.bitfield);
    EXPECT_EQ(values(items), (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(items.item(1).text, "t8");
    EXPECT_EQ(items.item(1).colour, 0xFFFFFF80u) << "a stored alpha is kept";
    EXPECT_EQ(items.defaultText, "d1");
    EXPECT_EQ(items.defaultColour, 0x112233FFu);

    eEnumerationItems fresh;
    fresh.load(enums(), 1, 2, 0, true);
    EXPECT_EQ(fresh.count(), 0);
    EXPECT_EQ(fresh.defaultText, "?");
    EXPECT_EQ(fresh.defaultColour, 0xFFFFFFFFu);

    items.name = "gears";
    items.bitfield = false;
    items.removeItem(0);
    items.defaultText = "n/a";
    items.save(enums(), 1, 2);
    EXPECT_EQ(enums().getName(1), "gears");
    EXPECT_FALSE(enums().isBitfield(1));
    EXPECT_EQ(enums().getItemCount(1), 2);
    EXPECT_EQ(enums().getFormulaText(1), "8='t8', 9='t9', default='n/a'");
    EXPECT_EQ(enums().getItemColor(2 + 0), 0xFFFFFF80u);
}

TEST_F(EnumerationItemsOfAnElement, StoredCountsBeyondTwoHundredOrTheArrayLoadWhatFits)
{
    define({.items = 250});
    makeEnumerations({{1}});
    for (int k = 0; k < 250; k++)
        enums().setItemValue(k, k);
    const struct {
        int first;
        int count;
        int loaded;
    } cases[] = {
        {0, 255, 200},   // past the dialog's 200
        {240, 200, 10},  // past the end of the item array
        {250, 5, 0},
        {300, 5, 0},
        {0, -3, 0},
    };
    for (const auto& c : cases) {
        eEnumerationItems items;
        items.load(enums(), 0, c.first, c.count, false);
        ASSERT_EQ(items.count(), c.loaded) << c.first << "+" << c.count;
        if (c.loaded > 0) {
            EXPECT_EQ(items.item(0).value, c.first);
            EXPECT_EQ(items.item(c.loaded - 1).value, c.first + c.loaded - 1);
        }
    }
}
} // namespace
