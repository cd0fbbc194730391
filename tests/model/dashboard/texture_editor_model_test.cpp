// The texture editor's limits, resize rule and byte texts.
#include "model/dashboard/texture_editor_model.h"

#include "support/heap_peak.h"
#include "support/hostile_pictures.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/mstream.h>

#include <chrono>

namespace {

TEST(TextureEditorModel, FormatLimits)
{
    struct Case {
        int width, height;
        uint8_t format;
        bool fits;
    };
    // The width limit depends on the format, the height limit is 512 in these rows. 600 is too
    // wide for format 7 but not for 2, and 1022 still fits format 16. 511 x 513 and 10 x 600 fail
    // by their height alone.
    const Case cases[] = {
        {600, 100, 7, false}, {600, 100, 2, true},  {511, 512, 7, true},   {511, 513, 7, false},
        {512, 10, 0, false},  {1022, 10, 16, true}, {1023, 10, 3, false},  {1024, 512, 17, true},
        {1025, 10, 1, false}, {10, 600, 2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitsTextureFormat(c.width, c.height, c.format), c.fits)
            << c.width << "x" << c.height << " format " << int(c.format);
    EXPECT_EQ(tooLargeText(600, 100, 7),
              "Dimensions of the image (600 x 100) are too large. Max 511 x 512 for this format.\nUse the Resize option.");
}

TEST(TextureEditorModel, ProportionalResizeNeverGivesZero)
{
    EXPECT_EQ(proportionalHeight(150, 300, 200), 100);
    EXPECT_EQ(proportionalWidth(100, 300, 200), 150);
    EXPECT_EQ(proportionalHeight(1, 1000, 10), 1);   // 0.01 rounds to 0: at least 1
    EXPECT_EQ(proportionalHeight(3, 2, 1), 2);       // 1.5: half away from zero
    EXPECT_EQ(proportionalWidth(5, 3, 2), 8);        // 7.5
    // Without a picture both sizes are 0; the given side is returned as it is, which avoids a
    // division by zero.
    EXPECT_EQ(proportionalHeight(64, 0, 0), 64);     // no picture yet
}

TEST(TextureEditorModel, ByteTextsAndRoom)
{
    // The second number is given back to the free room: 262144 - 250000 + 40000 = 52144.
    EXPECT_EQ(availableTextureBytes(250000, 40000), 52144);
    EXPECT_EQ(bytesText(52144), "51 kB (19.9%)");
    EXPECT_EQ(bytesText(0), "0 kB (0.0%)");
    // Kilobytes round up, so one byte past 1024 already shows as 2. The percentage is of 262144
    // bytes and rounds to one decimal.
    EXPECT_EQ(bytesText(1025), "2 kB (0.4%)");
    EXPECT_EQ(bytesText(262144), "256 kB (100.0%)");
    EXPECT_EQ(availableTextureBytes(0, 0), 262144);
    EXPECT_TRUE(usesSourceChannel(17));
    EXPECT_TRUE(usesSourceChannel(3));
    EXPECT_FALSE(usesSourceChannel(7));
    EXPECT_FALSE(usesSourceChannel(16));
}

} // namespace

// Each picture is read as the editor reads it: its declared size first, nothing decoded past
// the limits, a lying header refused or read at its size, within a second and 256 MB.
TEST(TextureEditorModel, PicturesAreMeasuredBeforeTheyAreDecoded)
{
    // Handlers are registered for the whole process, so they are added only if no earlier test has
    // done it.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
    const std::string folder = eTestEnv::freshFolder("editor-pictures");
    for (const eHostilePicture::Case& c : eHostilePicture::cases()) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + "/" + c.file;
        eTestEnv::writeFile(path, c.bytes);
        wxImage picture;
        ePictureHeader header;
        // The measurement starts after the file is written, so that growth and time cover the load
        // alone.
        const eHeapPeak heap;
        const auto start = std::chrono::steady_clock::now();
        const ePictureLoad outcome = loadEditorPicture(wxString::FromUTF8(path), picture, header);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 1.0);
        EXPECT_LT(heap.growth(), 256u * 1048576u);
        // The case's message selects the expected outcome: empty means loaded at the given size,
        // the load failure text means failed, and any other text means refused as too large.
        const std::string message = std::string(c.message);
        if (message.empty()) {
            EXPECT_EQ(outcome, ePictureLoad::ok);
            EXPECT_EQ(picture.GetWidth(), c.width);
            EXPECT_EQ(picture.GetHeight(), c.height);
        } else if (message == "File load failed.") {
            EXPECT_EQ(outcome, ePictureLoad::failed);
            EXPECT_FALSE(picture.IsOk());
        } else {
            EXPECT_EQ(outcome, ePictureLoad::tooLarge);
            EXPECT_FALSE(picture.IsOk());
            // The header must be filled even though the picture was refused, since the message is
            // built from its sizes.
            EXPECT_EQ(pictureTooLargeText(header.width, header.height).utf8_string(), message);
        }
    }
}

TEST(TextureEditorModel, HeaderReadLeavesTheStreamWhereItWas)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
    const std::string bytes = eHostilePicture::encoded(33, 17, wxBITMAP_TYPE_JPEG);
    // The stream reads from the string's memory without copying it, so bytes has to outlive the
    // stream.
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    ePictureHeader header;
    ASSERT_TRUE(readPictureHeader(stream, header));
    EXPECT_EQ(header.type, wxBITMAP_TYPE_JPEG);
    EXPECT_EQ(header.width, 33u);
    EXPECT_EQ(header.height, 17u);
    // Reading the header must put the position back, because LoadFile() below decodes from the
    // same stream and needs the picture's first byte.
    EXPECT_EQ(stream.TellI(), 0);
    wxImage picture;
    EXPECT_TRUE(picture.LoadFile(stream, header.type));
    EXPECT_EQ(picture.GetWidth(), 33);
}
