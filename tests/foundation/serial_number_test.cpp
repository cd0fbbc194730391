#include "foundation/serial_number.h"

#include "platform/folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

TEST(SerialNumber, ValidityWithAndWithoutCheckDigit)
{
    struct Case {
        const char* text;
        bool plain;
        bool checked;
    } cases[] = {{"12345670", true, true},         {"12345671", true, false},     {"123456789015", true, true},
                 {"123456789014", true, false},    {"00000000", true, true},      {"000000000003", true, true},
                 {"000000000000", true, false},    {"1234-5678", false, false},   {"1234567", false, false},
                 {"12345678901a", false, false},   {"", false, false},            {"1234567890123", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isValidSerialNumber(c.text, false), c.plain);
        EXPECT_EQ(isValidSerialNumber(c.text, true), c.checked);
    }
    EXPECT_EQ(computeSerialCheckDigit("1234567", 7, 0), 0);
    EXPECT_EQ(computeSerialCheckDigit("12345678901", 11, 3), 5);
    EXPECT_TRUE(isAllDigits(""));
    EXPECT_FALSE(isAllDigits("12a"));
}

TEST(SerialNumber, SetFillsTextDisplayAndNumber)
{
    struct Case {
        const char* text;
        bool check;
        bool valid;
        bool isLong;
        uint64_t number;
        const char* display;
    } cases[] = {{"123456789015", true, true, true, 123456789015ull, "123-4567-89015"},
                 {"87654321", false, true, false, 87654321ull, "8765-4321"},
                 {"12345671", true, false, false, 0, ""},
                 {"1234-5678", false, false, false, 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        eSerialNumber s;
        s.set("123456789015", false);  // a previous valid state must be cleared
        EXPECT_EQ(s.set(c.text, c.check), c.valid);
        EXPECT_EQ(s.valid, c.valid);
        EXPECT_EQ(s.isLong, c.isLong);
        EXPECT_EQ(s.display, c.display);
        EXPECT_EQ(s.text, c.valid ? wxString(c.text) : wxString());
        if (c.valid) {
            EXPECT_EQ(s.number, c.number);
        }
    }
}

namespace {
eDeviceIds ids(uint64_t first, uint64_t second)
{
    eDeviceIds r;
    for (int i = 0; i < 8; ++i) {
        r.first[i] = uint8_t(first >> (8 * i));
        r.second[i] = uint8_t(second >> (8 * i));
    }
    return r;
}
} // namespace

TEST(DeviceRecordOrder, DescendingByBothIds)
{
    EXPECT_TRUE(deviceRecordOrder(ids(7, 0), ids(5, 9)));
    EXPECT_FALSE(deviceRecordOrder(ids(5, 9), ids(7, 0)));
    EXPECT_TRUE(deviceRecordOrder(ids(5, 3), ids(5, 2)));
    EXPECT_FALSE(deviceRecordOrder(ids(5, 3), ids(5, 3)));
    // Little-endian: the last byte is the most significant one.
    EXPECT_TRUE(deviceRecordOrder(ids(0x0100000000000000ull, 0), ids(0xFF, 0)));
    EXPECT_EQ(deviceIdValue(ids(0x1122334455667788ull, 0).first), 0x1122334455667788ull);
}

TEST(DeviceRecordOrder, SortsTenThousandRecords)
{
    std::mt19937_64 rng(7);
    std::vector<eDeviceIds> records;
    for (int i = 0; i < 10000; ++i)
        records.push_back(ids(rng() % 50 * 1000000000000ull, rng() % 3 == 0 ? 0 : rng()));
    std::sort(records.begin(), records.end(), deviceRecordOrder);
    for (size_t i = 1; i < records.size(); ++i) {
        ASSERT_FALSE(deviceRecordOrder(records[i], records[i - 1]));
        ASSERT_FALSE(deviceRecordOrder(records[i], records[i]));
    }
}

TEST(SmallUtilities, PowerOfTenAndCustomSolutionPath)
{
    EXPECT_EQ(powerOfTen(0), 1);
    EXPECT_EQ(powerOfTen(2), 100);
    EXPECT_EQ(powerOfTen(3), 1000);
    EXPECT_EQ(getCustomSolutionDefaultPath(),
              eFolders::dataFolder() + "/CustomSolutions/PLUMEX/Documents/PLUMEX_default.zdx-plumex");
}
