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
    // Command FIFO bytes (a multiple of 4) the host layer found room for.
    virtual void writeFifo(const uint8_t* data, uint32_t length) { (void)data, (void)length; }
    // The controller's FIFO pointers go back to 0 with the host's.
    virtual void resetFifo() {}
    virtual void sleepMs(int milliseconds) { (void)milliseconds; }

    // The host layer over the transport above: the command FIFO's write offset and the
    // status of the last FIFO write (0 when it went out whole).
    uint16_t fifoOffset = 0;
    uint32_t status = 0;
    // Free bytes of the 4 KiB command FIFO: 4092 less what the co-processor has not read yet.
    uint32_t fifoRoom();
    // Waits for room before each piece (a piece is what fits, whole words); the offset advances
    // by the length rounded up to words. False, with status set, when the co-processor makes no
    // room within timeoutMs; the rest is then not sent.
    bool fifoWrite(const uint8_t* data, uint32_t length, int timeoutMs = 1000);
    bool fifoWriteWord(uint32_t word);
    void resetFifoPointer();
};

constexpr uint32_t ftFifoSize = 4096;
constexpr uint32_t ftFifoRoomLimit = ftFifoSize - 4;
// Status of a FIFO write the co-processor made no room for.
constexpr uint32_t ftHostFifoTimedOut = 1;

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

// Texture drawing: bind a texture's bitmap, scale (percent, 100 = as stored), mirror, repeat,
// rotate. Each returns nothing but the words it appends to the list.
uint32_t bindTexture(uint8_t id);
void drawTextureScaled(uint8_t id, int32_t xPercent, int32_t yPercent);
void drawTextureUniform(uint8_t id, int32_t percent, bool mirrorX, bool mirrorY);
void drawTextureTransformed(uint8_t id, int32_t width, int32_t height, bool mirrorX, bool mirrorY, bool repeatX,
                            bool repeatY, bool quarterTurn);
// mode 0 scales both sides, 1 the height only, 2 the width only.
void drawTextureTiled(uint8_t id, int32_t percent, int mode);
void setScaleMirror(uint8_t id, int32_t percent, bool mirrorX, bool mirrorY);
void setRotation(float angle, int32_t px, int32_t py, int32_t sx, int32_t sy, int32_t tx, int32_t ty);
void clearScreen(uint8_t red, uint8_t green, uint8_t blue);
// Red in bits 0-7, green 8-15, blue 16-23 (alpha 24-31).
void setColour(uint32_t colour);
void setColourAlpha(uint32_t colour);
float cosDeg(float degrees);
float sinDeg(float degrees);
uint32_t getDisplayListBytes();
// The co-processor's read offset in the command FIFO.
uint16_t readCommandReadPointer();
void resetDisplayListCount();
// The display's text of an enumeration value (bit fields: the texts of the set bits) into
// buffer (bitfieldTextSize bytes, not terminated); the bytes written, 0 without enumerations.
int32_t formatEnumerationBitfield(char* buffer, int32_t value, int32_t enumeration);

// Texts of numbers, as the display draws them. Each writes a terminated text into buffer
// (at least ftNumberTextSize bytes) and returns its length.
constexpr int ftNumberTextSize = 32;
// Leading zeros kept within the last max(minDigits, decimals + 1) digits; decimals 0..9.
int formatInteger(char* buffer, int32_t value, int decimals, int minDigits);
// value in units of 10^-decimals s: "m:ss.dd".
int formatMinutes(char* buffer, int32_t value, int decimals);
// value in units of 10^-decimals s: "h:mm:ss.dd".
int formatHours(char* buffer, int32_t value, int decimals);
// At most 5 integer digits (larger magnitudes shown as 99999), decimals 0..9.
int formatFloat(char* buffer, float value, int decimals);
// Appends value's digits to the terminated text (which has room for 12 more bytes).
void appendDecimal(char* text, int32_t value);
eFTTextExtent drawNumber(int32_t x, int32_t y, int slot, int32_t value, int decimals, int minDigits, int align,
                         bool continued);
eFTTextExtent drawFloat(int32_t x, int32_t y, int slot, float value, int decimals, int minDigits, int align,
                        bool continued);
// Day in bits 0-7, month 8-15, year 16-31: "dd.mm.yyyy".
eFTTextExtent drawDate(int32_t x, int32_t y, int slot, uint32_t packed, int align, bool continued);
// "hh:" when hours <= 24, "mm:ss", ".t" when tenths < 10, then "h" when hundredths < 10.
eFTTextExtent drawClock(int32_t x, int32_t y, int slot, int hours, int minutes, int seconds, int tenths,
                        int hundredths, int align, bool continued);

// Co-processor commands, appended to the command staging with their arguments as the
// controller lays them out: 16-bit pairs low half first, texts terminated and padded to words.
void cmdDlStart();
void cmdSwap();
void cmdInterrupt(uint32_t ms);
void cmdBgColor(uint32_t rgb);
void cmdFgColor(uint32_t rgb);
void cmdGradient(int16_t x0, int16_t y0, uint32_t rgb0, int16_t x1, int16_t y1, uint32_t rgb1);
void cmdText(int16_t x, int16_t y, int16_t font, uint16_t options, const char* text);
void cmdButton(int16_t x, int16_t y, int16_t w, int16_t h, int16_t font, uint16_t options, const char* text);
void cmdKeys(int16_t x, int16_t y, int16_t w, int16_t h, int16_t font, uint16_t options, const char* text);
void cmdProgress(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t options, uint16_t value, uint16_t range);
void cmdSlider(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t options, uint16_t value, uint16_t range);
void cmdScrollbar(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t options, uint16_t value, uint16_t size,
                  uint16_t range);
