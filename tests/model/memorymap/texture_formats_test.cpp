/*
 * Checks texture handling from both ends: pictures are turned into packed bytes and compared with
 * bytes worked out by hand, and hand-written bytes are decoded and compared pixel by pixel.
 * Further groups cover the palette quantizer, the previews drawn from packed bytes and the bank of
 * 30 user slots. One table of decode cases serves two tests, first with its full data and then
 * with one byte missing. The bank and the prompt are globals, so the bank fixture clears both
 * before each test.
 */
#include "model/memorymap/config_image.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/palette_quantizer.h"
#include "model/memorymap/texture_bank.h"
#include "model/memorymap/texture_formats.h"
#include "support/scripted_prompt.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <vector>

namespace {
using Bytes = std::vector<uint8_t>;

// Fills a picture row by row, with each value in all three channels. The height is the list's
// length divided by the width, so the length must be a multiple of the width: 4 values at width 2
// give 2 x 2, but a fifth would be written below the last row.
wxImage grey(std::initializer_list<int> values, int width)
{
    const int height = int(values.size()) / width;
    wxImage image(width, height);
    int i = 0;
    for (int v : values) {
        image.SetRGB(i % width, i / width, uint8_t(v), uint8_t(v), uint8_t(v));
        i++;
    }
    return image;
}

// Sizes the buffer with textureByteSize, padding included, and converts into it. The vector starts
// as zeros, so a 0xFF found in the padding was written by the converter. The rectangle is copied
// out when the caller passes an array, which must have room for 4 bytes.
Bytes convert(const wxImage& image, uint8_t code, uint8_t rect[4] = nullptr)
{
    Bytes out(textureByteSize(uint32_t(image.GetWidth()), uint32_t(image.GetHeight()), code));
    uint8_t r[4];
    convertImageToTexture(out.data(), uint32_t(out.size()), r, image, code, 0);
    if (rect)
        std::copy(r, r + 4, rect);
    return out;
}

// In these tests code 0 is ARGB1555, 1 is L1, 2 is L4, 3 is L8, 7 is RGB565, 16 is PAL8 and 17 is
// L2. A row starts on a byte of its own, and the total is rounded up to a multiple of 4.
TEST(TextureFormats, ByteSizes)
{
    // Even without pixels PAL8 carries its palette: 256 entries of 4 bytes.
    EXPECT_EQ(textureByteSize(0, 0, 16), 1024u);
    EXPECT_EQ(textureByteSize(1, 1, 0), 4u);
    // Five bits take one byte per row, so 3 rows make 3 bytes, rounded up to 4.
    EXPECT_EQ(textureByteSize(5, 3, 1), 4u);
    EXPECT_EQ(textureByteSize(10, 1, 1), 4u);
    EXPECT_EQ(textureByteSize(3, 3, 17), 4u);
    // Seven half-byte pixels need 4 bytes a row, the last one half used, and 2 rows make 8.
    EXPECT_EQ(textureByteSize(7, 2, 2), 8u);
    // 24 index bytes are already a multiple of 4, and the palette adds 1024.
    EXPECT_EQ(textureByteSize(6, 4, 16), 1048u);
}

TEST(TextureFormats, PackedGreyRowsAndPadding)
{
    // 10 x 1 in L1: pixels 0-7, then 8 and 9 in bits 7 and 6; the padding bytes are 0xFF.
    EXPECT_EQ(convert(grey({255, 0, 255, 0, 0, 0, 0, 255, 255, 200}, 10), 1), (Bytes{0xA1, 0xC0, 0xFF, 0xFF}));
    // A 3-pixel L2 row: one byte, bits 1-0 zero.
    EXPECT_EQ(convert(grey({255, 85, 170}, 3), 17), (Bytes{0xD8, 0xFF, 0xFF, 0xFF}));
    // Nearest levels: ties to the lower one; 254 is the top L4 level.
    EXPECT_EQ(convert(grey({34, 255, 8, 9}, 4), 2), (Bytes{0x2F, 0x01, 0xFF, 0xFF}));
    // 25 lies 8 away from both 17 and 33, and the tie gives index 1. 42 is 9 above 33 and nearer
    // to the next level, so it gives index 3.
    EXPECT_EQ(convert(grey({25, 42, 43, 0}, 4), 2)[0], 0x13);
    // The L2 levels are 85 apart: 42 is nearer to 0 and 43 nearer to 85, so the indices 0, 1, 0, 0
    // pack into 0x10 from the top bits down.
    EXPECT_EQ(convert(grey({42, 43, 0, 0}, 4), 17)[0], 0x10);
}

TEST(TextureFormats, SixteenBitWordsAndUnconvertedCodes)
{
    wxImage image(2, 1);
    image.SetRGB(0, 0, 7, 7, 7);
    image.SetRGB(1, 0, 8, 0, 0);
    // Without an alpha channel the alpha bit follows the colour left after the cut to 5 bits. 7 >>
    // 3 is 0, so the first word is 0x0000; 8 >> 3 is 1, which gives 0x8400, stored low byte first.
    EXPECT_EQ(convert(image, 0), (Bytes{0x00, 0x00, 0x00, 0x84}));
    image.SetAlpha();
    image.SetAlpha(0, 0, 200);
    image.SetAlpha(1, 0, 100);
    // With an alpha channel the colour no longer decides: 200 sets the bit even on black (0x8000),
    // and 100 leaves it clear beside red 1 (0x0400).
    EXPECT_EQ(convert(image, 0), (Bytes{0x00, 0x80, 0x00, 0x04}));
    // RGB565 drops the alpha. Green keeps 6 bits, so 7 >> 2 = 1 lands in bit 5 as 0x0020, and red
    // 1 lands in bit 11 as 0x0800.
    EXPECT_EQ(convert(image, 7), (Bytes{0x20, 0x00, 0x00, 0x08}));
    // Code 4 has a byte size but no conversion: the whole buffer is 0xFF, and decoding it gives
    // black, not white.
    const Bytes code4 = convert(grey({1, 2, 3}, 3), 4);
    EXPECT_EQ(code4, (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
    const wxImage black = decodeTexture(code4.data(), uint32_t(code4.size()), 3, 1, 4);
    EXPECT_EQ(black.GetRed(2, 0), 0);
}

TEST(TextureFormats, BoundingRectangles)
{
    uint8_t rect[4];
    // The four bytes are x, y, width and height. Nothing here is brighter than 15, which counts as
    // an empty picture, so all four are 0.
    convert(grey({15, 3, 0, 15}, 2), 2, rect);
    EXPECT_EQ(Bytes(rect, rect + 4), (Bytes{0, 0, 0, 0}));
    wxImage wide(300, 10, true);
    wide.SetRGB(299, 5, 255, 255, 255);
    // The one lit pixel is at x = 299, past what a byte holds. The left edge is held at 255 and
    // the width still reaches the pixel: 299 + 1 - 255 = 45.
    convert(wide, 2, rect);
    EXPECT_EQ(Bytes(rect, rect + 4), (Bytes{255, 5, 45, 1}));
    // In L8 the rectangle is the whole picture, whatever its pixels hold, with the width of 300
    // held at 255.
    convert(wide, 3, rect);
    EXPECT_EQ(Bytes(rect, rect + 4), (Bytes{0, 0, 255, 10}));
}

// Conversion loses precision, so the pixels can't be compared with the source. What must hold is
// that a decoded texture converts back to the bytes it came from; otherwise repeated loading and
// saving would drift.
TEST(TextureFormats, DecodedTexturesConvertToTheSameBytes)
{
    wxImage image(5, 3);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++)
            image.SetRGB(x, y, uint8_t(50 * x), uint8_t(120 * y), uint8_t(17 * (x + y)));
    for (uint8_t code : {uint8_t(0), uint8_t(1), uint8_t(2), uint8_t(3), uint8_t(7), uint8_t(17)}) {
        // In RGB565 a red of 50 becomes 50 >> 3 = 6, decodes to 6 * 255 / 31 = 49, and 49 >> 3 is
        // 6 again.
        const Bytes first = convert(image, code);
        wxImage decoded = decodeTexture(first.data(), uint32_t(first.size()), 5, 3, code);
        if (code == 0)
            decoded.ClearAlpha();  // the source had none: the alpha bit came from the colours
        EXPECT_EQ(convert(decoded, code), first) << int(code);
    }
}

// With no more colours than entries the quantizer must lose nothing. Alpha counts as part of a
// colour, so the first two stay apart although their red, green and blue agree.
TEST(PaletteQuantizer, FewColoursKeepTheirOwnEntries)
{
    // 5 colours, two differing only in alpha.
    const uint8_t colours[5][4] = {{10, 20, 30, 255}, {10, 20, 30, 0}, {200, 0, 0, 255}, {0, 200, 0, 255},
                                   {0, 0, 200, 128}};
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 40; i++)
        pixels.insert(pixels.end(), colours[i % 5], colours[i % 5] + 4);
    ePaletteQuantizer q;
    q.quantize(pixels.data(), 8, 5, 256);
    ASSERT_EQ(q.boxCount, 5);
    // The order of the palette entries is left open: the set shows that all five differ, and the
    // loop over the indices shows that each pixel leads back to its own colour.
    std::set<std::vector<uint8_t>> palette;
    for (int e = 0; e < 5; e++)
        palette.insert(std::vector<uint8_t>(q.palette[e], q.palette[e] + 4));
    EXPECT_EQ(palette.size(), 5u);
    for (size_t i = 0; i < 40; i++)
        EXPECT_EQ(std::vector<uint8_t>(q.palette[q.indices[i]], q.palette[q.indices[i]] + 4),
                  std::vector<uint8_t>(colours[i % 5], colours[i % 5] + 4))
            << i;
    // Entries past the produced ones stay zero in all four bytes, since an OR is 0 just when every
    // part is.
    for (int e = 5; e < 256; e++)
        EXPECT_EQ(q.palette[e][0] | q.palette[e][1] | q.palette[e][2] | q.palette[e][3], 0) << e;
}

TEST(PaletteQuantizer, OneColourAndMoreColoursThanEntries)
{
    // Twelve pixels of (9, 0, 0, 255). A single colour can't be split, so one box comes out even
    // though 256 are allowed.
    std::vector<uint8_t> flat(4 * 12, 0);
    for (size_t i = 0; i < 12; i++) {
        flat[4 * i] = 9;
        flat[4 * i + 3] = 255;
    }
    ePaletteQuantizer one;
    one.quantize(flat.data(), 4, 3, 256);
    EXPECT_EQ(one.boxCount, 1);
    EXPECT_EQ(std::vector<uint8_t>(one.palette[0], one.palette[0] + 4), (std::vector<uint8_t>{9, 0, 0, 255}));
    EXPECT_EQ(std::set<uint8_t>(one.indices.begin(), one.indices.end()), std::set<uint8_t>{0});
    // A gradient of 4096 colours into 256 entries: every index names a produced entry.
    std::vector<uint8_t> many;
    // Red and green together determine i, so the 4096 colours are all different: i = 300 gives
    // (44, 18, 211, 255).
    for (int i = 0; i < 4096; i++)
        many.insert(many.end(), {uint8_t(i & 255), uint8_t(i >> 4), uint8_t(255 - (i & 255)), 255});
    ePaletteQuantizer q;
    q.quantize(many.data(), 64, 64, 256);
    EXPECT_EQ(q.boxCount, 256);
    for (uint8_t index : q.indices)
        EXPECT_LT(index, 256);
}

// Gives each test an empty bank. The bank is a global and would otherwise keep the slots of the
// test before, and the prompt is cleared so that its record count starts at 0.
class UserTextureBank : public ::testing::Test {
protected:
    void SetUp() override
    {
        image = std::make_unique<eConfigImage>();
        g_userTextureBank.reset(*image);
        testPrompt().clear();
    }
    // A directory word holds the format in its top byte and the offset in the low 24 bits:
    // 0x03000020 is L8 at offset 32.
    static uint32_t offsetOf(int slot) { return g_userTextureBank.directory[slot].typeOffset & 0xFFFFFF; }
    std::unique_ptr<eConfigImage> image;
};

TEST_F(UserTextureBank, NamesAndOffsets)
{
    wxImage picture(4, 4);
    // The names come first in the contents, a length byte plus the characters for each of the 30
    // slots. Only "ab" is kept of the path, so they take 1 + 2 + 29 = 32 bytes, and the 16 bytes
    // of the 4 x 4 L8 picture put slot 1 at 48.
    g_userTextureBank.putTexture(0, &picture, "/some/folder/ab", 3, 0);
    EXPECT_EQ(offsetOf(0), 32u);
    EXPECT_EQ(offsetOf(1), 48u);
    // One more character makes 33 bytes of names, rounded up to 36. The picture moves along with
    // them, and the bytes from 33 to 35 are zero padding.
    g_userTextureBank.putTexture(0, &picture, "abc", 3, 0);
    EXPECT_EQ(offsetOf(0), 36u);
    EXPECT_EQ(g_userTextureBank.contents[35], 0);
    // A name is cut at 30 bytes. The limit counts UTF-8 bytes, not characters, as the next name
    // shows.
    g_userTextureBank.putTexture(1, &picture, std::string(40, 'n'), 3, 0);
    EXPECT_EQ(g_userTextureBank.names[1], wxString(std::string(30, 'n')));
    // 29 bytes of "x" then a two-byte character: the character does not fit.
    g_userTextureBank.putTexture(1, &picture, wxString(std::string(29, 'x')) + wxString::FromUTF8("\xC3\xA9"), 3, 0);
    EXPECT_EQ(g_userTextureBank.names[1], wxString(std::string(29, 'x')));
    // A path from another system: cut at its backslashes too.
    g_userTextureBank.putTexture(2, &picture, "C:\\Pictures\\logo.bmp", 3, 0);
    EXPECT_EQ(g_userTextureBank.names[2], "logo.bmp");
    // Both separators occur in this path, and the name starts after the last of either kind.
    g_userTextureBank.putTexture(2, &picture, "/home/u/dir\\part/pic.png", 3, 0);
    EXPECT_EQ(g_userTextureBank.names[2], "pic.png");
    // Packing into the image and unpacking from it again must bring the names back.
    g_userTextureBank.pack(*image);
    EXPECT_TRUE(g_userTextureBank.decompressUserBank(*image));
    EXPECT_EQ(g_userTextureBank.names[0], "abc");
}

TEST_F(UserTextureBank, EmbeddedProjectPictures)
{
    // An entry name is made of a texture id, a format and a file name, joined by underscores. User
    // ids run from 10 to 39, so 12 is slot 2. In "photo.jpg.png" the added ".png" is dropped,
    // while "logo.png" keeps its own. Slot -1 marks names that are passed over: ids 9 and 40, the
    // unknown format RGB, and missing underscores.
    wxImage picture(8, 8);
    struct {
        const char* entry;
        int slot;
        const char* name;
    } cases[] = {{"12_PAL8_logo.png", 2, "logo.png"}, {"13_L4_photo.jpg.png", 3, "photo.jpg"},
                 {"9_L4_x.png", -1, ""},             {"40_L4_x.png", -1, ""},
                 {"12_RGB_x.png", -1, ""},           {"12PAL8x.png", -1, ""},
                 {"12_PAL8x.png", -1, ""}};
    for (const auto& c : cases) {
        // Each case needs an empty bank, because the loop below checks all 30 slots. For slot -1
        // the comparison is true for every s, so all of them must be empty.
        SetUp();
        EXPECT_TRUE(g_userTextureBank.embedProjectImage(c.entry, picture)) << c.entry;
        for (int s = 0; s < 30; s++)
            EXPECT_EQ(g_userTextureBank.isSlotEmpty(s), s != c.slot) << c.entry << " " << s;
        if (c.slot >= 0)
            EXPECT_EQ(g_userTextureBank.names[c.slot], c.name);
        // The format is taken from the entry name: L4 is code 2, kept in the top byte of the
        // directory word.
        if (c.slot == 3)
            EXPECT_EQ(g_userTextureBank.directory[3].typeOffset >> 24, 2u);
    }
    // Names that are passed over return true and show no message. A picture that is too large or
    // does not fit returns false and shows one.
    EXPECT_TRUE(testPrompt().records().empty());
    wxImage big(1025, 4);
    EXPECT_FALSE(g_userTextureBank.embedProjectImage("14_L8_big.png", big));
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message,
              "Dimensions of the embedded image 14_L8_big.png (1025 x 4) are too large. Max 1024 x 512.");
    // 256 KiB of texture space: one 1024 x 256 picture in L8 fills it, the next does not fit.
    wxImage full(1024, 256);
    // The last case above stored nothing, so this picture finds the bank empty. After it even the
    // 8 bytes of an 8 x 8 L1 picture are refused, and slot 6 stays free.
    EXPECT_TRUE(g_userTextureBank.embedProjectImage("15_L8_full.png", full));
    EXPECT_FALSE(g_userTextureBank.embedProjectImage("16_L1_more.png", picture));
    EXPECT_EQ(testPrompt().last().message, "Embedded image 16_L1_more.png is too big to fit into the bank.");
    EXPECT_TRUE(g_userTextureBank.isSlotEmpty(6));
}
} // namespace

