// The two key-image palettes loaded from key folders: which files become images, their codes,
// names and labels, the fallback, the six colour variants, and files that cannot be read.
#include "support/test_env.h"
#include "ui/keypads/keypad_palettes.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Each test writes its images into a fresh data folder and only then calls loadKeyboardPalettes,
// which fills the two global palettes that the checks read. Palettes and environment outlive a
// test, so both are reset around it.
class KeypadPalettes : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = eTestEnv::freshFolder("key-palettes");
        std::filesystem::create_directories(data + "/Resources/Bitmaps/Keys/sub");
        std::filesystem::create_directories(data + "/Resources/Bitmaps/KeysLR/more");
        std::filesystem::create_directories(data + "/Resources/Bitmaps/Icons");
        // The last argument replaces a value already set in the environment, so a developer's own
        // setting can't redirect the test.
        setenv("KESTREL_DATA_DIR", data.c_str(), 1);
        theKeypadPaletteBM.clear();
        theKeypadPaletteLR.clear();
    }
    void TearDown() override
    {
        unsetenv("KESTREL_DATA_DIR");
        theKeypadPaletteBM.clear();
        theKeypadPaletteLR.clear();
    }
    // Writes a picture of a single colour, so that one pixel later tells which file a palette
    // entry came from. The target folder must exist already; SetUp creates those used here. A
    // failed ASSERT_TRUE leaves only this helper, and the test itself runs on.
    void png(const std::string& relative, int w, int h, uint8_t r, uint8_t g, uint8_t b)
    {
        // Passing false skips zeroing the pixels, which is fine because SetRGB then fills the
        // whole area.
        wxImage image(w, h, false);
        image.SetRGB(wxRect(0, 0, w, h), r, g, b);
        ASSERT_TRUE(image.SaveFile(data + "/Resources/Bitmaps/" + relative, wxBITMAP_TYPE_PNG)) << relative;
    }
    // Needs a valid bitmap. The middle pixel, (32, 32) for 64 x 64, is enough for solid pictures
    // and also lies inside a disc.
    static wxColour centre(const wxBitmap& bitmap)
    {
        const wxImage image = bitmap.ConvertToImage();
        const int x = image.GetWidth() / 2;
        const int y = image.GetHeight() / 2;
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }
    std::string data;
};

} // namespace

TEST_F(KeypadPalettes, makerImagesTakeTheirCodesFromTheFileNames)
{
    // Each file has its own red value. The code comes from the name: "7" gives 7, "0x10" is read
    // as hexadecimal and gives 16, and a leading B adds 10000, so B007 gives 10007.
    png("Keys/B007.png", 64, 64, 10, 0, 0);
    png("Keys/7.png", 64, 64, 20, 0, 0);
    png("Keys/0x10.png", 64, 64, 30, 0, 0);
    png("Keys/BUG.PNG", 64, 64, 40, 0, 0);
    png("Keys/sub/9.png", 64, 64, 50, 0, 0);
    png("Keys/sub/Bug.png", 64, 64, 60, 0, 0);
    png("Keys/bug.png", 64, 64, 70, 0, 0);
    // Shares its base name with 7.png, so a loader that ignored the extension would list code 7
    // twice.
    eTestEnv::writeFile(data + "/Resources/Bitmaps/Keys/7.txt", "not an image");
    loadKeyboardPalettes();

    const eCanbusKeyboardPalette& bm = theKeypadPaletteBM;
    // Sorted paths: 0x10, 7, B007, BUG (fallback), bug (fallback), sub/9, sub/Bug (fallback).
    ASSERT_EQ(bm.getImageCount(), 4);
    // Listed by position. Of the seven pictures the three "bug" files, in whatever case, take no
    // position, which leaves four. Names come back in upper case, hence "0X10".
    const struct {
        const char* name;
        uint16_t code;
        int red;
    } expected[] = {{"0X10", 16, 30}, {"7", 7, 20}, {"B007", 10007, 10}, {"9", 9, 50}};
    for (uint16_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bm.getImageName(i), expected[i].name);
        EXPECT_EQ(bm.getImageCode(i), expected[i].code);
        EXPECT_EQ(centre(bm.getBitmap(expected[i].code)).Red(), expected[i].red);
    }
    // The label is built from the code, not the file name: 10007 turns back into "B007", while 7
    // is padded to "007" although its image name is "7".
    EXPECT_EQ(bm.getCodeLabel(10007), "B007");
    EXPECT_EQ(bm.getCodeLabel(7), "007");
    // The last "bug" in list order is the fallback of every unknown code.
    EXPECT_EQ(centre(bm.getBitmap(52)).Red(), 60);
    EXPECT_EQ(bm.getImageList(0)->GetImageCount(), 4);
    EXPECT_EQ(bm.getColourCount(), 1);
    EXPECT_EQ(bm.getColourImageList(), nullptr);
    EXPECT_EQ(bm.getDefaultCode(), 16);
}

