// The drawing layer against a recording controller: the words it sends, as the controller's
// published encodings give them (written out here, not taken from our header).
#include "support/test_env.h"
#include "ui/emulator/ft812_pc.h"
#include "ui/emulator/ft812_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// Records the FIFO words, register writes and block reads; idle unless told otherwise.
class eRecordingController : public eFT812Host {
public:
    void write32(uint32_t address, uint32_t value) override { registers.push_back({address, value}); }
    uint16_t read16(uint32_t address) override
    {
        if (neverIdle && address == 0x3020FC)
            return 4;
        return 0;
    }
    void writeFifo(const uint8_t* data, uint32_t length) override
    {
        writes.push_back(length);
        for (uint32_t i = 0; i + 3 < length; i += 4)
            words.push_back(uint32_t(data[i]) | uint32_t(data[i + 1]) << 8 | uint32_t(data[i + 2]) << 16 |
                            uint32_t(data[i + 3]) << 24);
    }
    void sleepMs(int) override { sleeps++; }
    std::vector<std::pair<uint32_t, uint32_t>> registers;
    std::vector<uint32_t> words;
    std::vector<uint32_t> writes;
    bool neverIdle = false;
    int sleeps = 0;
};

// vertex2ii(x, y, handle, cell): 10 in the top two bits, x, y 9 bits each, handle 5, cell 7.
uint32_t vertex2ii(uint32_t x, uint32_t y, uint32_t handle, uint32_t cell)
{
    return 0x80000000u + (x << 21) + (y << 12) + (handle << 7) + cell;
}

class FT812Writer : public ::testing::Test {
protected:
    void SetUp() override
    {
        installFT812Host(&host);
        g_ft812.ramTop = 0xE4C00;
        g_cmdStaging.length = 0;
        g_ft812.dlCount = 0;
        g_ft812.listClosed = 0;
        std::memset(g_ft812.gLettersW, 0, sizeof g_ft812.gLettersW);
        for (int c = 0; c < 128; c++)
            g_ft812.gLettersW[4][c] = 10;  // slot 4: every character 10 wide
    }
    void TearDown() override
    {
        installFT812Host(nullptr);
        g_cmdStaging.length = 0;
        g_ft812.dlCount = 0;
        g_ft812.listClosed = 0;
        std::memset(g_ft812.gLettersW, 0, sizeof g_ft812.gLettersW);
        std::memset(g_ft812.gLettersH, 0, sizeof g_ft812.gLettersH);
    }
    std::vector<uint32_t> sent()
    {
        finishFrame();
        return host.words;
    }
    eRecordingController host;
};

TEST_F(FT812Writer, AListStartsWithDlStartAndDropsThe2048thWord)
{
    for (int i = 0; i < 2100; i++)
        appendDisplayCommand(0x01000000u + uint32_t(i));
    const std::vector<uint32_t> w = sent();
    // 2047 list words (CMD_DLSTART and 2046 of ours), then CMD_SWAP.
    ASSERT_EQ(w.size(), 2048u);
    EXPECT_EQ(w[0], 0xFFFFFF00u);
    EXPECT_EQ(w[1], 0x01000000u);
    EXPECT_EQ(w[2046], 0x01000000u + 2045);
    EXPECT_EQ(w[2047], 0xFFFFFF01u);
}