namespace {
// Fills a whole RGB565 buffer with one word, low byte first. The padding of an odd pixel count
// gets the same word, as the loop runs over the byte size and not over the pixels.
Bytes rgb565Of(int width, int height, uint8_t low, uint8_t high)
{
    Bytes out(textureByteSize(uint32_t(width), uint32_t(height), 7));
    for (size_t i = 0; i + 1 < out.size(); i += 2) {
        out[i] = low;
        out[i + 1] = high;
    }
    return out;
}
}  // namespace

TEST(TexturePreview, ScalesToFitKeepingTheAspect)
{
    // The smaller of the two scales wins, so the other side is less than or equal to its limit:
    // 100 x 50 in 64 x 64 scales by 0.64 to 64 x 32.
    struct Case {
        int w, h, maxW, maxH, wantW, wantH;
    } cases[] = {
        {100, 50, 64, 64, 64, 32},  // down
        {10, 3, 64, 64, 64, 20},    // up: s = 6.4, ceil(19.2) = 20
        {3, 10, 64, 64, 20, 64},
        {64, 64, 64, 64, 64, 64},
    };
    for (const Case& c : cases) {
        const Bytes data = rgb565Of(c.w, c.h, 0, 0);
        const wxImage p = makeTexturePreview(data.data(), uint32_t(data.size()), uint32_t(c.w), uint32_t(c.h), 7,
                                             c.maxW, c.maxH, 4, false);
        EXPECT_EQ(p.GetWidth(), c.wantW) << c.w << "x" << c.h;
        EXPECT_EQ(p.GetHeight(), c.wantH) << c.w << "x" << c.h;
        // The checker is already blended into the colours, so a preview has no alpha of its own.
        EXPECT_FALSE(p.HasAlpha());
    }
}

