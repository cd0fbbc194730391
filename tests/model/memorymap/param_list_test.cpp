/*
 * Checks two small value types: a list that maps numbers to texts and back, and the keys of a
 * gradient with their packed byte form. The gradient tests unpack bytes into a key list, edit it
 * by index and pack it again, so stored form and list must agree. Edits that cannot be done return
 * false and leave the list as it was.
 */
#include "model/memorymap/gradient_keys.h"
#include "model/memorymap/param_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// The value 5 sits at index 2, so a lookup that mixes up value and position is noticed.
eParamList offOnAuto()
{
    eParamList list;
    list.name = "mode";
    list.addItem(0, "Off");
    list.addItem(1, "On");
    list.addItem(5, "Auto");
    return list;
}

// A value that is not listed gives the caller's fallback text or -1, and texts are compared with
// their letter case.
TEST(ParamList, LooksUpValuesAndTexts)
{
    const eParamList list = offOnAuto();
    EXPECT_EQ(list.getItemName(5, "?"), "Auto");
    EXPECT_EQ(list.getItemName(3, "?"), "?");
    EXPECT_EQ(list.indexOfValue(5), 2);
    EXPECT_EQ(list.indexOfValue(3), -1);
    EXPECT_EQ(list.valueOf("On"), 1);
    EXPECT_EQ(list.valueOf("on"), -1);

    eParamList repeated;
    repeated.addItem(4, "A");
    repeated.addItem(4, "B");
    repeated.addItem(7, "A");
    EXPECT_EQ(repeated.getItemName(4, ""), "A");  // the first item wins both ways
    EXPECT_EQ(repeated.valueOf("A"), 4);

    const eParamList fresh;
    EXPECT_EQ(fresh.baseList, -1);
    EXPECT_EQ(fresh.itemCount(), 0);
    EXPECT_EQ(fresh.getItemName(0, "none"), "none");
}

TEST(GradientKeys, UnpackPackAndEdit)
{
    // One lead byte, then four bytes per key: a signed position and a colour, both high byte
    // first. 0xFF9C is -100 and 0x0064 is 100.
    const std::vector<uint8_t> stored = {0x00, 0xFF, 0x9C, 0x7C, 0x00, 0x00, 0x64, 0x00, 0x1F};
    eGradientKeys list = unpackPairList(stored.data(), stored.size());
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.lead, 0);
    EXPECT_EQ(list.keys[0].position, -100);
    EXPECT_EQ(list.keys[0].colour, 0x7C00);
    EXPECT_EQ(list.keys[1].position, 100);
    EXPECT_EQ(list.keys[1].colour, 0x001F);
    EXPECT_EQ(keyCountText(list), "2 keys");

    std::vector<uint8_t> out(maxGradientBytes, 0xEE);
    // Two keys take 1 + 2 x 4 = 9 bytes, and the byte behind them is left alone.
    ASSERT_EQ(packPairList(list, out.data()), 9u);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 9), stored);
    EXPECT_EQ(out[9], 0xEE);

    ASSERT_TRUE(removePairAt(list, 0));
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.keys[0].position, 100);
    EXPECT_EQ(keyCountText(list), "1 key");
    ASSERT_TRUE(removePairAt(list, 0));
    EXPECT_EQ(keyCountText(list), "");
    out.assign(maxGradientBytes, 0xEE);
    // Without keys nothing is written, not even the lead byte.
    EXPECT_EQ(packPairList(list, out.data()), 0u);
    EXPECT_EQ(out[0], 0xEE);
}

TEST(GradientKeys, InsertsInPlaceAndRefusesWhatDoesNotFit)
{
    eGradientKeys list = unpackPairList(nullptr, 0);
    EXPECT_EQ(list.count, 0);
    ASSERT_TRUE(insertPairAt(list, 0, {10, 1}));
    ASSERT_TRUE(insertPairAt(list, 0, {5, 2}));
    // An index equal to the count appends; one beyond it, like 4 with three keys, is refused.
    ASSERT_TRUE(insertPairAt(list, 2, {20, 3}));
    ASSERT_EQ(list.count, 3);
    EXPECT_EQ(list.keys[0].position, 5);  // not sorted: where it was put
    EXPECT_EQ(list.keys[1].position, 10);
    EXPECT_EQ(list.keys[2].position, 20);

    EXPECT_FALSE(insertPairAt(list, 4, {1, 1}));
    EXPECT_FALSE(insertPairAt(list, -1, {1, 1}));
    EXPECT_FALSE(removePairAt(list, 3));
    EXPECT_FALSE(removePairAt(list, -1));
    EXPECT_EQ(list.count, 3);
    EXPECT_EQ(list.keys[2].position, 20);

    while (list.count < maxGradientKeys)
        ASSERT_TRUE(insertPairAt(list, list.count, {int16_t(list.count), 0}));
    // The index is valid here, so the refusal comes from the full list.
    EXPECT_FALSE(insertPairAt(list, 0, {99, 99}));
    EXPECT_EQ(list.count, 10);
    EXPECT_EQ(list.keys[0].position, 5);
}

TEST(GradientKeys, LongDataUnpacksTenKeys)
{
    // Room for 63 keys, of which the first ten are taken.
    std::vector<uint8_t> stored(1 + 4 * 63, 0x11);
    stored[0] = 0x42;
    const eGradientKeys list = unpackPairList(stored.data(), stored.size());
    EXPECT_EQ(list.count, 10);
    EXPECT_EQ(list.lead, 0x42);
    EXPECT_EQ(list.keys[9].position, 0x1111);
    // Three bytes after the lead are less than one key, so none is read.
    const eGradientKeys shortData = unpackPairList(stored.data(), 4);  // lead only
    EXPECT_EQ(shortData.count, 0);
    EXPECT_EQ(shortData.lead, 0x42);
}
} // namespace
