// KestrelDeskFull as a process on tools/sim_bench --full: the checks after connecting on the
// bench's device in factory state (the restore question, the upload), the window with its
// status panes and desktop as drawn, a silent reconnect, a menu opened by its key, and the
// close question answered with the release frames on the bus; the password question of a
// protected device.
#include "support/shipped_firmware_seed.h"
#include "support/test_env.h"
#include "support/x_display.h"

#include <gtest/gtest.h>
#include <wx/colour.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <regex>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The first window whose title matches the pattern (xdotool's regular expression), 0 when none.
unsigned long windowMatching(const std::string& pattern)
{
    std::string out;
    eTestEnv::run("xdotool search --name '" + pattern + "' 2>/dev/null | head -1", &out);
    return std::strtoul(out.c_str(), nullptr, 10);
}

unsigned long waitForWindowMatching(const std::string& pattern, int seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (; std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(std::chrono::milliseconds(200)))
        if (unsigned long id = windowMatching(pattern))
            return id;
    return 0;
}

// Pixels of that colour in the rectangle.
int countColour(const wxImage& image, int x0, int y0, int width, int height, unsigned char r, unsigned char g,
                unsigned char b)
{
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(image.GetHeight(), y0 + height); ++y)
        for (int x = std::max(0, x0); x < std::min(image.GetWidth(), x0 + width); ++x)
            n += image.GetRed(x, y) == r && image.GetGreen(x, y) == g && image.GetBlue(x, y) == b;
    return n;
}

// Rows of the upper half where the caption of the left pane (x w/5 to w/4 - 10, right of its
// icon and title) and that of the right pane (w - w/8 to w - 4) show two different even
// colours, neither of them the panes' grey; with the colours of the first such row.
struct eCaptionRows {
    int rows = 0;
    wxColour left;
    wxColour right;
};

eCaptionRows captionRows(const wxImage& shot)
{
    eCaptionRows found;
    const int w = shot.GetWidth();
    auto at = [&](int x, int y) { return wxColour(shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y)); };
    const wxColour paneGrey(204, 204, 204);
    for (int y = 0; y < shot.GetHeight() / 2; ++y) {
        const wxColour left = at(w / 5, y), right = at(w - 4, y);
        if (left != at(w / 4 - 10, y) || right != at(w - w / 8, y) || left == right || left == paneGrey ||
            right == paneGrey)
            continue;
        if (found.rows++ == 0) {
            found.left = left;
            found.right = right;
        }
    }
    return found;
}

// Dark pixels (text) in the rectangle.
int countDark(const wxImage& image, int x0, int y0, int width, int height)
{
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(image.GetHeight(), y0 + height); ++y)
        for (int x = std::max(0, x0); x < std::min(image.GetWidth(), x0 + width); ++x)
            n += image.GetRed(x, y) < 96 && image.GetGreen(x, y) < 96 && image.GetBlue(x, y) < 96;
    return n;
}

// sim_bench --full with its options and KestrelDeskFull in a fresh folder, in the background;
// stderr (the program's trace) into <folder>/bench.log, the bus's frames into
// <folder>/bus.log, the exit status into <folder>/status.
std::string startOnTheBench(const std::string& name, const std::string& benchOptions,
                            const std::string& extraEnvironment = "", const std::string& desktops = "")
{
    unsetenv("KORALINK_PORT");
    seedShippedFirmware();
    const std::string folder = eTestEnv::freshFolder(name);
    fs::create_directories(folder + "/home/.config");
    fs::create_directories(folder + "/documents/KestrelDesk");
    if (!desktops.empty()) {
        fs::create_directories(folder + "/documents/KestrelDesk/DEFAULT");
        eTestEnv::writeFile(folder + "/documents/KestrelDesk/DEFAULT/desktops.kvqlayout", desktops);
    }
    // The bench's device (serial 1234-5673) is known already: no naming dialog.
    eTestEnv::writeFile(folder + "/documents/KestrelDesk/devices.xml",
                        "<devices version=\"1.0\"><device deviceID=\"1234-5673\" deviceName=\"Bench\" "
                        "upgradePromptDesk=\"\"/></devices>\n");
    const std::string environment = "HOME=" + folder + "/home XDG_CONFIG_HOME=" + folder +
                                    "/home/.config KESTREL_DOCUMENTS_DIR=" + folder +
                                    "/documents KESTREL_TRACE_STDERR=1 GDK_BACKEND=x11 " + extraEnvironment;
    const std::string bench = eTestEnv::binDir() + "/sim_bench --full " + benchOptions + " --bus-log " + folder +
                              "/bus.log -- " + eTestEnv::binDir() + "/KestrelDeskFull";
    eTestEnv::run("(cd " + folder + " && " + environment + " timeout 120 " + bench + " 2>" + folder +
                  "/bench.log; echo $? > " + folder + "/status) >/dev/null 2>&1 &");
    return folder;
}