TEST(TexturePreview, TransparentPixelsShowTheChecker)
{
    // ARGB1555 word 0x7FFF: white, alpha bit clear.
    Bytes data(textureByteSize(8, 8, 0));
    // 8 x 8 pixels of 2 bytes make 128 bytes.
    for (size_t i = 0; i < 128; i += 2) {
        data[i] = 0xFF;
        data[i + 1] = 0x7F;
    }
    // The squares are 4 pixels wide: bit 2 of x ^ y chooses between grey 204 and white 255. All
    // pixels are fully transparent, so nothing but the checker shows.
    const wxImage p = makeTexturePreview(data.data(), uint32_t(data.size()), 8, 8, 0, 8, 8, 4, false);
    EXPECT_EQ(p.GetRed(0, 0), 204);    // (0 ^ 0) & 4 == 0
    EXPECT_EQ(p.GetGreen(4, 0), 255);  // (4 ^ 0) & 4
    EXPECT_EQ(p.GetBlue(5, 1), 255);   // 5 ^ 1 = 4
    EXPECT_EQ(p.GetRed(4, 4), 204);    // 4 ^ 4 = 0
    // Opaque shows the colour itself.
    const wxImage o = makeTexturePreview(data.data(), uint32_t(data.size()), 8, 8, 0, 8, 8, 4, true);
    EXPECT_EQ(o.GetRed(0, 0), 255);
    // A half-transparent PAL8 entry: 128 * (0 - 204) / 255 + 204 = 102.
    Bytes pal(textureByteSize(1, 1, 16), 0);
    // The single index byte is padded to 4, so the palette starts at byte 4 and the alpha of entry
    // 0 is at byte 7. The index itself is already 0.
    pal[4 + 3] = 128;  // entry 0: black, alpha 128
    const wxImage h = makeTexturePreview(pal.data(), uint32_t(pal.size()), 1, 1, 16, 1, 1, 4, false);
    EXPECT_EQ(h.GetRed(0, 0), 102);
}