TEST_F(KeypadPalettes, otherMakersTemplatesInSixColours)
{
    // Red 0 gives pure colour A whatever green and blue hold, and red 255 further down gives pure
    // colour B.
    png("KeysLR/007.png", 64, 64, 0, 99, 99);     // all colour A
    png("KeysLR/008.png", 65, 64, 77, 88, 99);    // too wide: used as it is
    eTestEnv::writeFile(data + "/Resources/Bitmaps/KeysLR/009.png", "\x89PNG\r\n\x1a\n broken");
    png("KeysLR/more/010.png", 64, 64, 255, 0, 0); // all colour B, from a subfolder
    png("KeysLR/053.png", 64, 64, 0, 0, 0);       // past the name table
    png("KeysLR/bug.png", 64, 64, 123, 45, 67);
    loadKeyboardPalettes();

    const eCanbusKeyboardPalette& lr = theKeypadPaletteLR;
    // Only 007, 008 and 010 count: 009 can't be read, 053 has no name and "bug" is the fallback.
    // So code 10 sits at position 2.
    ASSERT_EQ(lr.getImageCount(), 3);
    EXPECT_EQ(lr.getImageName(0), "fan blower");
    EXPECT_EQ(lr.getImageName(1), "intercooler");
    EXPECT_EQ(lr.getImageName(2), "TC");
    EXPECT_EQ(lr.getImageCode(2), 10);
    // Every list keeps the same positions, the unreadable file left out of all of them.
    for (uint8_t c = 0; c < 6; ++c)
        EXPECT_EQ(lr.getImageList(c)->GetImageCount(), 3) << int(c);
    // Colours A and B of the six variants. A bitmap code is variant x 1000 + image code: 3010 is
    // template 10 in variant 3, and being all colour B it shows (250, 243, 157).
    const wxColour a[6] = {{70, 70, 70}, {128, 194, 105}, {255, 241, 0}, {236, 27, 36}, {64, 199, 244}, {252, 185, 77}};
    const wxColour b[6] = {{250, 243, 157}, {70, 70, 70}, {70, 70, 70}, {250, 243, 157}, {70, 70, 70}, {70, 70, 70}};
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(centre(lr.getBitmap(uint16_t(c * 1000 + 7))), a[c]);
        EXPECT_EQ(centre(lr.getBitmap(uint16_t(c * 1000 + 10))), b[c]);
        const wxBitmap wide = lr.getBitmap(uint16_t(c * 1000 + 8));
        EXPECT_EQ(wide.GetSize(), wxSize(65, 64));
        EXPECT_EQ(centre(wide), wxColour(77, 88, 99));
    }
    // Variant 6 is one past the last, so the picture is the fallback. The label still resolves,
    // from the remainder 1, although no file 001 was written.
    EXPECT_EQ(centre(lr.getBitmap(6001)), wxColour(123, 45, 67));
    EXPECT_EQ(lr.getCodeLabel(6001), "water pump");
    EXPECT_EQ(centre(lr.getBitmap(53)), wxColour(123, 45, 67));
    // The default stays 52 even though this folder has no such image.
    EXPECT_EQ(lr.getDefaultCode(), 52);
    // No dot picture: plain discs of colour A.
    ASSERT_NE(lr.getColourImageList(), nullptr);
    ASSERT_EQ(lr.getColourImageList()->GetImageCount(), 6);
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(centre(lr.getColourImageList()->GetBitmap(c)), a[c]) << c;
}

// A second start of the front end in one process loads again: positions, names and every
// list stay in step (the lists had the second load's images only, the names both loads').
TEST_F(KeypadPalettes, aSecondLoadKeepsNamesAndImageListsInStep)
{
    png("Keys/7.png", 64, 64, 20, 0, 0);
    png("Keys/9.png", 64, 64, 50, 0, 0);
    png("KeysLR/007.png", 64, 64, 0, 99, 99);
    png("KeysLR/more/010.png", 64, 64, 255, 0, 0);
    loadKeyboardPalettes();
    // Nothing is cleared between the two calls, so the load itself has to replace the earlier
    // content; appending would give four images instead of two.
    loadKeyboardPalettes();

    const eCanbusKeyboardPalette& bm = theKeypadPaletteBM;
    const eCanbusKeyboardPalette& lr = theKeypadPaletteLR;
    EXPECT_EQ(bm.getImageCount(), 2);
    EXPECT_EQ(bm.getImageList(0)->GetImageCount(), 2);
    ASSERT_EQ(lr.getImageCount(), 2);
    EXPECT_EQ(lr.getImageName(1), "TC");
    for (uint8_t c = 0; c < 6; ++c)
        EXPECT_EQ(lr.getImageList(c)->GetImageCount(), 2) << int(c);
    EXPECT_EQ(lr.getColourImageList()->GetImageCount(), 6);
}

