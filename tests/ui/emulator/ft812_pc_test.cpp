// The drawing layer against a recording controller: the words it sends, as the controller's
// published encodings give them (written out here, not taken from our header).
#include "model/projectitems/adapter_manager.h"
#include "support/test_env.h"
#include "ui/emulator/ft812_pc.h"
#include "ui/emulator/ft812_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {
// Records the FIFO words, register writes and block reads. Its co-processor reads what it is
// given at once (idle) unless told to lag: then it reads consumedPerSleep bytes per 1 ms sleep.
class eRecordingController : public eFT812Host {
public:
    // Register writes are logged in call order and change nothing else, so a value written here is
    // not seen by read16, which answers from the FIFO counters alone.
    void write32(uint32_t address, uint32_t value) override { registers.push_back({address, value}); }
    uint16_t read16(uint32_t address) override
    {
        // The read pointer is derived, not stored: it trails the received offset by the unread
        // bytes. The subtraction may go below zero and wrap, and the mask brings it back into the
        // 4 KiB ring: received 904 with 4000 unread gives 1000.
        const uint16_t readAt = uint16_t((received - unread) & 4095);
        if (address == 0x3020F8)  // REG_CMD_READ
            return readAt;
        // With neverIdle set, the write pointer is reported one word ahead of the read pointer
        // whatever was sent, so the two never meet, however many sleeps pass. Otherwise the two
        // are equal as soon as unread is 0.
        if (address == 0x3020FC)  // REG_CMD_WRITE
            return neverIdle ? uint16_t((readAt + 4) & 4095) : uint16_t(received);
        return 0;
    }
    void writeFifo(const uint8_t* data, uint32_t length) override
    {
        // One entry per call keeps the chunking visible. The words below run together across
        // calls, so a test of how data was split has to look at writes.
        writes.push_back(length);
        // Bytes are joined least significant first, as the controller reads them. A tail shorter
        // than four bytes gives no word here though it still counts in received, so callers are
        // expected to pad to whole words beforehand.
        for (uint32_t i = 0; i + 3 < length; i += 4)
            words.push_back(uint32_t(data[i]) | uint32_t(data[i + 1]) << 8 | uint32_t(data[i + 2]) << 16 |
                            uint32_t(data[i + 3]) << 24);
        received = (received + length) & 4095;
        // Unless lagging is set, unread does not grow, so the read pointer follows the write
        // pointer at once and the FIFO looks empty after each write.
        if (lagging)
            unread += length;
    }
    void resetFifo() override
    {
        // Both counters go back together; clearing one alone would make the derived read pointer
        // disagree with the write pointer. The recorded words stay, so a test can still check what
        // went out before the reset.
        received = 0;
        unread = 0;
        fifoResets++;
    }
    // No real time passes and the requested duration is ignored. Each call counts as one step,
    // which makes the time-out tests fast and their sleep counts exact.
    void sleepMs(int) override
    {
        sleeps++;
        // The amount read is limited to what is left, because unread is unsigned and would
        // otherwise wrap to a huge backlog on the last step.
        unread -= std::min(unread, consumedPerSleep);
    }
    void writeBlock(uint32_t address, const uint8_t* data, uint32_t length) override
    {
        // The bytes are copied, since the caller may refill its staging buffer before the test
        // looks at them.
        blocks.push_back({address, std::vector<uint8_t>(data, data + length)});
    }
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> blocks;
    std::vector<std::pair<uint32_t, uint32_t>> registers;
    std::vector<uint32_t> words;
    std::vector<uint32_t> writes;
    bool neverIdle = false;
    bool lagging = false;
    // Left at 0 while lagging is set, this models a stalled co-processor: sleeps pass but no room
    // ever appears.
    uint32_t consumedPerSleep = 0;
    // Held modulo 4096 like the controller's own pointer. It is separate from the host's
    // fifoOffset, so a test that starts in mid-ring must set both to the same value.
    uint32_t received = 0;
    uint32_t unread = 0;
    int sleeps = 0;
    int fifoResets = 0;
};

// vertex2ii(x, y, handle, cell): 10 in the top two bits, x, y 9 bits each, handle 5, cell 7.
uint32_t vertex2ii(uint32_t x, uint32_t y, uint32_t handle, uint32_t cell)
{
    // Nothing is masked, so arguments must fit their fields. An x of 512 would carry into bit 30
    // and turn the top bits from 10 into 11, which is another kind of word.
    return 0x80000000u + (x << 21) + (y << 12) + (handle << 7) + cell;
}

