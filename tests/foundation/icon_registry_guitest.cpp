/*
 * Checks the icon registry from registration to greyed copies. Several tests call registerFrontEnd
 * with the compact or the full list and look at the shipped pictures. Others put a
 * ScopedDataFolder in place first, save their own PNGs where eIconEntry::fileFor points, and only
 * then register, since paths are formed under the data folder. The last test lays the full list
 * out in a window for a screenshot.
 */
#include "foundation/icon_registry.h"

#include "platform/folders.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>

#include <cstdlib>
#include <set>
#include <string>

namespace {

// Points the data folder at a folder of the test's own for the scope's life.
class ScopedDataFolder {
public:
    explicit ScopedDataFolder(const std::string& folder)
    {
        const char* old = std::getenv("KESTREL_DATA_DIR");
        had = old != nullptr;
        // Copied into a string before setenv, which may invalidate the pointer that getenv
        // returned.
        if (had)
            previous = old;
        setenv("KESTREL_DATA_DIR", folder.c_str(), 1);
    }
    ~ScopedDataFolder()
    {
        if (had)
            setenv("KESTREL_DATA_DIR", previous.c_str(), 1);
        else
            unsetenv("KESTREL_DATA_DIR");
    }

private:
    // Tells an unset variable from one set to an empty string, so the destructor can restore
    // either state.
    bool had = false;
    std::string previous;
};

// ASSERT_TRUE needs a function returning void, and it leaves just this helper: after a failed save
// the calling test goes on.
void savePng(const wxImage& image, const wxString& path)
{
    wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    ASSERT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG));
}

} // namespace

TEST(IconRegistry, CompactListHasElevenShippedPictures)
{
    eIconRegistry registry;
    registry.registerFrontEnd(true);
    ASSERT_EQ(registry.count(), 11);
    for (const char* name : eIconRegistry::compactNames()) {
        SCOPED_TRACE(name);
        const wxBitmap& b = registry.getBitmap(name);
        ASSERT_TRUE(b.IsOk());
        EXPECT_EQ(b.GetSize(), wxSize(16, 16));
        EXPECT_TRUE(registry.getIcon(name).IsOk());
    }
    // Only the compact names are registered: the others give the "undefined" picture.
    EXPECT_FALSE(registry.contains("kvq_output"));
    // Addresses are compared: an unknown name gives the very object held for "undefined", not a
    // copy.
    EXPECT_EQ(&registry.getBitmap("kvq_output"), &registry.getBitmap("undefined"));
    EXPECT_TRUE(registry.getAddImage().IsOk() == false);
}

TEST(IconRegistry, FullListLookupsIgnoreCase)
{
    eIconRegistry registry;
    registry.registerFrontEnd(false);
    ASSERT_EQ(registry.count(), 164);
    EXPECT_EQ(registry.find("undefined"), registry.find("UNDEFINED"));
    const eIconEntry* undo = registry.find("undo");
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(&registry.getBitmap("UNDO"), undo->bitmap);
    EXPECT_EQ(undo->name, "undo");
    for (const char* spelling : {"dash_gauge", "DASH_GAUGE", "Dash_Gauge", "dash_Gauge"}) {
        SCOPED_TRACE(spelling);
        EXPECT_TRUE(registry.contains(spelling));
    }
    EXPECT_FALSE(registry.contains("dash_Speedometer"));
    EXPECT_EQ(&registry.getIcon("no_such_icon"), registry.find("undefined")->icon);
    EXPECT_EQ(&registry.getBitmap(nullptr), registry.find("undefined")->bitmap);
    // Each shipped picture loads; names that appear twice in the list are registered twice.
    std::set<wxString> seen;
    for (const char* name : eIconRegistry::fullNames()) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(registry.getBitmap(name).IsOk());
        seen.insert(wxString(name).Lower());
    }
    EXPECT_EQ(seen.size(), 164u);
    EXPECT_TRUE(registry.getAddImage().IsOk());
    EXPECT_EQ(registry.getAddImage().GetSize(), wxSize(64, 64));
    EXPECT_TRUE(registry.getClearImage().IsOk());
}

// With no entries there is no "undefined" to fall back on, so lookups still have to return a
// usable reference to an empty picture. getDisabledBitmap also hands out a bitmap, which the
// caller deletes.
TEST(IconRegistry, LookupBeforeRegistrationGivesEmptyPictures)
{
    eIconRegistry registry;
    EXPECT_EQ(registry.count(), 0);
    EXPECT_FALSE(registry.getBitmap("undefined").IsOk());
    EXPECT_FALSE(registry.getIcon("open").IsOk());
    EXPECT_FALSE(registry.contains("open"));
    wxBitmap* grey = registry.getDisabledBitmap("open");
    ASSERT_NE(grey, nullptr);
    EXPECT_FALSE(grey->IsOk());
    delete grey;
}

TEST(IconRegistry, FileNameAndLogLevel)
{
    EXPECT_EQ(eIconEntry::fileFor("open"), eFolders::dataFolder() + "/Resources/Bitmaps/Icons/open.png");
    // Set to something else first, so that the value below can be put down to registration.
    wxLog::SetLogLevel(wxLOG_Info);
    eIconRegistry registry;
    registry.registerFrontEnd(true);
    EXPECT_EQ(wxLog::GetLogLevel(), wxLogLevel(0xFFFF));
}