void cmdToggle(int16_t x, int16_t y, int16_t w, int16_t font, uint16_t options, uint16_t state, const char* text);
void cmdGauge(int16_t x, int16_t y, int16_t r, uint16_t options, uint16_t major, uint16_t minor, uint16_t value,
              uint16_t range);
void cmdClock(int16_t x, int16_t y, int16_t r, uint16_t options, uint16_t h, uint16_t m, uint16_t s, uint16_t ms);
void cmdCalibrate();
void cmdSpinner(int16_t x, int16_t y, uint16_t style, uint16_t scale);
void cmdStop();
void cmdMemCrc(uint32_t ptr, uint32_t num);
void cmdRegRead(uint32_t ptr);
// The data follows the command, padded to words.
void cmdMemWrite(uint32_t ptr, const uint8_t* data, uint32_t num);
void cmdMemSet(uint32_t ptr, uint32_t value, uint32_t num);
void cmdMemZero(uint32_t ptr, uint32_t num);
void cmdMemCpy(uint32_t dest, uint32_t src, uint32_t num);
void cmdAppend(uint32_t ptr, uint32_t num);
void cmdSnapshot(uint32_t ptr);
// Three points and their targets: x0, y0, x1, y1, x2, y2, tx0, ty0, tx1, ty1, tx2, ty2.
void cmdTouchTransform(const int32_t points[12]);
void cmdBitmapTransform(const int32_t points[12]);
void cmdInflate(uint32_t ptr);
void cmdGetPtr();
void cmdLoadImage(uint32_t ptr, uint32_t options);
void cmdGetProps();
void cmdLoadIdentity();
void cmdTranslate(int32_t tx, int32_t ty);
void cmdScale(int32_t sx, int32_t sy);
void cmdRotate(int32_t angle);
void cmdSetMatrix();
void cmdSetFont(uint32_t font, uint32_t ptr);
void cmdTrack(int16_t x, int16_t y, int16_t w, int16_t h, int16_t tag);
void cmdDial(int16_t x, int16_t y, int16_t r, uint16_t options, uint16_t value);
void cmdNumber(int16_t x, int16_t y, int16_t font, uint16_t options, int32_t n);
void cmdScreenSaver();
void cmdSketch(int16_t x, int16_t y, uint16_t w, uint16_t h, uint32_t ptr, uint16_t format);
void cmdLogo();
void cmdColdStart();
void cmdGetMatrix();
void cmdGradColor(uint32_t rgb);
void cmdSetRotate(uint32_t rotation);
void cmdSnapshot2(uint32_t format, uint32_t ptr, int16_t x, int16_t y, int16_t w, int16_t h);
void cmdSetBase(uint32_t base);
void cmdMediaFifo(uint32_t ptr, uint32_t size);
void cmdPlayVideo(uint32_t options);
void cmdSetFont2(uint32_t font, uint32_t ptr, uint32_t firstChar);
void cmdSetScratch(uint32_t handle);
void cmdRomFont(uint32_t font, uint32_t romSlot);
void cmdVideoStart();
void cmdVideoFrame(uint32_t dst, uint32_t ptr);
void cmdSync();
void cmdSetBitmap(uint32_t source, uint16_t format, uint16_t width, uint16_t height);
// The two words 0xFFFFFF3D and 0xFFFFFF3E with what the caller passes.
void cmdWord3D(uint32_t argument);
void cmdWord3E(uint32_t argument1, uint32_t argument2);
// A terminated text padded to words.
void appendCommandString(const char* text);

// Raw display-list words collected for one block write to RAM_DL.
extern eFTStaging g_dlStaging;
void appendDisplayListWord(uint32_t word);
void flushDisplayList();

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
constexpr uint32_t RAM_DL = 0x300000;
constexpr uint32_t NEAREST = 0, BILINEAR = 1, BORDER = 0, REPEAT = 1;
constexpr uint32_t BITMAP_SIZE_H(uint32_t width, uint32_t height) { return 41u << 24 | (width & 3) << 2 | (height & 3); }
constexpr uint32_t BITMAP_TRANSFORM_A(int32_t a) { return 21u << 24 | (uint32_t(a) & 0x1FFFF); }
constexpr uint32_t BITMAP_TRANSFORM_B(int32_t b) { return 22u << 24 | (uint32_t(b) & 0x1FFFF); }
constexpr uint32_t BITMAP_TRANSFORM_C(int32_t c) { return 23u << 24 | (uint32_t(c) & 0xFFFFFF); }
constexpr uint32_t BITMAP_TRANSFORM_D(int32_t d) { return 24u << 24 | (uint32_t(d) & 0x1FFFF); }
constexpr uint32_t BITMAP_TRANSFORM_E(int32_t e) { return 25u << 24 | (uint32_t(e) & 0x1FFFF); }
constexpr uint32_t BITMAP_TRANSFORM_F(int32_t f) { return 26u << 24 | (uint32_t(f) & 0xFFFFFF); }
constexpr uint32_t COLOR_RGB(uint32_t r, uint32_t g, uint32_t b) { return 4u << 24 | (r & 255) << 16 | (g & 255) << 8 | (b & 255); }
constexpr uint32_t COLOR_A(uint32_t a) { return 16u << 24 | (a & 255); }
constexpr uint32_t CLEAR_COLOR_A(uint32_t a) { return 15u << 24 | (a & 255); }
constexpr uint32_t CLEAR_STENCIL(uint32_t s) { return 17u << 24 | (s & 255); }
} // namespace ft
