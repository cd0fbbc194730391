/*
 * Drives the splash windows live and checks the texts they record, the pixels they show and the
 * ways they close. The fixture tests create a window, call setText(), then read drawnTexts() for
 * wording and placement and shownPicture() for the painted result. A one-space text brings up the
 * information lines, and an empty text takes them away again. Display scaling, communication
 * state, device list and build version are shared globals, so whatever a test changes there has to
 * be put back before the next one runs.
 */
#include "ui/dialogs/contributors_splash_screen.h"
#include "ui/dialogs/text_splash_screen.h"

#include "core/communication.h"
#include "core/device_manager.h"
#include "foundation/build_version.h"
#include "foundation/dialog_sizing.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/weakref.h>

#include <string>

namespace {

// Counts a pixel when all three channels exceed 200, so the slightly darkened edges of smoothed
// white letters count too, not just pure white.
int whitePixels(const wxImage& image, const wxRect& area)
{
    int n = 0;
    for (int y = area.y; y < area.GetBottom(); ++y)
        for (int x = area.x; x < area.GetRight(); ++x)
            if (image.GetRed(x, y) > 200 && image.GetGreen(x, y) > 200 && image.GetBlue(x, y) > 200)
                ++n;
    return n;
}

// Compares colours exactly and stops at the first difference. The area must lie inside both
// images, because it is used unclipped for both.
bool samePixels(const wxImage& a, const wxImage& b, const wxRect& area)
{
    for (int y = area.y; y < area.GetBottom(); ++y)
        for (int x = area.x; x < area.GetRight(); ++x)
            if (a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                a.GetBlue(x, y) != b.GetBlue(x, y))
                return false;
    return true;
}

// The first text with the prefix wins, and nullptr means that no such line was drawn. The result
// points into the splash screen's own list, so it has to be looked up again after another
// setText().
const TextSplashScreen::eDrawnText* findText(const TextSplashScreen& splash, const wxString& prefix)
{
    for (const auto& t : splash.drawnTexts())
        if (t.text.StartsWith(prefix))
            return &t;
    return nullptr;
}

// A connected data-logging autosport device, firmware 2.5, bootloader 7.
class eConnectedDevice {
public:
    eConnectedDevice()
    {
        theCommunication.flags = 2;
        theCommunication.variant = 1;
        theCommunication.firmwareMajor = 2;
        theCommunication.firmwareMinor = 5;
        theCommunication.bootloaderVersion = 7;
        theCommunication.setConnected(true);
    }
    // Runs even when a failed ASSERT leaves the test early, so later tests start disconnected. The
    // version numbers keep their last values; just the connection, flags and variant are reset.
    ~eConnectedDevice()
    {
        theCommunication.setConnected(false);
        theCommunication.flags = 0;
        theCommunication.variant = 0;
    }
};

class Splash : public ::testing::Test {
protected:
    // The override has to be in place before initDpiScale(), which works out the scale from it.
    // The 120 set here is what the "dpi: 120,120" line must show.
    void SetUp() override
    {
        eDisplayOverride display;
        display.dpiX = 120;
        display.dpiY = 120;
        setDisplayOverride(display);
        initDpiScale();
        savedVersion = theBuildVersion;
    }
    // Windows that closed themselves are null here and are skipped. Destroy() on a top-level
    // window is deferred, so events are pumped to let the deletion happen before the display
    // override goes away.
    void TearDown() override
    {
        theBuildVersion = savedVersion;
        for (wxWeakRef<wxWindow>& w : windows)
            if (w)
                w->Destroy();
        eTestEnv::pumpEvents(50);
        clearDisplayOverride();
        initDpiScale();
    }
    // With the default style no timer runs and ms has no effect; it counts when a test passes
    // wxSPLASH_TIMEOUT.
    TextSplashScreen* makeSplash(long style = wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_NO_TIMEOUT, int ms = 1000)
    {
        auto* s = new TextSplashScreen(splashPicture(), style, ms, nullptr);
        windows.emplace_back(s);
        eTestEnv::pumpEvents(50);
        return s;
    }
    // Weak references, because a splash screen deletes itself on time-out or key press; a plain
    // pointer would then be destroyed twice in TearDown().
    std::vector<wxWeakRef<wxWindow>> windows;
    eBuildVersion savedVersion;
};

} // namespace

