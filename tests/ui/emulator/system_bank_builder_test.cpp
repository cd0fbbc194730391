/*
 * The generator of the system texture bank is run on small pictures and fonts written to a scratch
 * resource tree, and its descriptors, packed bytes, generated sources and warnings are checked. A
 * test calls addAll, or a single add method, then compress, then the text methods, because each
 * step works on what the one before collected. The texture and icon lists come from the global
 * g_memoryMap, so the fixture empties them first and restores them afterwards. Warnings are read
 * back from the scripted prompt, which SetUp clears.
 */
#include "model/memorymap/memory_map.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "ui/emulator/system_bank_builder.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<uint8_t>;

class SystemBank : public ::testing::Test {
protected:
    void SetUp() override
    {
        // PNG files can be neither saved nor loaded until the image handlers are registered.
        wxInitAllImageHandlers();
        // Copies are taken before the clearing, so that TearDown can give later tests the lists
        // they expect.
        savedTextures = g_memoryMap.textures;
        savedIcons = g_memoryMap.icons;
        g_memoryMap.textures.clear();
        g_memoryMap.icons.clear();
        root = eTestEnv::freshFolder("system_bank");
        resources = root + "/Resources";
        wxFileName::Mkdir(resources + "/Bitmaps/Dashboard/system", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        wxFileName::Mkdir(resources + "/Bitmaps/Dashboard/icons", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        wxFileName::Mkdir(resources + "/Bitmaps/fonts", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        testPrompt().clear();
    }
    void TearDown() override
    {
        g_memoryMap.textures = savedTextures;
        g_memoryMap.icons = savedIcons;
    }
    // Writes a plain grey PNG, where the grey value later shows up in the converted bytes: 255
    // becomes level 15 in four bits. A failed save ends this helper alone, not the test that
    // called it.
    void picture(const std::string& group, const std::string& name, int w, int h, uint8_t grey)
    {
        wxImage image(w, h);
        image.SetRGB(wxRect(0, 0, w, h), grey, grey, grey);
        ASSERT_TRUE(image.SaveFile(resources + "/Bitmaps/Dashboard/" + group + "/" + name, wxBITMAP_TYPE_PNG));
    }
    // Fills a font file of the given size with 0x5A. The file is closed when the helper returns,
    // so the builder reads it complete.
    void font(const std::string& name, size_t bytes)
    {
        wxFFile f(resources + "/Bitmaps/fonts/" + name, "wb");
        Bytes b(bytes, 0x5A);
        f.Write(b.data(), b.size());
    }
    // Opened in binary so that carriage returns come through as they are on disk. A file that
    // cannot be opened gives an empty string.
    static std::string readBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Counts the prompts that contain the text. Comparing with exactly 1 also catches a warning
    // that is repeated for one cause.
    size_t warnings(const std::string& text) const
    {
        size_t n = 0;
        for (const ePromptRecord& r : testPrompt().records())
            if (r.message.ToStdString().find(text) != std::string::npos)
                n++;
        return n;
    }
    eArray<eTextureEntry> savedTextures, savedIcons;
    std::string root, resources;
};

TEST_F(SystemBank, EmptyListsGiveTheFortyThreeFixedEntries)
{
    picture("system", "tire.png", 20, 10, 255);
    // 148 bytes of metrics, which stay out of the bank, and 5 bytes of bitmap.
    font("Roboto150.raw", 148 + 5);
    eSystemTextureBankBuilder b;
    b.addAll(resources);
    b.compress();
    ASSERT_EQ(b.descriptors.size(), 43u);
    // tire.png is entry 6 in L4: 10 x 10 bytes; the missing pictures are 0 x 0 and take nothing.
    EXPECT_EQ(b.descriptors[6].width, 20);
    EXPECT_EQ(b.descriptors[6].offset, 0u);
    EXPECT_EQ(b.descriptors[7].offset, 100u);
    EXPECT_EQ(b.descriptors[0].width, 0);
    EXPECT_EQ(b.descriptors[0].height, 0);
    EXPECT_EQ(b.data[0], 0xFF);  // level 15 twice
    // The fonts: declared sizes; 5 bitmap bytes grow to 6.
    EXPECT_EQ(b.descriptors[20].width, 136);
    EXPECT_EQ(b.descriptors[21].height, 198);
    EXPECT_EQ(b.descriptors[21].offset, 100u);
    EXPECT_EQ(b.descriptors[22].offset, 106u);
    // The bitmap lies at 100 to 104 and 105 is the padding byte, which makes 106 used.
    EXPECT_EQ(b.data[104], 0x5A);
    EXPECT_EQ(b.used, 106u);

    const std::string header = b.headerText().ToStdString();
    EXPECT_NE(header.find("\t\tTIRE_PNG = 0x80 + 6,\n"), std::string::npos) << header;
    EXPECT_NE(header.find("\t\tMETA_END = 0x80 + 43\n"), std::string::npos) << header;
    EXPECT_NE(header.find("g_systemTexturesDescriptors[43];"), std::string::npos);
    const std::string source = b.sourceText().ToStdString();
    EXPECT_NE(source.find("\t{/*type_offset:*/(0x02 << 24) | (0x000000 + eRAMG_SYSTEM_TEXTURES_START), /*w:*/ 20, "
                          "/*h:*/ 10, /*boundingRect.x,y,w,h: */{  0,  0, 20, 10}},  /* TIRE_PNG */\n"),
              std::string::npos)
        << source;
    // The last descriptor has a blank where the others have a comma.
    EXPECT_NE(source.find("{  0,  0,  0,  0}}   /* LINE_GRADIENT_TWO_SIDED_V_PNG */\n};"), std::string::npos)
        << source;
    // 668,672 bytes of capacity less the 106 used leaves 668,566.
    EXPECT_NE(source.find("//    106 B uncompressed\n//    668566 B free uncompressed space\n"), std::string::npos);

    // The array inflates to the used bytes.
    ASSERT_GE(b.compressed.size(), 8u);
    // Larger than the 106 bytes expected, so surplus output would show in length instead of ending
    // as a buffer error.
    Bytes inflated(200);
    uLongf length = inflated.size();
    uLong sourceLength = uLong(b.compressed.size());
    ASSERT_EQ(uncompress2(inflated.data(), &length, b.compressed.data(), &sourceLength), Z_OK);
    EXPECT_EQ(length, 106u);
}

TEST_F(SystemBank, FilesAreCrLfThroughout)
{
    g_memoryMap.icons.add(eTextureEntry{"fuel.png", 2, 0});
    picture("icons", "fuel.png", 64, 64, 128);
    ASSERT_TRUE(generateSystemBankSources(resources, root));
    for (const char* name : {"dashboardSystemBank.h", "dashboardSystemBank.cpp"}) {
        const std::string text = readBytes(root + "/Source/Dashboard/Generated/" + name);
        ASSERT_FALSE(text.empty()) << name;
        size_t lines = 0;
        // A line feed without a carriage return before it fails, also when it is the very first
        // byte.
        for (size_t i = 0; i < text.size(); i++)
            if (text[i] == '\n') {
                lines++;
                EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << name << " at " << i;
            }
        EXPECT_GT(lines, 10u) << name;
    }
    const std::string header = readBytes(root + "/Source/Dashboard/Generated/dashboardSystemBank.h");
    // The first listed icon follows the 43 fixed entries, numbered 0 to 42, so it gets 43 and the
    // end mark moves to 44.
    EXPECT_NE(header.find("FUEL_PNG = 0x80 + 43,\r\n"), std::string::npos);
    EXPECT_NE(header.find("META_END = 0x80 + 44\r\n"), std::string::npos);
}

TEST_F(SystemBank, AnInterruptedRunLeavesTheOlderSourcesWhole)
{
    g_memoryMap.icons.add(eTextureEntry{"fuel.png", 2, 0});
    picture("icons", "fuel.png", 64, 64, 128);
    const std::string generated = root + "/Source/Dashboard/Generated";
    ASSERT_TRUE(wxFileName::Mkdir(generated, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    // Known contents stand in for an earlier run, so a partly replaced file can be told from an
    // untouched one.
    for (const char* name : {"dashboardSystemBank.h", "dashboardSystemBank.cpp"})
        eTestEnv::writeFile(generated + "/" + name, std::string("older ") + name);
    // The limit of 1024 bytes makes writing the header fail. The lambda turns its findings into a
    // status, 0 when the generator returned false and warned once about the header.
    const int status = eTestEnv::runWithFileSizeLimit(1024, [&] {
        testPrompt().clear();
        const bool made = generateSystemBankSources(resources, root);
        return !made && warnings("Cannot write file 'dashboardSystemBank.h'") == 1 ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    for (const char* name : {"dashboardSystemBank.h", "dashboardSystemBank.cpp"})
        EXPECT_EQ(readBytes(generated + "/" + name), std::string("older ") + name);
    // Just the two older files may remain: a leftover temporary file would show up in the listing.
    EXPECT_EQ(eTestEnv::folderListing(generated), "dashboardSystemBank.cpp\ndashboardSystemBank.h\n");
}

TEST_F(SystemBank, OverflowAndTheToolsLimitsAreReported)
{
    // 700 x 1000 in L8 alone runs past the 668,672-byte capacity.
    g_memoryMap.textures.add(eTextureEntry{"huge.png", 3, 0});
    wxFileName::Mkdir(resources + "/Bitmaps/Dashboard/textures", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    picture("textures", "huge.png", 700, 1000, 40);
    // One byte more than the 164,000 a font may hold.
    font("Roboto190.raw", 164001);
    eSystemTextureBankBuilder b;
    b.addAll(resources);
    b.compress();
    EXPECT_EQ(warnings("Texture bank overflow: Max: 653.0 kB."), 1u);
    EXPECT_EQ(warnings("holds more than 164000 bytes"), 1u);
    // 43 fixed entries, less the refused font, plus the huge texture.
    ASSERT_EQ(b.descriptors.size(), 43u);  // the font left out, the huge texture kept
    EXPECT_EQ(b.descriptors.back().name, "huge.png");
    // The picture's grey is 40, so a zero here shows that none of it was copied.
    EXPECT_EQ(b.data[b.descriptors.back().offset], 0);  // its bytes stay zero
    // Called for its warning: 700,000 bytes less 668,672 is an overflow of 31,328.
    b.sourceText();
    EXPECT_EQ(warnings("System textures overflow: Max 653 kB, Overflow by 31328 bytes"), 1u);

    // A 129th descriptor is refused; data past 1 MiB too.
    testPrompt().clear();
    eSystemTextureBankBuilder full;
    // The font file does not exist, so the entries carry no data and the limit on their number is
    // reached before any limit on bytes.
    for (int i = 0; i < 129; i++)
        full.addSystemFont(resources, "system", "none.raw", 1, 1, 17);
    EXPECT_EQ(full.descriptors.size(), 128u);
    EXPECT_EQ(warnings("more than 128 textures"), 1u);
    // 1100 x 1000 at one byte per pixel is 1,100,000 bytes, more than 1,048,576. Past this limit
    // the entry itself is dropped, while past the bank's capacity it was kept.
    picture("system", "wide.png", 1100, 1000, 0);
    eSystemTextureBankBuilder big;
    big.addSystemTexture(resources, "system", "wide.png", 3, 0);
    EXPECT_TRUE(big.descriptors.empty());
    EXPECT_EQ(warnings("runs past the 1048576-byte data area"), 1u);
}

TEST_F(SystemBank, APictureDeclaringAHugeSizeIsNotLoaded)
{
    // A valid 1 x 1 PNG whose header then claims 60000 x 60000: a missing picture, 0 x 0.
    picture("system", "tire.png", 1, 1, 9);
    const std::string path = resources + "/Bitmaps/Dashboard/system/tire.png";
    std::string bytes = readBytes(path);
    // The patch below writes up to byte 23.
    ASSERT_GT(bytes.size(), 24u);
    // In a PNG the width stands at byte 16 and the height at byte 20, each as four big-endian
    // bytes; 0x0000EA60 is 60000.
    for (int at : {16, 20}) {
        bytes[size_t(at)] = 0;
        bytes[size_t(at) + 1] = 0;
        bytes[size_t(at) + 2] = char(0xEA);
        bytes[size_t(at) + 3] = char(0x60);
    }
    // The temporary stream is closed at the end of the statement, so the builder finds the patched
    // file complete.
    std::ofstream(path, std::ios::binary) << bytes;
    eSystemTextureBankBuilder b;
    b.addSystemTexture(resources, "system", "tire.png", 2, 0);
    ASSERT_EQ(b.descriptors.size(), 1u);
    EXPECT_EQ(b.descriptors[0].width, 0);
    EXPECT_EQ(b.used, 0u);
}
}  // namespace
