#include "ui/emulator/ft812_pc.h"

#include "ui/emulator/ft812_state.h"
#include "foundation/trace.h"

#include <wx/ffile.h>
#include <wx/log.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

eFTStaging g_cmdStaging;

namespace {
eFT812Host silentHost;
std::atomic<eFT812Host*> currentHost{&silentHost};

// Registers of the display start-up.
constexpr uint32_t REG_HCYCLE = 0x30202C, REG_HOFFSET = 0x302030, REG_HSIZE = 0x302034, REG_HSYNC0 = 0x302038,
                   REG_HSYNC1 = 0x30203C, REG_VCYCLE = 0x302040, REG_VOFFSET = 0x302044, REG_VSIZE = 0x302048,
                   REG_VSYNC0 = 0x30204C, REG_VSYNC1 = 0x302050, REG_ROTATE = 0x302058, REG_OUTBITS = 0x30205C,
                   REG_DITHER = 0x302060, REG_SWIZZLE = 0x302064, REG_CSPREAD = 0x302068, REG_PCLK_POL = 0x30206C,
                   REG_PCLK = 0x302070, REG_GPIO_DIR = 0x302090, REG_GPIO = 0x302094, REG_INT_EN = 0x3020AC,
                   REG_INT_MASK = 0x3020B0, REG_PWM_HZ = 0x3020D0, REG_PWM_DUTY = 0x3020D4;
constexpr uint32_t systemBankAddress = 0x40400;

// The digit fonts (slots 9 and 10): their 15 glyph cells and fixed widths.
const char digitCells[] = "0123456789NR.:-";
struct eDigitFont {
    uint8_t digit, n, r, dot, colon, minus;
    uint16_t height;
    eFTRomFont info;
};
const eDigitFont digitFonts[2] = {{84, 100, 90, 40, 40, 44, 211, {17, 27, 108, 198, 0x1108EAB2}},
                                  {107, 125, 115, 55, 55, 61, 265, {17, 34, 136, 251, 0x1106F6A8}}};

int handleOf(int slot) { return (slot + 21) % 32; }

// The glyph cell of a character in a slot's font; -1 when it has none.
int cellOf(int slot, char c)
{
    if (slot == 9 || slot == 10) {
        const char* at = c ? std::strchr(digitCells, c) : nullptr;
        return at ? int(at - digitCells) : -1;
    }
    return static_cast<unsigned char>(c) & 127;
}

void appendBytes(const uint8_t* data, uint32_t length)
{
    const uint32_t padded = (length + 3) & ~3u;
    if (g_cmdStaging.length + padded > ftStagingSize)
        return;
    std::memcpy(g_cmdStaging.bytes + g_cmdStaging.length, data, length);
    std::memset(g_cmdStaging.bytes + g_cmdStaging.length + length, 0, padded - length);
    g_cmdStaging.length += padded;
}

void flushCommands()
{
    if (g_cmdStaging.length)
        ft812Host().writeFifo(g_cmdStaging.bytes, g_cmdStaging.length);
    g_cmdStaging.length = 0;
}

uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
} // namespace

void eFT812Host::readBlock(uint32_t address, uint8_t* out, uint32_t length)
{
    (void)address;
    if (out)
        std::memset(out, 0, length);
}

eFT812Host& ft812Host() { return *currentHost.load(); }
void installFT812Host(eFT812Host* host) { currentHost = host ? host : &silentHost; }

void appendCommandWord(uint32_t word)
{
    const uint8_t b[4] = {uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(word >> 24)};
    appendBytes(b, 4);
}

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

void endDisplayList()
{
    appendDisplayCommand(ft::DISPLAY());
    g_ft812.listClosed = 1;
}

void finishFrame()
{
    appendCommandWord(ft::CMD_SWAP);
    flushCommands();
    g_ft812.cmdWritePointer = 0;
    g_ft812.dlCount = 0;
    g_ft812.listClosed = 0;
}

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

uint32_t drawChar(int slot, int32_t x, int32_t y, char character)
{
    const int cell = cellOf(slot, character);
    if (cell < 0)
        return 0;
    if (x >= 0 && y >= 0 && x < 512 && y < 512) {
        appendDisplayCommand(ft::VERTEX2II(uint32_t(x), uint32_t(y), uint32_t(handleOf(slot)), uint32_t(cell)));
    } else if (x < 800 && y < 512) {
        appendDisplayCommand(ft::CELL(uint32_t(cell)));
        appendDisplayCommand(ft::VERTEX2F(x * 16, y * 16));
    }
    return getLetterWidth(slot, static_cast<unsigned char>(character));
}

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