TEST(TexturePreview, FramedAndPaddedAreCentredOnWhite)
{
    const Bytes data = rgb565Of(4, 2, 0, 0);  // black
    // The 8 x 8 area plus a border of 2 on each side makes 12 x 12. The 4 x 2 picture doubles to 8
    // x 4, centred at (12 - 8) / 2 = 2 and (12 - 4) / 2 = 4.
    const wxImage f = makeFramedTexturePreview(data.data(), uint32_t(data.size()), 4, 2, 7, 8, 8, 2, true);
    ASSERT_EQ(f.GetWidth(), 12);
    ASSERT_EQ(f.GetHeight(), 12);
    // The preview is 8 x 4, pasted at (2, 4).
    EXPECT_EQ(f.GetRed(1, 1), 255);
    // The picture covers x 2 to 9 and y 4 to 7: its first and last pixels are black, and the
    // neighbours just outside are white.
    EXPECT_EQ(f.GetRed(2, 4), 0);
    EXPECT_EQ(f.GetRed(9, 7), 0);
    EXPECT_EQ(f.GetRed(10, 7), 255);
    EXPECT_EQ(f.GetRed(2, 8), 255);

    wxImage small(2, 2, true);
    // The offsets are (6 - 2) / 2 = 2 and (4 - 2) / 2 = 1, so the black square covers x 2 to 3 and
    // y 1 to 2.
    const wxImage padded = padImageCentred(small, 6, 4);
    ASSERT_EQ(padded.GetWidth(), 6);
    ASSERT_EQ(padded.GetHeight(), 4);
    EXPECT_EQ(padded.GetRed(0, 0), 255);
    EXPECT_EQ(padded.GetRed(2, 1), 0);
    EXPECT_EQ(padded.GetRed(3, 2), 0);
    EXPECT_EQ(padded.GetRed(4, 2), 255);
    const wxImage big(10, 10, true);
    // A picture larger than the target is not cropped.
    EXPECT_EQ(padImageCentred(big, 6, 4).GetWidth(), 10);
    EXPECT_EQ(textureSizeText(100, 50), "100x50");
}

