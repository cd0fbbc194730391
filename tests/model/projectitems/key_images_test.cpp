// Key images without windows: which files a key folder lists, the codes and labels their names
// give, and the six colour variants of a grey template.
#include "model/projectitems/key_images.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <filesystem>
#include <vector>

// Compares the key image functions with tables, a blending formula and pixels worked out by hand.
// The name tests turn file names into codes or numbers and codes into labels. The picture tests
// build their images in memory, so they need no shipped templates. Recolouring is checked on a
// gradient that reaches every red value, and its results are also saved as PNG files in the output
// folder.
TEST(KeyImages, listingIsRecursiveWithHiddenFilesAnyCaseAndSorted)
{
    const std::string root = eTestEnv::freshFolder("key-listing");
    std::filesystem::create_directories(root + "/sub/deeper");
    // The last extension decides: "e.png.bak" is left out, while ".hidden.png" and "A.PNG" are
    // listed.
    for (const char* name : {"b.png", "A.PNG", ".hidden.png", "sub/c.Png", "sub/deeper/d.png", "notes.txt",
                             "e.png.bak", "sub/f.jpg"})
        eTestEnv::writeFile(root + "/" + name, "x");
    // The order is part of the comparison and follows character codes: "." comes before "A", and
    // "A" before "b".
    const std::vector<wxString> expected = {root + "/.hidden.png", root + "/A.PNG", root + "/b.png",
                                            root + "/sub/c.Png", root + "/sub/deeper/d.png"};
    EXPECT_EQ(listKeyImageFiles(root), expected);
    // A folder that does not exist gives an empty list.
    EXPECT_TRUE(listKeyImageFiles(root + "/missing").empty());
}