TEST_F(KeypadPalettes, recolouredBitmapsFollowTheTemplatePixelByPixel)
{
    // Every grey value 0..255 in a 64 x 64 template, each pixel (A x (255 - v) + B x v) div 255.
    wxImage templ(64, 64);
    // The 4096 pixels hold each of the 256 grey values 16 times.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const unsigned char v = static_cast<unsigned char>((y * 64 + x) % 256);
            templ.SetRGB(x, y, v, v, v);
        }
    const wxImage out = eCanbusKeyboardPaletteLR::recolour(templ, wxColour(10, 20, 30), wxColour(200, 100, 0))
                            .ConvertToImage();
    ASSERT_EQ(out.GetSize(), wxSize(64, 64));
    // Mismatches are counted and checked once, as a wrong formula could otherwise report thousands
    // of failures.
    int wrong = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const unsigned v = unsigned((y * 64 + x) % 256);
            // The division truncates. For v = 100, red is (10 x 155 + 200 x 100) / 255 = 84, green
            // 51 and blue 18. Blue has no second term because colour B has blue 0.
            const unsigned want[3] = {(10 * (255 - v) + 200 * v) / 255, (20 * (255 - v) + 100 * v) / 255,
                                      (30 * (255 - v)) / 255};
            if (out.GetRed(x, y) != want[0] || out.GetGreen(x, y) != want[1] || out.GetBlue(x, y) != want[2] ||
                (out.HasAlpha() && out.GetAlpha(x, y) != 255))
                ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(KeypadPalettes, theDotPictureIsRecolouredPerColour)
{
    // Pure red means colour B throughout, which tells the recoloured picture from the plain discs
    // of colour A drawn when it is absent.
    png("Icons/dot32.png", 32, 32, 255, 0, 0);
    loadKeyboardPalettes();
    const wxColour b[6] = {{250, 243, 157}, {70, 70, 70}, {70, 70, 70}, {250, 243, 157}, {70, 70, 70}, {70, 70, 70}};
    ASSERT_EQ(theKeypadPaletteLR.getColourImageList()->GetImageCount(), 6);
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(centre(theKeypadPaletteLR.getColourImageList()->GetBitmap(c)), b[c]) << c;
}

TEST_F(KeypadPalettes, withoutFoldersBothPalettesAreEmpty)
{
    std::filesystem::remove_all(data + "/Resources");
    loadKeyboardPalettes();
    EXPECT_EQ(theKeypadPaletteBM.getImageCount(), 0);
    EXPECT_EQ(theKeypadPaletteLR.getImageCount(), 0);
    // With no "bug" picture loaded there is no fallback either, so even the default codes 16 and
    // 52 give an invalid bitmap.
    EXPECT_FALSE(theKeypadPaletteBM.getBitmap(16).IsOk());
    EXPECT_FALSE(theKeypadPaletteLR.getBitmap(52).IsOk());
    // The image lists exist even when empty, and the colour list still has its six discs, which
    // need no file.
    EXPECT_EQ(theKeypadPaletteLR.getImageList(0)->GetImageCount(), 0);
    EXPECT_EQ(theKeypadPaletteLR.getColourImageList()->GetImageCount(), 6);
}

TEST_F(KeypadPalettes, theShippedImages)
{
    // Undoes the redirection from SetUp, so the load no longer reads the test's empty folders. The
    // counts below are tied to the delivered pictures and change when one is added or removed.
    unsetenv("KESTREL_DATA_DIR");
    loadKeyboardPalettes();
    EXPECT_EQ(theKeypadPaletteBM.getImageCount(), 20);
    // Plain numbers sort before the B names: position 15 is still code 16, and position 16 starts
    // the B series.
    EXPECT_EQ(theKeypadPaletteBM.getImageCode(15), 16);
    EXPECT_EQ(theKeypadPaletteBM.getImageName(16), "B001");
    EXPECT_TRUE(theKeypadPaletteBM.getBitmap(10002).IsOk());
    EXPECT_EQ(theKeypadPaletteLR.getImageCount(), 52);
    EXPECT_EQ(theKeypadPaletteLR.getImageName(51), "-");
    // 5052 is image 52 in variant 5, the highest valid combination.
    EXPECT_EQ(theKeypadPaletteLR.getBitmap(5052).GetSize(), wxSize(64, 64));
    EXPECT_EQ(theKeypadPaletteLR.getImageList(5)->GetImageCount(), 52);
    // The bug pictures are the fallbacks.
    EXPECT_TRUE(theKeypadPaletteBM.getBitmap(999).IsOk());
    EXPECT_TRUE(theKeypadPaletteLR.getBitmap(6000).IsOk());
}
