/*
 * Font metrics, line strides, the user texture bank and the descriptor lookup are checked through
 * the one global g_ft812. bank() builds a packed block that a test can damage, copyUserBank takes
 * it into the header, userTextures and userBankData and raises userBankChanged, and
 * getTextureDescriptor then resolves ids from those entries. The state outlives a test, so
 * TearDown puts back zero metrics, an empty bank and a lowered flag; the first test relies on
 * that.
 */
#include "model/memorymap/memory_map.h"
#include "ui/emulator/ft812_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {
using Bytes = std::vector<uint8_t>;

// A packed bank as the image holds it: 0x7D, count, version, CRC, big-endian sizes, 30
// directory records of 12 bytes, then the compressed bytes.
Bytes bank(uint8_t count, uint32_t compressed, uint32_t dataBytes)
{
    // 16 header bytes and 30 records of 12 make 376. The directory keeps that length whatever
    // count says, so bank(31, 0, 0) differs from a good block in its count alone.
    Bytes b(376 + dataBytes, 0);
    b[0] = 0x7D;
    b[1] = count;
    b[2] = 0x00;
    b[3] = 0x54;
    b[8] = 0x00, b[9] = 0x00, b[10] = 0x01, b[11] = 0x20;  // 288
    // The declared size is written apart from dataBytes, so a caller can promise more than the
    // block holds, as bank(30, 5, 4) does.
    b[12] = uint8_t(compressed >> 24), b[13] = uint8_t(compressed >> 16);
    b[14] = uint8_t(compressed >> 8), b[15] = uint8_t(compressed);
    for (int i = 0; i < 30; i++) {
        uint8_t* d = b.data() + 16 + 12 * i;
        d[0] = 0x02;  // L4
        d[1] = 0x00, d[2] = 0x01, d[3] = uint8_t(i);
        d[4] = 0x00, d[5] = uint8_t(i ? 64 : 0);  // slot 0 empty
        d[6] = 0x01, d[7] = 0x02;                 // 258
        d[8] = 1, d[9] = 2, d[10] = 3, d[11] = 4;
    }
    for (uint32_t i = 0; i < dataBytes; i++)
        b[376 + i] = uint8_t(0xA0 + i);
    return b;
}

class FT812State : public ::testing::Test {
protected:
    void TearDown() override
    {
        std::memset(g_ft812.gLettersW, 0, sizeof g_ft812.gLettersW);
        std::memset(g_ft812.gLettersH, 0, sizeof g_ft812.gLettersH);
        const Bytes empty = bank(30, 0, 0);
        copyUserBank(empty.data(), uint32_t(empty.size()));
        // Copying the empty bank raises the flag, so it is lowered last.
        g_ft812.userBankChanged = 0;
    }
};