TEST(TexturePreview, ImageUtilities)
{
    wxImage image(3, 2, true);
    // The picture had no alpha channel, so filling it must add one before the value 40 can be
    // stored.
    fillImage(image, 10, 20, 30, 40);
    ASSERT_TRUE(image.HasAlpha());
    EXPECT_EQ(image.GetBlue(2, 1), 30);
    EXPECT_EQ(image.GetAlpha(2, 1), 40);
    makeImageOpaque(image);
    EXPECT_EQ(image.GetAlpha(0, 0), 255);

    wxImage target(2, 1, false);
    // A wxImage made without clearing has undefined pixels, so the black background is set here
    // before anything is blended over it.
    target.SetRGB(wxRect(0, 0, 2, 1), 0, 0, 0);
    wxImage source(2, 1, false);
    fillImage(source, 255, 255, 255, 51);
    // At offset 1 the second source pixel would land at x = 2, outside the target, and is dropped.
    // The first blends to 255 * 51 / 255 = 51.
    blendImage(target, source, 1, 0);  // only (1, 0) lies inside
    EXPECT_EQ(target.GetRed(0, 0), 0);
    EXPECT_EQ(target.GetRed(1, 0), 51);
}

namespace {
// One pixel in plain ints, so that a failed comparison prints numbers and not characters.
struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
// GoogleTest finds this operator when it prints a failed comparison; without it the pixels would
// show as raw bytes.
std::ostream& operator<<(std::ostream& out, const Rgba& p)
{
    return out << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

// A decoded image's pixels row by row; an image without alpha reads 255.
std::vector<Rgba> pixelsOf(const wxImage& image)
{
    std::vector<Rgba> out;
    // wxImage has an alpha to read only when it holds an alpha channel, hence the check at each
    // pixel.
    for (int y = 0; y < image.GetHeight(); y++)
        for (int x = 0; x < image.GetWidth(); x++)
            out.push_back({image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y),
                           image.HasAlpha() ? image.GetAlpha(x, y) : 255});
    return out;
}

// A paletted texture: the index bytes with their zero padding, then entries written at
// their own places (blue, green, red, alpha), every other entry 0.
Bytes paletted(Bytes indices, std::vector<std::pair<int, Bytes>> entries)
{
    Bytes out = indices;
    // Three indices are padded to 4 bytes and the palette brings the size to 1028, so entry 1 is
    // written at byte 8.
    out.resize((indices.size() + 3) / 4 * 4 + 1024, 0);
    const size_t palette = (indices.size() + 3) / 4 * 4;
    for (const auto& [entry, bgra] : entries)
        std::copy(bgra.begin(), bgra.end(), out.begin() + long(palette + 4 * size_t(entry)));
    return out;
}

// One texture written by hand with its expected pixels, row by row. The data must have exactly the
// byte count of its format, padding included, because one test drops the last byte and expects a
// refusal.
struct DecodeCase {
    const char* name;
    uint8_t code;
    uint32_t width, height;
    Bytes data;
    bool alpha;
    std::vector<Rgba> want;
};

// Built once, at the first call, and shared by the tests that loop over it, so the cases must stay
// unchanged.
const std::vector<DecodeCase>& decodeCases()
{
    static const std::vector<DecodeCase> cases = {
        // 0xFC1F: alpha, red 31, green 0, blue 31; 0x0421: no alpha, 1 in each: 1 * 255 / 31 = 8.
        {"ARGB1555", 0, 2, 1, {0x1F, 0xFC, 0x21, 0x04}, true, {{255, 0, 255, 255}, {8, 8, 8, 0}}},
        // 0xF800 red, 0x07E0 green, 0x0841 red 1, green 2 (2 * 255 / 63 = 8), blue 1.
        {"RGB565", 7, 3, 1, {0x00, 0xF8, 0xE0, 0x07, 0x41, 0x08, 0xFF, 0xFF}, false,
         {{255, 0, 0, 255}, {0, 255, 0, 255}, {8, 8, 8, 255}}},
        // Two rows of 10: each starts on its own byte, the second byte holds pixels 8 and 9.
        {"L1", 1, 10, 2, {0xA1, 0x80, 0x01, 0x40}, false,
         {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}, {0, 0, 0, 255},
          {0, 0, 0, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {0, 0, 0, 255},
          {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255},
          {0, 0, 0, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}}},
        // 0xE4: indices 3, 2, 1; 0x1B: 0, 1, 2 (levels 0, 85, 170, 255).
        {"L2", 17, 3, 2, {0xE4, 0x1B, 0xFF, 0xFF}, false,
         {{255, 255, 255, 255}, {170, 170, 170, 255}, {85, 85, 85, 255},
          {0, 0, 0, 255}, {85, 85, 85, 255}, {170, 170, 170, 255}}},
        // Indices 0, 15, 2 then 1, 8, 7: levels 0, 254, 33, 17, 135, 118.
        {"L4", 2, 3, 2, {0x0F, 0x20, 0x18, 0x70}, false,
         {{0, 0, 0, 255}, {254, 254, 254, 255}, {33, 33, 33, 255},
          {17, 17, 17, 255}, {135, 135, 135, 255}, {118, 118, 118, 255}}},
        {"L8", 3, 2, 2, {0x00, 0x07, 0x80, 0xFF}, false,
         {{0, 0, 0, 255}, {7, 7, 7, 255}, {128, 128, 128, 255}, {255, 255, 255, 255}}},
        // Indices 2, 0, 1, one zero byte, then the palette at byte 4.
        {"PALETTED8", 16, 3, 1,
         paletted({2, 0, 1}, {{0, {0x10, 0x20, 0x30, 0x40}}, {1, {0x00, 0x00, 0xFF, 0xFF}}, {2, {0xFF, 0x00, 0x00, 0x80}}}),
         true, {{0, 0, 255, 128}, {0x30, 0x20, 0x10, 0x40}, {255, 0, 0, 255}}},
        // The system-list-only codes: nothing decodes them.
        {"RGB332", 4, 2, 2, {0xE0, 0x1C, 0x03, 0xFF}, false,
         {{0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}}},
        {"ARGB2", 5, 2, 2, {0xF0, 0xCC, 0xC3, 0xFF}, false,
         {{0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}}},
        {"ARGB4", 6, 2, 2, {0x00, 0xFF, 0xF0, 0xFF}, false,
         {{0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}}},
    };
    return cases;
}
}  // namespace