TEST(SplashPictures, StoredPicturesDecode)
{
    // The tests below compute with these sizes: 680 for the right-aligned DPI line and 681 for
    // centring the names.
    const wxBitmap splash = splashPicture();
    ASSERT_TRUE(splash.IsOk());
    EXPECT_EQ(splash.GetSize(), wxSize(680, 483));
    const wxBitmap thanks = thanksPicture();
    ASSERT_TRUE(thanks.IsOk());
    EXPECT_EQ(thanks.GetSize(), wxSize(681, 485));

    // Undecodable bytes and a zero length must both give an invalid bitmap rather than a crash.
    const unsigned char garbage[] = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    EXPECT_FALSE(loadBitmapFromMemory(garbage, sizeof garbage).IsOk());
    EXPECT_FALSE(loadBitmapFromMemory(garbage, 0).IsOk());
}

TEST_F(Splash, EmptyTextShowsThePlainPicture)
{
    TextSplashScreen* splash = makeSplash();
    // Draws the lines first, so that the empty text has something to remove and the comparison
    // proves the picture was restored.
    splash->setText(" ");
    splash->setText("");
    EXPECT_TRUE(splash->drawnTexts().empty());
    const wxImage shown = splash->shownPicture().ConvertToImage();
    const wxImage plain = splashPicture().ConvertToImage();
    EXPECT_TRUE(samePixels(shown, plain, wxRect(0, 0, 680, 483)));
}

TEST_F(Splash, BlankTextDrawsTheProgramLinesWithoutDevice)
{
    ASSERT_FALSE(theCommunication.isConnected());
    TextSplashScreen* splash = makeSplash();
    splash->setText(" ");

    const auto* dpi = findText(*splash, "dpi:");
    ASSERT_NE(dpi, nullptr);
    EXPECT_EQ(dpi->text, "dpi: 120,120");
    EXPECT_EQ(dpi->position.y, 10);
    EXPECT_EQ(dpi->position.x + dpi->extent.x, 680 - 10);  // ends 10 pixels from the right edge

    const auto* version = findText(*splash, "KestrelDesk:");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->position, wxPoint(99, 295));
    EXPECT_EQ(findText(*splash, "Device:"), nullptr);
    EXPECT_EQ(splash->drawnTexts().size(), 3u);  // status line, DPI, version

    const wxImage shown = splash->shownPicture().ConvertToImage();
    const wxImage plain = splashPicture().ConvertToImage();
    // The recorded position alone would not prove that anything was painted; more than 10 white
    // pixels inside the text's box does.
    EXPECT_GT(whitePixels(shown, wxRect(dpi->position, dpi->extent)), 10);
    EXPECT_GT(whitePixels(shown, wxRect(version->position, version->extent)), 10);
    // Rows from 320 down hold the device lines, the topmost at y 327, so without a device this
    // part must equal the bare picture.
    EXPECT_TRUE(samePixels(shown, plain, wxRect(0, 320, 680, 483 - 320)));  // no device lines
}

TEST_F(Splash, VersionLineByBuildKind)
{
    const struct {
        const char* name;
        bool prerelease;
        bool experimental;
        const char* line;
    } cases[] = {
        {"final", false, false, "KestrelDesk:  2.5  ZIZ"},
        {"prerelease", true, false, "KestrelDesk:  2.5 beta  ZIZ"},
        {"experimental", false, true, "KestrelDesk:  2.5 exp  ZIZ"},
    };
    // One window serves all three cases, so the count of 3 shows that each setText() replaces the
    // earlier lines.
    TextSplashScreen* splash = makeSplash();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        theBuildVersion.prerelease = c.prerelease;
        theBuildVersion.experimental = c.experimental;
        splash->setText(" ");
        const auto* version = findText(*splash, "KestrelDesk:");
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(version->text, c.line);
        EXPECT_EQ(splash->drawnTexts().size(), 3u);  // never piles up
    }
}

TEST_F(Splash, ConnectedDeviceLines)
{
    eConnectedDevice device;
    // No device made current yet, whatever an earlier test connected.
    theDeviceManager.clear();
    TextSplashScreen* splash = makeSplash();
    splash->setText(" ");
    const struct {
        const char* text;
        wxPoint at;
    } lines[] = {
        {"Device:  KESTREL DL AS", {91, 327}},
        {"SN:  Default", {120, 350}},
        {"Firmware:  2.5", {72, 373}},
        {"Bootloader:  BL7", {58, 396}},
    };
    // Taken before the loop, so all four lines are checked against the same painted picture.
    const wxImage shown = splash->shownPicture().ConvertToImage();
    for (const auto& l : lines) {
        SCOPED_TRACE(l.text);
        // Looks a line up by its label, for example "Firmware" from "Firmware:  2.5", so a wrong
        // value shows up as a text mismatch and not as a missing line.
        const auto* t = findText(*splash, wxString(l.text).BeforeFirst(':'));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->text, l.text);
        EXPECT_EQ(t->position, l.at);
        EXPECT_GT(whitePixels(shown, wxRect(t->position, t->extent)), 10);
    }
    // The device the device manager has made current: its serial number, as the title names it.
    theDeviceManager.clear();
    theDeviceManager.addDevice({"1234-5673", "Bench", ""});
    theDeviceManager.checkDevice("1234-5673");
    splash->setText(" ");
    const auto* serial = findText(*splash, "SN");
    // Cleared before the assertion, which may leave the test, so that the device does not stay
    // behind for later tests. The serial pointer stays good, as it refers to the splash screen's
    // list.
    theDeviceManager.clear();
    ASSERT_NE(serial, nullptr);
    EXPECT_EQ(serial->text, "SN:  1234-5673");
    splash->Show();
    eTestEnv::pumpEvents(100);
    eTestEnv::saveScreenshot(splash->GetSplashWindow(), "splash_connected");
}

