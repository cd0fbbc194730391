// The graph overlay of the log store: memory status and file versions, drawn into a memory DC.
#include "core/log/log_memory_status.h"
#include "foundation/configuration.h"
#include "support/test_env.h"
#include "support/trace_capture.h"
#include "ui/log_overlay.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/image.h>

namespace {

// 5,000 samples of channel 3 at 500 Hz: 250 frames of one 20-byte set.
void fillFiveThousand(eLogStore& store)
{
    // 250 frames x 20 samples make 5,000, which at 500 Hz last the 10 seconds the status text is
    // checked for.
    for (int frame = 0; frame < 250; ++frame) {
        std::vector<uint8_t> record = {32, 0, 0xE8, 3, 0, 1, 0x00, 0x30, 0, 1};
        for (int i = 0; i < 20; ++i)
            record.push_back(uint8_t(i));
        // Ten leading bytes and 20 samples make 30; zeros pad the record to 34, the two leading
        // bytes plus the 32 announced in the first of them.
        record.resize(2 + 32, 0);
        ASSERT_TRUE(store.addPacket(record.data(), record.size()));
    }
}

// Both versions are stored as 16 bits, high byte first, in tenths: 818 becomes the bytes 3 and 50
// and is shown as 81.8.
std::vector<uint8_t> header(int firmware, int client)
{
    std::vector<uint8_t> h(128, 0);
    h[12] = uint8_t(firmware >> 8);
    h[13] = uint8_t(firmware);
    h[14] = uint8_t(client >> 8);
    h[15] = uint8_t(client);
    return h;
}

// Sets option 8 for one scope and puts the old value back on leaving it. The configuration is
// global, so a value left behind would reach later tests.
struct OptionGuard {
    explicit OptionGuard(int value) : saved(theConfiguration.getOption(8)) { theConfiguration.setOption(8, value); }
    ~OptionGuard() { theConfiguration.setOption(8, saved); }
    int saved;
};

// The overlay over a white 400 x 300 area, the diagnostic option as given.
wxImage drawnOverlay(eLogStore& store, int diagnosticOption)
{
    wxBitmap bitmap(400, 300, 24);
    {
        // The inner scope ends the DC, which releases the bitmap before it is converted to an
        // image.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        OptionGuard diagnostics(diagnosticOption);
        drawLogOverlay(dc, wxRect(0, 0, 400, 300), store, 0);
    }
    return bitmap.ConvertToImage();
}

wxColour pixel(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

} // namespace

TEST(LogOverlay, memoryStatusTexts)
{
    eLogStore store;
    fillFiveThousand(store);
    // An origin other than (0, 0) shows whether the layout adds the area's own offset.
    const wxRect area(10, 20, 400, 300);
    std::string traced;
    eLogMemoryBox box;
    {
        eTraceCapture capture;
        box = layOutMemoryStatus(store, area, 0);
        traced = capture.text();
    }
    // The 160 x 105 box starts at (249, 214) and leaves one pixel free at the right and bottom of
    // the area.
    EXPECT_EQ(box.box, wxRect(10 + 400 - 161, 20 + 300 - 106, 160, 105));
    ASSERT_EQ(box.texts.size(), 6u);
    EXPECT_EQ(box.texts[0].text, "time: 0h 00m 10s");
    // 5,000 one-byte samples need two pages of 4096, so the sum is 8,224 bytes, or 0.0078 MB,
    // rounded to 0.01.
    EXPECT_EQ(box.texts[1].text, "d-memory: 0.01 MB") << "16 + 16 + 2 x 4096 bytes";
    EXPECT_EQ(box.texts[2].text, "p-memory: 0.00 MB");
    EXPECT_EQ(box.texts[3].text, "#channels: 1");
    EXPECT_EQ(box.texts[4].text, "#buffers: 1");
    EXPECT_EQ(box.texts[5].text, "#pages: 2");
    EXPECT_EQ(box.texts[0].at, box.box.GetTopLeft() + wxPoint(47, 5));
    EXPECT_EQ(box.texts[5].at, box.box.GetTopLeft() + wxPoint(29, 85));
    EXPECT_NE(traced.find("[0h 00m 10s]: MEM: 0.01 MB + 0.00 MB, 1 channels, 1 buffers, 2 pages\n"),
              std::string::npos)
        << traced;

    // The time follows the tick count, not the samples stored: 1,830,000 / 500 = 3,660 seconds.
    store.tickCount = 1830000;
    box = layOutMemoryStatus(store, area, 3 * 1024 * 1024);
    EXPECT_EQ(box.texts[0].text, "time: 1h 01m 00s");
    EXPECT_EQ(box.texts[2].text, "p-memory: 3.00 MB");
}

TEST(LogOverlay, fileVersionLines)
{
    eLogStore store;
    EXPECT_EQ(fileVersionsText(store), "");
    store.addFileRecord("/logs/first run.kvqlog", header(818, 845).data(), false);
    EXPECT_EQ(fileVersionsText(store), "first run.kvqlog: fw:81.8, cl:84.5");
    // A non-zero byte 19 adds a third part to the client version, here "0.0.3"; at zero, as in the
    // first header, it is left out. The letters A and B appear once there are two files.
    std::vector<uint8_t> second = header(192, 0);
    second[19] = 3;
    store.addFileRecord("/logs/device.kvqlog", second.data(), true);
    EXPECT_EQ(fileVersionsText(store), "A: first run.kvqlog: fw:81.8, cl:84.5\nB: device.kvqlog: fw:19.2, cl:0.0.3");
    // The box is 12 wider and 3 taller than its text, and ends one pixel before the right edge.
    EXPECT_EQ(fileVersionsBox(wxRect(0, 0, 400, 300), wxSize(150, 30)), wxRect(400 - 150 - 13, 1, 162, 33));
}

TEST(LogOverlay, drawnIntoAMemoryDC)
{
    eLogStore store;
    fillFiveThousand(store);
    store.addFileRecord("/logs/a.kvqlog", header(818, 845).data(), true);
    store.addFileRecord("/logs/b.kvqlog", header(818, 845).data(), true);
    const wxImage image = drawnOverlay(store, 1);
    const wxColour box(238, 238, 238);
    // The probes lie near two opposite corners of the box, away from the texts.
    EXPECT_EQ(pixel(image, 400 - 161 + 2, 300 - 106 + 2), box) << "memory status, bottom right";
    EXPECT_EQ(pixel(image, 400 - 161 + 158, 300 - 106 + 103), box);
    EXPECT_EQ(pixel(image, 400 - 163, 300 - 50), *wxWHITE) << "left of it";
    EXPECT_EQ(pixel(image, 398, 2), box) << "file versions, top right";
    EXPECT_EQ(pixel(image, 2, 2), *wxWHITE);
    int dark = 0;
    // The box background is 238, so a red value below 100 can't come from it.
    for (int x = 400 - 161; x < 399; ++x)
        for (int y = 300 - 106; y < 299; ++y)
            dark += image.GetRed(x, y) < 100;
    EXPECT_GT(dark, 50) << "texts drawn in the box";
    const std::string folder = eTestEnv::buildDir() + "/screenshots";
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    // Registers the PNG handler only if none is there yet; wxImage takes ownership of the new
    // object.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    EXPECT_TRUE(image.SaveFile(folder + "/log_overlay.png", wxBITMAP_TYPE_PNG));

    // Without the option only the file versions are drawn.
    const wxImage second = drawnOverlay(store, 0);
    // The same store and the same pixels as before, so the option alone makes the difference.
    EXPECT_EQ(pixel(second, 400 - 161 + 2, 300 - 106 + 2), *wxWHITE);
    EXPECT_EQ(pixel(second, 398, 2), box);
}