TEST_F(FT812Writer, GlyphsPastX511UseCellAndVertex2fAndPast799AreSkipped)
{
    drawText(501, 100, 4, "abcdefgh", 8, 0, false);
    const std::vector<uint32_t> w = sent();
    const std::vector<uint32_t> expected = {
        0xFFFFFF00u,
        0x1F000001u,              // BEGIN(BITMAPS)
        0x05000019u,              // BITMAP_HANDLE(25): slot 4
        vertex2ii(501, 100, 25, 'a'),
        vertex2ii(511, 100, 25, 'b'),
        0x06000000u + 'c',        // CELL
        0x40000000u + (521u * 16 << 15) + 100 * 16,  // VERTEX2F in sixteenths
        0x06000000u + 'd', 0x40000000u + (531u * 16 << 15) + 1600,
        // ... 'e' to 'h' at 541 .. 571
        0x06000000u + 'e', 0x40000000u + (541u * 16 << 15) + 1600,
        0x06000000u + 'f', 0x40000000u + (551u * 16 << 15) + 1600,
        0x06000000u + 'g', 0x40000000u + (561u * 16 << 15) + 1600,
        0x06000000u + 'h', 0x40000000u + (571u * 16 << 15) + 1600,
        0xFFFFFF01u};
    EXPECT_EQ(w, expected);

    host.words.clear();
    const eFTTextExtent e = drawText(790, 10, 4, "xyz", 3, 0, false);
    EXPECT_EQ(e.width, 30u);  // all three advance
    const std::vector<uint32_t> w2 = sent();
    const std::vector<uint32_t> expected2 = {0xFFFFFF00u, 0x1F000001u, 0x05000019u, 0x06000000u + 'x',
                                             0x40000000u + (790u * 16 << 15) + 160, 0xFFFFFF01u};
    EXPECT_EQ(w2, expected2);
}

TEST_F(FT812Writer, LapTimes)
{
    const struct {
        int32_t hundredths;
        const char* text;
    } cases[] = {{123456, "20:34.56"}, {700000, "99:59.99"}, {599999, "99:59.99"}, {0, "00:00.00"},
                 {-6123, "-1:01.23"}, {-100000, "-9:59.99"}};
    for (const auto& c : cases) {
        char b[16] = {};
        formatLapTime(b, c.hundredths);
        EXPECT_STREQ(b, c.text) << c.hundredths;
    }
}

TEST_F(FT812Writer, LapTimeWordsAreKeptForAnOutsideReader)
{
    // Slot 9: the 108 x 198 digit font (handle 30) as the start-up sets it.
    loadFontMetrics();
    drawLapTime(505, 100, 9, 123456, 0, false);
    const std::vector<uint32_t> w = sent();
    const std::string folder = eTestEnv::buildDir() + "/test-output/dashboard_preview";
    ASSERT_EQ(eTestEnv::run("mkdir -p '" + folder + "'"), 0);
    std::string bytes;
    for (uint32_t word : w)
        for (int k = 0; k < 4; k++)
            bytes += char(word >> (8 * k));
    eTestEnv::writeFile(folder + "/lap_time.bin", bytes);
    std::string out;
    EXPECT_EQ(eTestEnv::run(eTestEnv::python() + " '" + eTestEnv::sourceDir() + "/tests/peers/display_list_reader.py' '" +
                                folder + "/lap_time.bin' 2>&1",
                            &out),
              0)
        << out;
    // Digits 84 wide, ':' and '.' 40: 505 (VERTEX2II), then cells from 589 on; from 881 on
    // past the display's right edge, not drawn.
    EXPECT_EQ(out, "2@505,100 0@589,100 :@673,100 3@713,100 4@797,100\n");
}

TEST_F(FT812Writer, InflateSendsChunksOf4080Bytes)
{
    std::vector<uint8_t> data(10000, 0x5A);
    inflateToRam(0x40400, data.data(), uint32_t(data.size()));
    // CMD_INFLATE and its address, then 4080 + 4080 + 1840 bytes in three writes.
    ASSERT_EQ(host.writes.size(), 3u);
    EXPECT_EQ(host.writes[0], 8u + 4080u);
    EXPECT_EQ(host.writes[1], 4080u);
    EXPECT_EQ(host.writes[2], 1840u);
    EXPECT_EQ(host.words[0], 0xFFFFFF22u);
    EXPECT_EQ(host.words[1], 0x40400u);
}