int formatLapTime(char* b, int32_t hundredths)
{
    const bool negative = hundredths < 0;
    int64_t v = negative ? -int64_t(hundredths) : hundredths;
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

void loadFontMetrics()
{
    std::memset(g_ft812.gLettersW, 0, sizeof g_ft812.gLettersW);
    std::memset(g_ft812.gLettersH, 0, sizeof g_ft812.gLettersH);
    for (eFTRomFont& f : g_ft812.gFontsInfo)
        f = eFTRomFont{};
    uint8_t block[148];
    for (int i = 0; i < 9; i++) {
        ft812Host().readBlock(ft::ROM_FONT_METRICS + 148u * uint32_t(i), block, sizeof block);
        std::memcpy(g_ft812.gLettersW[i], block, 128);
        g_ft812.gLettersH[i] = block[140];
        g_ft812.gFontsInfo[i] = {block[128], block[132], block[136], block[140], le32(block + 144)};
    }
    for (int k = 0; k < 2; k++) {
        const eDigitFont& d = digitFonts[k];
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
}

void initDisplay()
{
    eFT812Host& host = ft812Host();
    host.hostCommand(7, 0);
    host.hostCommand(0, 0);
    const std::pair<uint32_t, uint32_t> timing[] = {
        {REG_HCYCLE, 900}, {REG_HOFFSET, 88},  {REG_HSYNC0, 42},   {REG_HSYNC1, 90},   {REG_VCYCLE, 525},
        {REG_VOFFSET, 32}, {REG_VSYNC0, 9},    {REG_VSYNC1, 12},   {REG_SWIZZLE, 0},   {REG_PCLK_POL, 1},
        {REG_CSPREAD, 1},  {REG_HSIZE, 800},   {REG_VSIZE, 480},   {REG_PCLK, 3},      {REG_PWM_HZ, 1000},
        {REG_PWM_DUTY, 0}, {REG_DITHER, 0},    {REG_GPIO_DIR, 0x83}, {REG_GPIO, 0x83}, {REG_INT_EN, 1},
        {REG_INT_MASK, 255}, {REG_DITHER, 1},  {REG_ROTATE, 0},    {REG_OUTBITS, 438}};
    for (const auto& [reg, value] : timing)
        host.write32(reg, value);
    appendDisplayCommand(ft::CLEAR_COLOR_RGB(0, 0, 0));
    appendDisplayCommand(ft::CLEAR(1, 1, 1));
    appendDisplayCommand(ft::DISPLAY());
    finishFrame();
    restartDisplay();
    const uint8_t blank[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                               0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    host.writeBlock(g_ft812.ramTop, blank, sizeof blank);
    g_ft812.ramTop += 16;
}

void restartDisplay()
{
    waitIdle();
    g_ft812.cmdWritePointer = uint16_t((ft812Host().read16(ft::REG_CMD_READ) + 4) & 0xFFC);
    for (uint32_t w : {ft::CMD_DLSTART, ft::CMD_COLDSTART, ft::CLEAR_COLOR_RGB(0, 0, 0), ft::CLEAR(1, 1, 1),
                       ft::BITMAP_HANDLE(30), ft::BITMAP_SOURCE(0x8EAB2), ft::BITMAP_LAYOUT(17, 27, 198),
                       ft::BITMAP_SIZE(0, 0, 0, 108, 198), ft::BITMAP_HANDLE(31), ft::BITMAP_SOURCE(0x6F6A8),
                       ft::BITMAP_LAYOUT(17, 34, 251), ft::BITMAP_SIZE(0, 0, 0, 136, 251), ft::DISPLAY(), ft::CMD_SWAP})
        appendCommandWord(w);
    flushCommands();
    waitIdle();
    appendCommandWord(ft::CMD_DLSTART);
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

void inflateToRam(uint32_t address, const uint8_t* data, uint32_t length)
{
    for (uint32_t at = 0; data && at < length; at += ftInflateChunk) {
        waitIdle();
        if (at == 0) {
            appendCommandWord(ft::CMD_INFLATE);
            appendCommandWord(address);
        }
        appendBytes(data + at, std::min(ftInflateChunk, length - at));
        flushCommands();
    }
    waitIdle();
}

void uploadBanks()
{
    if (!g_ft812.systemBankLoaded) {
        const eFTBytes bank = builtInSystemBankZlib();
        inflateToRam(systemBankAddress, bank.data, bank.length);
        g_ft812.systemBankLoaded = 1;
    }
    std::lock_guard<std::mutex> lock(g_ft812.userBankLock);
    if (g_ft812.userBankChanged) {
        inflateToRam(0, g_ft812.userBankData.get(),
                     std::min(g_ft812.userBankHeader.compressedSize, ftUserBankDataSize));
        g_ft812.userBankChanged = 0;
    }
}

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