// Sends the keys to the window until it is gone (at most ten times); true when it went.
bool typeUntilGone(unsigned long window, const std::string& pattern, const std::string& keys)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (windowMatching(pattern) != window)
            return true;
        eTestEnv::run("xdotool windowfocus --sync " + std::to_string(window) + " " + keys + " 2>/dev/null");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    return windowMatching(pattern) != window;
}

// Waits for the question window, shows it half a second, saves its screenshot and answers it
// with Return; false when it did not come or did not go.
bool answerWithReturn(const std::string& pattern, const char* screenshot, int seconds)
{
    const unsigned long question = waitForWindowMatching(pattern, seconds);
    if (question == 0)
        return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    eXDisplay::screenshot(question, screenshot);
    return typeUntilGone(question, pattern, "key Return");
}

// The bench's device is in factory state: Return takes "Restore to default" at the first
// question, then the main window comes; 0 when either does not.
unsigned long restoredMainWindow()
{
    const unsigned long restore = waitForWindowMatching("^Zentravol Kestrel Desk$", 60);
    if (restore == 0 || !typeUntilGone(restore, "^Zentravol Kestrel Desk$", "key Return"))
        return 0;
    return waitForWindowMatching("^Zentravol Kestrel Desk\\. Device name: ", 60);
}

