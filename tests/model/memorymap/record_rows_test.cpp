/*
 * Checks small pure helpers for value rows: the decimals taken from a divider, the channel number
 * inside a code, and the choice offered when a quantity has no units.
 */
#include "model/memorymap/record_rows.h"

#include <gtest/gtest.h>

TEST(RecordRows, DecimalsShownForADivider)
{
    // The count steps up just past a power of ten: 10 gives 1 and 11 gives 2, while 1001 and above
    // stay at 4.
    const struct {
        double divider;
        int decimals;
    } cases[] = {{1, 0}, {0.5, 1}, {10, 1}, {11, 2}, {100, 2}, {1000, 3}, {1001, 4}, {1000000, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(decimalsForDivider(c.divider), c.decimals) << c.divider;
}

TEST(RecordRows, DecimalPlacesAChannelAllows)
{
    const struct {
        float divider;
        int places;
    } cases[] = {{1000000.0f, 6}, {10000000.0f, 6}, {999999.0f, 3}, {100000.0f, 3}, {1.0f, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(channelDecimalPlaces(c.divider), c.places) << c.divider;
}

TEST(RecordRows, ChannelNumberIsTheLowTenBits)
{
    // 0x0405 masked with 0x3FF leaves 5; -1 has every bit set and gives the maximum, 1023.
    EXPECT_EQ(channelOfCode(0x0405), 5u);
    EXPECT_EQ(channelOfCode(0x03FF), 1023u);
    EXPECT_EQ(channelOfCode(-1), 1023u);
}

TEST(RecordRows, QuantityWithoutUnitsOffersOnlyTheUnknownChoice)
{
    // No unit table is loaded in this test: every quantity is without units.
    const std::vector<eVariableRowChoice> choices = unitChoicesOfQuantity(200);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].label, "?");
    EXPECT_EQ(uint32_t(choices[0].value), 0x80000000u);
}
