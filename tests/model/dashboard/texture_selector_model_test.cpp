// What the texture selector lists and shows, from a bank and descriptor tables of its own.
#include "model/dashboard/texture_selector_model.h"

#include "model/memorymap/texture_bank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Holds the tables the model is built from. fill() changes the bank alone; entries, ids and the
// free slot follow at the next rebuild(), so each test fills first and rebuilds afterwards.
struct Fixture {
    Fixture()
    {
        for (int i = 0; i < 3; i++)
            textures.push_back({wxString::Format("tex%i", i), uint32_t(0x03000000 | (0x40400 + 1000 * i)), 10, 10});
        // The top byte is the format and the rest an address from which the model takes off
        // 0x40400. icon1 lies at 0x40400 + 5000 + 2048, so its data offset is 7048. The step of
        // 2048 is a 64 x 64 picture at four bits a pixel.
        for (int i = 0; i < 4; i++)
            icons.push_back({wxString::Format("icon%i", i), uint32_t(0x02000000 | (0x40400 + 5000 + 2048 * i)), 64, 64});
        system.assign(systemPictureDataSize, 0);
    }
    void fill(int slot, uint16_t w, uint16_t h, uint8_t format)
    {
        bank->directory[slot].w = w;
        bank->directory[slot].h = h;
        // Packs the format into the top 8 bits and the position into the lower 24, the same layout
        // as the system descriptors above.
        bank->directory[slot].typeOffset = uint32_t(format) << 24 | uint32_t(slot * 100);
        bank->names[slot] = wxString::Format("slot%i", slot);
    }
    // With a height of 30 none of these slots is 64 x 64, so they are listed as textures, not as
    // icons.
    void fillAllBut(std::vector<int> empty)
    {
        for (int s = 0; s < maxUserAssets; s++)
            if (std::find(empty.begin(), empty.end(), s) == empty.end())
                fill(s, uint16_t(20 + s), 30, 3);
    }
    void rebuild() { model.rebuild(textures, icons, *bank, system.data(), uint32_t(system.size())); }
    bool listed(int choice, uint8_t id) const
    {
        const auto ids = model.listedIds(choice);
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    std::vector<eSystemTextureSource> textures, icons;
    std::vector<uint8_t> system;
    std::unique_ptr<eUserTextureBank> bank = std::make_unique<eUserTextureBank>();
    eTextureSelectorModel model;
};

TEST(TextureSelectorModel, EntriesByGroupWithTheirIds)
{
    Fixture f;
    f.fill(0, 64, 64, 2);
    f.rebuild();
    // 44 entries are 10 ids for system textures, 30 user slots and 4 icons. The index is the id,
    // so user slot 0 is entry 10 and the first icon is entry 40.
    ASSERT_EQ(f.model.entries.size(), 44u);
    EXPECT_EQ(f.model.entries[1].name, "tex1");
    EXPECT_EQ(f.model.entries[1].format, 3);
    EXPECT_EQ(f.model.entries[1].dataOffset, 1000u);
    EXPECT_FALSE(f.model.entries[5].shown());  // a placeholder
    EXPECT_EQ(f.model.entries[10].name, "slot0");
    EXPECT_EQ(f.model.entries[10].group, eTextureGroup::user);
    EXPECT_EQ(f.model.entries[40].name, "icon0");
    EXPECT_EQ(f.model.entries[41].dataOffset, 5000u + 2048);
    EXPECT_EQ(f.model.entries[43].group, eTextureGroup::icons);
}

TEST(TextureSelectorModel, FreeSlotIsTheHighestEmptyOne)
{
    Fixture f;
    f.fillAllBut({3, 17});
    f.rebuild();
    // Of the empty slots 3 and 17 the higher one is taken. Its id is 17 + 10 = 27, which is not
    // listed itself; the two add entries stand for it.
    EXPECT_EQ(f.model.freeSlot, 17);
    EXPECT_EQ(f.model.freeSlot + 10, 27);
    EXPECT_TRUE(f.listed(showBothId, addCustomTextureId));
    EXPECT_TRUE(f.listed(showBothId, addCustomIconId));
    EXPECT_FALSE(f.listed(showBothId, 27));
    EXPECT_TRUE(f.listed(showBothId, 28));
}

TEST(TextureSelectorModel, AllSlotsUsedListsNoAddEntries)
{
    Fixture f;
    f.fillAllBut({});
    f.rebuild();
    // 255 means that no slot is free. The add entries then vanish from each choice, as there is
    // nowhere to put a new picture.
    EXPECT_EQ(f.model.freeSlot, 255);
    for (int choice : {showTexturesId, showIconsId, showBothId}) {
        EXPECT_FALSE(f.listed(choice, addCustomTextureId)) << choice;
        EXPECT_FALSE(f.listed(choice, addCustomIconId)) << choice;
    }
}

TEST(TextureSelectorModel, ChoicesFilterGroupsAndKinds)
{
    Fixture f;
    f.fill(0, 64, 64, 2);   // custom icon (id 10)
    f.fill(1, 64, 64, 3);   // custom texture: 64 x 64 in another format (id 11)
    f.fill(2, 100, 50, 7);  // custom texture (id 12)
    f.rebuild();
    const std::vector<uint8_t> icons = f.model.listedIds(showIconsId);
    // A user slot counts as an icon only at 64 x 64 in format 2, so slot 1, of the same size in
    // format 3, goes to the textures. Id 0 is in each list, so that "nothing" can be chosen
    // everywhere.
    EXPECT_EQ(icons, (std::vector<uint8_t>{0, 10, 40, 41, 42, 43, addCustomIconId}));
    const std::vector<uint8_t> textures = f.model.listedIds(showTexturesId);
    EXPECT_EQ(textures, (std::vector<uint8_t>{0, 1, 2, 11, 12, addCustomTextureId}));
    const std::vector<uint8_t> both = f.model.listedIds(showBothId);
    EXPECT_EQ(both, (std::vector<uint8_t>{0, 1, 2, 10, 11, 12, 40, 41, 42, 43, addCustomTextureId, addCustomIconId}));
}

TEST(TextureSelectorModel, DetailsAndLabels)
{
    Fixture f;
    f.fill(2, 100, 50, 7);
    f.rebuild();
    // Two bytes a pixel: 100 x 50 x 2 = 10000 bytes, and 10000 / 1024 gives 9.8 kB.
    EXPECT_EQ(f.model.detailsText(12), "Usage: 9.8 kB, Size: 100x50, Format: RGB 565, File: slot2");
    EXPECT_EQ(eTextureSelectorModel::noSelectionText(), "Usage: 0.0 kB, 0 files selected");
    EXPECT_EQ(eTextureSelectorModel::okLabel(addCustomTextureId), "Add texture");
    EXPECT_EQ(eTextureSelectorModel::okLabel(addCustomIconId), "Add icon");
    EXPECT_EQ(eTextureSelectorModel::okLabel(12), "OK");
    EXPECT_FALSE(eTextureSelectorModel::isUserSlot(9));
    EXPECT_TRUE(eTextureSelectorModel::isUserSlot(10));
    EXPECT_TRUE(eTextureSelectorModel::isUserSlot(39));
    EXPECT_FALSE(eTextureSelectorModel::isUserSlot(40));
}

// Fifteen pages are cut to twelve and a closing line; a single page changes the wording to "page".
// Exactly twelve, tried last, must not get the closing line.
TEST(TextureSelectorModel, StillUsedMessageListsTwelvePagesThenMore)
{
    std::vector<wxString> pages;
    for (int i = 1; i <= 15; i++)
        pages.push_back(wxString::Format("page P%i", i));
    wxString expected = "Could not delete texture, because is still used on following pages:\n";
    for (int i = 1; i <= 12; i++)
        expected += wxString::Format("\n - page P%i", i);
    expected += "\n --- more ---";
    EXPECT_EQ(eTextureSelectorModel::stillUsedMessage(pages), expected);
    EXPECT_EQ(eTextureSelectorModel::stillUsedMessage({"page Main"}),
              "Could not delete texture, because is still used on following page:\n\n - page Main");
    pages.resize(12);
    EXPECT_EQ(eTextureSelectorModel::stillUsedMessage(pages).Find("more"), wxNOT_FOUND);
}

} // namespace
