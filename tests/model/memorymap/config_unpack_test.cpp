#include "model/memorymap/channel_lookup.h"
#include "image_test_support.h"
#include "memory_map_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
using Bytes = std::vector<uint8_t>;

// Channel 5 unsigned 16-bit, channel 6 signed 16-bit, the rest unsigned 8-bit.
bool testChannels(uint32_t number, eChannelRecord& record)
{
    record = eChannelRecord();
    record.type = number == 6 ? varTypeS16 : number == 5 ? varTypeU16 : varTypeU8;
    return true;
}

class Unpacking : public ::testing::Test {
protected:
    void SetUp() override
    {
        testPrompt().clear();
        previousLookup = setChannelRecordLookup(testChannels);
        eTestDefinition d(84);
        g_memoryMap.symbolCount = 2;
        d.scope("general");
        password = d.variable("passwordStr", varTypeString16);
        enabled = d.variable("passwordEnabled", varTypeBool);
        // boost: 2 x 0 u8, 12 bytes at 2; maps[0]: 2 x 2 u16, 24 bytes at 14; maps[1], maps[2]:
        // 4 bytes at 38 and 42; used 46.
        d.table("boost", varTypeU8, 2, 0);
        d.table("maps", varTypeU16, 2, 2, 0, 3);
        d.table("maps", varTypeU16, 2, 2, 1, 3);
        d.table("maps", varTypeU16, 2, 2, 2, 3);
        d.load();
        table(0).xAxis.setChannel(5);
        table(1).xAxis.setChannel(5);
        table(1).yAxis.setChannel(5);
    }
    void TearDown() override
    {
        setChannelRecordLookup(previousLookup);
        eTestDefinition reset;
        testPrompt().clear();
    }
    uint8_t* area() { return g_memoryMap.working().tables(); }
    eChannelRecordLookup previousLookup = nullptr;
    int32_t password = -1, enabled = -1;
};

TEST_F(Unpacking, TheDefaultImageUnpacksWithoutErrors)
{
    ASSERT_EQ(tableBytes(0, 2), (Bytes{0x00, 46}));
    ASSERT_EQ(table(3).blockOffset, 42);
    wxString errors;
    g_memoryMap.unpackTables(errors);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(table(1).xAxis.channel, 5);
}

struct eBrokenImage {
    const char* what;
    std::function<void(uint8_t* tables)> patch;
    const char* errors;
};

void setUsed(uint8_t* t, int used) { memoryMapCodec::write16(t, used); }

TEST_F(Unpacking, BrokenDeviceImages)
{
    const eBrokenImage cases[] = {
        {"nothing used", [](uint8_t* t) { setUsed(t, 1); }, " - boost: offset (2) is outside the tables space (1)\n"},
        {"a block ending past the used size", [](uint8_t* t) { setUsed(t, 37); },
         " - maps[0]: offset (38) is outside the tables space (37)\n"},
        {"a block at exactly the used size is still read",
         [](uint8_t* t) {
             setUsed(t, 38);
             t[38] = 0xE2;
         },
         " - maps[1]: invalid table magicE3 (0xE2)\n"},
        {"magic E2", [](uint8_t* t) { t[2] = 0xE2; }, " - boost: invalid table magicE3 (0xE2)\n"},
        {"storage", [](uint8_t* t) { t[5] = 0x05; }, " - boost: inconsistent storage (5)\n"},
        {"width 33", [](uint8_t* t) { t[3] = 33; }, " - boost: invalid table width (w=33)\n"},
        {"width and height above 32",
         [](uint8_t* t) {
             t[3] = 33;
             t[4] = 40;
         },
         " - boost: invalid table width (w=33)\n - boost: invalid table height (h=40)\n"},
        {"height ignored at width 0", [](uint8_t* t) { t[38 + 2] = 40; }, ""},
        {"signed word on an unsigned channel", [](uint8_t* t) { t[6] = 0x80; },
         " - boost: signed/unsigned mismatch for xBins \n"},
        {"unsigned word on a signed channel",
         [](uint8_t* t) {
             t[14 + 4 + 6] = 0x00;
             t[14 + 4 + 7] = 0x06;
         },
         " - maps[0]: signed/unsigned mismatch for yBins \n"},
        {"ten bytes less than used", [](uint8_t* t) { setUsed(t, 56); },
         " - calculated size of all tables in KESTREL memory (46) does not match table usage (56)\n"},
        {"element 2 of maps", [](uint8_t* t) { t[42] = 0; }, " - maps[2]: invalid table magicE3 (0x00)\n"},
        {"a used size past the area", [](uint8_t* t) { setUsed(t, 0xFFFF); },
         " - calculated size of all tables in KESTREL memory (46) does not match table usage (65535)\n"},
        {"a block running past the used size",
         [](uint8_t* t) {
             t[43] = 32;
             t[44] = 32;
         },
         " - maps[2]: offset (2226) is outside the tables space (46)\n"},
    };
    const eConfigImage good = g_memoryMap.working();
    for (const eBrokenImage& c : cases) {
        g_memoryMap.working() = good;
        c.patch(area());
        const Bytes before = tableBytes(0, 0x8000);
        wxString errors;
        g_memoryMap.unpackTables(errors);
        EXPECT_EQ(errors, wxString(c.errors)) << c.what;
        // Only axis words change; nothing past the blocks that were read.
        const Bytes after = tableBytes(0, 0x8000);
        for (size_t i = 0; i < after.size(); i++)
            if (after[i] != before[i])
                EXPECT_TRUE(i == 6 || i == 7 || i == 24 || i == 25) << c.what << " byte " << i;
    }
}