TEST(TextureDecoding, EveryFormatFromHandWrittenBytes)
{
    for (const DecodeCase& c : decodeCases()) {
        // Guards the table itself: a wrong number of expected pixels would otherwise look like a
        // decoding error.
        ASSERT_EQ(c.want.size(), size_t(c.width) * c.height) << c.name;
        const wxImage image = decodeTexture(c.data.data(), uint32_t(c.data.size()), c.width, c.height, c.code);
        ASSERT_TRUE(image.IsOk()) << c.name;
        EXPECT_EQ(image.GetWidth(), int(c.width)) << c.name;
        EXPECT_EQ(image.GetHeight(), int(c.height)) << c.name;
        EXPECT_EQ(image.HasAlpha(), c.alpha) << c.name;
        EXPECT_EQ(pixelsOf(image), c.want) << c.name;
    }
}

TEST(TextureDecoding, TooFewBytesAreRefusedWithoutReadingPastThem)
{
    for (const DecodeCase& c : decodeCases()) {
        // Exactly one byte short, on the heap so a read past the end is caught.
        const size_t shortBy = c.data.size() - 1;
        std::unique_ptr<uint8_t[]> held(new uint8_t[shortBy]);
        // Filled with 0xFF, so a decoder that used the short data would show light pixels, not the
        // black expected below.
        std::fill(held.get(), held.get() + shortBy, uint8_t(0xFF));
        const wxImage image = decodeTexture(held.get(), uint32_t(shortBy), c.width, c.height, c.code);
        ASSERT_TRUE(image.IsOk()) << c.name;
        EXPECT_EQ(image.GetWidth(), int(c.width)) << c.name;
        // A refused texture comes back at its full size, opaque and black, even for the formats
        // that carry alpha. The missing byte may be mere padding, as in the RGB565 case, where 6
        // of 8 bytes hold pixels.
        EXPECT_FALSE(image.HasAlpha()) << c.name;
        EXPECT_EQ(pixelsOf(image), std::vector<Rgba>(c.want.size(), Rgba{0, 0, 0, 255})) << c.name;
        // And no bytes at all.
        EXPECT_EQ(pixelsOf(decodeTexture(nullptr, 0, c.width, c.height, c.code)),
                  std::vector<Rgba>(c.want.size(), Rgba{0, 0, 0, 255}))
            << c.name;
    }
    // A size past 16 bits is no texture of the display: no image rather than a huge black one.
    uint8_t few[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    // Four bytes are too few for these sizes as well, yet no black picture comes back: the limit
    // on the size wins over the shortage of data.
    EXPECT_FALSE(decodeTexture(few, 4, 0x10000, 1, 3).IsOk());
    EXPECT_FALSE(decodeTexture(few, 4, 1, 0x10000, 7).IsOk());
}