// Puts a recording controller behind the drawing functions and resets the global drawing state
// around each test. The functions under test write through the installed host into shared staging,
// so a leftover word or count from one test would appear in the next one's output.
class FT812Writer : public ::testing::Test {
protected:
    void SetUp() override
    {
        installFT812Host(&host);
        g_ft812.ramTop = 0xE4C00;
        g_cmdStaging.length = 0;
        // A count of 0 is what makes the next display command put CMD_DLSTART in front of itself.
        // A leftover count would leave the first expected word out.
        g_ft812.dlCount = 0;
        g_ft812.listClosed = 0;
        // Widths are cleared before slot 4 is filled, so a test that uses another slot without
        // loading the metrics measures 0 instead of values from an earlier test.
        std::memset(g_ft812.gLettersW, 0, sizeof g_ft812.gLettersW);
        for (int c = 0; c < 128; c++)
            g_ft812.gLettersW[4][c] = 10;  // slot 4: every character 10 wide
    }
    void TearDown() override
    {
        // The recorder is a member of the fixture and is destroyed after this call, so the global
        // pointer to it has to be taken back first.
        installFT812Host(nullptr);
        g_cmdStaging.length = 0;
        g_ft812.dlCount = 0;
        g_ft812.listClosed = 0;
        std::memset(g_ft812.gLettersW, 0, sizeof g_ft812.gLettersW);
        // Heights are cleared here as well because the tests that load font metrics fill them, and
        // SetUp resets the widths but not the heights.
        std::memset(g_ft812.gLettersH, 0, sizeof g_ft812.gLettersH);
    }
    std::vector<uint32_t> sent()
    {
        // Ending the frame pushes the staged words out and adds CMD_SWAP. The result is a copy of
        // what was recorded since the last clear, so a test that draws several times must empty
        // host.words between draws.
        finishFrame();
        return host.words;
    }
    eRecordingController host;
};

TEST_F(FT812Writer, AListStartsWithDlStartAndDropsThe2048thWord)
{
    // Word i lands at index i + 1 behind CMD_DLSTART. The last one kept is i = 2045 at index 2046;
    // the remaining 54 of the 2100 are dropped, yet the swap is still sent and the frame is shown.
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
    // Each character advances 10, so 'a' starts at 501 and 'b' at 511, the largest x that nine
    // bits hold. From 521 on the position needs VERTEX2F, which has no cell field, hence the CELL
    // word before each one.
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

    // sent() does not empty the recorder, so without this the second list would follow the first
    // one in the same vector.
    host.words.clear();
    // The characters start at 790, 800 and 810. Only the first lies left of the 800 pixel edge and
    // is drawn, but the returned width still covers the three, so alignment does not depend on
    // clipping.
    const eFTTextExtent e = drawText(790, 10, 4, "xyz", 3, 0, false);
    EXPECT_EQ(e.width, 30u);  // all three advance
    const std::vector<uint32_t> w2 = sent();
    const std::vector<uint32_t> expected2 = {0xFFFFFF00u, 0x1F000001u, 0x05000019u, 0x06000000u + 'x',
                                             0x40000000u + (790u * 16 << 15) + 160, 0xFFFFFF01u};
    EXPECT_EQ(w2, expected2);
}

TEST_F(FT812Writer, LapTimes)
{
    // 123456 hundredths are 1234.56 s, or 20 min 34.56 s. Values beyond the field are held at its
    // limit: 99:59.99 upwards and -9:59.99 downwards, since the minus sign takes the place of the
    // tens of minutes and the text stays eight characters long.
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
    // The words are written low byte first by shifting, so the file has the same layout whatever
    // the byte order of the machine that runs the test.
    for (uint32_t word : w)
        for (int k = 0; k < 4; k++)
            bytes += char(word >> (8 * k));
    eTestEnv::writeFile(folder + "/lap_time.bin", bytes);
    std::string out;
    // The peer decodes the file by itself, so an encoding error shared by our writer and our
    // expectations would still show. Its error output is merged into out, which is printed if the
    // exit status is not 0.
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
    // The 8 bytes of command and address travel with the first chunk, making 4088 bytes, which
    // still fits the 4092 the FIFO can take at a time. Chunking is checked through host.writes
    // because the words alone would look the same.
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
    // The pointers never meet here, so the wait ends by its limit: 50 sleeps of 1 ms, then false.
    // Once neverIdle is off they are equal and the same call succeeds.
    EXPECT_FALSE(waitIdle(50));
    EXPECT_EQ(host.sleeps, 50);
    host.neverIdle = false;
    EXPECT_TRUE(waitIdle(50));
}

TEST_F(FT812Writer, DisplayStartUpWritesInOrder)
{
    initDisplay();
    // An ordered list of pairs, not a map: 0x302060 is written twice, first 0 and later 1, and a
    // map would keep just one of them. Comparing the vectors checks order as well as values.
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
    // BITMAP_LAYOUT packs format, line stride and height. A stride of 27 bytes for glyphs 108
    // pixels wide means four pixels per byte, or 2 bits each.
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
    // TearDown does not touch ramTop, and start-up has moved it up by 16 bytes, so the test puts
    // back the value SetUp gave it.
    g_ft812.ramTop = 0xE4C00;
}

TEST_F(FT812Writer, TheFontTableIsKeptForAnOutsideReader)
{
    loadFontMetrics();
    const std::string folder = eTestEnv::buildDir() + "/test-output/dashboard_preview";
    ASSERT_EQ(eTestEnv::run("mkdir -p '" + folder + "'"), 0);
    ASSERT_TRUE(exportFontSizeTable(wxString::FromUTF8(folder)));
    const std::string stub = folder + "/font_stub.h";
    // The exported header uses FONT_MAX and eFTRomFont without defining them, so the stub supplies
    // just enough for it to compile alone.
    eTestEnv::writeFile(stub, "#include <stdint.h>\n#define FONT_MAX 10\n"
                              "typedef struct { uint8_t format, stride, width, height; uint32_t source; } eFTRomFont;\n");
    std::string out;
    // The stub is included ahead of the header, and the language is forced to C because gcc would
    // otherwise treat a .h file as a header to precompile. Only the syntax is checked; no object
    // file is made.
    EXPECT_EQ(eTestEnv::run("gcc -fsyntax-only -x c -include '" + stub + "' '" + folder + "/fontSizeData.h' 2>&1", &out), 0)
        << out;
    const std::string text = eTestEnv::readFile(folder + "/fontSizeData.h");
    // The last number packs the format above the address: 17 x 2^24 + 0x8EAB2 = 285212672 + 584370
    // = 285797042. It is the same source address that start-up sends in BITMAP_SOURCE.
    EXPECT_NE(text.find("{17, 27, 108, 198, 285797042}"), std::string::npos);
    // Line ends must be bare newlines, so the exported file is the same on each platform.
    EXPECT_EQ(text.find('\r'), std::string::npos);
}

