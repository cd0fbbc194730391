/*
 * Turns drawing calls into FT812 command words, stages them in g_cmdStaging and sends them to the
 * installed host's command FIFO. Display commands pass through appendDisplayCommand, which opens
 * the list, counts its words and drops whatever comes after the list is closed; co-processor
 * commands go straight into the staging and are not counted. A frame is a run of draw calls, then
 * endDisplayList, then finishFrame, which swaps, flushes and clears the counters. Start-up goes
 * from initDisplay through restartDisplay to loadFontMetrics, which fills the width tables that
 * text drawing measures with. The counters, font tables and bank flags live in g_ft812, so these
 * functions depend on the order they are called in.
 */
#include "ui/emulator/ft812_pc.h"

#include "model/memorymap/measures_generation.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/enumeration_adapter.h"
#include "ui/emulator/ft812_state.h"
#include "foundation/trace.h"

#include <wx/ffile.h>
#include <wx/log.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

// Commands wait here until flushCommands. The length stays a multiple of four because appendBytes
// pads what it adds, so a new command starts on a word.
eFTStaging g_cmdStaging;

namespace {
// Stands in while no host is installed, so ft812Host() has an object to return from the first call
// on.
eFT812Host silentHost;
std::atomic<eFT812Host*> currentHost{&silentHost};

// Registers of the display start-up.
constexpr uint32_t REG_HCYCLE = 0x30202C, REG_HOFFSET = 0x302030, REG_HSIZE = 0x302034, REG_HSYNC0 = 0x302038,
                   REG_HSYNC1 = 0x30203C, REG_VCYCLE = 0x302040, REG_VOFFSET = 0x302044, REG_VSIZE = 0x302048,
                   REG_VSYNC0 = 0x30204C, REG_VSYNC1 = 0x302050, REG_ROTATE = 0x302058, REG_OUTBITS = 0x30205C,
                   REG_DITHER = 0x302060, REG_SWIZZLE = 0x302064, REG_CSPREAD = 0x302068, REG_PCLK_POL = 0x30206C,
                   REG_PCLK = 0x302070, REG_GPIO_DIR = 0x302090, REG_GPIO = 0x302094, REG_INT_EN = 0x3020AC,
                   REG_INT_MASK = 0x3020B0, REG_PWM_HZ = 0x3020D0, REG_PWM_DUTY = 0x3020D4;
// The user bank is unpacked from address 0, so it has 0x40400 bytes before it would run into the
// system bank.
constexpr uint32_t systemBankAddress = 0x40400;

// The digit fonts (slots 9 and 10): their 15 glyph cells and fixed widths.
const char digitCells[] = "0123456789NR.:-";
// The six widths are advances in pixels and height is the line height. info describes the bitmap
// itself, so its width and height differ: 84 against 108 and 211 against 198 for the first font.
struct eDigitFont {
    uint8_t digit, n, r, dot, colon, minus;
    uint16_t height;
    eFTRomFont info;
};
// The info values must agree with the bitmap set-up in restartDisplay: the first font has stride
// 27, height 198 and the low bits 0x08EAB2 of its source in both places.
const eDigitFont digitFonts[2] = {{84, 100, 90, 40, 40, 44, 211, {17, 27, 108, 198, 0x1108EAB2}},
                                  {107, 125, 115, 55, 55, 61, 265, {17, 34, 136, 251, 0x1106F6A8}}};

// Slots 0 to 8 become handles 21 to 29, and the digit slots 9 and 10 become 30 and 31.
// restartDisplay sets up the same handles, so the two have to change together.
int handleOf(int slot) { return (slot + 21) % 32; }

// The glyph cell of a character in a slot's font; -1 when it has none.
int cellOf(int slot, char c)
{
    // The bitmap holds its glyphs in the order of digitCells, so '0' is cell 0, 'N' is 10 and '-'
    // is 14. The test of c is needed because strchr finds the terminator too and would give cell
    // 15 for a zero character.
    if (slot == 9 || slot == 10) {
        const char* at = c ? std::strchr(digitCells, c) : nullptr;
        return at ? int(at - digitCells) : -1;
    }
    return static_cast<unsigned char>(c) & 127;
}

// Adds bytes to the staging, filled up with zeros to a whole word: 5 bytes take 8. A block that
// does not fit is dropped whole, so the staging never holds half of it.
void appendBytes(const uint8_t* data, uint32_t length)
{
    const uint32_t padded = (length + 3) & ~3u;
    if (g_cmdStaging.length + padded > ftStagingSize)
        return;
    std::memcpy(g_cmdStaging.bytes + g_cmdStaging.length, data, length);
    std::memset(g_cmdStaging.bytes + g_cmdStaging.length + length, 0, padded - length);
    g_cmdStaging.length += padded;
}

// The staging is emptied whatever fifoWrite answers, so a timeout does not make the next flush
// send the same commands again.
void flushCommands()
{
    if (g_cmdStaging.length)
        ft812Host().fifoWrite(g_cmdStaging.bytes, g_cmdStaging.length);
    g_cmdStaging.length = 0;
}

uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
} // namespace

// The base host has no memory behind it and answers zeros, which leaves a caller with a defined
// buffer.
void eFT812Host::readBlock(uint32_t address, uint8_t* out, uint32_t length)
{
    (void)address;
    if (out)
        std::memset(out, 0, length);
}

// Bytes that can be written without overtaking the co-processor. The mask handles the wrap: in a
// 4096-byte FIFO a write offset of 8 and a read offset of 4092 give 12 unread bytes.
uint32_t eFT812Host::fifoRoom()
{
    const uint32_t unread = (uint32_t(fifoOffset) - read16(ft::REG_CMD_READ)) & (ftFifoSize - 1);
    // A read offset the co-processor cannot have (unread past the limit) leaves no room.
    return unread > ftFifoRoomLimit ? 0 : ftFifoRoomLimit - unread;
}

