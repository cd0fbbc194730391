/*
 * Checks how the user texture bank is packed into the configuration image and unpacked from it.
 * Crafted writes a packed bank byte by byte with its own CRC, so the unpacking is tested against
 * the layout and not against the program's own packer. A test can damage one field of it and then
 * expects the matching trace line and an unchanged bank. The last tests go the other way: a bank
 * too large to pack must leave the image, and for a stored picture the old slot too, as they were.
 */
#include "model/memorymap/config_image.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/texture_bank.h"
#include "foundation/trace.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

// Packed banks written here from the block layout itself: 0x7D, slot count, version (big
// endian), CRC-16/MODBUS over the block with its own two bytes zero, uncompressed and
// compressed sizes, 30 directory records of 12 bytes, then the zlib stream at 376.
namespace {
using Bytes = std::vector<uint8_t>;
// Where the packed bank starts within the image's bytes.
constexpr size_t bankAt = 0x12C80;

void put16(uint8_t* p, unsigned v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
void put32(uint8_t* p, uint32_t v)
{
    put16(p, v >> 16);
    put16(p + 2, v & 0xFFFF);
}
// CRC-16/MODBUS bit by bit: start value 0xFFFF, the reflected polynomial 0xA001 and no final
// inversion.
uint16_t modbus(const uint8_t* p, size_t n)
{
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < n; i++) {
        crc ^= p[i];
        for (int b = 0; b < 8; b++)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    }
    return crc;
}

// A valid small bank by default; a test changes single members before write. In the version and
// the two size fields -1 means the correct value. The sizes are 64 bits wide so that any 32-bit
// value can still be set on purpose.
struct Crafted {
    uint8_t magic = 0x7D;
    uint8_t slots = 30;
    int version = -1;  // the definition's
    // One L8 2 x 2 texture "ab" in slot 0: names area 2 + 1 + 29 = 32 bytes, then 4 bytes.
    Bytes contents = [] {
        Bytes c{2, 'a', 'b'};
        c.resize(32, 0);
        for (uint8_t v : {1, 2, 3, 4})
            c.push_back(v);
        return c;
    }();
    uint32_t offsets[30] = {};
    uint8_t formats[30] = {};
    uint16_t w0 = 2, h0 = 2;
    int64_t uncompressedField = -1;  // the contents' size
    int64_t compressedField = -1;    // the stream's rounded size
    bool breakStream = false;
    bool breakCrc = false;
    // Empty slots carry the offset where the data ends, here 32 + 4 = 36, because unpacking
    // expects each offset to follow from the slots before it.
    Crafted()
    {
        formats[0] = 3;
        offsets[0] = 32;
        for (int i = 1; i < 30; i++)
            offsets[i] = 36;
    }
    uint32_t write(eConfigImage& image) const
    {
        uint8_t* p = image.bytes + bankAt;
        // 376 is the 16-byte header plus 30 records of 12 bytes. Clearing them also zeroes the CRC
        // field, which must be zero while the CRC is computed, and the sizes of the empty slots.
        std::fill(p, p + 376, 0);
        p[0] = magic;
        p[1] = slots;
        put16(p + 2, version < 0 ? g_memoryMap.definitionVersion : unsigned(version));
        Bytes stream(compressBound(uLong(contents.size())));
        // On entry n is the room in the buffer; after compress2 it is the number of bytes written.
        uLongf n = stream.size();
        compress2(stream.data(), &n, contents.data(), uLong(contents.size()), 9);
        // The stream is padded with zeros to a multiple of 4, and both the compressed size and the
        // CRC include that padding.
        stream.resize((n + 3) / 4 * 4, 0);
        if (breakStream)
            stream[0] ^= 0xFF;
        put32(p + 8, uncompressedField < 0 ? uint32_t(contents.size()) : uint32_t(uncompressedField));
        put32(p + 12, compressedField < 0 ? uint32_t(stream.size()) : uint32_t(compressedField));
        for (int i = 0; i < 30; i++) {
            uint8_t* d = p + 16 + 12 * i;
            put32(d, uint32_t(formats[i]) << 24 | offsets[i]);
            if (i == 0) {
                put16(d + 4, w0);
                put16(d + 6, h0);
            }
        }
        std::copy(stream.begin(), stream.end(), p + 376);
        const uint32_t length = uint32_t(376 + stream.size());
        // Computed last, over damaged bytes as well. A broken stream or a wrong field therefore
        // has a matching CRC and gets as far as the check meant for it.
        uint16_t crc = modbus(p, length);
        if (breakCrc)
            crc ^= 1;
        put16(p + 4, crc);
        // The image has to know the length of the new block, as the bank written before may have
        // been longer or shorter.
        image.textureBankSize = length;
        return length;
    }
};

class UserBank : public ::testing::Test {
protected:
    void SetUp() override
    {
        image = std::make_unique<eConfigImage>();
        g_userTextureBank.reset(*image);
        testPrompt().clear();
    }
    void TearDown() override { g_userTextureBank.reset(*image); }
    // Runs the call with tracing on and sent to a fresh file, then returns the text. The file is
    // closed before it is read so that all lines are in it, and the muted state is put back. The
    // call's own result goes out through the reference.
    std::string traceOf(const std::function<bool()>& run, bool& result)
    {
        const bool muted = isTraceMuted();
        setTraceMuted(false);
        const std::string path = eTestEnv::freshFolder("bank_trace") + "/trace.txt";
        openTraceFile(path.c_str());
        result = run();
        openTraceFile(nullptr);
        setTraceMuted(muted);
        return eTestEnv::readTextFile(path);
    }
    std::unique_ptr<eConfigImage> image;
};

TEST_F(UserBank, ResetPacksEmptySlots)
{
    // SetUp has already called reset, which leaves a packed empty bank in the image. Its contents
    // are 30 zero name lengths, rounded up to 32 bytes, so every slot has offset 0x20 and no size.
    const uint8_t* p = image->bytes + bankAt;
    EXPECT_EQ(p[0], 0x7D);
    EXPECT_EQ(p[1], 30);
    EXPECT_EQ(Bytes(p + 8, p + 12), (Bytes{0, 0, 0, 32}));
    for (int i = 0; i < 30; i++)
        EXPECT_EQ(Bytes(p + 16 + 12 * i, p + 24 + 12 * i), (Bytes{0, 0, 0, 0x20, 0, 0, 0, 0})) << i;
    // The CRC is the block's MODBUS value with its own field zero.
    Bytes block(p, p + image->textureBankSize);
    block[4] = block[5] = 0;
    EXPECT_EQ(unsigned(p[4] << 8 | p[5]), unsigned(modbus(block.data(), block.size())));
}

TEST_F(UserBank, ACraftedBankUnpacks)
{
    Crafted c;
    c.write(*image);
    ASSERT_TRUE(g_userTextureBank.decompressUserBank(*image));
    EXPECT_EQ(g_userTextureBank.names[0], "ab");
    EXPECT_EQ(g_userTextureBank.size, 36);
    EXPECT_EQ(g_userTextureBank.directory[1].typeOffset, 36u);
    // The pixels 1, 2, 3, 4 start at 32, so byte 33 is the second one.
    EXPECT_EQ(g_userTextureBank.contents[33], 2);
}

TEST_F(UserBank, EveryUnpackCheckFailsWithItsTraceAndKeepsTheBank)
{
    // Each case breaks one thing and names the trace it must cause. 0x40401 is the 263169 of the
    // size messages. The 40 bytes claimed for 36 pass the size limit and fail only after
    // unpacking. The last case moves the later offsets to 32 + 16 = 48 so that they agree with the
    // 4 x 4 picture and only the end of the data is wrong.
    const struct {
        const char* trace;
        std::function<void(Crafted&)> damage;
    } cases[] = {
        {"wrong magic7D=0x7C", [](Crafted& c) { c.magic = 0x7C; }},
        {"compressedSize=263169 too large", [](Crafted& c) { c.compressedField = 0x40401; }},
        {"uncompressedSize=263169 too large", [](Crafted& c) { c.uncompressedField = 0x40401; }},
        {"wrong CRC", [](Crafted& c) { c.breakCrc = true; }},
        {"wrong numTextures=29", [](Crafted& c) { c.slots = 29; }},
        {"wrong projectVersion=", [](Crafted& c) { c.version = g_memoryMap.definitionVersion ^ 1; }},
        {"failed to uncompress zlib data", [](Crafted& c) { c.breakStream = true; }},
        {"wrong zlib data size after uncompress (zlib reports 36, while uncompressedSize=40)",
         [](Crafted& c) { c.uncompressedField = 40; }},
        {"wrong name#0 len=31", [](Crafted& c) { c.contents[0] = 31; }},
        {"wrong texture#1 offset=40 (expected 36)", [](Crafted& c) { c.offsets[1] = 40; }},
        {"texture type 4 not recognized", [](Crafted& c) { c.formats[0] = 4; }},
        {"wrong end-of-bank (calculated=48, header.uncompressedSize=36)",
         [](Crafted& c) {
             c.w0 = c.h0 = 4;  // 16 bytes in L8, the data holds 4
             for (int i = 1; i < 30; i++)
                 c.offsets[i] = 48;
         }},
    };
    // A bank of its own that every failed unpack must leave as it was.
    wxImage picture(2, 2);
    g_userTextureBank.putTexture(0, &picture, "kept", 3, 0);
    for (const auto& k : cases) {
        Crafted c;
        k.damage(c);
        // Writes a complete block each time, so damage from the case before does not carry over.
        c.write(*image);
        bool ok = true;
        const std::string trace = traceOf([&] { return g_userTextureBank.decompressUserBank(*image); }, ok);
        EXPECT_FALSE(ok) << k.trace;
        EXPECT_NE(trace.find(std::string("decompressUserBank: ") + k.trace), std::string::npos)
            << k.trace << "\n" << trace;
        EXPECT_EQ(g_userTextureBank.names[0], "kept") << k.trace;
        EXPECT_EQ(g_userTextureBank.size, 40) << k.trace;  // names 5 + 29, rounded to 36, and 4
    }
}

TEST_F(UserBank, ABankThatDoesNotFitIsRefusedAndTheImageKeepsItsBank)
{
    // 0x40578 is 376 + 0x40400, so the copy covers the header, the directory and the bytes after
    // them that can hold the stream.
    const Bytes before(image->bytes + bankAt, image->bytes + bankAt + 0x40578);
    const uint32_t beforeSize = image->textureBankSize;
    // Noise compresses to more than the data area.
    std::mt19937 noise(7);
    // The fixed seed gives the same noise in every run. Random bytes hardly compress, and zlib
    // adds some of its own.
    for (auto& b : g_userTextureBank.contents)
        b = uint8_t(noise());
    // Makes the whole contents count as used, so that the noise is what gets packed.
    g_userTextureBank.size = int32_t(g_userTextureBank.contents.size());
    bool ok = true;
    const std::string trace = traceOf([&] { return g_userTextureBank.pack(*image); }, ok);
    EXPECT_FALSE(ok);
    EXPECT_NE(trace.find("the texture bank does not fit"), std::string::npos) << trace;
    // The size and the bytes must both be untouched, so the refusal has to come before the first
    // write to the image.
    EXPECT_EQ(image->textureBankSize, beforeSize);
    EXPECT_TRUE(Bytes(image->bytes + bankAt, image->bytes + bankAt + 0x40578) == before);
}

// A picture whose bank does not fit leaves the slot with the picture it held and the image
// with its bank; one that fits takes the slot.
TEST_F(UserBank, AStoredPictureThatDoesNotFitKeepsTheOldSlot)
{
    wxImage small(8, 4);
    small.SetRGB(wxRect(0, 0, 8, 4), 10, 200, 30);
    ASSERT_TRUE(g_userTextureBank.storeTexture(*image, 3, &small, "old.png", 7, 0));
    // Taken after the first picture is stored, so the comparisons below show a return to that
    // state and not to an empty bank.
    const Bytes before(image->bytes + bankAt, image->bytes + bankAt + 0x40578);
    const uint32_t beforeSize = image->textureBankSize;
    const Bytes contents = g_userTextureBank.contents;
    // Noise in RGB565, 4 pixels wide, tall enough to bring the contents within a dozen bytes of
    // the data area: their compressed form is larger than the area.
    const int32_t others = g_userTextureBank.size - int32_t(textureByteSize(8, 4, 7));
    const int height = int((int32_t(textureContentsSize) - 12 - others) / int32_t(textureByteSize(4, 1, 7)));
    ASSERT_GT(height, 0);
    // The directory stores a height in 16 bits, so a taller picture would be refused for another
    // reason than the one tested.
    ASSERT_LT(height, 65536);
    wxImage noise(4, height);
    std::mt19937 random(3);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < 4; x++)
            noise.SetRGB(x, y, uint8_t(random()), uint8_t(random()), uint8_t(random()));
    // The picture fits the contents but not the packed form, so the failure shows only after
    // compression, and the slot, its name and the contents have to be put back.
    EXPECT_FALSE(g_userTextureBank.storeTexture(*image, 3, &noise, "noise.png", 7, 0));
    EXPECT_EQ(g_userTextureBank.names[3], "old.png");
    EXPECT_EQ(g_userTextureBank.directory[3].w, 8);
    EXPECT_EQ(g_userTextureBank.directory[3].h, 4);
    EXPECT_TRUE(g_userTextureBank.contents == contents);
    EXPECT_EQ(image->textureBankSize, beforeSize);
    EXPECT_TRUE(Bytes(image->bytes + bankAt, image->bytes + bankAt + 0x40578) == before);
    // Decodes the slot again, which works only if its directory record and its pixel bytes still
    // belong together.
    const wxImage kept = g_userTextureBank.slotImage(3);
    ASSERT_TRUE(kept.IsOk());
    EXPECT_EQ(kept.GetWidth(), 8);
    // And the bank unpacks from the image as it was.
    ASSERT_TRUE(g_userTextureBank.decompressUserBank(*image));
    EXPECT_EQ(g_userTextureBank.names[3], "old.png");
}
}  // namespace