void waitForExit(const std::string& folder)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(folder + "/status") || eTestEnv::readFile(folder + "/status").empty()) {
        const std::string trace = eTestEnv::readFile(folder + "/bench.log");
        ASSERT_LT(std::chrono::steady_clock::now(), until)
            << "the program did not end\n" << trace.substr(trace.size() > 3000 ? trace.size() - 3000 : 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

// Closed as a window manager closes it, the question answered with Return: the exit status 0.
void closeWithYesAndExitZero(unsigned long window, const std::string& folder)
{
    ASSERT_TRUE(eXDisplay::askToClose(window));
    const unsigned long close = waitForWindowMatching("^Zentravol Kestrel Desk$", 20);
    ASSERT_NE(close, 0u);
    EXPECT_TRUE(typeUntilGone(close, "^Zentravol Kestrel Desk$", "key Return"));
    waitForExit(folder);
    EXPECT_EQ(eTestEnv::readFile(folder + "/status"), "0\n");
}

size_t countOf(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(FullFrontEndProcess, runsOnTheBenchDeviceAndReleasesItWhenClosed)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under Xvfb";
    const std::string folder = startOnTheBench("full-front-end-run", "");
    const std::string log = folder + "/bench.log";
    const std::string statusFile = folder + "/status";

    // The bench's device is in factory state: the restore question comes first; Return takes
    // "Restore to default" (no quick save yet) and the whole configuration goes to the device.
    ASSERT_TRUE(answerWithReturn("^Zentravol Kestrel Desk$", "full_front_end_restore_question", 60))
        << eTestEnv::readFile(log).substr(0, 4000);

    const unsigned long window = waitForWindowMatching("^Zentravol Kestrel Desk\\. Device name: ", 60);
    ASSERT_NE(window, 0u) << eTestEnv::readFile(log).substr(0, 4000);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const wxImage shot = eXDisplay::grab(window);
    ASSERT_TRUE(shot.IsOk());
    eXDisplay::save(shot, "full_front_end_process");
    const int h = shot.GetHeight();
    // Status panes along the bottom: pane 0 (85 pixels from x 3) green, pane 14 (60 pixels
    // from x 576) grey with the device's version.
    EXPECT_GT(countColour(shot, 3, h - 14, 85, 12, 0, 255, 0), 85 * 12 / 3);
    EXPECT_GT(countColour(shot, 576, h - 14, 60, 12, 208, 208, 208), 60 * 12 / 3);
    EXPECT_GT(countDark(shot, 576, h - 14, 60, 12), 10);
    {
        const std::string trace = eTestEnv::readFile(log);
        EXPECT_NE(trace.find("No key protection\n"), std::string::npos);
        const size_t sent = trace.find("sendAllDataToJQT took ");
        ASSERT_NE(sent, std::string::npos) << "the upload";
        // Packets of the upload: item 6 first, item 7 last, acknowledged.
        EXPECT_GE(countOf(trace.substr(0, sent), "SEND: seq"), 4u);
        EXPECT_EQ(trace.find("ACK failed"), std::string::npos);
        EXPECT_EQ(trace.find("readTables"), std::string::npos) << "factory state: nothing read";
        // The configuration's data frames follow the packet headers.
        EXPECT_GT(countOf(eTestEnv::readFile(folder + "/bus.log"), "adapter  0x013 [8]"), 1000u);
    }

    // Ctrl+Shift+B reconnects: enumerated again, the configuration read back equals what the
    // restore wrote, so no question; pane 0 green again.
    const size_t enumerationsBefore = countOf(eTestEnv::readFile(log), "enumAllDevices took");
    eTestEnv::run("xdotool windowfocus --sync " + std::to_string(window) + " key ctrl+shift+b");
    std::string reconnected;
    for (int i = 0; i < 50; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        reconnected = eTestEnv::readFile(log);
        if (countOf(reconnected, "enumAllDevices took") > enumerationsBefore &&
            reconnected.find("readNameBuffer") != std::string::npos)
            break;
    }
    EXPECT_GT(countOf(reconnected, "enumAllDevices took"), enumerationsBefore);
    EXPECT_NE(reconnected.find("\nreadTables\n"), std::string::npos);
    EXPECT_NE(reconnected.find("\nreadNameBuffer\n"), std::string::npos);
    EXPECT_EQ(reconnected.find("FAILED"), std::string::npos);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_EQ(windowMatching("^Zentravol Kestrel Desk$"), 0u) << "no question after the reconnect";
    const wxImage again = eXDisplay::grab(window);
    ASSERT_TRUE(again.IsOk());
    eXDisplay::save(again, "full_front_end_reconnected");
    EXPECT_GT(countColour(again, 3, h - 14, 85, 12, 0, 255, 0), 85 * 12 / 3);
    EXPECT_GT(countDark(again, 576, h - 14, 60, 12), 10);
    // The project tree's slot at the left holds the active pane: its caption and that of the
    // pane on the right show the two caption colours over at least ten rows.
    const eCaptionRows initial = captionRows(shot);
    EXPECT_GE(initial.rows, 10);
    // Ctrl+Tab moves the activation to the right pane: the captions swap their colours.
    eTestEnv::run("xdotool windowfocus --sync " + std::to_string(window) + " key ctrl+Tab");
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    const wxImage moved = eXDisplay::grab(window);
    ASSERT_TRUE(moved.IsOk());
    eXDisplay::save(moved, "full_front_end_next_pane");
    const eCaptionRows second = captionRows(moved);
    EXPECT_GE(second.rows, 10);
    EXPECT_EQ(second.left, initial.right);
    EXPECT_EQ(second.right, initial.left);

    // Alt+F opens the File menu: one more window is mapped.
    const int before = eXDisplay::mappedTopWindows();
    eTestEnv::run("xdotool windowfocus --sync " + std::to_string(window) + " key alt+f");
    int after = before;
    for (int i = 0; i < 25 && after <= before; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        after = eXDisplay::mappedTopWindows();
    }
    EXPECT_GT(after, before);
    eXDisplay::screenshot(eXDisplay::rootWindow(), "full_front_end_file_menu");
    eTestEnv::run("xdotool key Escape");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // Closed as a window manager closes it; Return answers the question with Yes.
    ASSERT_TRUE(eXDisplay::askToClose(window));
    const unsigned long question = waitForWindowMatching("^Zentravol Kestrel Desk$", 20);
    ASSERT_NE(question, 0u) << eTestEnv::readFile(log).substr(0, 4000);
    for (int attempt = 0; attempt < 10 && windowMatching("^Zentravol Kestrel Desk$"); ++attempt) {
        eTestEnv::run("xdotool windowfocus --sync " + std::to_string(question) + " key Return 2>/dev/null");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(statusFile) || eTestEnv::readFile(statusFile).empty()) {
        ASSERT_LT(std::chrono::steady_clock::now(), until) << "the program did not end";
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::string trace = eTestEnv::readFile(log);
    EXPECT_EQ(eTestEnv::readFile(statusFile), "0\n") << trace.substr(trace.size() > 4000 ? trace.size() - 4000 : 0);
    const std::string frames = eTestEnv::readFile(folder + "/bus.log");
    const size_t first = frames.find("adapter  0x012 [8] F0 00 00 00 00 00 00 00\n");
    ASSERT_NE(first, std::string::npos) << "release frames";
    EXPECT_NE(frames.find("adapter  0x012 [8] 90 00 00 00 00 00 00 00\n", first), std::string::npos);
    EXPECT_NE(trace.find("sending unfinalize"), std::string::npos);
    const std::string desktops = folder + "/documents/KestrelDesk/DEFAULT/desktops.kvqlayout";
    ASSERT_TRUE(fs::exists(desktops));
    // The whole file: the program default holds no graph tabs, so the one tab "Tab 1" is
    // stored, with the three custom groups.
    std::string output;
    EXPECT_EQ(eTestEnv::run("xmllint --noout '" + desktops + "'", &output), 0) << output;
    const std::string stored = eTestEnv::readFile(desktops);
    EXPECT_NE(stored.find("<tab name=\"Tab 1\"/>"), std::string::npos) << stored;
    size_t groups = 0;
    for (size_t at = stored.find("<customLogGroupWindow"); at != std::string::npos;
         at = stored.find("<customLogGroupWindow", at + 1))
        groups += stored.compare(at, 22, "<customLogGroupWindows") != 0;
    EXPECT_EQ(groups, 3u) << stored;
    // The bench's device answers the program's log polls with sample packets (E8, the packet's
    // frame count, its stamp), one per 40 ms frame, of the ranges the configuration asks for.
    const std::regex packetHead("adapter  0x012 \\[4\\] 02 00 00 00\n"
                                "bus      0x014 \\[8\\] E8 0[1-9A-F] [0-9A-F]{2} ");
    const auto packets =
        std::distance(std::sregex_iterator(frames.begin(), frames.end(), packetHead), std::sregex_iterator());
    EXPECT_GE(packets, 25) << "a second of the live log stream";
}

// Connected, the panes follow the device: the graph log and the variables inspector show
// other pictures a second apart, and the log clock runs at the device's 25 packets a second.
TEST(FullFrontEndProcess, thePanesFollowTheLiveStream)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under Xvfb";
    const std::string desktops =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<layout version=\"2.1\"><desktops>"
        "<desktop name=\"Live\" w=\"1000\" h=\"700\" active=\"1\"><x-list w=\"1000\" p=\"500\">"
        "<window type=\"GraphLog\" w=\"500\" p=\"500\"/><window type=\"ChannelsInspector\" w=\"500\" p=\"500\"/>"
        "</x-list></desktop></desktops></layout>\n";
    const std::string folder = startOnTheBench("full-front-end-live", "", "", desktops);
    const std::string log = folder + "/bench.log";
    const unsigned long window = restoredMainWindow();
    ASSERT_NE(window, 0u) << eTestEnv::readFile(log).substr(0, 4000);
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    const wxImage first = eXDisplay::grab(window);
    const auto firstAt = std::chrono::steady_clock::now();
    const size_t framesBefore = countOf(eTestEnv::readFile(folder + "/bus.log"), "bus      0x014 [8] E8 ");
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const wxImage second = eXDisplay::grab(window);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - firstAt).count();
    const size_t framesAfter = countOf(eTestEnv::readFile(folder + "/bus.log"), "bus      0x014 [8] E8 ");
    ASSERT_TRUE(first.IsOk());
    ASSERT_TRUE(second.IsOk());
    eXDisplay::save(first, "full_front_end_live_first");
    eXDisplay::save(second, "full_front_end_live_second");
    ASSERT_EQ(first.GetSize(), second.GetSize());
    // Changed pixels in the left half (the graph log) and in the right half (the inspector),
    // above the status bar.
    const int w = first.GetWidth(), h = first.GetHeight();
    auto changed = [&](int x0, int x1) {
        int n = 0;
        for (int y = 0; y < h - 30; ++y)
            for (int x = x0; x < x1; ++x)
                n += first.GetRed(x, y) != second.GetRed(x, y) || first.GetGreen(x, y) != second.GetGreen(x, y) ||
                     first.GetBlue(x, y) != second.GetBlue(x, y);
        return n;
    };
    EXPECT_GT(changed(0, w / 2), 20) << "the graph log follows the stream";
    EXPECT_GT(changed(w / 2, w), 20) << "the inspector's values change";
    // Sample packets (their first frame) at 25 a second, not one per poll.
    const double rate = double(framesAfter - framesBefore) / seconds;
    EXPECT_GT(rate, 15.0);
    EXPECT_LT(rate, 35.0);

    closeWithYesAndExitZero(window, folder);
}

TEST(FullFrontEndProcess, asksThePasswordOfAProtectedDevice)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under Xvfb";
    const std::string folder = startOnTheBench("full-front-end-password", "--password bench");
    const std::string log = folder + "/bench.log";
    // Factory state first: the password belongs to a device with a configuration.
    const unsigned long window = restoredMainWindow();
    ASSERT_NE(window, 0u) << eTestEnv::readFile(log).substr(0, 4000);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_EQ(eTestEnv::readFile(log).find("Password match"), std::string::npos);

    // Reconnected, the device asks for its password with its owner's texts.
    eTestEnv::run("xdotool windowfocus --sync " + std::to_string(window) + " key ctrl+shift+b");
    const unsigned long question = waitForWindowMatching("^Password protection$", 30);
    ASSERT_NE(question, 0u) << eTestEnv::readFile(log).substr(0, 4000);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    eXDisplay::screenshot(question, "full_front_end_password_question");
    eTestEnv::run("xdotool windowfocus --sync " + std::to_string(question) + " type --delay 50 bench");
    ASSERT_TRUE(typeUntilGone(question, "^Password protection$", "key Return"));
    std::string trace;
    for (int i = 0; i < 50 && trace.find("Password match\n") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        trace = eTestEnv::readFile(log);
    }
    EXPECT_NE(trace.find("Password match\n"), std::string::npos);
    EXPECT_EQ(trace.find("Wrong password"), std::string::npos);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const wxImage shot = eXDisplay::grab(window);
    ASSERT_TRUE(shot.IsOk());
    eXDisplay::save(shot, "full_front_end_password_connected");
    EXPECT_GT(countColour(shot, 3, shot.GetHeight() - 14, 85, 12, 0, 255, 0), 85 * 12 / 3);

    closeWithYesAndExitZero(window, folder);
}