// Sends the bytes in as many pieces as the room allows, sleeping a millisecond whenever there is
// none. On a timeout the pieces already written stay in the FIFO and fifoOffset stands behind
// them; status tells the caller what happened. Null data counts as success.
bool eFT812Host::fifoWrite(const uint8_t* data, uint32_t length, int timeoutMs)
{
    status = 0;
    if (!data)
        return true;
    uint32_t at = 0;
    // Counts the sleeps of the whole call and is not set back after a piece, so timeoutMs limits
    // the total waiting time. With 0 the call fails the first time there is no room.
    int waited = 0;
    while (at < length) {
        const uint32_t left = length - at;
        const uint32_t padded = (left + 3) & ~3u;
        const uint32_t room = fifoRoom();
        // All that is left when it fits, else the whole words there is room for.
        const uint32_t piece = padded <= room ? left : room & ~3u;
        if (piece == 0) {
            if (waited >= timeoutMs) {
                tracePrintf("fifoWrite: no room in the command FIFO after %i ms, %u bytes not sent\n", timeoutMs,
                            unsigned(left));
                status = ftHostFifoTimedOut;
                return false;
            }
            sleepMs(1);
            waited++;
            continue;
        }
        const uint32_t whole = piece & ~3u;
        if (whole)
            writeFifo(data + at, whole);
        // Only the final piece can have a length that is not a multiple of four, since the others
        // are rounded down. This keeps the padding out of the middle of the data.
        if (whole < piece) {
            // The last bytes, padded to their word.
            uint8_t tail[4] = {};
            std::memcpy(tail, data + at + whole, piece - whole);
            writeFifo(tail, 4);
        }
        // Advances by the padded length, because that is what went into the FIFO: a last piece of
        // 10 bytes moves the offset by 12.
        fifoOffset = uint16_t((fifoOffset + ((piece + 3) & ~3u)) & (ftFifoSize - 1));
        at += piece;
    }
    return true;
}

// Puts the low byte first, the order in which the controller reads its words, whatever the byte
// order of the machine.
bool eFT812Host::fifoWriteWord(uint32_t word)
{
    const uint8_t b[4] = {uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(word >> 24)};
    return fifoWrite(b, 4);
}

void eFT812Host::resetFifoPointer()
{
    fifoOffset = 0;
    status = 0;
    resetFifo();
}

eFT812Host& ft812Host() { return *currentHost.load(); }
// The pointer is kept, not the object: a host has to stay alive until another one, or null, is
// installed. Null brings back the silent host.
void installFT812Host(eFT812Host* host) { currentHost = host ? host : &silentHost; }

void appendCommandWord(uint32_t word)
{
    const uint8_t b[4] = {uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(word >> 24)};
    appendBytes(b, 4);
}

// The way into the display list. The first command of a frame puts CMD_DLSTART in front and counts
// it, so a list holds at most ftMaxListWords - 1 commands. Commands past that limit, or after
// endDisplayList, are dropped without a message.
void appendDisplayCommand(uint32_t word)
{
    if (g_ft812.listClosed)
        return;
    if (g_ft812.dlCount == 0) {
        appendCommandWord(ft::CMD_DLSTART);
        g_ft812.dlCount++;
    }
    if (g_ft812.dlCount < ftMaxListWords) {
        appendCommandWord(word);
        g_ft812.dlCount++;
    }
}

// The flag is set after DISPLAY is appended; set earlier, it would make appendDisplayCommand drop
// that very word.
void endDisplayList()
{
    appendDisplayCommand(ft::DISPLAY());
    g_ft812.listClosed = 1;
}

// Adds no DISPLAY itself, so the list has to be ended before. The flush comes before the pointer
// reset because fifoWrite places its bytes from the current offset. Clearing dlCount and
// listClosed lets the next draw call open a new list.
void finishFrame()
{
    appendCommandWord(ft::CMD_SWAP);
    flushCommands();
    ft812Host().resetFifoPointer();
    g_ft812.cmdWritePointer = 0;
    g_ft812.dlCount = 0;
    g_ft812.listClosed = 0;
}

// The controller is idle once it has read up to the write offset. The registers are compared
// before the time is checked, so a timeout of 0 still looks once.
bool waitIdle(int timeoutMs)
{
    eFT812Host& host = ft812Host();
    for (int waited = 0;; waited++) {
        if (host.read16(ft::REG_CMD_WRITE) == host.read16(ft::REG_CMD_READ))
            return true;
        if (waited >= timeoutMs) {
            tracePrintf("waitIdle: the display controller is not idle after %i ms\n", timeoutMs);
            return false;
        }
        host.sleepMs(1);
    }
}

void selectFont(int slot) { appendDisplayCommand(ft::BITMAP_HANDLE(uint32_t(handleOf(slot)))); }

// Draws one glyph and returns its advance, which is the getLetterWidth value even when the
// position is off the screen and nothing is drawn. A character without a cell returns 0 and adds
// no command.
uint32_t drawChar(int slot, int32_t x, int32_t y, char character)
{
    const int cell = cellOf(slot, character);
    if (cell < 0)
        return 0;
    // VERTEX2II has nine bits for a coordinate and carries handle and cell itself, so one word
    // does for 0 to 511.
    if (x >= 0 && y >= 0 && x < 512 && y < 512) {
        appendDisplayCommand(ft::VERTEX2II(uint32_t(x), uint32_t(y), uint32_t(handleOf(slot)), uint32_t(cell)));
    } else if (x < 800 && y < 512) {
        // Left of 0, above 0 or from x 512 on, the cell needs a word of its own and the position
        // is in sixteenths of a pixel: x 600 is sent as 9600. The handle is not in these words, so
        // selectFont must have chosen the slot before.
        appendDisplayCommand(ft::CELL(uint32_t(cell)));
        appendDisplayCommand(ft::VERTEX2F(x * 16, y * 16));
    }
    return getLetterWidth(slot, static_cast<unsigned char>(character));
}

// Draws up to n characters or to the terminator and returns the width and count it went through;
// the count includes characters the font has no cell for. With continued set, BEGIN and the font
// are left out, so an earlier call must have set both for the same slot. Null text adds no
// command.
eFTTextExtent drawText(int32_t x, int32_t y, int slot, const char* text, int n, int align, bool continued)
{
    eFTTextExtent e;
    if (!text)
        return e;
    if (!continued) {
        appendDisplayCommand(ft::BEGIN(ft::BITMAPS));
        selectFont(slot);
    }
    const uint32_t width = getTextWidth(slot, text, n);
    // The text has to be measured first because drawing runs left to right. For align 1 x is the
    // right edge, for 2 the centre: a text 101 wide starts 50 to the left of it.
    if (align == 1)
        x -= int32_t(width);
    else if (align == 2)
        x -= int32_t(width / 2);
    for (int i = 0; i < n && text[i]; i++) {
        const uint32_t w = drawChar(slot, x, y, text[i]);
        x += int32_t(w);
        e.width += w;
        e.count++;
    }
    return e;
}

