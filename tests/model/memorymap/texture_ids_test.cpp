/*
 * Checks the mapping between texture names and one-byte ids in both directions. The ids fall into
 * ranges: system textures from 0, the 30 user slots from 10, system icons from 40, 127 for the log
 * texture and 255 for a name that is not found. The fixture swaps the system lists of the global
 * memory map for short known ones and puts the real ones back afterwards, while each test fills
 * the user slots it needs.
 */
#include "model/memorymap/config_image.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/texture_bank.h"
#include "model/memorymap/texture_ids.h"
#include "support/scripted_prompt.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
class TextureIds : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The memory map is a global that other tests use too, so its lists are copied before they
        // are cleared.
        savedTextures = g_memoryMap.textures;
        savedIcons = g_memoryMap.icons;
        g_memoryMap.textures.clear();
        g_memoryMap.icons.clear();
        for (const char* name : {"none.png", "needle.png", "face.png"})
            g_memoryMap.textures.add(eTextureEntry{name, 2, 0});
        for (const char* name : {"fuel.png", "oil.png"})
            g_memoryMap.icons.add(eTextureEntry{name, 2, 1});
        image = std::make_unique<eConfigImage>();
        g_userTextureBank.reset(*image);
        testPrompt().clear();
    }
    void TearDown() override
    {
        g_memoryMap.textures = savedTextures;
        g_memoryMap.icons = savedIcons;
        g_userTextureBank.reset(*image);
    }
    // Only name, size and format matter to these tests, so the picture stays blank. The default is
    // a 4 x 4 picture in L8.
    void put(int slot, const char* name, int w = 4, int h = 4, uint8_t format = 3)
    {
        wxImage picture(w, h);
        g_userTextureBank.putTexture(slot, &picture, name, format, 0);
    }
    eArray<eTextureEntry> savedTextures;
    eArray<eTextureEntry> savedIcons;
    std::unique_ptr<eConfigImage> image;
};

TEST_F(TextureIds, NamesToIds)
{
    // A system texture wins over a user slot of the same name, so "face.png" is 2 and not 11. Of
    // two equal user names the lower slot wins: slot 3 gives 13. Case matters, so "Logo.png" is
    // not found.
    put(0, "logo.png");
    put(1, "face.png");  // named like a system texture
    put(3, "twin.png");
    put(4, "twin.png");
    const struct {
        const char* name;
        int id;
    } cases[] = {
        {"", 0},           {"none.png", 0},   {"needle.png", 1}, {"face.png", 2}, {"fuel.png", 40},
        {"oil.png", 41},   {"logo.png", 10},  {"twin.png", 13},  {"<log-texture>", 127},
        {"Logo.png", 255}, {"missing", 255},
    };
    for (const auto& c : cases)
        EXPECT_EQ(int(getTextureId(wxString::FromUTF8(c.name))), c.id) << c.name;

    // A deleted slot must no longer be found by its old name.
    g_userTextureBank.deleteTexture(0);
    EXPECT_EQ(int(getTextureId("logo.png")), 255);
}

TEST_F(TextureIds, IdsToNames)
{
    put(0, "logo.png");
    const struct {
        int id;
        const char* name;
    } cases[] = {
        {0, ""},           {1, "needle.png"}, {2, "face.png"}, {3, "???"},  {5, "???"},  {10, "logo.png"},
        {12, "???"},       {39, "???"},       {40, "fuel.png"}, {41, "oil.png"}, {42, "???"},
        {127, "<log-texture>"}, {254, "???"}, {255, "???"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getTextureName(uint8_t(c.id)), wxString::FromUTF8(c.name)) << c.id;
}

TEST_F(TextureIds, CustomIconsAreSixtyFourSquareL4)
{
    put(0, "icon.png", 64, 64, 2);
    put(1, "tex.png", 64, 64, 3);
    put(2, "wide.png", 64, 32, 2);
    EXPECT_TRUE(g_userTextureBank.isCustomIcon(0));
    EXPECT_FALSE(g_userTextureBank.isCustomIcon(1));
    EXPECT_FALSE(g_userTextureBank.isCustomIcon(2));
    EXPECT_FALSE(g_userTextureBank.isCustomIcon(3));  // empty
    // Slot 30 is one past the last and must answer false.
    EXPECT_FALSE(g_userTextureBank.isCustomIcon(30));
    // The second argument is added to the slot number: slot 1 gives 11 with 10, and 1 with 0.
    EXPECT_EQ(int(g_userTextureBank.findTexture("tex.png", 10)), 11);
    EXPECT_EQ(int(g_userTextureBank.findTexture("tex.png", 0)), 1);
}
}  // namespace
