#pragma once
// The display firmware's drawing layer built for the PC: display-list and co-processor words
// collected in a staging buffer, the display start-up that reads the font metrics, the bank
// upload, and the host access layer beneath (eFT812Host) through which a controller is reached.
#include <wx/string.h>

#include <cstdint>

// A controller behind the host layer. Without one every write transfers nothing and every
// read gives 0 (the font metrics then stay 0).
class eFT812Host {
public:
    virtual ~eFT812Host() = default;
    virtual void hostCommand(uint8_t command, uint8_t argument) { (void)command, (void)argument; }
    virtual void write8(uint32_t address, uint8_t value) { (void)address, (void)value; }
    virtual void write16(uint32_t address, uint16_t value) { (void)address, (void)value; }
    virtual void write32(uint32_t address, uint32_t value) { (void)address, (void)value; }
    virtual uint16_t read16(uint32_t address) { return (void)address, 0; }
    virtual uint32_t read32(uint32_t address) { return (void)address, 0; }
    // Reads length bytes at address into out (zeros without a controller).
    virtual void readBlock(uint32_t address, uint8_t* out, uint32_t length);
    virtual void writeBlock(uint32_t address, const uint8_t* data, uint32_t length)
    {
        (void)address, (void)data, (void)length;
    }
    // Command FIFO bytes (a multiple of 4).
    virtual void writeFifo(const uint8_t* data, uint32_t length) { (void)data, (void)length; }
    virtual void sleepMs(int milliseconds) { (void)milliseconds; }
};

// The host the layer writes to (a silent one until another is installed).
eFT812Host& ft812Host();
void installFT812Host(eFT812Host* host);

constexpr uint32_t ftStagingSize = 8192;
constexpr int ftMaxListWords = 2047;
constexpr uint32_t ftInflateChunk = 4080;
constexpr int ftWaitIdleTimeoutMs = 1000;

struct eFTStaging {
    uint8_t bytes[ftStagingSize] = {};
    uint32_t length = 0;
};
extern eFTStaging g_cmdStaging;

// Display-list words: nothing while the list is closed; the first word of a list is CMD_DLSTART;
// at most 2047 words, the rest dropped.
void appendDisplayCommand(uint32_t word);
// A co-processor command word (no list rule).
void appendCommandWord(uint32_t word);
void endDisplayList();
void finishFrame();
// Until the co-processor has read all it was given; false (traced) after timeoutMs.
bool waitIdle(int timeoutMs = ftWaitIdleTimeoutMs);

void selectFont(int slot);
// Draws one glyph; its width (0 for a character a digit font has no glyph for).
uint32_t drawChar(int slot, int32_t x, int32_t y, char character);
// align 0 from x, 1 ending at x, 2 centred; the characters drawn and their total width.
struct eFTTextExtent {
    int count = 0;
    uint32_t width = 0;
};
eFTTextExtent drawText(int32_t x, int32_t y, int slot, const char* text, int n, int align, bool continued);
// "mm:ss.hh" (at most 599,999 hundredths); negative: "-m:ss.hh" (magnitude at most 59,999).
int formatLapTime(char* buffer, int32_t hundredths);
eFTTextExtent drawLapTime(int32_t x, int32_t y, int slot, int32_t hundredths, int align, bool continued);

// Display start-up: registers, a first frame, the restart with the digit fonts and the ROM
// fonts, the metrics, the blank block at ramTop.
void initDisplay();
void restartDisplay();
void loadFontMetrics();
// Inflates data into RAM_G at address through the command FIFO in chunks of at most 4080 bytes.
void inflateToRam(uint32_t address, const uint8_t* data, uint32_t length);
// The built-in system bank once, the user bank when it changed.
void uploadBanks();

// Writes the metrics as fontSizeData.h into folder; false (logged) when it cannot be written.
bool exportFontSizeTable(const wxString& folder);

// Encodings of the controller's display-list and co-processor commands.
namespace ft {
constexpr uint32_t CMD_DLSTART = 0xFFFFFF00;
constexpr uint32_t CMD_SWAP = 0xFFFFFF01;
constexpr uint32_t CMD_INFLATE = 0xFFFFFF22;
constexpr uint32_t CMD_COLDSTART = 0xFFFFFF32;
constexpr uint32_t CMD_ROMFONT = 0xFFFFFF3F;
constexpr uint32_t REG_CMD_READ = 0x3020F8;
constexpr uint32_t REG_CMD_WRITE = 0x3020FC;
constexpr uint32_t ROM_FONT_METRICS = 0x2024A8;
constexpr uint32_t DISPLAY() { return 0; }
constexpr uint32_t VERTEX2II(uint32_t x, uint32_t y, uint32_t handle, uint32_t cell)
{
    return 2u << 30 | (x & 511) << 21 | (y & 511) << 12 | (handle & 31) << 7 | (cell & 127);
}
constexpr uint32_t VERTEX2F(int32_t x, int32_t y) { return 1u << 30 | (uint32_t(x) & 32767) << 15 | (uint32_t(y) & 32767); }
constexpr uint32_t CELL(uint32_t cell) { return 6u << 24 | (cell & 127); }
constexpr uint32_t BEGIN(uint32_t primitive) { return 31u << 24 | (primitive & 15); }
constexpr uint32_t BITMAPS = 1;
constexpr uint32_t BITMAP_HANDLE(uint32_t handle) { return 5u << 24 | (handle & 31); }
constexpr uint32_t BITMAP_SOURCE(uint32_t address) { return 1u << 24 | (address & 0x3FFFFF); }
constexpr uint32_t BITMAP_LAYOUT(uint32_t format, uint32_t stride, uint32_t height)
{
    return 7u << 24 | (format & 31) << 19 | (stride & 1023) << 9 | (height & 511);
}
constexpr uint32_t BITMAP_SIZE(uint32_t filter, uint32_t wrapX, uint32_t wrapY, uint32_t width, uint32_t height)
{
    return 8u << 24 | (filter & 1) << 20 | (wrapX & 1) << 19 | (wrapY & 1) << 18 | (width & 511) << 9 | (height & 511);
}
constexpr uint32_t CLEAR_COLOR_RGB(uint32_t r, uint32_t g, uint32_t b) { return 2u << 24 | (r & 255) << 16 | (g & 255) << 8 | (b & 255); }
constexpr uint32_t CLEAR(uint32_t c, uint32_t s, uint32_t t) { return 38u << 24 | (c & 1) << 2 | (s & 1) << 1 | (t & 1); }
} // namespace ft