// Writes MM:SS.hh, or -M:SS.hh below zero, which is eight characters and a terminator either way.
// 8345 gives minute 1, second 83 % 60 = 23 and rest 45, so "01:23.45".
int formatLapTime(char* b, int32_t hundredths)
{
    const bool negative = hundredths < 0;
    // Widened before the sign is turned, because the lowest 32-bit value has no positive
    // counterpart.
    int64_t v = negative ? -int64_t(hundredths) : hundredths;
    // The limits are the largest times the layout can hold: 599999 is "99:59.99", and 59999 is
    // "-9:59.99", as the sign takes the place of a minute digit.
    v = std::min<int64_t>(v, negative ? 59999 : 599999);
    const int minutes = int(v / 6000), seconds = int(v / 100 % 60), rest = int(v % 100);
    int n = 0;
    if (negative) {
        b[n++] = '-';
        b[n++] = char('0' + minutes);
    } else {
        b[n++] = char('0' + minutes / 10);
        b[n++] = char('0' + minutes % 10);
    }
    b[n++] = ':';
    b[n++] = char('0' + seconds / 10);
    b[n++] = char('0' + seconds % 10);
    b[n++] = '.';
    b[n++] = char('0' + rest / 10);
    b[n++] = char('0' + rest % 10);
    b[n] = 0;
    return n;
}

eFTTextExtent drawLapTime(int32_t x, int32_t y, int slot, int32_t hundredths, int align, bool continued)
{
    char text[12];
    const int n = formatLapTime(text, hundredths);
    return drawText(x, y, slot, text, n, align, continued);
}

// Rebuilds the width, height and font tables of all slots. Slots 0 to 8 come from the controller's
// memory and the two digit slots from digitFonts. Must run again after the host changes, since the
// silent host answers zeros and so gives widths of 0.
void loadFontMetrics()
{
    std::memset(g_ft812.gLettersW, 0, sizeof g_ft812.gLettersW);
    std::memset(g_ft812.gLettersH, 0, sizeof g_ft812.gLettersH);
    for (eFTRomFont& f : g_ft812.gFontsInfo)
        f = eFTRomFont{};
    uint8_t block[148];
    for (int i = 0; i < 9; i++) {
        // A font's block is 128 width bytes followed by five words: format, stride, width, height
        // and source. The first four are taken from their low byte, the source as a full word.
        ft812Host().readBlock(ft::ROM_FONT_METRICS + 148u * uint32_t(i), block, sizeof block);
        std::memcpy(g_ft812.gLettersW[i], block, 128);
        g_ft812.gLettersH[i] = block[140];
        g_ft812.gFontsInfo[i] = {block[128], block[132], block[136], block[140], le32(block + 144)};
    }
    for (int k = 0; k < 2; k++) {
        const eDigitFont& d = digitFonts[k];
        // Only the characters of digitCells get a width; the others keep the 0 of the memset
        // above, in line with drawChar, which draws nothing for them.
        uint8_t* w = g_ft812.gLettersW[9 + k];
        for (char c = '0'; c <= '9'; c++)
            w[int(c)] = d.digit;
        w[int('N')] = d.n;
        w[int('R')] = d.r;
        w[int('.')] = d.dot;
        w[int(':')] = d.colon;
        w[int('-')] = d.minus;
        g_ft812.gLettersH[9 + k] = d.height;
        g_ft812.gFontsInfo[9 + k] = d.info;
    }
    // Announced last, once the tables are complete, so that anything measured afterwards sees the
    // new widths.
    noteControlMeasuresChanged();
}

