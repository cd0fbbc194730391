// The system bank the program carries is what the generator makes of the shipped pictures and
// the shipped definition's lists; the lookups read it.
#include "model/memorymap/memory_map.h"
#include "support/scripted_prompt.h"
#include "support/shipped_definition.h"
#include "support/test_env.h"
#include "foundation/trace.h"
#include "ui/emulator/ft812_state.h"
#include "ui/emulator/system_bank_builder.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

namespace {
class SystemBankTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        wxInitAllImageHandlers();
        savedTextures = g_memoryMap.textures;
        savedIcons = g_memoryMap.icons;
        // A user bank of no pictures: every user id is an empty slot.
        const std::vector<uint8_t> empty(376, 0);
        ASSERT_TRUE(copyUserBank(empty.data(), uint32_t(empty.size())));
    }
    void TearDown() override
    {
        // The shipped definition's loader mutes the trace the later tests read.
        setTraceMuted(false);
        g_memoryMap.textures = savedTextures;
        g_memoryMap.icons = savedIcons;
    }
    eArray<eTextureEntry> savedTextures, savedIcons;
};

TEST_F(SystemBankTables, TheCarriedPairIsWhatTheGeneratorMakesOfTheShippedPictures)
{
    ASSERT_TRUE(loadShippedDefinitionFrom(eTestEnv::sourceDir() + "/resources/Xml/KestrelDesk/"));
    ASSERT_EQ(g_memoryMap.textures.getCount(), 5);
    ASSERT_EQ(g_memoryMap.icons.getCount(), 5);
    const std::string out = eTestEnv::buildDir() + "/test-output/system_bank";
    ASSERT_EQ(eTestEnv::run("rm -rf '" + out + "'"), 0);
    ASSERT_TRUE(generateSystemBankSources(eTestEnv::sourceDir() + "/resources/Resources", out));
    const std::string made = out + "/Source/Dashboard/Generated/";
    const std::string carried = eTestEnv::sourceDir() + "/source/ui/emulator/system_bank/";
    // After tools/draw_dashboard_textures.py the two files below are copied over the carried ones.
    EXPECT_EQ(eTestEnv::readFile(made + "dashboardSystemBank.h"),
              eTestEnv::readFile(carried + "Generated/dashboardSystemBank.h"))
        << made;
    EXPECT_EQ(eTestEnv::readFile(made + "dashboardSystemBank.cpp"),
              eTestEnv::readFile(carried + "dashboardSystemBank.cpp"))
        << made;
}

struct eDescriptorCase {
    uint8_t id;
    uint32_t source;
    uint16_t width, height;
};

// Offsets into the bank follow from the drawn sizes: 41 pictures and two fonts before the lists.
TEST_F(SystemBankTables, LookupsReadTheCarriedDescriptors)
{
    ASSERT_TRUE(loadShippedDefinitionFrom(eTestEnv::sourceDir() + "/resources/Xml/KestrelDesk/"));
    const eFTDescriptorTable all = builtInBankDescriptors();
    ASSERT_EQ(all.count, 53);
    ASSERT_EQ(builtInSystemTextures().count, 5);
    ASSERT_EQ(builtInIcons().count, 5);
    const eDescriptorCase cases[] = {
        // rpmBarStencil, L4 400 x 60 at the bank's start
        {128, 0x02000000u | 0x40400u, 400, 60},
        // tire (L4 64 x 96) after four 400 x 60 bars and two 32 x 32 triangles: 48,000 + 1,024
        {128 + 6, 0x02000000u | (0x40400u + 49024u), 64, 96},
        // Roboto190: L2, declared 136 x 251
        // (then the gauge's 28,800 bytes and ten 80 x 120 gear digits of 4,800)
        {128 + 20, 0x11000000u | (0x40400u + 138992u), 136, 251},
        // Roboto150 after 15 cells of 34 x 251 bytes of the first font
        {128 + 21, 0x11000000u | (0x40400u + 138992u + 128010u), 108, 198},
        // texture 0 of the definition: "needle", RGB565 16 x 120
        {0, 0x07000000u | (0x40400u + 524712u), 16, 120},
        // icon 0: "warning", ARGB4 64 x 64, after needle, dial (ARGB1555 128 x 128), glyphs (L8
        // 128 x 64), shade (L4 128 x 128), palette (PAL8 64 x 64 and its 1,024-byte palette)
        {40, 0x06000000u | (0x40400u + 524712u + 3840u + 32768u + 8192u + 8192u + 4096u + 1024u), 64, 64},
        // unknown ids, empty user slots: the first icon
        {250, 0x06000000u | (0x40400u + 582824u), 64, 64},
        {20, 0x06000000u | (0x40400u + 582824u), 64, 64},
    };
    for (const eDescriptorCase& c : cases) {
        const eFTTextureDescriptor d = getTextureDescriptor(c.id);
        EXPECT_EQ(d.source, c.source) << int(c.id);
        EXPECT_EQ(d.width, c.width) << int(c.id);
        EXPECT_EQ(d.height, c.height) << int(c.id);
    }
}

TEST_F(SystemBankTables, TheFirstIconStandsInAlsoWithNoIconsListed)
{
    g_memoryMap.icons.clear();
    for (uint8_t id : {uint8_t(40), uint8_t(250)}) {
        const eFTTextureDescriptor d = getTextureDescriptor(id);
        EXPECT_EQ(d.width, 64) << int(id);
        EXPECT_EQ(d.height, 64) << int(id);
        EXPECT_EQ(d.source >> 24, 0x06u) << int(id);
    }
}
}  // namespace

namespace {
TEST(SystemBankData, TheCarriedStreamInflatesToTheBanksBytes)
{
    const eFTBytes z = builtInSystemBankZlib();
    ASSERT_GT(z.length, 0u);
    std::vector<uint8_t> out(1u << 20);
    uLongf length = uLongf(out.size());
    ASSERT_EQ(uncompress(out.data(), &length, z.data, z.length), Z_OK);
    // 43 fixed entries, five textures and five icons as drawn.
    EXPECT_EQ(length, 596648u);
    // Roboto190's metrics block is skipped: its first cell ('0') starts with an empty top row.
    const uint32_t font = 138992;
    EXPECT_EQ(out[font], 0x00);
}
}  // namespace