TEST_F(Unpacking, AxisWordsAreBoundAgainAndTheWalkStopsAtTheFirstProblem)
{
    area()[6] = 0x80;
    wxString errors;
    g_memoryMap.unpackTables(errors);
    EXPECT_EQ(tableBytes(6, 2), (Bytes{0x00, 0x05}));
    EXPECT_EQ(table(0).xAxis.channel, 5);

    // Entries after the stop keep their previous offsets.
    table(3).moveBy(0x100);
    area()[14] = 0xE2;
    errors.clear();
    g_memoryMap.unpackTables(errors);
    EXPECT_EQ(errors, " - maps[0]: invalid table magicE3 (0xE2)\n");
    EXPECT_EQ(table(3).blockOffset, 42 + 0x100);
}

TEST_F(Unpacking, AFailedUnpackShowsTheErrorsOnceAndTheDefaultsTakeOver)
{
    var(password).setString(wxString("pw"));
    var(enabled).setRaw(1);
    g_memoryMap.device() = g_memoryMap.working();
    g_memoryMap.device().bytes[imageLayout::tablesOffset + 2] = 0xE2;
    g_memoryMap.restoreDeviceImage();
    EXPECT_FALSE(g_memoryMap.unpackImage());
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "Found errors in unpackTables:\n - boost: invalid table magicE3 (0xE2)\n");
    EXPECT_EQ(testPrompt().last().style & wxICON_EXCLAMATION, wxICON_EXCLAMATION);
    testPrompt().clear();
    g_memoryMap.takeReferenceImage(true);
    EXPECT_EQ(testPrompt().count(), 0u);
    EXPECT_EQ(var(password).getValueString(), "");
    EXPECT_EQ(var(enabled).getRaw(), 0);
    EXPECT_EQ(tableBytes(2, 1), Bytes{0xE3});
    EXPECT_TRUE(g_memoryMap.compareWithReference());
}

TEST_F(Unpacking, ATextureBankIsCheckedOnlyForTheDashboardFamily)
{
    g_memoryMap.working().bytes[imageLayout::texturesOffset] = 0x7C;
    EXPECT_TRUE(g_memoryMap.unpackImage());
    g_memoryMap.dashboardFamily = 1;
    EXPECT_FALSE(g_memoryMap.unpackImage());
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "Texture bank is corrupted");
    testPrompt().clear();
    g_memoryMap.working().bytes[imageLayout::texturesOffset] = 0x7D;
    EXPECT_TRUE(g_memoryMap.unpackImage());
    EXPECT_EQ(testPrompt().count(), 0u);
}
} // namespace