void initDisplay()
{
    eFT812Host& host = ft812Host();
    host.hostCommand(7, 0);
    host.hostCommand(0, 0);
    // The order of the table is the order of the writes. REG_PCLK, which starts the pixel clock,
    // follows the sizes and sync positions, and REG_DITHER appears twice, the later 1 being the
    // value that stays. The picture fits its cycles: 88 + 800 is within 900 and 32 + 480 within
    // 525.
    const std::pair<uint32_t, uint32_t> timing[] = {
        {REG_HCYCLE, 900}, {REG_HOFFSET, 88},  {REG_HSYNC0, 42},   {REG_HSYNC1, 90},   {REG_VCYCLE, 525},
        {REG_VOFFSET, 32}, {REG_VSYNC0, 9},    {REG_VSYNC1, 12},   {REG_SWIZZLE, 0},   {REG_PCLK_POL, 1},
        {REG_CSPREAD, 1},  {REG_HSIZE, 800},   {REG_VSIZE, 480},   {REG_PCLK, 3},      {REG_PWM_HZ, 1000},
        {REG_PWM_DUTY, 0}, {REG_DITHER, 0},    {REG_GPIO_DIR, 0x83}, {REG_GPIO, 0x83}, {REG_INT_EN, 1},
        {REG_INT_MASK, 255}, {REG_DITHER, 1},  {REG_ROTATE, 0},    {REG_OUTBITS, 438}};
    for (const auto& [reg, value] : timing)
        host.write32(reg, value);
    // Shows a black frame before the co-processor is restarted.
    appendDisplayCommand(ft::CLEAR_COLOR_RGB(0, 0, 0));
    appendDisplayCommand(ft::CLEAR(1, 1, 1));
    appendDisplayCommand(ft::DISPLAY());
    finishFrame();
    restartDisplay();
    const uint8_t blank[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                               0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // Places 16 bytes of 0xFF at the top of the used memory and moves ramTop past them, so that
    // data put at ramTop later does not overwrite them.
    host.writeBlock(g_ft812.ramTop, blank, sizeof blank);
    g_ft812.ramTop += 16;
}

// Brings the co-processor back to its start state, then sets up the font handles and reads the
// metrics again. The words go in through appendCommandWord, so dlCount and listClosed are not
// touched by them.
void restartDisplay()
{
    waitIdle();
    // The word after the read position, wrapped at 4096 and aligned to four: a read offset of 4092
    // gives 0.
    g_ft812.cmdWritePointer = uint16_t((ft812Host().read16(ft::REG_CMD_READ) + 4) & 0xFFC);
    // Handles 30 and 31 are the digit slots 9 and 10. Their sources, strides and heights repeat
    // digitFonts without the format byte at the top of the source.
    for (uint32_t w : {ft::CMD_DLSTART, ft::CMD_COLDSTART, ft::CLEAR_COLOR_RGB(0, 0, 0), ft::CLEAR(1, 1, 1),
                       ft::BITMAP_HANDLE(30), ft::BITMAP_SOURCE(0x8EAB2), ft::BITMAP_LAYOUT(17, 27, 198),
                       ft::BITMAP_SIZE(0, 0, 0, 108, 198), ft::BITMAP_HANDLE(31), ft::BITMAP_SOURCE(0x6F6A8),
                       ft::BITMAP_LAYOUT(17, 34, 251), ft::BITMAP_SIZE(0, 0, 0, 136, 251), ft::DISPLAY(), ft::CMD_SWAP})
        appendCommandWord(w);
    flushCommands();
    waitIdle();
    appendCommandWord(ft::CMD_DLSTART);
    // Gives handles 21 to 29 the ROM fonts 26 to 34. It comes after the cold start has been
    // carried out, since that returns the co-processor to its defaults.
    for (uint32_t i = 0; i < 9; i++) {
        appendCommandWord(ft::CMD_ROMFONT);
        appendCommandWord(21 + i);
        appendCommandWord(26 + i);
    }
    appendCommandWord(ft::CMD_SWAP);
    flushCommands();
    waitIdle();
    loadFontMetrics();
}

// Feeds a zlib stream to the co-processor, which unpacks it to the address. CMD_INFLATE goes out
// once, with the first chunk, and later chunks carry on the same stream, so no other command may
// come between them. Null data or a length of 0 only waits.
void inflateToRam(uint32_t address, const uint8_t* data, uint32_t length)
{
    for (uint32_t at = 0; data && at < length; at += ftInflateChunk) {
        waitIdle();
        if (at == 0) {
            appendCommandWord(ft::CMD_INFLATE);
            appendCommandWord(address);
        }
        // appendBytes pads to a word, so ftInflateChunk has to be a multiple of four or zeros
        // would land inside the stream. The chunk and the two command words must also fit in the
        // staging together.
        appendBytes(data + at, std::min(ftInflateChunk, length - at));
        flushCommands();
    }
    waitIdle();
}

// The system bank is uploaded once, until its flag is cleared; the user bank whenever it is marked
// as changed.
void uploadBanks()
{
    if (!g_ft812.systemBankLoaded) {
        const eFTBytes bank = builtInSystemBankZlib();
        inflateToRam(systemBankAddress, bank.data, bank.length);
        g_ft812.systemBankLoaded = 1;
    }
    // Held for the whole upload because the data is read from the shared buffer chunk by chunk.
    // Another thread that wants to replace the bank waits until the display has taken it.
    std::lock_guard<std::mutex> lock(g_ft812.userBankLock);
    if (g_ft812.userBankChanged) {
        // The size comes from the bank's header, so it is held to the size of the buffer.
        inflateToRam(0, g_ft812.userBankData.get(),
                     std::min(g_ft812.userBankHeader.compressedSize, ftUserBankDataSize));
        g_ft812.userBankChanged = 0;
    }
}

// Writes the current font tables as a C header, in the layout of gLettersW, gLettersH and
// gFontsInfo. It shows whatever loadFontMetrics last stored, so that has to run first. Returns
// false when the file cannot be opened, fully written or closed.
bool exportFontSizeTable(const wxString& folder)
{
    wxString t = "#ifndef __fontSizeData_h__  \n#define __fontSizeData_h__  \n\n"
                 "/* AUTAMATICALY GENERATED FILE. DO NOT MODIFY! */ \n\n"
                 "const uint8_t gLettersW[FONT_MAX + 1][128] = {";
    for (int s = 0; s < ftFontSlots; s++) {
        t += s ? ",\n{ " : "\n{ ";
        for (int c = 0; c < 128; c++)
            t += wxString::Format(c ? ",0x%.2x" : "0x%.2x", unsigned(g_ft812.gLettersW[s][c]));
        t += "}";
    }
    t += "\n };\n\nconst uint16_t gLettersH[FONT_MAX + 1] = { ";
    for (int s = 0; s < ftFontSlots; s++)
        t += wxString::Format(s ? ",0x%.2x" : "0x%.2x", unsigned(g_ft812.gLettersH[s]));
    t += " };\n\nconst eFTRomFont gFontsInfo[FONT_MAX + 1] = {";
    for (int s = 0; s < ftFontSlots; s++) {
        const eFTRomFont& f = g_ft812.gFontsInfo[s];
        t += wxString::Format(s ? ",{%d, %d, %d, %d, %d}" : "{%d, %d, %d, %d, %d}", int(f.format), int(f.lineStride),
                              int(f.width), int(f.height), int(f.source));
    }
    t += "};\n\n#endif // __fontSizeData_h__  \n";
    wxFFile file;
    {
        // Silences the library's own message for the failed open. The block ends before the error
        // below, which would be swallowed too.
        wxLogNull quiet;
        file.Open(folder + "/fontSizeData.h", "wb");
    }
    if (!file.IsOpened()) {
        wxLogError("Cannot open file fontSizeData.h for writting");
        return false;
    }
    const wxScopedCharBuffer bytes = t.utf8_str();
    return file.Write(bytes.data(), bytes.length()) == bytes.length() && file.Close();
}

// Texture drawing ----------------------------------------------------------------------------

namespace {
// A percentage as the bitmap transform's 8.8 factor; percentages below 1 count as 1.
int32_t transformFactor(int32_t percent) { return 25600 / std::max<int32_t>(percent, 1); }

// Multiplied in 64 bits and rounded down: 150 percent of 33 is 49.
int32_t scaledSize(int32_t percent, uint32_t size) { return int32_t(int64_t(percent) * size / 100); }

// BITMAP_SIZE has nine bits for each side and BITMAP_SIZE_H takes the bits above: a width of 800
// is 288 in the first word and 1 in the second. Both are sent even for small sizes, otherwise the
// high bits of an earlier bitmap would stay in force.
void appendSize(uint32_t filter, uint32_t wrapX, uint32_t wrapY, int32_t width, int32_t height)
{
    const uint32_t w = uint32_t(std::max<int32_t>(width, 0)), h = uint32_t(std::max<int32_t>(height, 0));
    appendDisplayCommand(ft::BITMAP_SIZE(filter, wrapX, wrapY, w, h));
    appendDisplayCommand(ft::BITMAP_SIZE_H(w >> 9, h >> 9));
}

// Mirroring steps backwards through the texture from its far edge: at 100 percent a width of 64
// gives offset 16384 and step -256, so the source column starts at 64 and falls by one per pixel.
// Only A, C, E and F are written.
void appendScaleMirror(const eFTTextureDescriptor& d, int32_t percent, bool mirrorX, bool mirrorY)
{
    const int32_t f = transformFactor(percent);
    appendDisplayCommand(ft::BITMAP_TRANSFORM_C(mirrorX ? int32_t(d.width) * 256 : 256));
    appendDisplayCommand(ft::BITMAP_TRANSFORM_A(mirrorX ? -f : f));
    appendDisplayCommand(ft::BITMAP_TRANSFORM_E(mirrorY ? -f : f));
    appendDisplayCommand(ft::BITMAP_TRANSFORM_F(mirrorY ? int32_t(d.height) * 256 : 256));
}

// The percentage that takes size to wanted; 100 for a texture without that side.
int32_t percentOf(int32_t wanted, uint32_t size) { return size ? int32_t(int64_t(wanted) * 100 / size) : 100; }
} // namespace

// Selects the texture and its unscaled size and returns the line stride. The descriptor's source
// word carries the address in its low 22 bits and the format in its top byte. No transform is set
// and no vertex is drawn.
uint32_t bindTexture(uint8_t id)
{
    const eFTTextureDescriptor d = getTextureDescriptor(id);
    appendDisplayCommand(ft::BITMAP_SOURCE(d.source & 0x3FFFFF));
    const uint8_t format = uint8_t(d.source >> 24);
    const uint32_t stride = getLineStride(format, d.width);
    appendDisplayCommand(ft::BITMAP_LAYOUT(format, stride, d.height));
    appendDisplayCommand(ft::BITMAP_SIZE(ft::NEAREST, ft::BORDER, ft::BORDER, d.width, d.height));
    appendDisplayCommand(ft::BITMAP_SIZE_H(uint32_t(d.width) >> 9, uint32_t(d.height) >> 9));
    return stride;
}

void drawTextureScaled(uint8_t id, int32_t xPercent, int32_t yPercent)
{
    const eFTTextureDescriptor d = getTextureDescriptor(id);
    bindTexture(id);
    appendDisplayCommand(ft::BITMAP_TRANSFORM_C(256));
    appendDisplayCommand(ft::BITMAP_TRANSFORM_A(transformFactor(xPercent)));
    appendDisplayCommand(ft::BITMAP_TRANSFORM_E(transformFactor(yPercent)));
    appendDisplayCommand(ft::BITMAP_TRANSFORM_F(256));
    // Comes after bindTexture, whose unscaled size and nearest filter it replaces. Left out, an
    // enlarged texture would be cut off at its original size.
    appendSize(ft::BILINEAR, ft::BORDER, ft::BORDER, scaledSize(xPercent, d.width), scaledSize(yPercent, d.height));
}

void drawTextureUniform(uint8_t id, int32_t percent, bool mirrorX, bool mirrorY)
{
    const eFTTextureDescriptor d = getTextureDescriptor(id);
    bindTexture(id);
    appendScaleMirror(d, percent, mirrorX, mirrorY);
    appendSize(ft::BILINEAR, ft::BORDER, ft::BORDER, scaledSize(percent, d.width), scaledSize(percent, d.height));
}

// Fits the texture to a size in pixels instead of a percentage. A repeated axis keeps the texture
// at 100 percent and tiles it over that length.
void drawTextureTransformed(uint8_t id, int32_t width, int32_t height, bool mirrorX, bool mirrorY, bool repeatX,
                            bool repeatY, bool quarterTurn)
{
    const eFTTextureDescriptor d = getTextureDescriptor(id);
    bindTexture(id);
    if (!quarterTurn) {
        // The scale passes through whole percents: 100 pixels from a 64-pixel side is 156 percent,
        // which gives the factor 164.
        const int32_t fx = transformFactor(repeatX ? 100 : percentOf(width, d.width));
        const int32_t fy = transformFactor(repeatY ? 100 : percentOf(height, d.height));
        appendDisplayCommand(ft::BITMAP_TRANSFORM_C(mirrorX ? int32_t(d.width) * 256 : 256));
        appendDisplayCommand(ft::BITMAP_TRANSFORM_A(mirrorX ? -fx : fx));
        appendDisplayCommand(ft::BITMAP_TRANSFORM_E(mirrorY ? -fy : fy));
        appendDisplayCommand(ft::BITMAP_TRANSFORM_F(mirrorY ? int32_t(d.height) * 256 : 256));
    } else {
        // The texture's columns run along the screen's height here, hence height against d.width.
        // With height 100 and a texture 50 wide, f is 128 and C is 12800, so the source column is
        // 50 at the top and falls by half a texel per line.
        const int32_t f = transformFactor(percentOf(height, d.width));
        appendDisplayCommand(ft::BITMAP_TRANSFORM_A(0));
        appendDisplayCommand(ft::BITMAP_TRANSFORM_B(-f));
        appendDisplayCommand(ft::BITMAP_TRANSFORM_C(int32_t(int64_t(height) * f)));
    }
    appendSize(ft::BILINEAR, repeatX ? ft::REPEAT : ft::BORDER, repeatY ? ft::REPEAT : ft::BORDER, width, height);
}

// Repeats the texture over the scaled area. Mode 1 keeps the texture's own width and mode 2 its
// own height, while the other side follows the percentage. The transform in force stays as it is,
// so setScaleMirror can be used with it.
void drawTextureTiled(uint8_t id, int32_t percent, int mode)
{
    const eFTTextureDescriptor d = getTextureDescriptor(id);
    bindTexture(id);
    const int32_t w = mode == 1 ? int32_t(d.width) : scaledSize(percent, d.width);
    const int32_t h = mode == 2 ? int32_t(d.height) : scaledSize(percent, d.height);
    appendSize(ft::BILINEAR, ft::REPEAT, ft::REPEAT, w, h);
}

void setScaleMirror(uint8_t id, int32_t percent, bool mirrorX, bool mirrorY)
{
    appendScaleMirror(getTextureDescriptor(id), percent, mirrorX, mirrorY);
}

namespace {
// Truncated towards zero; values past 32 bits (or not finite) held to what the word can carry.
int32_t truncated(float v)
{
    // Converting a float outside the range of int32_t is undefined in C++, and clamping would not
    // catch a NaN.
    if (!std::isfinite(v))
        return 0;
    return int32_t(std::clamp(double(v), -2147483648.0, 2147483647.0));
}
} // namespace

// Writes the six transform words of a rotation. sx and sy are 8.8 factors, 256 being full size.
// The point (px, py) is taken through the matrix and (tx, ty) is added afterwards in whole pixels:
// at angle 0 and scale 256, px -20 and tx 20 cancel out and C is 0.
void setRotation(float angle, int32_t px, int32_t py, int32_t sx, int32_t sy, int32_t tx, int32_t ty)
{
    const float radians = angle * 3.14f / 180.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    const float fsx = float(sx), fsy = float(sy), fpx = float(px), fpy = float(py);
    appendDisplayCommand(ft::BITMAP_TRANSFORM_A(truncated(fsx * c)));
    appendDisplayCommand(ft::BITMAP_TRANSFORM_B(truncated(-fsy * s)));
    appendDisplayCommand(ft::BITMAP_TRANSFORM_C(truncated(fpx * fsx * c - fpy * fsy * s + float(tx) * 256.0f)));
    appendDisplayCommand(ft::BITMAP_TRANSFORM_D(truncated(fsx * s)));
    appendDisplayCommand(ft::BITMAP_TRANSFORM_E(truncated(fsy * c)));
    appendDisplayCommand(ft::BITMAP_TRANSFORM_F(truncated(fpx * fsx * s + fpy * fsy * c + float(ty) * 256.0f)));
}

// The clear values have to come before CLEAR, which uses the ones in force when it is reached.
void clearScreen(uint8_t red, uint8_t green, uint8_t blue)
{
    appendDisplayCommand(ft::CLEAR_COLOR_RGB(red, green, blue));
    appendDisplayCommand(ft::CLEAR_STENCIL(0));
    appendDisplayCommand(ft::CLEAR_COLOR_A(255));
    appendDisplayCommand(ft::CLEAR(1, 1, 1));
}

// Red is the lowest byte, so 0x0000FF is red. The alpha set earlier stays in force.
void setColour(uint32_t colour) { appendDisplayCommand(ft::COLOR_RGB(colour & 255, colour >> 8 & 255, colour >> 16 & 255)); }

void setColourAlpha(uint32_t colour)
{
    setColour(colour);
    appendDisplayCommand(ft::COLOR_A(colour >> 24));
}

// The cosine as a sine shifted by 90 degrees, with the same 3.14 that setRotation uses.
float cosDeg(float degrees) { return std::sin((degrees + 90.0f) * 3.14f / 180.0f); }
float sinDeg(float degrees) { return std::sin(degrees * 3.14f / 180.0f); }
// Includes the word counted for CMD_DLSTART but not what co-processor commands add, since those
// bypass the count.
uint32_t getDisplayListBytes() { return uint32_t(g_ft812.dlCount) * 4; }
uint16_t readCommandReadPointer() { return ft812Host().read16(ft::REG_CMD_READ); }
// The next display command then opens a list with CMD_DLSTART again. A closed list stays closed,
// as listClosed is not changed.
void resetDisplayListCount() { g_ft812.dlCount = 0; }

// Leaves the writing to the enumeration adapter. Returns 0 with the buffer untouched when the
// buffer is null, the adapter list is too short or the entry is of another type.
int32_t formatEnumerationBitfield(char* buffer, int32_t value, int32_t enumeration)
{
    if (!buffer || enumerationKind >= int(g_adapterManager.adapters.getCount()))
        return 0;
    const auto* e = dynamic_cast<const eEnumerationAdapter*>(g_adapterManager.adapters[enumerationKind]);
    return e ? e->formatBitfield(buffer, value, enumeration) : 0;
}

// Texts of numbers -----------------------------------------------------------------------------

namespace {
// Nine is the most that formatInteger's ten digits allow, as one must stay in front of the point.
int clampDecimals(int decimals) { return std::clamp(decimals, 0, 9); }

// Two digits of v (0..99 taken modulo 100, negatives as 0).
void twoDigits(char* b, int& n, int64_t v)
{
    v = v < 0 ? 0 : v % 100;
    b[n++] = char('0' + v / 10);
    b[n++] = char('0' + v % 10);
}
} // namespace

// Writes value as a fixed-point number with decimals digits after the point and returns the length
// without the terminator. The sign does not count towards minDigits. The longest result is a sign,
// ten digits and a point, so 13 bytes with the terminator.
int formatInteger(char* buffer, int32_t value, int decimals, int minDigits)
{
    decimals = clampDecimals(decimals);
    // At least one digit stays before the point: value 5 with 2 decimals keeps three digits and
    // gives "0.05".
    const int keep = std::max(std::clamp(minDigits, 0, 10), decimals + 1);
    int n = 0;
    // Negated as unsigned, which also works for the lowest value and gives 2147483648.
    uint32_t magnitude = value < 0 ? 0u - uint32_t(value) : uint32_t(value);
    if (value < 0)
        buffer[n++] = '-';
    bool started = false;
    uint32_t place = 1000000000u;
    for (int digit = 10; digit >= 1; digit--, place /= 10) {
        const uint32_t d = magnitude / place;
        magnitude %= place;
        if (!started && d == 0 && digit > keep)
            continue;
        started = true;
        buffer[n++] = char('0' + d);
        if (decimals > 0 && digit == decimals + 1)
            buffer[n++] = '.';
    }
    buffer[n] = 0;
    return n;
}

// Value counts seconds in steps of the last decimal. With 3 decimals 83450 is split by 60000 into
// 1 and 23450, which gives "1:23.450".
int formatMinutes(char* buffer, int32_t value, int decimals)
{
    decimals = clampDecimals(decimals);
    int64_t unit = 1;
    for (int i = 0; i < decimals; i++)
        unit *= 10;
    int64_t v = value;
    int n = 0;
    if (v < 0) {
        buffer[n++] = '-';
        v = -v;
    }
    const int64_t minute = 60 * unit;
    n += formatInteger(buffer + n, int32_t(v / minute), 0, 1);
    buffer[n++] = ':';
    // The minimum of decimals + 2 keeps two digits for the seconds, so 5 seconds read "05".
    n += formatInteger(buffer + n, int32_t(v % minute), decimals, decimals + 2);
    return n;
}

// As formatMinutes with an hour in front: 3723 without decimals is 1 hour, 123 / 60 = 2 minutes
// and 3 seconds, "1:02:03". The products are 64-bit because an hour with many decimals does not
// fit in 32.
int formatHours(char* buffer, int32_t value, int decimals)
{
    decimals = clampDecimals(decimals);
    int64_t unit = 1;
    for (int i = 0; i < decimals; i++)
        unit *= 10;
    int64_t v = value;
    int n = 0;
    if (v < 0) {
        buffer[n++] = '-';
        v = -v;
    }
    const int64_t minute = 60 * unit, hour = 60 * minute;
    n += formatInteger(buffer + n, int32_t(v / hour), 0, 1);
    buffer[n++] = ':';
    twoDigits(buffer, n, v % hour / minute);
    buffer[n++] = ':';
    n += formatInteger(buffer + n, int32_t(v % minute), decimals, decimals + 2);
    return n;
}

// Writes the digits by truncation, not rounding: 1.999 with 2 decimals gives "1.99". Not-a-number
// is written as 0, and anything larger than 99999, infinity included, as 99999.
int formatFloat(char* buffer, float value, int decimals)
{
    decimals = clampDecimals(decimals);
    int n = 0;
    double v = std::isnan(value) ? 0.0 : double(value);
    if (v < 0) {
        buffer[n++] = '-';
        v = -v;
    }
    v = std::min(v, 99999.0);
    const int32_t whole = int32_t(v);
    n += formatInteger(buffer + n, whole, 0, 1);
    if (decimals > 0) {
        buffer[n++] = '.';
        double rest = v - whole;
        for (int i = 0; i < decimals; i++) {
            rest *= 10;
            // Held to one digit, so that a rounding error in rest cannot produce a character
            // outside '0' to '9'.
            const int d = std::clamp(int(rest), 0, 9);
            buffer[n++] = char('0' + d);
            rest -= d;
        }
    }
    buffer[n] = 0;
    return n;
}

// Writes from the terminator on, so the text must already be terminated and have room for up to 11
// more characters.
void appendDecimal(char* text, int32_t value)
{
    formatInteger(text + std::strlen(text), value, 0, 1);
}

eFTTextExtent drawNumber(int32_t x, int32_t y, int slot, int32_t value, int decimals, int minDigits, int align,
                         bool continued)
{
    char text[ftNumberTextSize];
    const int n = formatInteger(text, value, decimals, minDigits);
    return drawText(x, y, slot, text, n, align, continued);
}

eFTTextExtent drawFloat(int32_t x, int32_t y, int slot, float value, int decimals, int minDigits, int align,
                        bool continued)
{
    (void)minDigits;  // the float's text has no minimum of digits
    char text[ftNumberTextSize];
    const int n = formatFloat(text, value, decimals);
    return drawText(x, y, slot, text, n, align, continued);
}

eFTTextExtent drawDate(int32_t x, int32_t y, int slot, uint32_t packed, int align, bool continued)
{
    char text[ftNumberTextSize];
    int n = 0;
    twoDigits(text, n, packed & 255);
    text[n++] = '.';
    twoDigits(text, n, packed >> 8 & 255);
    text[n++] = '.';
    // Held to four digits and written as two pairs: 1234 becomes 12 and 34.
    const uint32_t year = (packed >> 16) % 10000;
    twoDigits(text, n, year / 100);
    twoDigits(text, n, year % 100);
    text[n] = 0;
    return drawText(x, y, slot, text, n, align, continued);
}

eFTTextExtent drawClock(int32_t x, int32_t y, int slot, int hours, int minutes, int seconds, int tenths,
                        int hundredths, int align, bool continued)
{
    char text[ftNumberTextSize];
    int n = 0;
    // An hour above 24 leaves out the hour and its colon, which gives a text of minutes and
    // seconds only.
    if (hours <= 24) {
        twoDigits(text, n, hours);
        text[n++] = ':';
    }
    twoDigits(text, n, minutes);
    text[n++] = ':';
    twoDigits(text, n, seconds);
    // A value outside 0 to 9 leaves the digit out. The point belongs to the tenths, so a caller
    // that passes hundredths has to pass tenths as well.
    if (tenths >= 0 && tenths < 10) {
        text[n++] = '.';
        text[n++] = char('0' + tenths);
    }
    if (hundredths >= 0 && hundredths < 10)
        text[n++] = char('0' + hundredths);
    text[n] = 0;
    return drawText(x, y, slot, text, n, align, continued);
}

// Co-processor commands ------------------------------------------------------------------------

namespace {
// Packs two 16-bit arguments into a word, the first in the low half. The masks stop a negative low
// value from spilling into the high half: pair(-1, 2) is 0x0002FFFF.
uint32_t pair(int32_t low, int32_t high) { return (uint32_t(low) & 0xFFFF) | (uint32_t(high) & 0xFFFF) << 16; }

// Stages the code and its arguments without going through appendDisplayCommand, so it neither
// opens a list nor stops at a closed one.
void command(uint32_t code, std::initializer_list<uint32_t> arguments = {})
{
    appendCommandWord(code);
    for (uint32_t a : arguments)
        appendCommandWord(a);
}
constexpr uint32_t cmd(uint32_t low) { return 0xFFFFFF00u | low; }
} // namespace

// The terminator is part of the data and the rest of the word is zeros: "abc" takes 4 bytes,
// "abcd" 8. Null is sent as an empty string, since the command in front of it still expects one.
void appendCommandString(const char* text)
{
    const char* t = text ? text : "";
    appendBytes(reinterpret_cast<const uint8_t*>(t), uint32_t(std::strlen(t)) + 1);
}

void cmdDlStart() { command(cmd(0x00)); }
void cmdSwap() { command(cmd(0x01)); }
void cmdInterrupt(uint32_t ms) { command(cmd(0x02), {ms}); }
// The co-processor takes this colour with red in bits 16 to 23, the reverse of setColour.
void cmdBgColor(uint32_t rgb) { command(cmd(0x09), {rgb}); }
void cmdFgColor(uint32_t rgb) { command(cmd(0x0A), {rgb}); }
void cmdGradient(int16_t x0, int16_t y0, uint32_t rgb0, int16_t x1, int16_t y1, uint32_t rgb1)
{
    command(cmd(0x0B), {pair(x0, y0), rgb0, pair(x1, y1), rgb1});
}
void cmdText(int16_t x, int16_t y, int16_t font, uint16_t options, const char* text)
{
    command(cmd(0x0C), {pair(x, y), pair(font, options)});
    // The string belongs to the command and must follow its words directly.
    appendCommandString(text);
}
void cmdButton(int16_t x, int16_t y, int16_t w, int16_t h, int16_t font, uint16_t options, const char* text)
{
    command(cmd(0x0D), {pair(x, y), pair(w, h), pair(font, options)});
    appendCommandString(text);
}
void cmdKeys(int16_t x, int16_t y, int16_t w, int16_t h, int16_t font, uint16_t options, const char* text)
{
    command(cmd(0x0E), {pair(x, y), pair(w, h), pair(font, options)});
    appendCommandString(text);
}
void cmdProgress(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t options, uint16_t value, uint16_t range)
{
    // The 0 beside range fills the last word, as commands have to end on a word boundary.
    command(cmd(0x0F), {pair(x, y), pair(w, h), pair(options, value), pair(range, 0)});
}
void cmdSlider(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t options, uint16_t value, uint16_t range)
{
    command(cmd(0x10), {pair(x, y), pair(w, h), pair(options, value), pair(range, 0)});
}
void cmdScrollbar(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t options, uint16_t value, uint16_t size,
                  uint16_t range)
{
    command(cmd(0x11), {pair(x, y), pair(w, h), pair(options, value), pair(size, range)});
}
void cmdToggle(int16_t x, int16_t y, int16_t w, int16_t font, uint16_t options, uint16_t state, const char* text)
{
    command(cmd(0x12), {pair(x, y), pair(w, font), pair(options, state)});
    appendCommandString(text);
}
void cmdGauge(int16_t x, int16_t y, int16_t r, uint16_t options, uint16_t major, uint16_t minor, uint16_t value,
              uint16_t range)
{
    command(cmd(0x13), {pair(x, y), pair(r, options), pair(major, minor), pair(value, range)});
}
void cmdClock(int16_t x, int16_t y, int16_t r, uint16_t options, uint16_t h, uint16_t m, uint16_t s, uint16_t ms)
{
    command(cmd(0x14), {pair(x, y), pair(r, options), pair(h, m), pair(s, ms)});
}
// The 0 is a place for the controller's answer, as in the other commands that return something.
// Without it the answer would fall on the next command.
void cmdCalibrate() { command(cmd(0x15), {0}); }
void cmdSpinner(int16_t x, int16_t y, uint16_t style, uint16_t scale) { command(cmd(0x16), {pair(x, y), pair(style, scale)}); }
void cmdStop() { command(cmd(0x17)); }
void cmdMemCrc(uint32_t ptr, uint32_t num) { command(cmd(0x18), {ptr, num, 0}); }
void cmdRegRead(uint32_t ptr) { command(cmd(0x19), {ptr, 0}); }
// The controller takes the next num bytes as data. When data is null only the head is staged, and
// the caller has to append the bytes itself.
void cmdMemWrite(uint32_t ptr, const uint8_t* data, uint32_t num)
{
    command(cmd(0x1A), {ptr, num});
    if (data && num)
        appendBytes(data, num);
}
void cmdMemSet(uint32_t ptr, uint32_t value, uint32_t num) { command(cmd(0x1B), {ptr, value, num}); }
void cmdMemZero(uint32_t ptr, uint32_t num) { command(cmd(0x1C), {ptr, num}); }
void cmdMemCpy(uint32_t dest, uint32_t src, uint32_t num) { command(cmd(0x1D), {dest, src, num}); }
void cmdAppend(uint32_t ptr, uint32_t num) { command(cmd(0x1E), {ptr, num}); }
void cmdSnapshot(uint32_t ptr) { command(cmd(0x1F), {ptr}); }
namespace {
// Twelve coordinates are sent whatever happens, zeros for null, because the controller reads a
// fixed number of words.
void transformCommand(uint32_t code, const int32_t points[12])
{
    appendCommandWord(code);
    for (int i = 0; i < 12; i++)
        appendCommandWord(points ? uint32_t(points[i]) : 0);
    appendCommandWord(0);  // the result, written by the controller
}
} // namespace
void cmdTouchTransform(const int32_t points[12]) { transformCommand(cmd(0x20), points); }
void cmdBitmapTransform(const int32_t points[12]) { transformCommand(cmd(0x21), points); }
// Sends only the head; the compressed bytes have to follow, as inflateToRam does it.
void cmdInflate(uint32_t ptr) { command(cmd(0x22), {ptr}); }
void cmdGetPtr() { command(cmd(0x23), {0}); }
void cmdLoadImage(uint32_t ptr, uint32_t options) { command(cmd(0x24), {ptr, options}); }
void cmdGetProps() { command(cmd(0x25), {0, 0, 0}); }
// This and the translate, scale and rotate commands work on the co-processor's own matrix. Bitmaps
// change only when cmdSetMatrix writes it into the display list.
void cmdLoadIdentity() { command(cmd(0x26)); }
void cmdTranslate(int32_t tx, int32_t ty) { command(cmd(0x27), {uint32_t(tx), uint32_t(ty)}); }
void cmdScale(int32_t sx, int32_t sy) { command(cmd(0x28), {uint32_t(sx), uint32_t(sy)}); }
void cmdRotate(int32_t angle) { command(cmd(0x29), {uint32_t(angle)}); }
void cmdSetMatrix() { command(cmd(0x2A)); }
void cmdSetFont(uint32_t font, uint32_t ptr) { command(cmd(0x2B), {font, ptr}); }
void cmdTrack(int16_t x, int16_t y, int16_t w, int16_t h, int16_t tag)
{
    command(cmd(0x2C), {pair(x, y), pair(w, h), pair(tag, 0)});
}
void cmdDial(int16_t x, int16_t y, int16_t r, uint16_t options, uint16_t value)
{
    command(cmd(0x2D), {pair(x, y), pair(r, options), pair(value, 0)});
}
void cmdNumber(int16_t x, int16_t y, int16_t font, uint16_t options, int32_t n)
{
    command(cmd(0x2E), {pair(x, y), pair(font, options), uint32_t(n)});
}
void cmdScreenSaver() { command(cmd(0x2F)); }
void cmdSketch(int16_t x, int16_t y, uint16_t w, uint16_t h, uint32_t ptr, uint16_t format)
{
    command(cmd(0x30), {pair(x, y), pair(w, h), ptr, pair(format, 0)});
}
void cmdLogo() { command(cmd(0x31)); }
void cmdColdStart() { command(cmd(0x32)); }
// Six places, one for each coefficient of the matrix the controller returns.
void cmdGetMatrix() { command(cmd(0x33), {0, 0, 0, 0, 0, 0}); }
void cmdGradColor(uint32_t rgb) { command(cmd(0x34), {rgb}); }
void cmdSetRotate(uint32_t rotation) { command(cmd(0x36), {rotation}); }
void cmdSnapshot2(uint32_t format, uint32_t ptr, int16_t x, int16_t y, int16_t w, int16_t h)
{
    command(cmd(0x37), {format, ptr, pair(x, y), pair(w, h)});
}
void cmdSetBase(uint32_t base) { command(cmd(0x38), {base}); }
void cmdMediaFifo(uint32_t ptr, uint32_t size) { command(cmd(0x39), {ptr, size}); }
void cmdPlayVideo(uint32_t options) { command(cmd(0x3A), {options}); }
void cmdSetFont2(uint32_t font, uint32_t ptr, uint32_t firstChar) { command(cmd(0x3B), {font, ptr, firstChar}); }
void cmdSetScratch(uint32_t handle) { command(cmd(0x3C), {handle}); }
void cmdWord3D(uint32_t argument) { command(cmd(0x3D), {argument}); }
void cmdWord3E(uint32_t argument1, uint32_t argument2) { command(cmd(0x3E), {argument1, argument2}); }
void cmdRomFont(uint32_t font, uint32_t romSlot) { command(cmd(0x3F), {font, romSlot}); }
void cmdVideoStart() { command(cmd(0x40)); }
void cmdVideoFrame(uint32_t dst, uint32_t ptr) { command(cmd(0x41), {dst, ptr}); }
void cmdSync() { command(cmd(0x42)); }
void cmdSetBitmap(uint32_t source, uint16_t format, uint16_t width, uint16_t height)
{
    command(cmd(0x43), {source, pair(format, width), pair(height, 0)});
}

// Raw display-list words -----------------------------------------------------------------------

eFTStaging g_dlStaging;

// Stages a word for the list memory itself, apart from the command FIFO and without counting it in
// dlCount. A word that no longer fits is dropped.
void appendDisplayListWord(uint32_t word)
{
    if (g_dlStaging.length + 4 > ftStagingSize)
        return;
    const uint8_t b[4] = {uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(word >> 24)};
    std::memcpy(g_dlStaging.bytes + g_dlStaging.length, b, 4);
    g_dlStaging.length += 4;
}

// Writes from the start of the list memory at each flush, so a list has to be staged completely
// before it is flushed; a second flush would overwrite the first. It asks for no swap.
void flushDisplayList()
{
    if (g_dlStaging.length)
        ft812Host().writeBlock(ft::RAM_DL, g_dlStaging.bytes, g_dlStaging.length);
    g_dlStaging.length = 0;
}
