/*
 * Checks where the display is drawn inside the preview pane, and how a frame becomes the small
 * picture kept in a template and is read back. A frame is 800 x 480 pixels of four bytes; it is
 * halved both ways to 400 x 240 and stored as Base64 text of a PNG in a "preview" child node.
 * Reading goes the other way and answers bad input with an empty wxImage. The tests that encode or
 * decode pictures need wxWidgets and its image handlers set up first, which their fixture does.
 */
#include "model/dashboard/preview_picture.h"

#include <gtest/gtest.h>
#include <wx/base64.h>
#include <wx/init.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <zlib.h>

#include <memory>
#include <vector>

namespace {
// The caption is the height taken off the top of the pane. The expected area is in pane
// coordinates, so its top includes the caption.
struct eAreaCase {
    int32_t width, height, caption;
    eDisplayArea expected;
};

TEST(PreviewPicture, DisplayAreaFitsTheDisplayIntoThePane)
{
    // First row: 300 - 18 leaves 282 lines, the width is 282 x 5 / 3 = 470 and the left edge (1000
    // - 470) / 2 = 265. Second row: the width of 200 decides, so the height is 120 and the top 18
    // + (582 - 120) / 2 = 249.
    const eAreaCase cases[] = {
        {1000, 300, 18, {265, 18, 470, 282}},
        {200, 600, 18, {0, 249, 200, 120}},
        // 5000 x 3000 below the caption: limited to 4000 x 2400, centred
        {5000, 3018, 18, {500, 318, 4000, 2400}},
        // a tiny pane computes with 80 x 48: the width follows, 80 x 48 at the caption
        {10, 5, 18, {0, 18, 80, 48}},
        {800, 498, 18, {0, 18, 800, 480}},
    };
    for (const eAreaCase& c : cases) {
        const eDisplayArea a = computeDisplayArea(c.width, c.height, c.caption);
        EXPECT_EQ(a.left, c.expected.left) << c.width << "x" << c.height;
        EXPECT_EQ(a.top, c.expected.top) << c.width << "x" << c.height;
        EXPECT_EQ(a.width, c.expected.width) << c.width << "x" << c.height;
        EXPECT_EQ(a.height, c.expected.height) << c.width << "x" << c.height;
    }
}

TEST(PreviewPicture, CornerPointsMapIntoTheDisplay)
{
    // The area of the first case above. Its last column maps to 469 x 800 / 470 = 798.3, cut to
    // 798, and its last row to 281 x 480 / 282 = 478.3, cut to 478.
    const eDisplayArea a{265, 18, 470, 282};
    struct {
        int32_t x, y, dx, dy;
    } cases[] = {{265, 18, 0, 0}, {265 + 469, 18 + 281, 798, 478}, {265 + 235, 18 + 141, 400, 240}};
    for (const auto& c : cases) {
        // The -1 lies outside the display, so an output that is not written shows up as a failure.
        int32_t dx = -1, dy = -1;
        windowToDisplay(a, c.x, c.y, dx, dy);
        EXPECT_EQ(dx, c.dx) << c.x;
        EXPECT_EQ(dy, c.dy) << c.y;
    }
}

// Makes a frame of one colour. The bytes of a pixel lie in the order blue, green, red and a fourth
// one, while wxImage is asked for red, green and blue by name.
std::vector<uint8_t> frameOf(uint8_t blue, uint8_t green, uint8_t red)
{
    std::vector<uint8_t> f(800 * 480 * 4);
    for (size_t i = 0; i < f.size(); i += 4)
        f[i] = blue, f[i + 1] = green, f[i + 2] = red, f[i + 3] = 7;
    return f;
}

TEST(PreviewPicture, TheReducedPictureHoldsRoundedMeans)
{
    std::vector<uint8_t> f = frameOf(10, 20, 30);
    // Block (0, 0): reds 1, 2, 3, 4 -> (10 + 2) / 4 = 3; greens 255 x 4 stay 255.
    const uint8_t reds[4] = {1, 2, 3, 4};
    // Byte positions of the 2 x 2 block that becomes pixel (0, 0): two neighbours in the first row
    // and the two below them, one row of 3200 bytes further on.
    const size_t at[4] = {0, 4, 800 * 4, 800 * 4 + 4};
    for (int k = 0; k < 4; k++)
        f[at[k] + 2] = reds[k], f[at[k] + 1] = 255;
    wxImage p = reduceFrame(f.data());
    ASSERT_EQ(p.GetWidth(), 400);
    ASSERT_EQ(p.GetHeight(), 240);
    EXPECT_EQ(p.GetRed(0, 0), 3);
    EXPECT_EQ(p.GetGreen(0, 0), 255);
    EXPECT_EQ(p.GetBlue(0, 0), 10);
    EXPECT_EQ(p.GetRed(399, 239), 30);
    EXPECT_EQ(p.GetGreen(399, 239), 20);
}

// The initializer is a member, so wxWidgets is up before SetUp() registers the handlers and stays
// up until the test ends.
class TemplatePreview : public ::testing::Test {
protected:
    void SetUp() override { wxInitAllImageHandlers(); }
    wxInitializer init;
};

TEST_F(TemplatePreview, APreviewReadsBackAsItsPicture)
{
    const std::vector<uint8_t> f = frameOf(10, 20, 30);
    wxXmlNode node(wxXML_ELEMENT_NODE, "template");
    ASSERT_TRUE(makeTemplatePreview(&node, f.data()));
    ASSERT_NE(node.GetChildren(), nullptr);
    EXPECT_EQ(node.GetChildren()->GetName(), "preview");
    const wxImage p = readTemplatePreview(&node);
    ASSERT_TRUE(p.IsOk());
    EXPECT_EQ(p.GetWidth(), 400);
    EXPECT_EQ(p.GetRed(200, 100), 30);
    EXPECT_EQ(p.GetBlue(200, 100), 10);
}

wxString pngBase64(int width, int height)
{
    wxImage image(width, height);
    wxMemoryOutputStream out;
    image.SaveFile(out, wxBITMAP_TYPE_PNG);
    std::vector<uint8_t> b(size_t(out.GetLength()));
    out.CopyTo(b.data(), b.size());
    return wxBase64Encode(b.data(), b.size());
}

TEST_F(TemplatePreview, BrokenPreviewsGiveAnEmptyPicture)
{
    // The rows fail at different stages. The 801 wide picture is one pixel past the display's
    // width. The cut one keeps 60 characters, which decode to 45 bytes: the PNG signature and size
    // header are whole, the pixel data is not.
    const struct {
        const char* name;
        bool hasPreview;
        wxString image;
    } cases[] = {
        {"no preview element", false, ""},
        {"no image", true, ""},
        {"not Base64", true, "!!!!"},
        {"not a PNG", true, wxBase64Encode("GIF89a and something more than 24 bytes", 40)},
        {"a PNG larger than the display", true, pngBase64(801, 10)},
        {"text past a megabyte", true, wxString('A', 1500000)},
        {"a cut PNG", true, pngBase64(40, 30).Left(60)},
    };
    for (const auto& c : cases) {
        wxXmlNode node(wxXML_ELEMENT_NODE, "template");
        if (c.hasPreview) {
            auto* p = new wxXmlNode(&node, wxXML_ELEMENT_NODE, "preview");
            if (!c.image.empty())
                p->AddAttribute("image", c.image);
        }
        EXPECT_FALSE(readTemplatePreview(&node).IsOk()) << c.name;
    }
    EXPECT_FALSE(readTemplatePreview(nullptr).IsOk());
    // A sound small one still reads.
    wxXmlNode node(wxXML_ELEMENT_NODE, "template");
    (new wxXmlNode(&node, wxXML_ELEMENT_NODE, "preview"))->AddAttribute("image", pngBase64(40, 30));
    EXPECT_EQ(readTemplatePreview(&node).GetWidth(), 40);
}
// A 1 x 1 grey picture whose image data inflates to 40 MB: its one row is there, the rest keeps
// a decoder busy long after it.
wxString inflatingPngBase64()
{
    std::vector<uint8_t> rows(40u << 20, 0);
    uLongf packedSize = compressBound(uLong(rows.size()));
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, rows.data(), uLong(rows.size()), 9);
    // compress2() takes the buffer's capacity in packedSize and puts the real length there; the
    // unused tail must go, or it would count as chunk data.
    packed.resize(packedSize);
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // Appends one PNG chunk: length, type, data and checksum, the numbers with the high byte
    // first. The length counts the data alone, while the checksum covers type and data.
    const auto chunk = [&png](const char* type, const std::vector<uint8_t>& data) {
        const uint32_t n = uint32_t(data.size());
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(uint8_t(n >> shift));
        std::vector<uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        png.insert(png.end(), body.begin(), body.end());
        const uint32_t crc = uint32_t(crc32(0, body.data(), uInt(body.size())));
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(uint8_t(crc >> shift));
    };
    chunk("IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 0, 0, 0, 0});
    chunk("IDAT", packed);
    chunk("IEND", {});
    return wxBase64Encode(png.data(), png.size());
}

// The header honestly says 1 x 1, so a limit on the declared size lets this picture through; the
// refusal has to come from the amount of image data.
TEST_F(TemplatePreview, ImageDataThatInflatesPastThePictureIsRefused)
{
    wxXmlNode node(wxXML_ELEMENT_NODE, "template");
    (new wxXmlNode(&node, wxXML_ELEMENT_NODE, "preview"))->AddAttribute("image", inflatingPngBase64());
    EXPECT_FALSE(readTemplatePreview(&node).IsOk());
}
}  // namespace