TEST_F(Splash, AboutScreenClosesAfterItsTimeout)
{
    // Long enough that the screenshot (which handles events itself) is taken before the
    // time-out closes the window, even on a loaded machine.
    TextSplashScreen* about = makeSplash(wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_TIMEOUT, 2000);
    wxWeakRef<wxWindow> ref(about);
    about->setText(" ");
    eTestEnv::pumpEvents(100);
    ASSERT_TRUE(ref);
    eTestEnv::saveScreenshot(about->GetSplashWindow(), "about");
    // Pumps in short rounds and stops as soon as the window is gone; the limit of 120 rounds makes
    // a window that never closes fail the test instead of hanging it.
    for (int i = 0; i < 120 && ref; ++i)
        eTestEnv::pumpEvents(50);
    EXPECT_FALSE(ref);
}

TEST_F(Splash, CharacterKeyClosesAtOnce)
{
    // The 60-second time-out is far longer than the test, so a window that is gone at the end was
    // closed by the key.
    TextSplashScreen* splash = makeSplash(wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_TIMEOUT, 60000);
    wxWeakRef<wxWindow> ref(splash);
    splash->setText(" ");
    wxKeyEvent key(wxEVT_CHAR);
    key.m_keyCode = 'x';
    key.m_uniChar = 'x';
    key.SetEventObject(splash->GetSplashWindow());
    // Hands the event straight to the inner splash window, so the test does not depend on which
    // window has the keyboard focus.
    splash->GetSplashWindow()->GetEventHandler()->ProcessEvent(key);
    eTestEnv::pumpEvents(100);
    EXPECT_FALSE(ref);
}

TEST_F(Splash, ThanksScreenListsFourteenCentredNames)
{
    auto* thanks = new ContributorsSplashScreen(thanksPicture(), wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_TIMEOUT,
                                                10000, nullptr);
    // Created without makeSplash(), which builds the other class, so it has to be registered here
    // for TearDown() to destroy it.
    windows.emplace_back(thanks);
    thanks->setText(" ");
    const auto& texts = thanks->drawnTexts();
    ASSERT_EQ(texts.size(), 15u);
    EXPECT_EQ(texts[0].text, "SPECIAL THANKS TO");
    EXPECT_EQ(texts[0].position, wxPoint(200, 30));
    // The order matters: entry k is compared with drawn text k + 1, since text 0 is the heading.
    const char* const names[14] = {
        "Ada Brennholt",   "Tomasz Wielgrat", "Mirela Kostanj",  "Jonas Feldrup",    "Ilse Marwendt",
        "Oskar Lindqvast", "Petra Hallorm",   "Dario Venturelli", "Katja Sommerhain", "Lukas Petranek",
        "Helga Ormsby",    "Matteo Ruscalli", "Sanna Virtamo",   "Viktor Brandl",
    };
    for (int k = 0; k < 14; ++k) {
        SCOPED_TRACE(k);
        const auto& name = texts[k + 1];
        EXPECT_EQ(name.text, names[k]);
        EXPECT_EQ(name.position.y, 87 + 27 * k);
        // Centred on the 681-pixel picture with integer division: a name 100 pixels wide starts at
        // (681 - 100) / 2 = 290.
        EXPECT_EQ(name.position.x, (681 - name.extent.x) / 2);
    }
    // The fourteenth name has k = 13, hence 87 + 27 * 13 = 438.
    EXPECT_EQ(texts.back().position.y, 438);
    thanks->setText("");
    EXPECT_TRUE(thanks->drawnTexts().empty());
    thanks->setText(" ");
    eTestEnv::pumpEvents(100);
    eTestEnv::saveScreenshot(thanks->GetSplashWindow(), "thanks");
}
