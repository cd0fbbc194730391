// The rows of the channel list panes: which channels a group shows and in which order, bit
// rows of bitfields, custom lists with unresolved entries, and the texts of the cells.
#include "model/logview/log_group_map.h"
#include "model/logview/log_group_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Flat copy of the row fields the tests compare, so one equality check over a whole list catches a
// wrong order, count or sort key as well as a wrong name.
struct eRowText {
    int channel;
    int item;
    int sortKey;
    std::string name;
    bool operator==(const eRowText& o) const
    {
        return channel == o.channel && item == o.item && sortKey == o.sortKey && name == o.name;
    }
};

// Shares the namespace of eRowText so that argument-dependent lookup finds it and GoogleTest
// prints readable rows on a mismatch.
std::ostream& operator<<(std::ostream& out, const eRowText& r)
{
    return out << "{" << r.channel << "," << r.item << "," << r.sortKey << ",\"" << r.name << "\"}";
}

std::vector<eRowText> texts(const std::vector<eLogGroupRow>& rows)
{
    std::vector<eRowText> out;
    for (const eLogGroupRow& r : rows)
        out.push_back({r.channel, r.itemIndex, r.sortKey, r.name.utf8_string()});
    return out;
}

// The map of log_group_map.h.
class LogGroupRows : public eLogMapTest {
protected:
    void SetUp() override
    {
        eLogMapTest::SetUp();
        ASSERT_TRUE(loadLogGroupMap(host));
        // The tests below use bare channel numbers; these checks stop them early if the map is
        // renumbered.
        ASSERT_EQ(g_logMap.entries[10].name, "late");
        ASSERT_EQ(g_logMap.entries[3].name, "pad");
        wide = g_logMap.findChannel("wide");
        // The u16 channel is numbered after the u8 ones although it is defined first, so its
        // number and its place in definition order disagree.
        ASSERT_GT(wide, 10);
        // With these values channel 8 drops out of "Analog inputs" while channel 7 stays.
        can.firstChannel = 7;
        can.overrideChannels = {2, 40};
    }
    uint16_t wide = 0;
    eCanInputChannels can;
};

} // namespace

TEST_F(LogGroupRows, groupRowsSkipHiddenAndOverriddenAndFollowDefinitionOrder)
{
    std::vector<eLogGroupRow> rows;
    // A row already present must survive: addGroupChannels appends, and its result counts only the
    // 12 rows it added.
    rows.push_back({10, 255, 0, "kept"});
    EXPECT_EQ(addGroupChannels(rows, "Analog inputs", can), 12);
    // A bit row's item is the position in list b, not the bit number, and its sort key is that
    // position plus one. Position 2 names bit 20 and gets no row; position 3 names bit 15 and gets
    // one even under the u8 "bits".
    const std::vector<eRowText> expected = {
        {10, 255, 0, "kept"},
        {wide, 255, 0, "wide"},
        {wide, 0, 1, "+      .low"},
        {wide, 1, 2, "+      .high"},
        {wide, 3, 4, "+      .top"},
        {0, 255, 0, "zero"},
        {1, 255, 0, "one"},
        {4, 255, 0, "bits"},
        {4, 0, 1, "+      .low"},
        {4, 1, 2, "+      .high"},
        {4, 3, 4, "+      .top"},
        {5, 255, 0, "mode"},
        {7, 255, 0, "can0"},
    };
    EXPECT_EQ(texts(rows), expected);

    rows.clear();
    EXPECT_EQ(addGroupChannels(rows, "Nowhere", can), 0);
    EXPECT_EQ(addGroupChannels(rows, "analog inputs", can), 0);
    EXPECT_TRUE(rows.empty());
}