TEST_F(FT812Writer, ANeverIdleControllerEndsTheWaitByTimeOut)
{
    host.neverIdle = true;
    EXPECT_FALSE(waitIdle(50));
    EXPECT_EQ(host.sleeps, 50);
    host.neverIdle = false;
    EXPECT_TRUE(waitIdle(50));
}

TEST_F(FT812Writer, DisplayStartUpWritesInOrder)
{
    initDisplay();
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {0x30202C, 900}, {0x302030, 88}, {0x302038, 42}, {0x30203C, 90}, {0x302040, 525}, {0x302044, 32},
        {0x30204C, 9},   {0x302050, 12}, {0x302064, 0},  {0x30206C, 1},  {0x302068, 1},   {0x302034, 800},
        {0x302048, 480}, {0x302070, 3},  {0x3020D0, 1000}, {0x3020D4, 0}, {0x302060, 0},  {0x302090, 0x83},
        {0x302094, 0x83}, {0x3020AC, 1}, {0x3020B0, 255}, {0x302060, 1}, {0x302058, 0},   {0x30205C, 438}};
    EXPECT_EQ(host.registers, expected);
    // The first frame, the restart with both digit fonts, the nine ROM fonts.
    ASSERT_GE(host.words.size(), 5u + 14u + 29u);
    const std::vector<uint32_t> first(host.words.begin(), host.words.begin() + 5);
    EXPECT_EQ(first, (std::vector<uint32_t>{0xFFFFFF00u, 0x02000000u, 0x26000007u, 0x00000000u, 0xFFFFFF01u}));
    EXPECT_EQ(host.words[5], 0xFFFFFF00u);
    EXPECT_EQ(host.words[6], 0xFFFFFF32u);   // CMD_COLDSTART
    EXPECT_EQ(host.words[9], 0x0500001Eu);   // BITMAP_HANDLE(30)
    EXPECT_EQ(host.words[10], 0x0108EAB2u);  // BITMAP_SOURCE(0x8EAB2)
    EXPECT_EQ(host.words[11], 0x07000000u + (17u << 19) + (27u << 9) + 198u);
    EXPECT_EQ(host.words[18], 0xFFFFFF01u);
    EXPECT_EQ(host.words[19], 0xFFFFFF00u);
    EXPECT_EQ(host.words[20], 0xFFFFFF3Fu);  // CMD_ROMFONT(21, 26)
    EXPECT_EQ(host.words[21], 21u);
    EXPECT_EQ(host.words[22], 26u);
    // Without a controller's metric blocks the ROM fonts measure 0; the digit fonts their table.
    EXPECT_EQ(getLetterWidth(0, 'A'), 0);
    EXPECT_EQ(getLetterWidth(9, '5'), 84);
    EXPECT_EQ(getLetterWidth(10, 'N'), 125);
    EXPECT_EQ(getFontHeight(10), 265);
    EXPECT_EQ(g_ft812.ramTop, 0xE4C10u);
    g_ft812.ramTop = 0xE4C00;
}

TEST_F(FT812Writer, TheFontTableIsKeptForAnOutsideReader)
{
    loadFontMetrics();
    const std::string folder = eTestEnv::buildDir() + "/test-output/dashboard_preview";
    ASSERT_EQ(eTestEnv::run("mkdir -p '" + folder + "'"), 0);
    ASSERT_TRUE(exportFontSizeTable(wxString::FromUTF8(folder)));
    const std::string stub = folder + "/font_stub.h";
    eTestEnv::writeFile(stub, "#include <stdint.h>\n#define FONT_MAX 10\n"
                              "typedef struct { uint8_t format, stride, width, height; uint32_t source; } eFTRomFont;\n");
    std::string out;
    EXPECT_EQ(eTestEnv::run("gcc -fsyntax-only -x c -include '" + stub + "' '" + folder + "/fontSizeData.h' 2>&1", &out), 0)
        << out;
    const std::string text = eTestEnv::readFile(folder + "/fontSizeData.h");
    EXPECT_NE(text.find("{17, 27, 108, 198, 285797042}"), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
}
}  // namespace