// The list words after CMD_DLSTART up to (not including) DISPLAY and CMD_SWAP.
std::vector<uint32_t> listWords(const std::vector<uint32_t>& w)
{
    // EXPECT is used because ASSERT cannot return from a function that has a result. The early
    // return below then keeps front() and back() from being called on an empty vector.
    EXPECT_GE(w.size(), 2u);
    if (w.size() < 2)
        return {};
    EXPECT_EQ(w.front(), 0xFFFFFF00u);
    EXPECT_EQ(w.back(), 0xFFFFFF01u);
    // Just the first and last words are cut. A DISPLAY word would stay in the result, but the
    // cases that use this helper do not end their list with one.
    return std::vector<uint32_t>(w.begin() + 1, w.end() - 1);
}

// The characters of the VERTEX2II words (top bits 10), decoded from their cell fields.
std::string drawnCells(const std::vector<uint32_t>& w)
{
    std::string out;
    // VERTEX2F words start with 01 and co-processor commands with 11, so both are passed over.
    // Characters at x above 511 are therefore not seen here, and texts to be decoded must be drawn
    // near the left edge.
    for (uint32_t word : w)
        if ((word >> 30) == 2)
            out += char(word & 127);
    return out;
}

// Adds one user texture to the writer fixture, so the bitmap functions have a known source. The
// texture bank is global and guarded by a lock, so it is filled and emptied under that lock.
class FT812Textures : public FT812Writer {
protected:
    void SetUp() override
    {
        FT812Writer::SetUp();
        std::lock_guard<std::mutex> lock(g_ft812.userBankLock);
        g_ft812.userBankHeader.stored[1] = 1;
        // User texture 10: RGB565 (format 7) at 0x1000, 300 x 100.
        g_ft812.userTextures[0] = eFTTextureDescriptor{0x07001000u, 300, 100, {}};
    }
    void TearDown() override
    {
        {
            // The inner block releases the lock before the base TearDown runs, so the lock is held
            // just for the two assignments.
            std::lock_guard<std::mutex> lock(g_ft812.userBankLock);
            g_ft812.userBankHeader.stored[1] = 0;
            g_ft812.userTextures[0] = eFTTextureDescriptor{};
        }
        FT812Writer::TearDown();
    }
};

// The bind words of texture 10: source, layout (format 7, stride 600, 100 lines), size
// 300 x 100 nearest with border, no upper size bits.
const std::vector<uint32_t> bindWords = {0x01001000u, 0x073CB064u, 0x08025864u, 0x29000000u};