TEST_F(LogGroupRows, inspectorListsItsGroupsInItsOwnOrder)
{
    std::vector<eLogGroupRow> rows;
    buildInspectorRows(rows, eCanInputChannels{});
    std::vector<std::string> names;
    for (const eLogGroupRow& r : rows)
        if (!r.isBitRow())
            names.push_back(r.name.utf8_string());
    // "Switches" comes after "Analog inputs"; "Custom 7" is no inspector group.
    const std::vector<std::string> expected = {"wide", "zero", "one", "bits", "mode", "can0", "can1", "two", "volt"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(std::string(inspectorGroupNames[0]), "Analog inputs");
    EXPECT_EQ(std::string(inspectorGroupNames[10]), "Function/value");
}

TEST_F(LogGroupRows, customRowsKeepListOrderAndMarkUnresolvedEntries)
{
    std::vector<eChannelReference> list(4);
    list[0].setIndex(9);
    list[1].setName("gone");
    list[1].resolve();
    list[2].setIndex(9);
    list[3].setIndex(1);
    // An unresolved name leaves this index, which is no channel number. Its row below therefore
    // carries channel 3 but keeps the name "gone", and the sort key is the list position, so the
    // repeated channel 9 stays as two rows.
    ASSERT_EQ(list[1].getIndex(), 0xC000);
    std::vector<eLogGroupRow> rows;
    buildCustomRows(rows, list);
    const std::vector<eRowText> expected = {
        {9, 255, 0, "volt"}, {3, 255, 1, "gone"}, {9, 255, 2, "volt"}, {1, 255, 3, "one"}};
    EXPECT_EQ(texts(rows), expected);
    EXPECT_FALSE(rows[1].hasChannel());
    EXPECT_EQ(logGroupRowValue(rows[1], true, 5), "");
    EXPECT_EQ(logGroupRowUnit(rows[1]), "");
    EXPECT_EQ(logGroupRowUnit(rows[0]), "V");
}

struct eValueCase {
    int channel;  // -1: the u16 "wide"
    int item;
    bool valid;
    double value;
    const char* text;
};

TEST_F(LogGroupRows, valueTexts)
{
    // Item 255 is the channel's own row. Listed values are cut to an integer first, so 1.9 reads
    // as 1, "On". Bitfields print in hex with two digits per byte. On a bit row the item selects
    // the bit through list b: item 1 is bit 3, set in 9 (binary 1001) but clear in 1.
    const eValueCase cases[] = {
        {1, 255, false, 12, "  ?"},
        {1, 255, true, 12, "12"},
        {5, 255, true, 0, "Off (0)"},
        {5, 255, true, 1.9, "On (1)"},
        {5, 255, true, 5, "Invalid (5)"},
        {4, 255, true, 9, "0x09"},
        {-1, 255, true, 0x1234, "0x1234"},
        {4, 0, true, 9, "1"},
        {4, 1, true, 9, "1"},
        {4, 1, true, 1, "0"},
        {-1, 3, true, 0x8000, "1"},
        {-1, 3, true, 0x7FFF, "0"},
        {4, 0, false, 9, "  ?"},
    };
    for (const eValueCase& c : cases) {
        const eLogGroupRow row{uint16_t(c.channel < 0 ? wide : c.channel), uint8_t(c.item), 0, "r"};
        EXPECT_EQ(logGroupRowValue(row, c.valid, c.value), c.text) << c.channel << " " << c.item << " " << c.value;
    }
    // A bit row shows its channel's unit; the graph code of a bit row carries its bit number.
    EXPECT_EQ(logGroupRowUnit({9, 255, 0, "volt"}), "V");
    // Item 1 is bit 3, so the code is 0x4C04: the bit flag 0x4000, the bit number from bit 10 up,
    // the channel below.
    EXPECT_EQ(logGroupRowGraphCode({4, 1, 2, "b"}), 0x4000 | (3 << 10) | 4);
    EXPECT_EQ(logGroupRowGraphCode({4, 255, 0, "b"}), 4);
    EXPECT_EQ(logGroupRowGraphCode({9, 255, 0, "volt"}), 9);
}

TEST_F(LogGroupRows, rowsOrderByDefinitionThenSortKey)
{
    // The bit row of "wide" has the higher sort key and channel number, yet precedes "zero"
    // because definition order decides first.
    const eLogGroupRow w{wide, 255, 0, ""}, wBit{wide, 0, 1, ""}, zero{0, 255, 0, ""};
    EXPECT_LT(compareLogGroupRows(w, zero), 0);
    EXPECT_LT(compareLogGroupRows(wBit, zero), 0);
    EXPECT_LT(compareLogGroupRows(w, wBit), 0);
    EXPECT_GT(compareLogGroupRows(zero, w), 0);
    EXPECT_EQ(compareLogGroupRows(zero, zero), 0);
}