TEST(IconRegistry, MissingPictureKeepsItsEmptyEntry)
{
    std::string folder = eTestEnv::freshFolder("icons-missing");
    ScopedDataFolder data(folder);
    wxImage white(16, 16);
    white.SetRGB(wxRect(0, 0, 16, 16), 255, 255, 255);
    savePng(white, eIconEntry::fileFor("undefined"));
    eIconRegistry registry;
    registry.registerFrontEnd(true);  // only "undefined" exists here
    // Ten of the eleven names have no file here, yet they are registered: contains tells of the
    // entry, IsOk of the picture.
    EXPECT_EQ(registry.count(), 11);
    EXPECT_TRUE(registry.getBitmap("undefined").IsOk());
    EXPECT_TRUE(registry.contains("open"));
    EXPECT_FALSE(registry.getBitmap("open").IsOk());      // its own empty picture, not the fallback
    EXPECT_TRUE(registry.getBitmap("unknown").IsOk());    // the fallback
}

TEST(IconRegistry, GreyedCopyPixels)
{
    std::string folder = eTestEnv::freshFolder("icons-grey");
    ScopedDataFolder data(folder);
    // Input colour and alpha, then the expected result. Alpha falls to a third, rounded down: 255
    // gives 85, 128 gives 42, 5 gives 1 and 2 gives 0.
    struct Pixel {
        unsigned char r, g, b, a;
        // A grey of 0 means that the loop below works the value out from the colour; black comes
        // to 0 either way.
        unsigned char grey, alpha;
    } pixels[] = {
        {255, 255, 255, 255, 254, 85}, {0, 0, 0, 255, 0, 85},       {255, 0, 0, 255, 53, 85},
        {0, 255, 0, 255, 182, 85},     {0, 0, 255, 255, 17, 85},    {100, 150, 200, 2, 0, 0},
        {200, 200, 200, 5, 0, 1},      {12, 34, 56, 128, 0, 42},
    };
    const int n = int(sizeof(pixels) / sizeof(pixels[0]));
    wxImage image(n, 1);
    image.InitAlpha();
    for (int i = 0; i < n; ++i) {
        image.SetRGB(i, 0, pixels[i].r, pixels[i].g, pixels[i].b);
        image.SetAlpha(i, 0, pixels[i].a);
    }
    savePng(image, eIconEntry::fileFor("testGrey"));

    eIconRegistry registry;
    registry.add(new eIconEntry("testGrey"));
    wxBitmap* grey = registry.getDisabledBitmap("TESTGREY");
    ASSERT_TRUE(grey && grey->IsOk());
    wxImage out = grey->ConvertToImage();
    delete grey;
    ASSERT_TRUE(out.HasAlpha());
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out.GetAlpha(i, 0), pixels[i].alpha);
        if (pixels[i].alpha == 0)
            continue;  // colour of a transparent pixel is of no account
        // The weights add to 255, so white gives 255 * 255 / 256 = 254 and not 255. Pure red gives
        // 54 * 255 / 256 = 53, and the colour 12, 34, 56 gives 7878 / 256 = 30.
        unsigned expected = pixels[i].grey
                                ? pixels[i].grey
                                : (54u * pixels[i].r + 183u * pixels[i].g + 18u * pixels[i].b) / 256u;
        EXPECT_EQ(out.GetRed(i, 0), expected);
        EXPECT_EQ(out.GetGreen(i, 0), expected);
        EXPECT_EQ(out.GetBlue(i, 0), expected);
    }
}

TEST(IconRegistry, GreyedCopyOfAnImageWithoutAlpha)
{
    // An image without alpha counts as opaque, 255, hence 85.
    wxImage opaque(2, 1);
    opaque.SetRGB(0, 0, 255, 255, 255);
    opaque.SetRGB(1, 0, 1, 2, 3);
    wxImage grey = makeDisabledImage(opaque);
    EXPECT_EQ(grey.GetAlpha(0, 0), 85);
    EXPECT_EQ(grey.GetRed(0, 0), 254);

    wxImage masked(2, 1);
    masked.SetRGB(0, 0, 255, 0, 255);
    masked.SetRGB(1, 0, 255, 255, 255);
    // The mask colour makes the first pixel transparent, so its alpha becomes 0 while its unmasked
    // neighbour gets 85.
    masked.SetMaskColour(255, 0, 255);
    grey = makeDisabledImage(masked);
    EXPECT_EQ(grey.GetAlpha(0, 0), 0);
    EXPECT_EQ(grey.GetAlpha(1, 0), 85);
}

TEST(IconRegistry, ContactSheetScreenshot)
{
    eIconRegistry registry;
    registry.registerFrontEnd(false);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "icons");
    auto* panel = new wxPanel(frame);
    panel->SetBackgroundColour(*wxWHITE);
    auto* grid = new wxGridSizer(14, 4, 4);
    for (const char* name : eIconRegistry::fullNames()) {
        wxImage img = registry.getBitmap(name).ConvertToImage();
        img.Rescale(32, 32, wxIMAGE_QUALITY_NEAREST);
        grid->Add(new wxStaticBitmap(panel, wxID_ANY, wxBitmap(img)));
    }
    panel->SetSizer(grid);
    // Each cell is 32 pixels plus a gap of 4. 164 pictures in 14 columns need 12 rows, so the
    // client area is 512 by 440.
    frame->SetClientSize(14 * 36 + 8, 12 * 36 + 8);
    frame->Show();
    eTestEnv::pumpEvents(100);
    EXPECT_TRUE(eTestEnv::saveScreenshot(frame, "icon_registry_full"));
    // Destroy puts off the deletion of a top-level window until events are handled, so events are
    // pumped once more.
    frame->Destroy();
    eTestEnv::pumpEvents(20);
}