TEST(KeyImages, makerCodesAndLabels)
{
    // A leading B in either case adds 10000 to the number after it, so "b12" gives 10012. Decimal
    // and 0x numbers are read, and text that is no number counts as 0.
    struct {
        const char* name;
        uint16_t code;
        const char* label;
    } cases[] = {{"B007", 10007, "B007"}, {"7", 7, "007"},          {"0x10", 16, "016"},  {"0X1f", 31, "031"},
                 {"b12", 10012, "B012"},  {"key", 0, "000"},         {"Bkey", 10000, "B000"}, {"123", 123, "123"},
                 {"B", 10000, "B000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(makerKeyImageCode(c.name), c.code);
        // The label is built from the code, not from the name, so "7" comes back as "007" and
        // "0X1f" as "031".
        EXPECT_EQ(makerKeyImageLabel(c.code), c.label);
    }
    for (const char* bug : {"bug", "Bug", "BUG"})
        EXPECT_TRUE(isFallbackKeyImage(bug)) << bug;
    // The whole name has to match, not just its start.
    EXPECT_FALSE(isFallbackKeyImage("bugs"));
    EXPECT_EQ(keyImageBaseName("/a/b/B007.png"), "B007");
    EXPECT_EQ(keyImageBaseName("/a/b/BUG.PNG"), "BUG");
}

TEST(KeyImages, otherMakersNumbersAndNames)
{
    // Numbers from 0 to 52 are accepted and others give -1, but text that is no number gives 0,
    // just like "000".
    struct {
        const char* name;
        int number;
    } numbers[] = {{"007", 7}, {"052", 52}, {"053", -1}, {"000", 0}, {"abc", 0}, {"-3", -1}, {"0x20", 32}};
    for (const auto& n : numbers)
        EXPECT_EQ(otherKeyImageNumber(n.name), n.number) << n.name;
    // The last three decimal digits of the code choose the label: 5007 is looked up as 7 and 65535
    // as 535. A number past the named ones is shown as three digits.
    struct {
        uint16_t code;
        const char* label;
    } labels[] = {{7, "fan blower"},    {1007, "fan blower"}, {5007, "fan blower"}, {6001, "water pump"},
                  {0, "???"},           {52, "-"},            {34, "dim / bright"}, {53, "053"},
                  {2999, "999"},        {65535, "535"}};
    for (const auto& l : labels)
        EXPECT_EQ(otherKeyImageLabel(l.code), l.label) << l.code;
}

namespace {

wxString outputFolder()
{
    const std::string dir = eTestEnv::buildDir() + "/test-output/keypads";
    std::filesystem::create_directories(dir);
    return dir;
}

// Red v = (y x 64 + x) mod 256 covers every value 16 times; green and blue are noise the
// recolouring must ignore.
wxImage gradientTemplate()
{
    // 64 x 64 is the largest size that gets recoloured. The image is not cleared because the loops
    // set every pixel.
    wxImage t(64, 64, false);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            t.SetRGB(x, y, uint8_t((y * 64 + x) % 256), uint8_t(x * 3), uint8_t(255 - y));
    return t;
}

} // namespace

TEST(KeyImages, recolourBlendsColourAIntoColourBByTheTemplatesRed)
{
    // Saving needs the PNG handler, and it is added only if no earlier test has done so. wxImage
    // owns it afterwards.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    const wxImage templ = gradientTemplate();
    ASSERT_TRUE(templ.SaveFile(outputFolder() + "/recolour_template.png", wxBITMAP_TYPE_PNG));
    // Pairs written out from the colour table.
    const int a[6][3] = {{70, 70, 70}, {128, 194, 105}, {255, 241, 0}, {236, 27, 36}, {64, 199, 244}, {252, 185, 77}};
    const int b[6][3] = {{250, 243, 157}, {70, 70, 70}, {70, 70, 70}, {250, 243, 157}, {70, 70, 70}, {70, 70, 70}};
    // The tables above have six rows, so a larger colour count needs new rows here too.
    for (int c = 0; c < keyImageColourCount; ++c) {
        SCOPED_TRACE(c);
        const wxImage out = recolourKeyImage(templ, keyImageColours[c]);
        ASSERT_EQ(out.GetSize(), wxSize(64, 64));
        // GetAlpha below needs an alpha channel, so its absence ends the test here.
        ASSERT_TRUE(out.HasAlpha());
        ASSERT_TRUE(out.SaveFile(outputFolder() + wxString::Format("/recolour_c%d.png", c), wxBITMAP_TYPE_PNG));
        // Wrong pixels are counted, so a bad blend gives one failure instead of up to 4096.
        int wrong = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const int v = (y * 64 + x) % 256;
                // Red 0 gives colour a and red 255 colour b; the division cuts the fraction off.
                const int want[3] = {(a[c][0] * (255 - v) + b[c][0] * v) / 255, (a[c][1] * (255 - v) + b[c][1] * v) / 255,
                                     (a[c][2] * (255 - v) + b[c][2] * v) / 255};
                if (out.GetRed(x, y) != want[0] || out.GetGreen(x, y) != want[1] || out.GetBlue(x, y) != want[2] ||
                    out.GetAlpha(x, y) != 255)
                    ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
        // The ends are the colours themselves.
        EXPECT_EQ(out.GetRed(0, 0), a[c][0]);
        EXPECT_EQ(out.GetBlue(63, 3), b[c][2]);  // red 255
    }
    // Colour 3 half way (v = 128), worked out by hand.
    const wxImage red = recolourKeyImage(templ, keyImageColours[3]);
    EXPECT_EQ(red.GetRed(0, 2), 243);
    EXPECT_EQ(red.GetGreen(0, 2), 135);
    // (36 x 127 + 157 x 128) / 255 is 96.7, so 96 shows that the result is cut off, not rounded.
    EXPECT_EQ(red.GetBlue(0, 2), 96);
}

TEST(KeyImages, templatesLargerThan64PixelsStayAsTheyAre)
{
    // One side above 64 is enough to leave the picture alone, whichever side it is.
    for (wxSize size : {wxSize(65, 64), wxSize(64, 65), wxSize(100, 20)}) {
        wxImage big(size.x, size.y, false);
        big.SetRGB(wxRect(0, 0, size.x, size.y), 10, 20, 30);
        for (int c = 0; c < keyImageColourCount; ++c) {
            const wxImage out = recolourKeyImage(big, keyImageColours[c]);
            ASSERT_EQ(out.GetSize(), size);
            EXPECT_EQ(out.GetRed(1, 1), 10);
            EXPECT_EQ(out.GetGreen(1, 1), 20);
            // Recoloured pictures have an alpha channel, so its absence shows that this one was
            // passed through.
            EXPECT_FALSE(out.HasAlpha());
        }
    }
    // A small template keeps its size.
    wxImage small(16, 10, true);
    EXPECT_EQ(recolourKeyImage(small, keyImageColours[0]).GetSize(), wxSize(16, 10));
}

TEST(KeyImages, otherSizesAreFittedIntoTheSquare)
{
    // Halved to 64 x 16, the picture keeps its proportions and leaves transparent bands above and
    // below.
    wxImage wide(128, 32, false);
    wide.SetRGB(wxRect(0, 0, 128, 32), 200, 0, 0);
    const wxImage fitted = fitKeyImage(wide, 64);
    ASSERT_EQ(fitted.GetSize(), wxSize(64, 64));
    EXPECT_EQ(fitted.GetAlpha(32, 2), 0);  // above the scaled picture
    EXPECT_EQ(fitted.GetAlpha(32, 32), 255);
    EXPECT_EQ(fitted.GetRed(32, 32), 200);
    wxImage small(10, 10, false);
    const wxImage centred = fitKeyImage(small, 64);
    ASSERT_EQ(centred.GetSize(), wxSize(64, 64));
    // A transparent corner shows that the small picture is not stretched to fill the square.
    EXPECT_EQ(centred.GetAlpha(0, 0), 0);
    EXPECT_EQ(centred.GetAlpha(30, 30), 255);
}