// The head is taken by value, so appending to it leaves the shared bindWords unchanged for the
// following cases.
std::vector<uint32_t> with(std::vector<uint32_t> head, const std::vector<uint32_t>& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST_F(FT812Textures, TextureWritersBindScaleMirrorAndRepeat)
{
    struct Case {
        const char* name;
        std::function<void()> draw;
        std::vector<uint32_t> words;
    };
    // Scale factors are inverse, with 256 as full size: 25600 / percent gives 128 for 200 % and
    // 512 for 50 %. Negative factors are 17-bit two's complement, so -128 becomes 0x1FF80.
    // BITMAP_SIZE has nine bits for the width: 600 leaves 88 there, and the missing 512 is the 4
    // in the 0x29 word.
    const Case cases[] = {
        {"bind", [] { EXPECT_EQ(bindTexture(10), 600u); }, bindWords},
        // 200 % mirrored in x: factor 128 negated, C the width 300 x 256; drawn 600 x 200
        // bilinear, the upper size bit of 600 in BITMAP_SIZE_H.
        {"uniform mirrored", [] { drawTextureUniform(10, 200, true, false); },
         with(bindWords, {0x17012C00u, 0x1501FF80u, 0x19000080u, 0x1A000100u, 0x0810B0C8u, 0x29000004u})},
        // 50 % across, 400 % down: factors 512 and 64; drawn 150 x 400.
        {"scaled", [] { drawTextureScaled(10, 50, 400); },
         with(bindWords, {0x17000100u, 0x15000200u, 0x19000040u, 0x1A000100u, 0x08112D90u, 0x29000000u})},
        // 150 x 50 mirrored in y: 50 % both ways, F the height 100 x 256.
        {"transformed", [] { drawTextureTransformed(10, 150, 50, false, true, false, false, false); },
         with(bindWords, {0x17000100u, 0x15000200u, 0x1901FE00u, 0x1A006400u, 0x08112C32u, 0x29000000u})},
        // Repeated across: the x factor stays 256 and the wrap is REPEAT in x only.
        {"transformed repeat", [] { drawTextureTransformed(10, 450, 100, false, false, true, false, false); },
         with(bindWords, {0x17000100u, 0x15000100u, 0x19000100u, 0x1A000100u, 0x081B8464u, 0x29000000u})},
        // A quarter turn into 100 x 150: 150 x 100 / 300 = 50 %, B = -512, C = 150 x 512.
        {"quarter turn", [] { drawTextureTransformed(10, 100, 150, false, false, false, false, true); },
         with(bindWords, {0x15000000u, 0x1601FE00u, 0x17012C00u, 0x0810C896u, 0x29000000u})},
        // Tiled at 50 %, the height only: 300 x 50, repeating both ways.
        {"tiled", [] { drawTextureTiled(10, 50, 1); }, with(bindWords, {0x081E5832u, 0x29000000u})},
        {"scale and mirror only", [] { setScaleMirror(10, 100, true, true); },
         {0x17012C00u, 0x1501FF00u, 0x1901FF00u, 0x1A006400u}},
        // A percentage of 0 counts as 1 (factor 25600 = 0x6400); nothing is drawn.
        {"zero size", [] { drawTextureTransformed(10, 0, 0, false, false, false, false, false); },
         with(bindWords, {0x17000100u, 0x15006400u, 0x19006400u, 0x1A000100u, 0x08100000u, 0x29000000u})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is emptied for each case. The previous sent() closed its list, so each case
        // starts with a fresh CMD_DLSTART, which listWords checks before cutting it off.
        host.words.clear();
        c.draw();
        EXPECT_EQ(listWords(sent()), c.words);
    }
}

TEST_F(FT812Writer, RotationClearAndColourWords)
{
    struct Case {
        const char* name;
        std::function<void()> draw;
        std::vector<uint32_t> words;
    };
    // Offsets are signed 24-bit values cut toward zero, so -3837 is sent as 0xFFF103. Colours
    // arrive with red in the lowest byte and leave with red in the highest of the three:
    // 0x00332211 becomes 0x112233, and alpha is taken from the top byte.
    const Case cases[] = {
        // No turn: A = E = 256, C = 10 x 256 + 5 x 256, F = 20 x 256.
        {"rotation 0", [] { setRotation(0, 10, 20, 256, 256, 5, 0); },
         {0x15000100u, 0x16000000u, 0x17000F00u, 0x18000000u, 0x19000100u, 0x1A001400u}},
        // 90 degrees with 3.14 for pi: cos 0.000796, sin 0.9999997; A 0, B -255,
        // C 2.04 - 5120.0 + 1280 = -3837.96 -> -3837, D 255, E 0, F 2560.0 + 4.08 -> 2564.
        {"rotation 90", [] { setRotation(90, 10, 20, 256, 256, 5, 0); },
         {0x15000000u, 0x1601FF01u, 0x17FFF103u, 0x180000FFu, 0x19000000u, 0x1A000A04u}},
        // Factors past what 32 bits carry are held there, not wrapped by the conversion.
        {"rotation out of range", [] { setRotation(0, 2147483647, 0, 2147483647, 256, 0, 0); },
         {0x1501FFFFu, 0x16000000u, 0x17FFFFFFu, 0x18000000u, 0x19000100u, 0x1A000000u}},
        {"clear", [] { clearScreen(1, 2, 3); }, {0x02010203u, 0x11000000u, 0x0F0000FFu, 0x26000007u}},
        {"colour", [] { setColour(0x00332211u); }, {0x04112233u}},
        {"colour and alpha", [] { setColourAlpha(0x80332211u); }, {0x04112233u, 0x10000080u}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.words.clear();
        c.draw();
        EXPECT_EQ(listWords(sent()), c.words);
    }
    EXPECT_NEAR(cosDeg(0), 1.0f, 1e-5f);
    // The tolerance is tight on purpose: the exact sine is about 0.00023 away, so changing the
    // constant for pi would fail here.
    EXPECT_NEAR(sinDeg(30), 0.49977f, 1e-5f);  // sin(30 x 3.14 / 180), not 0.5
    appendDisplayCommand(0);
    appendDisplayCommand(0);
    // The list was closed by the last sent(), so the count starts from 0 again: three words of 4
    // bytes are 12.
    EXPECT_EQ(getDisplayListBytes(), 12u);  // CMD_DLSTART and the two
}

TEST(FT812Texts, NumbersDatesAndTimesAsTheDisplayWritesThem)
{
    struct Case {
        std::function<int(char*)> format;
        std::string text;
    };
    // formatInteger takes the value, the decimals and the least number of digits, which does not
    // include the sign (-7 gives -007). The smallest 32-bit integer is tested because its
    // magnitude does not fit the same type. formatFloat cuts instead of rounding (7.5 gives 7),
    // holds the whole part at 99999 and writes NaN as zero.
    const Case cases[] = {
        {[](char* b) { return formatInteger(b, 5, 2, 0); }, "0.05"},
        {[](char* b) { return formatInteger(b, 1234, 1, 0); }, "123.4"},
        {[](char* b) { return formatInteger(b, -7, 0, 3); }, "-007"},
        {[](char* b) { return formatInteger(b, 0, 0, 0); }, "0"},
        {[](char* b) { return formatInteger(b, 123, 0, 5); }, "00123"},
        {[](char* b) { return formatInteger(b, -2147483647 - 1, 0, 0); }, "-2147483648"},
        {[](char* b) { return formatInteger(b, 2000000000, 9, 0); }, "2.000000000"},
        {[](char* b) { return formatMinutes(b, 12345, 2); }, "2:03.45"},
        {[](char* b) { return formatMinutes(b, 59, 0); }, "0:59"},
        {[](char* b) { return formatHours(b, 3723, 0); }, "1:02:03"},
        {[](char* b) { return formatHours(b, 37230, 1); }, "1:02:03.0"},
        {[](char* b) { return formatFloat(b, 3.25f, 2); }, "3.25"},
        {[](char* b) { return formatFloat(b, -3.25f, 2); }, "-3.25"},
        {[](char* b) { return formatFloat(b, 123456.0f, 1); }, "99999.0"},
        {[](char* b) { return formatFloat(b, std::nanf(""), 1); }, "0.0"},
        {[](char* b) { return formatFloat(b, 7.5f, 0); }, "7"},
    };
    for (const Case& c : cases) {
        char buffer[ftNumberTextSize];
        // The buffer starts full of 'x', so a formatter that puts its terminator in the wrong
        // place yields a longer text and fails the comparison.
        std::memset(buffer, 'x', sizeof buffer);
        const int n = c.format(buffer);
        EXPECT_EQ(std::string(buffer), c.text);
        EXPECT_EQ(n, int(c.text.size())) << c.text;
    }
    char text[32] = "x=";
    appendDecimal(text, -12);
    EXPECT_STREQ(text, "x=-12");
    // The text is added at the current end, so a zero must still write one digit: \"x=-12\"
    // becomes \"x=-120\".
    appendDecimal(text, 0);
    EXPECT_STREQ(text, "x=-120");
}

TEST_F(FT812Writer, NumberDateAndClockDrawTheirTexts)
{
    struct Case {
        std::function<void()> draw;
        std::string cells;
    };
    // The date is packed with the day in the lowest byte, the month in the next and the year in
    // the upper 16 bits. The clock takes tenths and hundredths as separate digits, and a value of
    // 10 leaves the digit out; when both are out, so is the point.
    const Case cases[] = {
        {[] { drawNumber(0, 0, 4, -1234, 2, 0, 0, false); }, "-12.34"},
        {[] { drawFloat(0, 0, 4, 2.5f, 1, 4, 0, false); }, "2.5"},
        {[] { drawDate(0, 0, 4, 25u | 1u << 8 | 2017u << 16, 0, false); }, "25.01.2017"},
        {[] { drawClock(0, 0, 4, 12, 34, 56, 7, 8, 0, false); }, "12:34:56.78"},
        // Hours above 24 and hundredths of 10 or more are left out.
        {[] { drawClock(0, 0, 4, 25, 4, 5, 7, 10, 0, false); }, "04:05.7"},
        {[] { drawClock(0, 0, 4, 0, 0, 9, 10, 10, 0, false); }, "00:00:09"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cells);
        host.words.clear();
        c.draw();
        // Drawing starts at x = 0 with 10 pixel characters, so even the eleven characters of the
        // longest clock stay below 512 and appear as VERTEX2II words.
        EXPECT_EQ(drawnCells(sent()), c.cells);
    }
    // Right-aligned at 200: 10 characters of 10 end there.
    host.words.clear();
    // The alignment argument 1 makes x the right edge: 200 less 10 characters of 10 pixels starts
    // the text at 100. Index 3 is the first glyph, after CMD_DLSTART, BEGIN and BITMAP_HANDLE.
    drawDate(200, 7, 4, 25u | 1u << 8 | 2017u << 16, 1, false);
    const std::vector<uint32_t> w = sent();
    ASSERT_GE(w.size(), 4u);
    EXPECT_EQ(w[3], vertex2ii(100, 7, 25, '2'));
}

TEST_F(FT812Writer, CoProcessorCommandsAsTheControllerLaysThemOut)
{
    // Twelve different values, so a swapped or missing element shows at its position.
    const int32_t points[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Five bytes do not fill whole words: the data must be padded to eight while the length word
    // still says 5.
    const uint8_t data[5] = {1, 2, 3, 4, 5};
    struct Case {
        const char* name;
        std::function<void()> write;
        std::vector<uint32_t> words;
    };
    // 16-bit arguments share a word with the first in the low half, so x 1 and y 2 give
    // 0x00020001, and -1 must become 0xFFFF without spilling into its neighbour. Zero words at the
    // end of commands such as memcrc, getprops and getmatrix are places where the co-processor
    // writes its results.
    const Case cases[] = {
        {"dlstart", [] { cmdDlStart(); }, {0xFFFFFF00u}},
        {"swap", [] { cmdSwap(); }, {0xFFFFFF01u}},
        {"interrupt", [] { cmdInterrupt(5); }, {0xFFFFFF02u, 5}},
        {"bgcolor", [] { cmdBgColor(0x123456); }, {0xFFFFFF09u, 0x123456}},
        {"fgcolor", [] { cmdFgColor(0x654321); }, {0xFFFFFF0Au, 0x654321}},
        {"gradient", [] { cmdGradient(-1, 2, 0xFF0000, 3, 4, 0x00FF00); },
         {0xFFFFFF0Bu, 0x0002FFFFu, 0x00FF0000u, 0x00040003u, 0x0000FF00u}},
        {"text", [] { cmdText(10, 20, 28, 0x0600, "Hi"); }, {0xFFFFFF0Cu, 0x0014000Au, 0x0600001Cu, 0x00006948u}},
        // A text of four characters takes a whole word for its terminator.
        {"text of 4", [] { cmdText(0, 0, 31, 0, "abcd"); },
         {0xFFFFFF0Cu, 0x00000000u, 0x0000001Fu, 0x64636261u, 0x00000000u}},
        {"button", [] { cmdButton(1, 2, 3, 4, 5, 6, ""); }, {0xFFFFFF0Du, 0x00020001u, 0x00040003u, 0x00060005u, 0}},
        {"keys", [] { cmdKeys(1, 2, 3, 4, 5, 6, "12345"); },
         {0xFFFFFF0Eu, 0x00020001u, 0x00040003u, 0x00060005u, 0x34333231u, 0x00000035u}},
        {"progress", [] { cmdProgress(1, 2, 3, 4, 5, 6, 7); },
         {0xFFFFFF0Fu, 0x00020001u, 0x00040003u, 0x00060005u, 0x00000007u}},
        {"slider", [] { cmdSlider(1, 2, 3, 4, 5, 6, 7); },
         {0xFFFFFF10u, 0x00020001u, 0x00040003u, 0x00060005u, 0x00000007u}},
        {"scrollbar", [] { cmdScrollbar(1, 2, 3, 4, 5, 6, 7, 8); },
         {0xFFFFFF11u, 0x00020001u, 0x00040003u, 0x00060005u, 0x00080007u}},
        {"toggle", [] { cmdToggle(1, 2, 3, 4, 5, 6, ""); }, {0xFFFFFF12u, 0x00020001u, 0x00040003u, 0x00060005u, 0}},
        {"gauge", [] { cmdGauge(1, 2, 3, 4, 5, 6, 7, 8); },
         {0xFFFFFF13u, 0x00020001u, 0x00040003u, 0x00060005u, 0x00080007u}},
        {"clock", [] { cmdClock(1, 2, 3, 4, 5, 6, 7, 8); },
         {0xFFFFFF14u, 0x00020001u, 0x00040003u, 0x00060005u, 0x00080007u}},
        {"calibrate", [] { cmdCalibrate(); }, {0xFFFFFF15u, 0}},
        {"spinner", [] { cmdSpinner(240, 136, 0, 1); }, {0xFFFFFF16u, 0x008800F0u, 0x00010000u}},
        {"stop", [] { cmdStop(); }, {0xFFFFFF17u}},
        {"memcrc", [] { cmdMemCrc(0x10, 0x20); }, {0xFFFFFF18u, 0x10, 0x20, 0}},
        {"regread", [] { cmdRegRead(0x302000); }, {0xFFFFFF19u, 0x302000, 0}},
        {"memwrite", [&data] { cmdMemWrite(0x1000, data, 5); }, {0xFFFFFF1Au, 0x1000, 5, 0x04030201u, 0x00000005u}},
        {"memset", [] { cmdMemSet(0x1000, 0xAA, 16); }, {0xFFFFFF1Bu, 0x1000, 0xAA, 16}},
        {"memzero", [] { cmdMemZero(0x1000, 16); }, {0xFFFFFF1Cu, 0x1000, 16}},
        {"memcpy", [] { cmdMemCpy(0x2000, 0x1000, 16); }, {0xFFFFFF1Du, 0x2000, 0x1000, 16}},
        {"append", [] { cmdAppend(0x1000, 64); }, {0xFFFFFF1Eu, 0x1000, 64}},
        {"snapshot", [] { cmdSnapshot(0x1000); }, {0xFFFFFF1Fu, 0x1000}},
        {"touch transform", [&points] { cmdTouchTransform(points); },
         {0xFFFFFF20u, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0}},
        {"bitmap transform", [&points] { cmdBitmapTransform(points); },
         {0xFFFFFF21u, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0}},
        {"inflate", [] { cmdInflate(0x40400); }, {0xFFFFFF22u, 0x40400}},
        {"getptr", [] { cmdGetPtr(); }, {0xFFFFFF23u, 0}},
        {"loadimage", [] { cmdLoadImage(0x1000, 0); }, {0xFFFFFF24u, 0x1000, 0}},
        {"getprops", [] { cmdGetProps(); }, {0xFFFFFF25u, 0, 0, 0}},
        {"loadidentity", [] { cmdLoadIdentity(); }, {0xFFFFFF26u}},
        {"translate", [] { cmdTranslate(-65536, 65536); }, {0xFFFFFF27u, 0xFFFF0000u, 0x00010000u}},
        {"scale", [] { cmdScale(131072, 65536); }, {0xFFFFFF28u, 0x00020000u, 0x00010000u}},
        {"rotate", [] { cmdRotate(16384); }, {0xFFFFFF29u, 16384}},
        {"setmatrix", [] { cmdSetMatrix(); }, {0xFFFFFF2Au}},
        {"setfont", [] { cmdSetFont(7, 0x1000); }, {0xFFFFFF2Bu, 7, 0x1000}},
        {"track", [] { cmdTrack(1, 2, 3, 4, 5); }, {0xFFFFFF2Cu, 0x00020001u, 0x00040003u, 5}},
        {"dial", [] { cmdDial(1, 2, 3, 4, 5); }, {0xFFFFFF2Du, 0x00020001u, 0x00040003u, 5}},
        {"number", [] { cmdNumber(5, 6, 31, 0x100, -1); }, {0xFFFFFF2Eu, 0x00060005u, 0x0100001Fu, 0xFFFFFFFFu}},
        {"screensaver", [] { cmdScreenSaver(); }, {0xFFFFFF2Fu}},
        {"sketch", [] { cmdSketch(1, 2, 3, 4, 0x100, 1); }, {0xFFFFFF30u, 0x00020001u, 0x00040003u, 0x100, 1}},
        {"logo", [] { cmdLogo(); }, {0xFFFFFF31u}},
        {"coldstart", [] { cmdColdStart(); }, {0xFFFFFF32u}},
        {"getmatrix", [] { cmdGetMatrix(); }, {0xFFFFFF33u, 0, 0, 0, 0, 0, 0}},
        {"gradcolor", [] { cmdGradColor(0x808080); }, {0xFFFFFF34u, 0x808080}},
        {"setrotate", [] { cmdSetRotate(2); }, {0xFFFFFF36u, 2}},
        {"snapshot2", [] { cmdSnapshot2(0x20, 0x1000, 1, 2, 3, 4); },
         {0xFFFFFF37u, 0x20, 0x1000, 0x00020001u, 0x00040003u}},
        {"setbase", [] { cmdSetBase(16); }, {0xFFFFFF38u, 16}},
        {"mediafifo", [] { cmdMediaFifo(0xF0000, 0x10000); }, {0xFFFFFF39u, 0xF0000, 0x10000}},
        {"playvideo", [] { cmdPlayVideo(0x40); }, {0xFFFFFF3Au, 0x40}},
        {"setfont2", [] { cmdSetFont2(12, 0x2000, 32); }, {0xFFFFFF3Bu, 12, 0x2000, 32}},
        {"setscratch", [] { cmdSetScratch(15); }, {0xFFFFFF3Cu, 15}},
        {"word 3D", [] { cmdWord3D(7); }, {0xFFFFFF3Du, 7}},
        {"word 3E", [] { cmdWord3E(1, 2); }, {0xFFFFFF3Eu, 1, 2}},
        {"romfont", [] { cmdRomFont(1, 34); }, {0xFFFFFF3Fu, 1, 34}},
        {"videostart", [] { cmdVideoStart(); }, {0xFFFFFF40u}},
        {"videoframe", [] { cmdVideoFrame(0x1000, 0x2000); }, {0xFFFFFF41u, 0x1000, 0x2000}},
        {"sync", [] { cmdSync(); }, {0xFFFFFF42u}},
        {"setbitmap", [] { cmdSetBitmap(0x1000, 7, 300, 100); }, {0xFFFFFF43u, 0x1000, 0x012C0007u, 0x00000064u}},
        {"raw word and string", [] { appendCommandWord(0x12345678u); appendCommandString("abc"); },
         {0x12345678u, 0x00636261u}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.words.clear();
        c.write();
        // Commands go out with the frame's swap; no list is started for them.
        std::vector<uint32_t> expected = c.words;
        // The swap comes from finishFrame in sent(). listWords is not used here because it
        // requires a leading CMD_DLSTART, which these commands do not produce.
        expected.push_back(0xFFFFFF01u);
        EXPECT_EQ(sent(), expected);
    }
}

TEST_F(FT812Writer, RawListWordsGoToRamDlInOneBlock)
{
    appendDisplayListWord(0x02010203u);
    appendDisplayListWord(0x00000000u);
    flushDisplayList();
    ASSERT_EQ(host.blocks.size(), 1u);
    EXPECT_EQ(host.blocks[0].first, 0x300000u);
    EXPECT_EQ(host.blocks[0].second, (std::vector<uint8_t>{0x03, 0x02, 0x01, 0x02, 0, 0, 0, 0}));
    // The first flush emptied the staging, so this one has nothing to send and must not write a
    // block of length 0.
    flushDisplayList();
    EXPECT_EQ(host.blocks.size(), 1u) << "an empty staging writes nothing";
    // The staging holds 8 KiB; words past it are dropped, not written past the buffer.
    for (int i = 0; i < 3000; i++)
        appendDisplayListWord(uint32_t(i));
    flushDisplayList();
    ASSERT_EQ(host.blocks.size(), 2u);
    EXPECT_EQ(host.blocks[1].second.size(), 8192u);
}
// The host layer's command FIFO: 4 KiB, of which 4092 bytes may be unread at a time.
class FT812Host : public FT812Writer {};

TEST_F(FT812Host, RoomIs4092LessWhatTheCoProcessorHasNotRead)
{
    // A minimal host whose read pointer is set directly, so the room can be checked for pointer
    // pairs without sending any data. It is called directly and not installed as the global host.
    struct PointAt : eFT812Host {
        uint16_t at = 0;
        uint16_t read16(uint32_t address) override { return address == 0x3020F8 ? at : 0; }
    } controller;
    // The unread amount is (written - read) modulo 4096: 100 and 4000 give 196 unread and 3896
    // free. At 4094 unread the result is held at 0, since subtracting from 4092 would wrap. The
    // four bytes never used keep a full ring from looking like an empty one, where both pointers
    // are equal.
    const struct {
        uint16_t written, read;
        uint32_t room;
    } cases[] = {{0, 0, 4092},    {100, 0, 3992}, {4000, 100, 192}, {100, 4000, 3896},
                 {4092, 0, 0},    {4094, 0, 0},   {2048, 2048, 4092}};
    for (const auto& c : cases) {
        controller.fifoOffset = c.written;
        controller.at = c.read;
        EXPECT_EQ(controller.fifoRoom(), c.room) << c.written << " " << c.read;
    }
}

TEST_F(FT812Host, AWriteWaitsForRoomAndGoesOutInThePiecesThatFit)
{
    host.lagging = true;
    host.consumedPerSleep = 1000;
    std::vector<uint8_t> data(6000, 0x11);
    EXPECT_TRUE(host.fifoWrite(data.data(), uint32_t(data.size())));
    // 4092 into the empty FIFO; then each 1 ms the co-processor reads 1000 bytes.
    EXPECT_EQ(host.writes, (std::vector<uint32_t>{4092, 1000, 908}));
    EXPECT_EQ(host.sleeps, 2);
    EXPECT_EQ(host.fifoOffset, 1904);  // 6000 - 4096
    EXPECT_EQ(host.status, 0u);
}

TEST_F(FT812Host, AStalledCoProcessorEndsTheWriteByTimeOut)
{
    // consumedPerSleep stays 0, so nothing is read. The first 4092 bytes go out, the other 908
    // wait through 20 sleeps, and the call then returns false with a nonzero status. What was
    // already sent is not taken back, so the offset stays at 4092.
    host.lagging = true;
    std::vector<uint8_t> data(5000, 0x22);
    EXPECT_FALSE(host.fifoWrite(data.data(), uint32_t(data.size()), 20));
    EXPECT_EQ(host.writes, (std::vector<uint32_t>{4092}));
    EXPECT_EQ(host.sleeps, 20);
    EXPECT_EQ(host.fifoOffset, 4092);
    EXPECT_NE(host.status, 0u);
    // A later write that fits goes out and clears the status.
    host.lagging = false;
    // Setting unread to 0 moves the derived read pointer up to 4092, level with the host's offset,
    // so the whole room is free again and the word goes out without a wait.
    host.unread = 0;
    EXPECT_TRUE(host.fifoWriteWord(0xFFFFFF01u));
    EXPECT_EQ(host.status, 0u);
    EXPECT_EQ(host.words.back(), 0xFFFFFF01u);
}

TEST_F(FT812Host, OffsetsAdvanceByWholeWordsAndWrapAt4096)
{
    host.fifoOffset = 4000;
    // Both sides must start at 4000. With the recorder still at 0, the host would see 4000 unread
    // bytes and have room for just 92, so the 200-byte write would have to wait.
    host.received = 4000;
    const uint8_t five[5] = {1, 2, 3, 4, 5};
    EXPECT_TRUE(host.fifoWrite(five, 5));
    // Five bytes are padded to eight, moving the offset from 4000 to 4008. Adding the next 200
    // gives 4208, which wraps to 112.
    EXPECT_EQ(host.fifoOffset, 4008);
    EXPECT_EQ(host.words, (std::vector<uint32_t>{0x04030201u, 0x00000005u}));
    std::vector<uint8_t> data(200, 0);
    EXPECT_TRUE(host.fifoWrite(data.data(), 200));
    EXPECT_EQ(host.fifoOffset, 112);  // 4208 - 4096
}

TEST_F(FT812Host, AFrameResetsTheFifoPointer)
{
    appendDisplayCommand(0x04FF0000u);
    endDisplayList();
    finishFrame();
    // The four words would have left the offset at 16, so 0 here comes from the reset at the end
    // of the frame.
    EXPECT_EQ(host.fifoOffset, 0);
    EXPECT_EQ(host.fifoResets, 1);
    // DLSTART, COLOR_RGB, DISPLAY and SWAP went out before the reset.
    EXPECT_EQ(host.words, (std::vector<uint32_t>{0xFFFFFF00u, 0x04FF0000u, 0x00000000u, 0xFFFFFF01u}));
}

TEST_F(FT812Host, TheCommandReadOffsetIsTheControllersAndTheListCountCanRestart)
{
    // Nothing is unread, so the recorder reports this received offset as REG_CMD_READ too.
    host.received = 0xABC;
    EXPECT_EQ(readCommandReadPointer(), 0xABC);
    appendDisplayCommand(0x04000001u);
    EXPECT_EQ(getDisplayListBytes(), 8u);
    // This clears the count but not the staging. The two words already staged are still sent,
    // which is why the final list holds CMD_DLSTART twice.
    resetDisplayListCount();
    EXPECT_EQ(getDisplayListBytes(), 0u);
    // With the count at 0 the next word starts a list again.
    appendDisplayCommand(0x04000002u);
    EXPECT_EQ(sent(), (std::vector<uint32_t>{0xFFFFFF00u, 0x04000001u, 0xFFFFFF00u, 0x04000002u, 0xFFFFFF01u}));
}

TEST_F(FT812Host, WithoutEnumerationsABitfieldHasNoText)
{
    // The adapter manager is global and earlier tests may have filled it, so it is emptied first
    // to be sure that no enumeration is found.
    g_adapterManager.deleteAdapters();
    char buffer[128];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(formatEnumerationBitfield(buffer, 3, 0), 0);
    // The buffer is left as it was, without even a terminator, so callers must go by the returned
    // length of 0 and not read the text.
    EXPECT_EQ(buffer[0], '#');
}
}  // namespace