TEST(FullFrontEndProcess, opensAProjectWrittenElsewhereAndQuickSavesIt)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under Xvfb";
    // GTK's file chooser leaks from its own asynchronous callbacks (every frame in gtk, gio and
    // glib, none of ours); leak checking of the program stays with the other process tests.
    const std::string folder = startOnTheBench("full-front-end-open", "",
                                               "ASAN_OPTIONS=detect_leaks=0:halt_on_error=1:detect_stack_use_after_return=0");
    const std::string log = folder + "/bench.log";
    // The project as another program writes it: a ZIP archive holding "project.KESTREL".
    const std::string project = folder + "/bench.kvq";
    const std::string script =
        "import sys, zipfile\n"
        "xml = ('<?xml version=\"1.0\" encoding=\"UTF-8\"?>\\n'\n"
        "       '<project version=\"0.084\" minimumClientVersion=\"0.084\"><variables>'\n"
        "       '<scope id=\"general\"><variable id=\"projectName\" value=\"bench\"/></scope>'\n"
        "       '</variables><tables/><loggedChannels/><loggedGroups/></project>\\n')\n"
        "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    z.writestr('project.KESTREL', xml)\n";
    eTestEnv::writeFile(folder + "/write_project.py", script);
    std::string written;
    ASSERT_EQ(eTestEnv::run("/usr/bin/python3 " + folder + "/write_project.py " + project, &written), 0) << written;

    const unsigned long window = restoredMainWindow();
    ASSERT_NE(window, 0u) << eTestEnv::readFile(log).substr(0, 4000);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));

    // Ctrl+O, the path typed into the chooser's location entry.
    eTestEnv::run("xdotool windowfocus --sync " + std::to_string(window) + " key ctrl+o");
    const unsigned long chooser = waitForWindowMatching("^Open Project$", 20);
    ASSERT_NE(chooser, 0u) << eTestEnv::readFile(log).substr(0, 4000);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    eTestEnv::run("xdotool windowfocus --sync " + std::to_string(chooser) + " key ctrl+l");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    eTestEnv::run("xdotool type --delay 20 '" + project + "'");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    eXDisplay::screenshot(chooser, "full_front_end_open_chooser");
    const size_t packetsBefore = countOf(eTestEnv::readFile(folder + "/bus.log"), "adapter  0x012 [8] E7");
    ASSERT_TRUE(typeUntilGone(chooser, "^Open Project$", "key Return"));

    // Connected: the question first; Return takes Yes.
    ASSERT_TRUE(answerWithReturn("^Zentravol Kestrel Desk$", "full_front_end_open_question", 20))
        << eTestEnv::readFile(log).substr(0, 4000);
    const unsigned long titled = waitForWindowMatching("^bench\\.kvq - Zentravol Kestrel Desk\\. Device name: ", 30);
    ASSERT_EQ(titled, window) << eTestEnv::readFile(log).substr(0, 4000);
    std::string trace;
    for (int i = 0; i < 50; ++i) {
        trace = eTestEnv::readFile(log);
        if (countOf(trace, "sendAllDataToJQT took ") >= 2)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_GE(countOf(trace, "sendAllDataToJQT took "), 2u) << "the restore's upload and the project's";
    // The project's packets: item frames from the program on 0x012.
    EXPECT_GT(countOf(eTestEnv::readFile(folder + "/bus.log"), "adapter  0x012 [8] E7"), packetsBefore + 3);

    // F2: made permanent, and the quick save of the device's folder is a sound archive.
    const std::string quickSaves = folder + "/documents/KestrelDesk/Bench/QuickSave";
    eTestEnv::run("xdotool windowfocus --sync " + std::to_string(window) + " key F2");
    std::string quick;
    for (int i = 0; i < 50 && quick.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (fs::is_directory(quickSaves))
            for (const auto& entry : fs::directory_iterator(quickSaves))
                if (entry.path().extension() == ".kvq")
                    quick = entry.path().string();
    }
    ASSERT_FALSE(quick.empty()) << eTestEnv::readFile(log).substr(0, 4000);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::string tested;
    EXPECT_EQ(eTestEnv::run("unzip -t '" + quick + "'", &tested), 0) << tested;
    EXPECT_NE(tested.find("project.KESTREL"), std::string::npos) << tested;
    std::string name;
    EXPECT_EQ(eTestEnv::run("unzip -p '" + quick + "' project.KESTREL | grep -c 'id=\"projectName\" value=\"bench\"'",
                            &name),
              0)
        << name;
    eXDisplay::screenshot(window, "full_front_end_opened_project");

    ASSERT_TRUE(eXDisplay::askToClose(window));
    const unsigned long close = waitForWindowMatching("^Zentravol Kestrel Desk$", 20);
    ASSERT_NE(close, 0u);
    eXDisplay::screenshot(close, "full_front_end_open_close_question");
    EXPECT_TRUE(typeUntilGone(close, "^Zentravol Kestrel Desk$", "key Return"));
    waitForExit(folder);
    const std::string ended = eTestEnv::readFile(log);
    EXPECT_EQ(eTestEnv::readFile(folder + "/status"), "0\n") << ended.substr(ended.size() > 4000 ? ended.size() - 4000 : 0);
}