TEST_F(FT812State, MetricsAreZeroBeforeStartUpAndSumLetterWidths)
{
    EXPECT_EQ(g_ft812.ramTop, 0xE4C00u);
    EXPECT_EQ(getTextWidth(3, "Speed", 5), 0u);
    EXPECT_EQ(getFontHeight(3), 0);
    g_ft812.gLettersW[3]['a'] = 7;
    g_ft812.gLettersW[3]['b'] = 9;
    g_ft812.gLettersW[3][127] = 5;
    g_ft812.gLettersH[3] = 21;
    // The sum stops at n letters or at the terminating zero: "ab" with 9 gives 7 + 9 = 16, "a\0b"
    // with 3 gives 7. Bytes above 127 are counted as letter 127, so the two bytes of the last case
    // give 5 + 5.
    const struct {
        const char* text;
        int n;
        unsigned width;
    } cases[] = {{"ab", 0, 0}, {"ab", 1, 7}, {"ab", 2, 16}, {"ab", 9, 16}, {"a\0b", 3, 7}, {"\xC3\xA9", 2, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(getTextWidth(3, c.text, c.n), c.width) << c.text << " " << c.n;
    EXPECT_EQ(getLetterWidth(3, 300), 5);
    EXPECT_EQ(getFontHeight(3), 21);
    EXPECT_EQ(getFontHeight(11), 0);
}

TEST_F(FT812State, LineStrides)
{
    // Partial bytes round up: 9 pixels of one bit take 2 bytes, 5 pixels of two bits (format 17)
    // take 2, 3 pixels of four bits take 2.
    const struct {
        uint8_t format;
        uint32_t width, stride;
    } cases[] = {{1, 9, 2}, {17, 5, 2}, {2, 3, 2}, {7, 3, 6}, {0, 3, 6}, {3, 3, 3}, {16, 5, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(getLineStride(c.format, c.width), c.stride) << int(c.format) << " w" << c.width;
}

TEST_F(FT812State, CopyUserBankStoresHostOrderEntries)
{
    const Bytes b = bank(30, 0, 0);
    g_ft812.userBankChanged = 0;
    ASSERT_TRUE(copyUserBank(b.data(), uint32_t(b.size())));
    EXPECT_EQ(g_ft812.userBankChanged, 1);
    EXPECT_EQ(g_ft812.userBankHeader.uncompressedSize, 288u);
    EXPECT_EQ(g_ft812.userBankHeader.compressedSize, 0u);
    EXPECT_EQ(g_ft812.userBankHeader.stored[3], 0x54);
    // Record 29 starts with the bytes 02 00 01 1D, read as one big-endian number.
    EXPECT_EQ(g_ft812.userTextures[29].source, 0x0200011Du);
    EXPECT_EQ(g_ft812.userTextures[29].width, 64);
    EXPECT_EQ(g_ft812.userTextures[29].height, 258);
    EXPECT_EQ(g_ft812.userTextures[29].box[3], 4);

    const Bytes withData = bank(30, 8, 8);
    ASSERT_TRUE(copyUserBank(withData.data(), uint32_t(withData.size())));
    EXPECT_EQ(Bytes(g_ft812.userBankData.get(), g_ft812.userBankData.get() + 8),
              (Bytes{0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7}));

    // A user slot resolves; an empty one (width 0) falls back like an unknown id.
    EXPECT_EQ(getTextureDescriptor(11).source, 0x02000101u);
    EXPECT_EQ(getTextureDescriptor(10).source, getTextureDescriptor(250).source);
}

TEST_F(FT812State, DamagedBanksAreRefusedAndChangeNothing)
{
    // Its compressed size of 4 is the mark that must survive each refused block below.
    const Bytes good = bank(30, 4, 4);
    ASSERT_TRUE(copyUserBank(good.data(), uint32_t(good.size())));
    g_ft812.userBankChanged = 0;
    const struct {
        const char* what;
        Bytes block;
    } cases[] = {
        {"31 entries", bank(31, 0, 0)},
        {"data past the block", bank(30, 5, 4)},
        {"data past the copy", bank(30, 0x100001, 4)},
        {"shorter than its directory", Bytes(100, 0)},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(copyUserBank(c.block.data(), uint32_t(c.block.size()))) << c.what;
        EXPECT_EQ(g_ft812.userBankChanged, 0) << c.what;
        EXPECT_EQ(g_ft812.userBankHeader.compressedSize, 4u) << c.what;
    }
}

TEST_F(FT812State, UnknownAndUnlistedIdsGiveTheFirstIconsDescriptor)
{
    // The list is put back by hand at the end, as the fixture does not save it. With no icons
    // listed, id 40 itself takes the fallback path.
    auto saved = g_memoryMap.icons;
    g_memoryMap.icons.clear();
    const eFTTextureDescriptor fallback = getTextureDescriptor(40);
    for (uint8_t id : {uint8_t(41), uint8_t(127), uint8_t(196), uint8_t(250), uint8_t(255)})
        EXPECT_EQ(getTextureDescriptor(id).source, fallback.source) << int(id);
    g_memoryMap.icons = saved;
}
}  // namespace
