// KestrelDeskFull as a process on tools/sim_bench --full: the checks after connecting on the
// bench's device in factory state (the restore question, the upload), the window with its
// status panes and desktop as drawn, a silent reconnect, a menu opened by its key, and the
// close question answered with the release frames on the bus; the password and key checks of
// a configured device; the adapter unplugged and plugged in again on the same link; a new
// user's first start; the family programs with their items and an upgrade of the bench to its
// newer firmware.
#include "support/shipped_firmware_seed.h"
#include "support/program_windows.h"
#include "support/test_env.h"
#include "support/x_display.h"

#include <gtest/gtest.h>
#include <wx/colour.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace eProgramWindows;

namespace {

// A window other than the one given whose title matches, 0 when none came in time.
unsigned long waitForOtherWindowMatching(const std::string& pattern, unsigned long except, int seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (; std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(std::chrono::milliseconds(200))) {
        std::string out;
        eTestEnv::run("xdotool search --name '" + pattern + "' 2>/dev/null", &out);
        std::istringstream lines(out);
        for (unsigned long id = 0; lines >> id;)
            if (id != except)
                return id;
    }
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

// How the program meets the bench: which program, whether the bench's device (serial
// 1234-5673) is known already (no naming dialog), the settings file's lines.
struct eBenchStart {
    std::string program = "KestrelDeskFull";
    bool knownDevice = true;
    std::string settings;
    std::string programArgs;
    std::string desktops;
};

// sim_bench --full with its options and the program in a fresh folder, in the background;
// stderr (the program's trace) into <folder>/bench.log, the bus's frames into
// <folder>/bus.log, the exit status into <folder>/status.
std::string startOnTheBench(const std::string& name, const std::string& benchOptions,
                            const std::string& extraEnvironment = "", const eBenchStart& start = {})
{
    unsetenv("KORALINK_PORT");
    seedShippedFirmware();
    const std::string folder = eTestEnv::freshFolder(name);
    fs::create_directories(folder + "/home/.config");
    fs::create_directories(folder + "/documents/KestrelDesk");
    if (start.knownDevice)
        eTestEnv::writeFile(folder + "/documents/KestrelDesk/devices.xml",
                            "<devices version=\"1.0\"><device deviceID=\"1234-5673\" deviceName=\"Bench\" "
                            "upgradePromptDesk=\"\"/></devices>\n");
    if (!start.settings.empty()) {
        fs::create_directories(folder + "/home/.config/ZENTRAVOL");
        eTestEnv::writeFile(folder + "/home/.config/ZENTRAVOL/KESTREL.conf", start.settings);
    }
    if (!start.desktops.empty()) {
        fs::create_directories(folder + "/documents/KestrelDesk/DEFAULT");
        eTestEnv::writeFile(folder + "/documents/KestrelDesk/DEFAULT/desktops.kvqlayout", start.desktops);
    }
    const std::string environment = "HOME=" + folder + "/home XDG_CONFIG_HOME=" + folder +
                                    "/home/.config KESTREL_DOCUMENTS_DIR=" + folder +
                                    "/documents KESTREL_TRACE_STDERR=1 GDK_BACKEND=x11 " + extraEnvironment;
    const std::string bench = eTestEnv::binDir() + "/sim_bench --full " + benchOptions + " --bus-log " + folder +
                              "/bus.log -- " + eTestEnv::binDir() + "/" + start.program +
                              (start.programArgs.empty() ? "" : " " + start.programArgs);
    // The bench's own process id in <folder>/bench.pid (it takes SIGUSR1 and SIGUSR2).
    eTestEnv::run("(cd " + folder + " && " + environment + " timeout 120 sh -c 'echo $$ > " + folder +
                  "/bench.pid; exec " + bench + "' 2>" + folder + "/bench.log; echo $? > " + folder +
                  "/status) >/dev/null 2>&1 &");
    return folder;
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

size_t countOf(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

void closeAndExpectStatus0(const std::string& folder, unsigned long window)
{
    ASSERT_TRUE(eXDisplay::askToClose(window));
    const unsigned long close = waitForOtherWindowMatching("^Zentravol Kestrel Desk$", window, 20);
    ASSERT_NE(close, 0u) << tail(eTestEnv::readFile(folder + "/bench.log"));
    EXPECT_TRUE(typeUntilGone(close, "^Zentravol Kestrel Desk$", "key Return"));
    waitForExit(folder);
    EXPECT_EQ(eTestEnv::readFile(folder + "/status"), "0\n") << tail(eTestEnv::readFile(folder + "/bench.log"));
}

// A project as another program writes it (a ZIP archive holding "project.KESTREL" of these
// variables), by Python's zipfile; false when it could not be written.
bool writeProjectArchive(const std::string& folder, const std::string& project, const std::string& variables)
{
    const std::string script =
        "import sys, zipfile\n"
        "xml = ('<?xml version=\"1.0\" encoding=\"UTF-8\"?>\\n'\n"
        "       '<project version=\"0.084\" minimumClientVersion=\"0.084\"><variables>' + sys.argv[2] +\n"
        "       '</variables><tables/><loggedChannels/><loggedGroups/></project>\\n')\n"
        "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    z.writestr('project.KESTREL', xml)\n";
    eTestEnv::writeFile(folder + "/write_project.py", script);
    std::string written;
    const int status =
        eTestEnv::run("/usr/bin/python3 " + folder + "/write_project.py " + project + " '" + variables + "'", &written);
    EXPECT_EQ(status, 0) << written;
    return status == 0;
}

// The bench's configured device holds what a first start uploads: the program reads it back
// and reaches the connected frame with no question (neither a tables error nor the restore
// choice, both titled as the program) and uploads nothing. The frame window, 0 when it did
// not come or a question did.
unsigned long connectedWithoutAQuestion(const std::string& folder)
{
    const std::string log = folder + "/bench.log";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    unsigned long window = 0;
    while (window == 0 && std::chrono::steady_clock::now() < until) {
        EXPECT_EQ(windowMatching("^Zentravol Kestrel Desk$"), 0u) << tail(eTestEnv::readFile(log));
        if (windowMatching("^Zentravol Kestrel Desk$") != 0)
            return 0;
        window = windowMatching("^Zentravol Kestrel Desk\\. Device name: ");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Questions come before the frame shows connected; a late one would still show here.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_EQ(windowMatching("^Zentravol Kestrel Desk$"), 0u) << tail(eTestEnv::readFile(log));
    const std::string trace = eTestEnv::readFile(log);
    EXPECT_NE(trace.find("\nreadTables\n"), std::string::npos) << "the configuration read back";
    EXPECT_EQ(trace.find("sendAllDataToJQT"), std::string::npos) << "nothing restored";
    EXPECT_EQ(trace.find("FAILED"), std::string::npos);
    return window;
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
    eBenchStart start;
    start.desktops = desktops;
    const std::string folder = startOnTheBench("full-front-end-live", "", "", start);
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

    closeAndExpectStatus0(folder, window);
}

TEST(FullFrontEndProcess, asksThePasswordOfAConfiguredDeviceAgainAfterAWrongOne)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under Xvfb";
    // --password implies a configured device: the question comes at the first connection.
    const std::string folder = startOnTheBench("full-front-end-password", "--password bench");
    const std::string log = folder + "/bench.log";
    struct Attempt {
        const char* typed;
        const char* traced;
    };
    for (const Attempt& a : {Attempt{"wrong", "Wrong password\n"}, Attempt{"bench", "Password match\n"}}) {
        const unsigned long question = waitForWindowMatching("^Password protection$", 60);
        ASSERT_NE(question, 0u) << a.typed << "\n" << eTestEnv::readFile(log).substr(0, 4000);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        eXDisplay::screenshot(question, std::string("full_front_end_password_question_") + a.typed);
        eTestEnv::run("xdotool windowfocus --sync " + std::to_string(question) + " type --delay 50 " + a.typed);
        ASSERT_TRUE(typeUntilGone(question, "^Password protection$", "key Return")) << a.typed;
        std::string trace;
        for (int i = 0; i < 50 && trace.find(a.traced) == std::string::npos; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            trace = eTestEnv::readFile(log);
        }
        EXPECT_NE(trace.find(a.traced), std::string::npos) << a.typed;
        if (std::string(a.typed) == "wrong") {
            // Said in a box of its own, on top: nothing else shows until it is answered.
            const unsigned long said = waitForWindowMatching("^Zentravol Kestrel Desk$", 20);
            ASSERT_NE(said, 0u) << "the wrong password is said\n" << tail(eTestEnv::readFile(log));
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            eXDisplay::screenshot(eXDisplay::rootWindow(), "full_front_end_password_wrong");
            EXPECT_EQ(windowMatching("^Password protection$"), 0u) << "the question waits for the box";
            ASSERT_TRUE(typeUntilGone(said, "^Zentravol Kestrel Desk$", "key Return"));
        }
    }
    const unsigned long window = connectedWithoutAQuestion(folder);
    ASSERT_NE(window, 0u) << tail(eTestEnv::readFile(log));
    const std::string trace = eTestEnv::readFile(log);
    EXPECT_EQ(countOf(trace, "Wrong password\n"), 1u);
    EXPECT_EQ(countOf(trace, "Password match\n"), 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const wxImage shot = eXDisplay::grab(window);
    ASSERT_TRUE(shot.IsOk());
    eXDisplay::save(shot, "full_front_end_password_connected");
    EXPECT_GT(countColour(shot, 3, shot.GetHeight() - 14, 85, 12, 0, 255, 0), 85 * 12 / 3);
    closeAndExpectStatus0(folder, window);
}

// --key-protected implies a configured device; the shipped placeholder keys are the bench's,
// another handshake block in the settings is refused with the device's message.
TEST(FullFrontEndProcess, keyCheckPassesWithTheShippedKeysAndFailsWithAnother)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under Xvfb";
    struct Case {
        const char* name;
        std::string settings;
        bool passes;
    };
    const Case cases[] = {
        {"placeholder", "", true},
        {"other", "keyHandshakeBlock=" + std::string(64, 'A') + "\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eBenchStart start;
        start.settings = c.settings;
        const std::string folder =
            startOnTheBench(std::string("full-front-end-key-") + c.name, "--key-protected", "", start);
        const std::string log = folder + "/bench.log";
        const char* const traced = c.passes ? "Key match\n" : "Wrong key\n";
        if (!c.passes) {
            // The refusal, answered with its one button ("Work offline").
            ASSERT_TRUE(answerWithReturn("^Zentravol Kestrel Desk$", "full_front_end_key_refused", 60))
                << eTestEnv::readFile(log).substr(0, 4000);
        }
        std::string trace;
        for (int i = 0; i < 100 && trace.find(traced) == std::string::npos; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            trace = eTestEnv::readFile(log);
        }
        EXPECT_NE(trace.find(traced), std::string::npos) << trace.substr(0, 4000);
        EXPECT_EQ(trace.find(c.passes ? "Wrong key\n" : "Key match\n"), std::string::npos);
        const unsigned long window = c.passes ? connectedWithoutAQuestion(folder)
                                              : waitForWindowMatching("^Zentravol Kestrel Desk", 30);
        ASSERT_NE(window, 0u);
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        const wxImage shot = eXDisplay::grab(window);
        ASSERT_TRUE(shot.IsOk());
        eXDisplay::save(shot, std::string("full_front_end_key_") + c.name);
        // Connected (pane 0 green) only with the shipped keys; offline after the refusal.
        EXPECT_EQ(countColour(shot, 3, shot.GetHeight() - 14, 85, 12, 0, 255, 0) > 85 * 12 / 3, c.passes);
        closeAndExpectStatus0(folder, window);
    }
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
    ASSERT_TRUE(writeProjectArchive(folder, project,
                                    "<scope id=\"general\"><variable id=\"projectName\" value=\"bench\"/></scope>"));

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

// The bench's adapter unplugged (its port hangs up, the link goes) and plugged in again on the
// same link: the program closes the lost port, shows DISCONNECTED with the device's panes
// cleared, and connects again by itself once the adapter is back, without Reconnect.
TEST(FullFrontEndProcess, reconnectsByItselfWhenTheAdapterComesBackOnItsLink)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under Xvfb";
    const std::string folder = startOnTheBench("full-front-end-replug", "");
    const std::string log = folder + "/bench.log";
    const unsigned long window = restoredMainWindow();
    ASSERT_NE(window, 0u) << eTestEnv::readFile(log).substr(0, 4000);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const std::string pid = eTestEnv::readFile(folder + "/bench.pid");
    ASSERT_FALSE(pid.empty());
    const auto statusBar = [](const wxImage& shot) {
        return shot.GetSubImage(wxRect(0, shot.GetHeight() - 18, std::min(shot.GetWidth(), 900), 18));
    };
    const auto greenInPaneZero = [](const wxImage& shot) {
        return countColour(shot, 3, shot.GetHeight() - 14, 85, 12, 0, 255, 0);
    };
    wxImage connected = eXDisplay::grab(window);
    ASSERT_TRUE(connected.IsOk());
    ASSERT_GT(greenInPaneZero(connected), 85 * 12 / 3);
    // The firmware pane's value (right of its "FW: " label, from x 612).
    const auto firmwareText = [](const wxImage& shot) { return countDark(shot, 612, shot.GetHeight() - 14, 36, 12); };
    EXPECT_GT(firmwareText(connected), 10);

    // Unplugged: the lost port is noticed and closed once; the status bar says so.
    ASSERT_EQ(eTestEnv::run("kill -USR1 " + pid), 0);
    std::string trace;
    for (int i = 0; i < 50 && trace.find("Koralink: port lost") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        trace = eTestEnv::readFile(log);
    }
    ASSERT_NE(trace.find("Koralink: port lost"), std::string::npos) << trace.substr(trace.size() > 4000 ? trace.size() - 4000 : 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    const wxImage lost = eXDisplay::grab(window);
    ASSERT_TRUE(lost.IsOk());
    eXDisplay::save(statusBar(lost), "full_front_end_status_bar_disconnected");
    eXDisplay::save(lost, "full_front_end_adapter_unplugged");
    EXPECT_EQ(greenInPaneZero(lost), 0);
    EXPECT_EQ(firmwareText(lost), 0) << "no firmware shown while no device answers";
    trace = eTestEnv::readFile(log);
    const size_t unplugged = trace.find("Koralink: port lost");
    EXPECT_EQ(countOf(trace, "Koralink: port lost"), 1u);
    // Nothing more is written to the old handle while the adapter is away.
    EXPECT_LT(countOf(trace.substr(unplugged), "koralink.write"), 5u);
    EXPECT_EQ(windowMatching("^Zentravol Kestrel Desk$"), 0u) << "no question while the adapter is away";

    // Plugged in again: open within the timer's period, connected again without Reconnect.
    ASSERT_EQ(eTestEnv::run("kill -USR2 " + pid), 0);
    const auto plugged = std::chrono::steady_clock::now();
    for (int i = 0; i < 40 && trace.find("Koralink: port open again") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        trace = eTestEnv::readFile(log);
    }
    ASSERT_NE(trace.find("Koralink: port open again"), std::string::npos) << trace.substr(unplugged);
    EXPECT_LT(std::chrono::steady_clock::now() - plugged, std::chrono::milliseconds(2000));
    wxImage back;
    for (int i = 0; i < 60; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        back = eXDisplay::grab(window);
        if (back.IsOk() && greenInPaneZero(back) > 85 * 12 / 3)
            break;
    }
    ASSERT_TRUE(back.IsOk());
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    back = eXDisplay::grab(window);
    eXDisplay::save(statusBar(back), "full_front_end_status_bar_reconnected");
    EXPECT_GT(greenInPaneZero(back), 85 * 12 / 3) << eTestEnv::readFile(log).substr(unplugged);
    EXPECT_GT(firmwareText(back), 10);
    EXPECT_EQ(windowMatching("^Zentravol Kestrel Desk$"), 0u) << "the same device: no question";

    ASSERT_TRUE(eXDisplay::askToClose(window));
    const unsigned long close = waitForWindowMatching("^Zentravol Kestrel Desk$", 20);
    ASSERT_NE(close, 0u);
    EXPECT_TRUE(typeUntilGone(close, "^Zentravol Kestrel Desk$", "key Return"));
    waitForExit(folder);
    const std::string ended = eTestEnv::readFile(log);
    EXPECT_EQ(eTestEnv::readFile(folder + "/status"), "0\n") << ended.substr(ended.size() > 4000 ? ended.size() - 4000 : 0);
}

namespace {

// A first start as a new user on the bench's device in factory state: the new-device name
// question (answered "Bench car"), then the restore question (Return: "Restore to default"),
// then the frame; 0 when one of them does not come.
unsigned long firstStartAsANewUser(const std::string& folder, const std::string& shots)
{
    const std::string log = folder + "/bench.log";
    const unsigned long name = waitForWindowMatching("^Zentravol Kestrel Desk$", 60);
    if (name == 0)
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    eXDisplay::screenshot(name, shots + "_name_question");
    eTestEnv::run("xdotool windowfocus --sync " + std::to_string(name) + " key ctrl+a type --delay 30 'Bench car'");
    if (!typeUntilGone(name, "^Zentravol Kestrel Desk$", "key Return"))
        return 0;
    if (!answerWithReturn("^Zentravol Kestrel Desk$", (shots + "_restore_question").c_str(), 60))
        return 0;
    return waitForWindowMatching("^Zentravol Kestrel Desk\\. Device name: Bench car", 60);
}

// File (Alt+F), its "&Upgrade firmware..." item by its letter, then the file typed into the
// chooser.
void chooseFirmwareFromTheFileMenu(unsigned long window, const std::string& file, const std::string& log)
{
    const int mapped = eXDisplay::mappedTopWindows();
    for (int attempt = 0; attempt < 5 && eXDisplay::mappedTopWindows() <= mapped; ++attempt) {
        eTestEnv::run("xdotool windowfocus --sync " + std::to_string(window) + " key alt+f");
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }
    ASSERT_GT(eXDisplay::mappedTopWindows(), mapped) << "the File menu";
    eTestEnv::run("xdotool key u");
    const unsigned long chooser = waitForWindowMatching("^Load Firmware$", 20);
    ASSERT_NE(chooser, 0u) << tail(eTestEnv::readFile(log));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    eTestEnv::run("xdotool windowfocus --sync " + std::to_string(chooser) + " key ctrl+l");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    eTestEnv::run("xdotool type --delay 20 '" + file + "'");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(typeUntilGone(chooser, "^Load Firmware$", "key Return"));
}

// A new user's first start of the program on the bench in factory state, then File > Upgrade
// firmware with the bench's newer firmware; the frame (0 when something did not come) and the
// run's folder. GTK's file chooser leaks from its own callbacks (see the project test above).
unsigned long upgradeToTheNewerFirmware(const std::string& program, const std::string& name, std::string& folder)
{
    EXPECT_NE(std::getenv("DISPLAY"), nullptr) << "runs under Xvfb";
    const std::string newer = eTestEnv::binDir() + "/bench/KESTREL_84_6.bin";
    EXPECT_TRUE(fs::exists(newer));
    eBenchStart start;
    start.program = program;
    start.knownDevice = false;
    folder = startOnTheBench(name, "", "ASAN_OPTIONS=detect_leaks=0:halt_on_error=1:detect_stack_use_after_return=0",
                             start);
    const std::string log = folder + "/bench.log";
    const unsigned long window = firstStartAsANewUser(folder, name);
    EXPECT_NE(window, 0u) << tail(eTestEnv::readFile(log));
    if (window == 0 || !std::getenv("DISPLAY") || !fs::exists(newer))
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    chooseFirmwareFromTheFileMenu(window, newer, log);
    return ::testing::Test::HasFatalFailure() ? 0 : window;
}

} // namespace

// A fresh home: the shipped firmware file is there (the build makes it), so no box says it is
// missing; the first start asks its two questions in their order, then the frame shows.
TEST(FullFrontEndProcess, firstStartOfANewUserAsksTwoQuestionsThenShowsTheFrame)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under Xvfb";
    ASSERT_TRUE(fs::exists(eTestEnv::binDir() + "/Resources/Firmware/KESTREL/KESTREL_84_5.bin"));
    eBenchStart start;
    start.knownDevice = false;
    const std::string folder = startOnTheBench("full-front-end-first-start", "", "", start);
    const std::string log = folder + "/bench.log";
    const unsigned long window = firstStartAsANewUser(folder, "first_start");
    ASSERT_NE(window, 0u) << tail(eTestEnv::readFile(log));
    const std::string trace = eTestEnv::readFile(log);
    EXPECT_NE(trace.find("Resources/Firmware/KESTREL/KESTREL_84_5.bin: present\n"), std::string::npos);
    EXPECT_EQ(trace.find(": missing\n"), std::string::npos);
    // The name given is the device's folder and its record.
    EXPECT_NE(eTestEnv::readFile(folder + "/documents/KestrelDesk/devices.xml").find("deviceName=\"Bench car\""),
              std::string::npos);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    eXDisplay::screenshot(window, "first_start_frame");
    closeAndExpectStatus0(folder, window);
}

// File > Upgrade firmware... on the bench from the frame of a family program: the newer bench
// firmware is written page by page under a progress window, the device restarts on it and the
// frame selects it again.
TEST(FamilyProgramsProcess, upgradeTheBenchToItsNewerFirmwareFromTheFrame)
{
    std::string folder;
    const unsigned long window = upgradeToTheNewerFirmware("KestrelDeskFull-zdx", "family-upgrade", folder);
    ASSERT_NE(window, 0u);
    const std::string log = folder + "/bench.log";

    // The progress window while the pages go.
    const unsigned long progress = waitForOtherWindowMatching("^Zentravol Kestrel Desk$", window, 30);
    EXPECT_NE(progress, 0u) << tail(eTestEnv::readFile(log));
    if (progress)
        eXDisplay::screenshot(progress, "family_upgrade_progress");
    // The device selected again reports the new version.
    std::string trace;
    for (int i = 0; i < 300 && trace.find("fw: 84.6,") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        trace = eTestEnv::readFile(log);
    }
    ASSERT_NE(trace.find("fw: 84.6,"), std::string::npos) << tail(trace);
    EXPECT_NE(trace.find(" --- progremTextFlash(): numTextPages:   8\n"), std::string::npos) << "4 KB of program";
    // The end is said, in a box of its own once the progress window has gone.
    unsigned long done = 0;
    for (int i = 0; i < 40 && (done == 0 || done == progress); ++i) {
        done = waitForOtherWindowMatching("^Zentravol Kestrel Desk$", window, 1);
        if (done == 0 || done == progress)
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    if (done == progress)
        done = 0;
    ASSERT_NE(done, 0u) << "the upgrade's end is said\n" << tail(eTestEnv::readFile(log));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    eXDisplay::screenshot(done, "family_upgrade_finished");
    EXPECT_TRUE(typeUntilGone(done, "^Zentravol Kestrel Desk$", "key Return"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    trace = eTestEnv::readFile(log);
    EXPECT_EQ(trace.find("FirmwareUpgrade: "), std::string::npos) << tail(trace);
    EXPECT_EQ(trace.find("Can't connect"), std::string::npos) << tail(trace);
    const std::string frames = eTestEnv::readFile(folder + "/bus.log");
    // The restart into the bootloader, the program pages (item 90) and the end (item 01).
    const size_t bootloader = frames.find("adapter  0x012 [4] 03 00 00 00\n");
    ASSERT_NE(bootloader, std::string::npos);
    // Select replies: 3x state, flags, firmware high and low byte; 84.5 before, 84.6 after.
    const std::regex before("bus      0x014 \\[8\\] 3[0-9A-F] [0-9A-F]{2} 03 4D ");
    const std::regex after("bus      0x014 \\[8\\] 3[0-9A-F] [0-9A-F]{2} 03 4E ");
    EXPECT_TRUE(std::regex_search(frames.substr(0, bootloader), before));
    EXPECT_FALSE(std::regex_search(frames.substr(0, bootloader), after));
    EXPECT_TRUE(std::regex_search(frames.substr(bootloader), after));
    // Wide enough for the firmware pane after the logger's panes.
    eTestEnv::run("xdotool windowsize --sync " + std::to_string(window) + " 1400 600");
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const wxImage shot = eXDisplay::grab(window);
    ASSERT_TRUE(shot.IsOk());
    eXDisplay::save(shot, "family_upgrade_done");
    EXPECT_GT(countColour(shot, 3, shot.GetHeight() - 14, 85, 12, 0, 255, 0), 85 * 12 / 3) << "connected again";
    closeAndExpectStatus0(folder, window);
}

// The jqt program's areas do not hold the bench's configuration (its variables need 19,232
// bytes, the area has 12,288): the upgrade is refused with that reason before anything goes to
// the device, which goes on running its firmware, connected.
TEST(FamilyProgramsProcess, jqtRefusesAnUpgradeThatDoesNotFitBeforeTheDeviceLeavesItsFirmware)
{
    std::string folder;
    const unsigned long window = upgradeToTheNewerFirmware("KestrelDeskFull-jqt", "family-upgrade-refused", folder);
    ASSERT_NE(window, 0u);
    const std::string log = folder + "/bench.log";

    const unsigned long refusal = waitForOtherWindowMatching("^Zentravol Kestrel Desk$", window, 30);
    ASSERT_NE(refusal, 0u) << tail(eTestEnv::readFile(log));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    eXDisplay::screenshot(refusal, "family_upgrade_refused_box");
    std::string trace = eTestEnv::readFile(log);
    EXPECT_NE(trace.find("does not fit its flash area of 12288 bytes."), std::string::npos) << tail(trace);
    EXPECT_TRUE(typeUntilGone(refusal, "^Zentravol Kestrel Desk$", "key Return"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    trace = eTestEnv::readFile(log);
    EXPECT_NE(trace.find("FirmwareUpgrade: the images do not fit, upgrade not started"), std::string::npos)
        << tail(trace);
    // The refusal is the one box: no "Firmware upgrade failed" after it.
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    EXPECT_EQ(waitForOtherWindowMatching("^Zentravol Kestrel Desk$", window, 1), 0u) << tail(eTestEnv::readFile(log));
    const std::string frames = eTestEnv::readFile(folder + "/bus.log");
    EXPECT_EQ(frames.find("adapter  0x012 [4] 03 00 00 00\n"), std::string::npos) << "no restart into the bootloader";
    const wxImage shot = eXDisplay::grab(window);
    ASSERT_TRUE(shot.IsOk());
    eXDisplay::save(shot, "family_upgrade_refused_frame");
    EXPECT_GT(countColour(shot, 3, shot.GetHeight() - 14, 85, 12, 0, 255, 0), 85 * 12 / 3) << "still connected";
    closeAndExpectStatus0(folder, window);
    // The bench device's own account of its state.
    EXPECT_NE(eTestEnv::readFile(log).find(
                  "sim_bench: full device at exit: firmware 84.5, running its firmware, bootloader entries 0\n"),
              std::string::npos)
        << tail(eTestEnv::readFile(log));
}

// Every family program connects to the bench, configured (the configuration read back, the
// display family's texture bank with it) and in factory state (restored), Reconnect connects it
// again, and a menu opens at once while connected and while the device is gone.
TEST(FamilyProgramsProcess, eachProgramConnectsReconnectsAndOpensItsMenusAtOnce)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under Xvfb";
    const struct {
        const char* program;
        bool configured;
        bool readsTextures;
    } cases[] = {
        {"KestrelDeskFull", true, false},    {"KestrelDeskFull-kvq", true, false},
        {"KestrelDeskFull-zdx", true, true}, {"KestrelDeskFull-zdx", false, true},
        {"KestrelDeskFull-jqt", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + (c.configured ? " configured" : " factory"));
        eBenchStart start;
        start.program = c.program;
        const std::string folder = startOnTheBench(std::string("family-reconnect-") + c.program +
                                                       (c.configured ? "-configured" : "-factory"),
                                                   c.configured ? "--configured" : "", "", start);
        const std::string log = folder + "/bench.log";
        const unsigned long window = c.configured ? connectedWithoutAQuestion(folder) : restoredMainWindow();
        ASSERT_NE(window, 0u) << tail(eTestEnv::readFile(log));
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        const size_t readsBefore = countOf(eTestEnv::readFile(log), "readAllDataToTransfer took");
        EXPECT_EQ(readsBefore, c.configured ? 1u : 0u);

        // Devices > Reconnect (Ctrl+Shift+B): read back again, connected without a question.
        eTestEnv::run("xdotool windowfocus --sync " + std::to_string(window) + " key ctrl+shift+b");
        std::string trace;
        for (int i = 0; i < 100 && countOf(trace, "readAllDataToTransfer took") <= readsBefore; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            trace = eTestEnv::readFile(log);
        }
        EXPECT_GT(countOf(trace, "readAllDataToTransfer took"), readsBefore) << tail(trace);
        EXPECT_EQ(trace.find("FAILED"), std::string::npos) << tail(trace);
        EXPECT_EQ(trace.find("requestBuffer: The device did not answer"), std::string::npos) << tail(trace);
        EXPECT_EQ(trace.find("readTextureBuffer took") != std::string::npos, c.readsTextures) << tail(trace);
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        EXPECT_EQ(windowMatching("^Zentravol Kestrel Desk$"), 0u) << "no question after the reconnect";
        const wxImage shot = eXDisplay::grab(window);
        ASSERT_TRUE(shot.IsOk());
        eXDisplay::save(shot, std::string("family_reconnected_") + c.program + (c.configured ? "" : "_factory"));
        EXPECT_GT(countColour(shot, 3, shot.GetHeight() - 14, 85, 12, 0, 255, 0), 85 * 12 / 3) << "connected";

        // The File menu opens within 0.2 s of the key, connected and with the adapter unplugged.
        const std::string pid = eTestEnv::readFile(folder + "/bench.pid");
        for (const bool unplugged : {false, true}) {
            SCOPED_TRACE(unplugged ? "unplugged" : "connected");
            if (unplugged) {
                ASSERT_EQ(eTestEnv::run("kill -USR1 " + pid), 0);
                std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            }
            const int before = eXDisplay::mappedTopWindows();
            eTestEnv::run("xdotool windowfocus --sync " + std::to_string(window));
            const auto sent = std::chrono::steady_clock::now();
            eTestEnv::run("xdotool key alt+f");
            auto opened = sent;
            while (eXDisplay::mappedTopWindows() <= before &&
                   std::chrono::steady_clock::now() - sent < std::chrono::seconds(5)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                opened = std::chrono::steady_clock::now();
            }
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(opened - sent).count();
            std::printf("kestrel-measure: %s %s File menu opened after %lld ms\n", c.program,
                        unplugged ? "unplugged" : "connected", static_cast<long long>(ms));
            EXPECT_LT(ms, 200);
            eTestEnv::run("xdotool key Escape");
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        ASSERT_EQ(eTestEnv::run("kill -USR2 " + pid), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        closeAndExpectStatus0(folder, window);
    }
}

// Each family program starts on the bench with its family's items; the delivered program
// shows none of them. The Tools menu grows by the family's items (zdx: texture manager, track
// reset, "Set meters...", sensor zeroing; kvq: Output Monitor), and the status bar shows the
// USB logger's two panes in the zdx and jqt programs and the outputs' in kvq, moving the
// firmware pane right.
TEST(FamilyProgramsProcess, eachProgramShowsItsFamilysItemsAndTheDeliveredOneNone)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under Xvfb";
    // In a frame 1,400 pixels wide the status bar's grey begins with the firmware pane at x 585,
    // after the connection and adapter panes (wide enough for "DISCONNECTED" and "NO ADAPTER"),
    // the CAN, "T:" and "SL" panes; the logger's USB and GRADE panes (160 and 150 pixels and
    // their gaps) move it to 905; the kvq program's outputs (250),
    // currents and temperatures instead of "T:" beyond 1,000.
    // The filter "scope" in the pane chooser finds nothing but in the jqt program, where it
    // shows the scope kind under its category "Log".
    struct Case {
        const char* family;
        int extraToolsItems;
        int greyFrom, greyTo;
        int scopeShown;
    };
    const Case cases[] = {
        {"", 0, 583, 587, 0},
        {"kvq", 1, 1000, 1200, 0},
        {"zdx", 4, 903, 907, 0},
        {"jqt", 0, 903, 907, 2},
    };
    std::map<std::string, int> toolsHeight;
    for (const Case& c : cases) {
        const std::string name = *c.family ? c.family : "none";
        SCOPED_TRACE(name);
        eBenchStart start;
        start.program = std::string("KestrelDeskFull") + (*c.family ? std::string("-") + c.family : "");
        const std::string folder = startOnTheBench("family-" + name, "", "", start);
        const std::string log = folder + "/bench.log";
        const unsigned long window = restoredMainWindow();
        ASSERT_NE(window, 0u) << tail(eTestEnv::readFile(log));
        eTestEnv::run("xdotool windowsize --sync " + std::to_string(window) + " 1400 600");
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        const wxImage shot = eXDisplay::grab(window);
        ASSERT_TRUE(shot.IsOk());
        ASSERT_EQ(shot.GetWidth(), 1400);
        eXDisplay::save(shot, "family_" + name + "_frame");
        // Where the first grey run of 20 pixels starts on a row of the status bar below the texts.
        int firstGrey = -1;
        const int y = shot.GetHeight() - 3;
        for (int x = 0; x + 20 < shot.GetWidth() && firstGrey < 0; ++x)
            if (countColour(shot, x, y, 20, 1, 208, 208, 208) == 20)
                firstGrey = x;
        EXPECT_GE(firstGrey, c.greyFrom);
        EXPECT_LE(firstGrey, c.greyTo);

        const std::vector<eXDisplay::eTopWindow> before = eXDisplay::mappedTopWindowList();
        eTestEnv::run("xdotool windowfocus --sync " + std::to_string(window) + " key alt+t");
        std::vector<eXDisplay::eTopWindow> after;
        for (int i = 0; i < 25 && after.size() <= before.size(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            after = eXDisplay::mappedTopWindowList();
        }
        ASSERT_GT(after.size(), before.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        after = eXDisplay::mappedTopWindowList();
        int height = 0;
        for (const eXDisplay::eTopWindow& w : after) {
            bool seen = false;
            for (const eXDisplay::eTopWindow& b : before)
                seen = seen || b.id == w.id;
            if (!seen)
                height = std::max(height, w.height);
        }
        toolsHeight[name] = height;
        eXDisplay::screenshot(eXDisplay::rootWindow(), "family_" + name + "_menus");
        eTestEnv::run("xdotool key Escape");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));

        // Shift+F9 replaces the active pane through the pane chooser; its title counts the
        // entries the filter shows.
        eTestEnv::run("xdotool windowfocus --sync " + std::to_string(window) + " key shift+F9");
        const unsigned long chooser = waitForWindowMatching("^Select pane", 20);
        ASSERT_NE(chooser, 0u) << tail(eTestEnv::readFile(log));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        eTestEnv::run("xdotool windowfocus --sync " + std::to_string(chooser) + " type --delay 50 scope");
        std::smatch counted;
        std::string title;
        const std::regex showing("Select pane \\[showing ([0-9]+) of ([0-9]+)\\]");
        for (int i = 0; i < 25 && !std::regex_search(title, counted, showing); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            eTestEnv::run("xdotool getwindowname " + std::to_string(chooser) + " 2>/dev/null", &title);
        }
        ASSERT_TRUE(std::regex_search(title, counted, showing)) << title;
        EXPECT_EQ(std::stoi(counted[1]), c.scopeShown) << title;
        eXDisplay::screenshot(chooser, "family_" + name + "_scope_filter");
        EXPECT_TRUE(typeUntilGone(chooser, "^Select pane", "key Escape"));
        closeAndExpectStatus0(folder, window);
    }
    ASSERT_GT(toolsHeight["none"], 100);
    for (const Case& c : cases) {
        const std::string name = *c.family ? c.family : "none";
        if (c.extraToolsItems == 0)
            EXPECT_EQ(toolsHeight[name], toolsHeight["none"]) << name;
        else
            EXPECT_GT(toolsHeight[name], toolsHeight["none"] + 10 * c.extraToolsItems) << name;
    }
}

// Keypad type 0 ("5x3 Zentravol (7 colors)") is the kvq family's own: a project holding one
// opens in KestrelDeskFull-kvq (the bench runs 84.5, above the 83 it needs) and is refused in
// KestrelDeskFull with the "newer version" box, on a configured bench, from the command line.
TEST(FamilyProgramsProcess, keypadTypeZeroOpensOnlyInTheKvqProgram)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under Xvfb";
    struct Case {
        const char* family;
        bool refused;
    };
    for (const Case& c : {Case{"", true}, Case{"kvq", false}}) {
        const std::string name = *c.family ? c.family : "none";
        SCOPED_TRACE(name);
        eBenchStart start;
        start.program = std::string("KestrelDeskFull") + (*c.family ? std::string("-") + c.family : "");
        const std::string folder = eTestEnv::freshFolder("family-keypad-project-" + name);
        const std::string project = folder + "/keypad.kvq";
        ASSERT_TRUE(writeProjectArchive(folder, project,
                                        "<scope id=\"functions\"><array id=\"canbusKeyboards\"><item>"
                                        "<variable id=\"keyboardSize\" value=\"0\"/><variable id=\"groupId\" "
                                        "value=\"0\"/></item></array></scope>"));
        start.programArgs = project;
        const std::string bench = startOnTheBench("family-keypad-" + name, "--configured", "", start);
        const std::string log = bench + "/bench.log";
        const unsigned long window = waitForWindowMatching("^keypad\\.kvq - Zentravol Kestrel Desk\\. Device name: ", 60);
        ASSERT_NE(window, 0u) << tail(eTestEnv::readFile(log));
        if (c.refused) {
            EXPECT_TRUE(answerWithReturn("^Zentravol Kestrel Desk$", "family_none_keypad_type_refused", 20))
                << tail(eTestEnv::readFile(log));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(3000));
            EXPECT_EQ(windowMatching("^Zentravol Kestrel Desk$"), 0u) << "no refusal";
            eXDisplay::screenshot(window, "family_kvq_keypad_type_opened");
        }
        closeAndExpectStatus0(bench, window);
    }
}

TEST(FullFrontEndProcess, keypadEmulatorOnTheBenchsKeypadDriver)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under Xvfb";
    eBenchStart start;
    start.programArgs = "-dev";
    const std::string folder = startOnTheBench("full-front-end-keypad", "--keypad 342", "", start);
    const std::string log = folder + "/bench.log";
    const unsigned long window = restoredMainWindow();
    ASSERT_NE(window, 0u) << eTestEnv::readFile(log).substr(0, 4000);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    // The bench's adapter is a Koralink one. Tools > Developer > Keypad Emulator (its second item).
    unsigned long emulator = 0;
    for (int attempt = 0; attempt < 3 && !emulator; ++attempt) {
        eTestEnv::run("xdotool windowfocus --sync " + std::to_string(window) + " key alt+t");
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        eTestEnv::run("xdotool key d");
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        eTestEnv::run("xdotool key Down Return");
        emulator = waitForWindowMatching("^Keypad Emulator$", 5);
        if (!emulator)
            eTestEnv::run("xdotool key Escape Escape Escape");
    }
    ASSERT_NE(emulator, 0u) << "the emulator did not open";
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    // Key 0 lies at the left of the key grid, below the two rows and the line.
    const wxImage before = eXDisplay::grab(emulator);
    ASSERT_TRUE(before.IsOk());
    eTestEnv::run("xdotool mousemove --window " + std::to_string(emulator) + " 40 150 mousedown 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    eTestEnv::run("xdotool mouseup 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const wxImage lit = eXDisplay::grab(emulator);
    ASSERT_TRUE(lit.IsOk());
    eXDisplay::save(lit, "keypad_emulator_process_leds");
    // Key 0's first LED square (left of the line above its key) is filled now.
    EXPECT_GT(countDark(lit, 2, 103, 10, 12), countDark(before, 2, 103, 10, 12) + 20);
    // Closed by its close box.
    ASSERT_TRUE(eXDisplay::askToClose(emulator));
    for (int i = 0; i < 20 && windowMatching("^Keypad Emulator$"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(windowMatching("^Keypad Emulator$"), 0u);

    ASSERT_TRUE(eXDisplay::askToClose(window));
    const unsigned long question = waitForWindowMatching("^Zentravol Kestrel Desk$", 20);
    ASSERT_NE(question, 0u);
    ASSERT_TRUE(typeUntilGone(question, "^Zentravol Kestrel Desk$", "key Return"));
    waitForExit(folder);
    const std::string frames = eTestEnv::readFile(folder + "/bus.log");
    const std::string kept = eTestEnv::buildDir() + "/test-output/keypad_emulator";
    fs::create_directories(kept);
    eTestEnv::writeFile(kept + "/bus.log", frames);
    const size_t bootUp = frames.find("adapter  0x70C [1] 00\n");
    ASSERT_NE(bootUp, std::string::npos);
    const size_t press = frames.find("adapter  0x384 [3] 01 00 00\n", bootUp);
    ASSERT_NE(press, std::string::npos);
    EXPECT_NE(frames.find("adapter  0x384 [3] 00 00 00\n", press), std::string::npos);
    EXPECT_NE(frames.find("0x385 [8] 01 00 00 00 00 00 00 00\n", press), std::string::npos);
}

// The display family's service dialogs from its Tools menu on the bench: "Analog sensor
// &zeroing..." by its letter, then "Set meters..." (the fourth item), each closed with Escape.
TEST(FamilyProgramsProcess, zdxToolsMenuOpensZeroingAndMetersAndResetsTheTrack)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under Xvfb";
    eBenchStart start;
    start.program = "KestrelDeskFull-zdx";
    const std::string folder = startOnTheBench("family-zdx-service", "", "", start);
    const std::string log = folder + "/bench.log";
    const unsigned long window = restoredMainWindow();
    ASSERT_NE(window, 0u) << tail(eTestEnv::readFile(log));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    struct eItem {
        const char* keys;
        const char* title;
        const char* shot;
    };
    const eItem items[] = {{"z", "^Analog sensor zeroing$", "sensor_zeroing_zdx_program"},
                           {"Down Down Down Return", "^Set ZDX meters$", "set_meters_zdx_program"}};
    for (const eItem& item : items) {
        SCOPED_TRACE(item.title);
        unsigned long dialog = 0;
        for (int attempt = 0; attempt < 3 && !dialog; ++attempt) {
            eTestEnv::run("xdotool windowfocus --sync " + std::to_string(window) + " key alt+t");
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            eTestEnv::run(std::string("xdotool key ") + item.keys);
            dialog = waitForWindowMatching(item.title, 5);
            if (!dialog)
                eTestEnv::run("xdotool key Escape Escape");
        }
        ASSERT_NE(dialog, 0u) << tail(eTestEnv::readFile(log));
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        eXDisplay::screenshot(dialog, item.shot);
        EXPECT_TRUE(typeUntilGone(dialog, item.title, "key Escape"));
    }
    // Reset track data: a packet whose payload starts with item AF reaches the display, no box opens.
    const std::regex reset("adapter  0x012 \\[8\\] E7( [0-9A-F]{2}){6} AF\n");
    ASSERT_FALSE(std::regex_search(eTestEnv::readFile(folder + "/bus.log"), reset));
    eTestEnv::run("xdotool windowfocus --sync " + std::to_string(window) + " key alt+t");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    eTestEnv::run("xdotool key Down Down Return");
    bool sent = false;
    for (int i = 0; i < 25 && !sent; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        sent = std::regex_search(eTestEnv::readFile(folder + "/bus.log"), reset);
    }
    if (!sent) {
        std::string packets;
        std::istringstream lines(eTestEnv::readFile(folder + "/bus.log"));
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("adapter  0x012 [8]", 0) == 0)
                packets += line + "\n";
        ADD_FAILURE() << "no reset packet; the adapter's last packet frames:\n" << tail(packets);
    }
    closeAndExpectStatus0(folder, window);
}

// The power family's program on a bus without devices offers the welcome dialog before its
// frame shows; Skip (Escape) goes on to the disconnected frame.
TEST(FamilyProgramsProcess, kvqProgramWithoutADeviceOffersTheWelcomeDialog)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under Xvfb";
    eBenchStart start;
    start.program = "KestrelDeskFull-kvq";
    const std::string folder = startOnTheBench("family-kvq-welcome", "--no-devices", "", start);
    const std::string log = folder + "/bench.log";
    const unsigned long welcome = waitForWindowMatching("^Zentravol Kestrel Desk$", 60);
    ASSERT_NE(welcome, 0u) << tail(eTestEnv::readFile(log));
    EXPECT_EQ(windowMatching("^Zentravol Kestrel Desk\\. "), 0u) << "the frame shows only after the step";
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    eXDisplay::screenshot(welcome, "welcome_kvq_program");
    EXPECT_TRUE(typeUntilGone(welcome, "^Zentravol Kestrel Desk$", "key Escape"));
    const unsigned long window = waitForWindowMatching("^Zentravol Kestrel Desk\\. Disconnected", 60);
    ASSERT_NE(window, 0u) << tail(eTestEnv::readFile(log));
    closeAndExpectStatus0(folder, window);
}

// The power family's Tools > Output Monitor (Shift+F8) on the bench opens the pane; the
// desktops stored at close name it.
TEST(FamilyProgramsProcess, kvqOutputMonitorFromTheToolsMenu)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under Xvfb";
    eBenchStart start;
    start.program = "KestrelDeskFull-kvq";
    const std::string folder = startOnTheBench("family-kvq-output-monitor", "", "", start);
    const std::string log = folder + "/bench.log";
    const unsigned long window = restoredMainWindow();
    ASSERT_NE(window, 0u) << tail(eTestEnv::readFile(log));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    eTestEnv::run("xdotool windowfocus --sync " + std::to_string(window) + " key shift+F8");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    eTestEnv::run("xdotool windowsize --sync " + std::to_string(window) + " 1400 700");
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    eXDisplay::screenshot(window, "output_monitor_kvq_program");
    closeAndExpectStatus0(folder, window);
    const std::string stored = eTestEnv::readFile(folder + "/documents/KestrelDesk/DEFAULT/desktops.kvqlayout");
    EXPECT_NE(stored.find("OutputMonitor"), std::string::npos) << stored.substr(0, 2000);
}

// Tools > Developer > Production tools > "Continuity test" with -dev on the bench, which has no
// station controller: the retry box ("Ponów"/"Przerwij"), Escape aborts, the result box follows.
TEST(FullFrontEndProcess, continuityTestWithoutAControllerAsksToRetry)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under Xvfb";
    eBenchStart start;
    start.programArgs = "-dev";
    const std::string folder = startOnTheBench("full-front-end-production-retry", "", "", start);
    const std::string log = folder + "/bench.log";
    const unsigned long window = restoredMainWindow();
    ASSERT_NE(window, 0u) << tail(eTestEnv::readFile(log));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    // Developer's fifth item is the production submenu; its first item the continuity test.
    unsigned long retry = 0;
    for (int attempt = 0; attempt < 3 && !retry; ++attempt) {
        eTestEnv::run("xdotool windowfocus --sync " + std::to_string(window) + " key alt+t");
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        eTestEnv::run("xdotool key d");
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        eTestEnv::run("xdotool key Down Down Down Down Right");
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        eTestEnv::run("xdotool key Return");
        retry = waitForOtherWindowMatching("^Zentravol Kestrel Desk$", window, 10);
        if (!retry)
            eTestEnv::run("xdotool key Escape Escape Escape Escape");
    }
    ASSERT_NE(retry, 0u) << tail(eTestEnv::readFile(log));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    eXDisplay::screenshot(retry, "production_retry");
    // Escape is "Przerwij": the result box replaces the retry box.
    ASSERT_TRUE(typeUntilGone(retry, "^Zentravol Kestrel Desk$", "key Escape"));
    const unsigned long result = waitForOtherWindowMatching("^Zentravol Kestrel Desk$", window, 10);
    ASSERT_NE(result, 0u) << tail(eTestEnv::readFile(log));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    eXDisplay::screenshot(result, "production_retry_result");
    EXPECT_TRUE(typeUntilGone(result, "^Zentravol Kestrel Desk$", "key Return"));
    closeAndExpectStatus0(folder, window);
}

// The family programs' own panes from the pane chooser (Shift+F9 replaces the active pane):
// the engine-control program's scope, the display program's channel report, channel
// simulator and dashboard preview (offered under the shipped definition's display item,
// "Display"), and the dashboard preview in KestrelDeskFull too, whose definition holds
// dashboard pages. The desktops stored at close name the kind the filter picked.
TEST(FamilyProgramsProcess, logPanesOfTheFamilyFromThePaneChooser)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under Xvfb";
    struct Case {
        const char* family;
        const char* filter;
        const char* kind;
        const char* otherKind;
        const char* shot;
    };
    const Case cases[] = {
        {"jqt", "scope", "Scope2", "ChannelReport", "scope_pane_jqt_program"},
        {"zdx", "channel report", "ChannelReport", "ChannelSimulator", "channel_report_zdx_program"},
        {"zdx", "channel simulator", "ChannelSimulator", "ChannelReport", "channel_simulator_zdx_program"},
        {"zdx", "dashboard preview", "DashboardPreview", "ChannelReport", "dashboard_preview_zdx_program"},
        {"", "dashboard preview", "DashboardPreview", "ChannelReport", "dashboard_preview_full_program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        eBenchStart start;
        start.program = *c.family ? std::string("KestrelDeskFull-") + c.family : std::string("KestrelDeskFull");
        const std::string folder = startOnTheBench(std::string("family-pane-") + c.shot, "", "", start);
        const std::string log = folder + "/bench.log";
        const unsigned long window = restoredMainWindow();
        ASSERT_NE(window, 0u) << tail(eTestEnv::readFile(log));
        eTestEnv::run("xdotool windowsize --sync " + std::to_string(window) + " 1400 700");
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        eTestEnv::run("xdotool windowfocus --sync " + std::to_string(window) + " key shift+F9");
        const unsigned long chooser = waitForWindowMatching("^Select pane", 20);
        ASSERT_NE(chooser, 0u) << tail(eTestEnv::readFile(log));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        eTestEnv::run("xdotool windowfocus --sync " + std::to_string(chooser) + " type --delay 50 '" + c.filter + "'");
        std::string title;
        for (int i = 0; i < 25 && title.find("[showing") == std::string::npos; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            eTestEnv::run("xdotool getwindowname " + std::to_string(chooser) + " 2>/dev/null", &title);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_TRUE(typeUntilGone(chooser, "^Select pane", "key Return")) << title;
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        eXDisplay::screenshot(window, c.shot);
        closeAndExpectStatus0(folder, window);
        const std::string stored =
            eTestEnv::readFile(folder + "/documents/KestrelDesk/DEFAULT/desktops.kvqlayout");
        EXPECT_NE(stored.find(c.kind), std::string::npos) << stored.substr(0, 3000);
        EXPECT_EQ(stored.find(c.otherKind), std::string::npos) << "only the chosen kind";
        EXPECT_EQ(tail(eTestEnv::readFile(log)).find("AddressSanitizer"), std::string::npos);
    }
}

// The display family's program with -dev: Edit > Export variables (the menu's last item)
// opens the memory map window; its tool bar's Build (the fifth tool) writes the memory map's
// sources and the system texture bank's pair into the per-user folder, CR LF throughout.
TEST(FamilyProgramsProcess, zdxExportVariablesBuildWritesTheSystemBankSources)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under Xvfb";
    eBenchStart start;
    start.program = "KestrelDeskFull-zdx";
    start.programArgs = "-dev";
    const std::string folder = startOnTheBench("family-zdx-export-variables", "", "", start);
    const std::string log = folder + "/bench.log";
    const std::string perUser = folder + "/documents/KestrelDesk";
    const unsigned long window = restoredMainWindow();
    ASSERT_NE(window, 0u) << tail(eTestEnv::readFile(log));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    unsigned long dump = 0;
    for (int attempt = 0; attempt < 3 && !dump; ++attempt) {
        eTestEnv::run("xdotool windowfocus --sync " + std::to_string(window) + " key alt+e");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        eTestEnv::run("xdotool key Up Return");
        dump = waitForWindowMatching("^Memory map view$", 5);
        if (!dump)
            eTestEnv::run("xdotool key Escape Escape");
    }
    ASSERT_NE(dump, 0u) << tail(eTestEnv::readFile(log));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    const wxImage shown = eXDisplay::grab(dump);
    ASSERT_TRUE(shown.IsOk());
    eXDisplay::save(shown, "memory_dump_zdx_program");
    EXPECT_FALSE(fs::exists(perUser + "/Source/Dashboard/Generated/dashboardSystemBank.h"));
    EXPECT_FALSE(fs::exists(perUser + "/Generated/variablesStructs.h"));

    // Build is the fifth tool; the theme decides the tools' width (about 24 to 40 pixels), so
    // the clicks walk along the bar from the fourth tool's right until the files come (the
    // other tools only switch the list's view).
    const std::string header = perUser + "/Source/Dashboard/Generated/dashboardSystemBank.h";
    const std::string source = perUser + "/Source/Dashboard/Generated/dashboardSystemBank.cpp";
    for (int x = 100; x <= 200 && !fs::exists(source); x += 6) {
        eTestEnv::run("xdotool mousemove --window " + std::to_string(dump) + " " + std::to_string(x) +
                      " 12 click 1");
        for (int i = 0; i < 10 && !fs::exists(source); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (int i = 0; i < 50 && !(fs::exists(source) && fs::file_size(source) > 0); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The bench's definition is this program's version: Build asks nothing.
    EXPECT_EQ(waitForOtherWindowMatching("^Zentravol Kestrel Desk$", window, 1), 0u);
    eXDisplay::screenshot(eXDisplay::rootWindow(), "memory_dump_zdx_program_built");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string h = eTestEnv::readFile(header);
    const std::string cpp = eTestEnv::readFile(source);
    EXPECT_EQ(h.rfind("#ifndef __dashboardSystemBank_h__\r\n#define __dashboardSystemBank_h__\r\n", 0), 0u) << h.substr(0, 300);
    // The fixed system textures and the two fonts come first: 43 descriptors at least.
    std::smatch end;
    ASSERT_TRUE(std::regex_search(h, end, std::regex("\t\tMETA_END = 0x80 \\+ ([0-9]+)\r\n"))) << h.substr(0, 3000);
    EXPECT_GE(std::stoi(end[1]), 43);
    EXPECT_NE(h.find("\t\tRPM_BAR_STENCIL"), std::string::npos) << "the first system texture";
    EXPECT_GT(cpp.size(), 1000u);
    for (const std::string* text : {&h, &cpp})
        EXPECT_EQ(countOf(*text, "\n"), countOf(*text, "\r\n"));
    // The memory map's own sources and the display family's dashboard files beside them.
    for (const char* name : {"variablesStructs.h", "dashboardGlobals.h", "dashboardGlobals.cpp"})
        EXPECT_TRUE(fs::exists(perUser + "/Generated/" + name)) << name;
    const std::string kept = eTestEnv::buildDir() + "/test-output/export_variables_zdx";
    fs::create_directories(kept);
    eTestEnv::writeFile(kept + "/dashboardSystemBank.h", h);
    eTestEnv::writeFile(kept + "/dashboardSystemBank.cpp", cpp);
    // Closed by its close box (it has no Cancel button for Escape).
    ASSERT_TRUE(eXDisplay::askToClose(dump));
    for (int i = 0; i < 20 && windowMatching("^Memory map view$"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(windowMatching("^Memory map view$"), 0u);
    closeAndExpectStatus0(folder, window);
}

namespace {

// The zdx program's Tools menu, opened by its key, has its first item "Texture manager dialog"
// selected: Return brings the texture selector up over the frame, and Escape closes it.
TEST(FamilyProgramsProcess, theDisplayProgramsTextureManagerOpensTheSelector)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under Xvfb";
    eBenchStart start;
    start.program = "KestrelDeskFull-zdx";
    const std::string folder = startOnTheBench("family-texture-manager", "", "", start);
    const std::string log = folder + "/bench.log";
    const unsigned long window = restoredMainWindow();
    ASSERT_NE(window, 0u) << tail(eTestEnv::readFile(log));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    eTestEnv::run("xdotool windowfocus --sync " + std::to_string(window) + " key alt+t");
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    eXDisplay::screenshot(eXDisplay::rootWindow(), "texture_selector_zdx_tools_menu");
    eTestEnv::run("xdotool key Return");
    const unsigned long selector = waitForWindowMatching("^Texture Selector$", 20);
    ASSERT_NE(selector, 0u) << tail(eTestEnv::readFile(log));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    eXDisplay::screenshot(selector, "texture_selector_zdx_program");
    EXPECT_TRUE(typeUntilGone(selector, "^Texture Selector$", "key Escape"));
    closeAndExpectStatus0(folder, window);
}

// Names of the project's elements, kind by kind (the project file's arrays), as a quick save
// of the program writes them.
std::map<std::string, std::vector<std::string>> elementNames(const std::string& archive)
{
    std::string xml;
    eTestEnv::run("unzip -p '" + archive + "' project.KESTREL", &xml);
    std::map<std::string, std::vector<std::string>> names;
    const std::regex arrayStart("<array id=\"([A-Za-z]+)\"");
    const std::regex name("<variable id=\"name\" value=\"([^\"]*)\"");
    for (std::sregex_iterator a(xml.begin(), xml.end(), arrayStart), end; a != end; ++a) {
        const size_t from = size_t(a->position(0));
        // An empty array is one element: its end is the next array's start.
        const size_t to = std::min(xml.find("</array>", from), xml.find("<array ", from + 1));
        const std::string body = xml.substr(from, to == std::string::npos ? std::string::npos : to - from);
        auto& list = names[(*a)[1].str()];
        for (std::sregex_iterator n(body.begin(), body.end(), name); n != end; ++n)
            list.push_back((*n)[1].str());
    }
    return names;
}

// F2 (made permanent and quick-saved); the new archive of the device's folder, empty when none
// came.
std::string quickSave(const std::string& folder, unsigned long window)
{
    const std::string quickSaves = folder + "/documents/KestrelDesk/Bench/QuickSave";
    std::vector<std::string> before;
    if (fs::is_directory(quickSaves))
        for (const auto& entry : fs::directory_iterator(quickSaves))
            before.push_back(entry.path().string());
    // Quick saves are named by the second.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    eTestEnv::run("xdotool windowfocus --sync " + std::to_string(window) + " key F2");
    for (int i = 0; i < 50; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (fs::is_directory(quickSaves))
            for (const auto& entry : fs::directory_iterator(quickSaves))
                if (entry.path().extension() == ".kvq" &&
                    std::find(before.begin(), before.end(), entry.path().string()) == before.end()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(500));
                    return entry.path().string();
                }
    }
    return "";
}

void clickAt(unsigned long window, int x, int y)
{
    eTestEnv::run("xdotool mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " +
                  std::to_string(y) + " click 1");
}

// The element dialog's OK button, bottom right of every element dialog.
bool okAndGone(unsigned long dialog, const std::string& pattern)
{
    std::string geometry;
    eTestEnv::run("xdotool getwindowgeometry --shell " + std::to_string(dialog), &geometry);
    std::smatch w, h;
    if (!std::regex_search(geometry, w, std::regex("WIDTH=([0-9]+)")) ||
        !std::regex_search(geometry, h, std::regex("HEIGHT=([0-9]+)")))
        return false;
    clickAt(dialog, std::stoi(w[1].str()) - 60, std::stoi(h[1].str()) - 24);
    return waitFor([&] { return windowMatching(pattern) != dialog; }, 10);
}

// Replaces the dialog's name (its field at the top left) with the text.
void typeName(unsigned long dialog, const std::string& name)
{
    eTestEnv::run("xdotool mousemove --window " + std::to_string(dialog) + " 189 62 click --repeat 3 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    eTestEnv::run("xdotool type --delay 20 '" + name + "'");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

// In the family programs as processes on the bench: elements made new with a typed name,
// duplicated, renamed and duplicated again from the project tree; the adapter unplugged and
// plugged in again, the configuration read back from the device: every element has its name
// again. No "device data differs" question comes, as the device kept what the program sent.
TEST(FamilyProgramsProcess, namesOfNewDuplicatedAndRenamedElementsSurviveTheReadBack)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under Xvfb";
    // The kinds whose dialog has its name field at the top left, by their place in the tree's
    // add menu (Alt+A), the same in both programs.
    const struct {
        int place;
        const char* kind;
        const char* array;
        const char* prefix;
    } kinds[] = {
        {6, "Enumeration", "enumerations", "enu"},
        {10, "Number", "numbers", "num"},
        {11, "Function", "functions", "fun"},
    };
    for (const char* program : {"KestrelDeskFull-kvq", "KestrelDeskFull"}) {
        SCOPED_TRACE(program);
        eBenchStart start;
        start.program = program;
        const std::string folder = startOnTheBench(std::string("family-names-") + program, "--configured", "", start);
        const std::string log = folder + "/bench.log";
        const unsigned long window = connectedWithoutAQuestion(folder);
        ASSERT_NE(window, 0u) << tail(eTestEnv::readFile(log));
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        eTestEnv::run("xdotool windowfocus --sync " + std::to_string(window) + " key shift+F7");
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));

        for (const auto& k : kinds) {
            SCOPED_TRACE(k.kind);
            const std::string p = k.prefix;
            // New, named in its dialog.
            clickAt(window, 200, 500);
            eTestEnv::run("xdotool key alt+a");
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            std::string downs;
            for (int i = 0; i < k.place; ++i)
                downs += " Down";
            eTestEnv::run("xdotool key" + downs + " Return");
            const std::string created = std::string("^New ") + k.kind + "$";
            const unsigned long dialog = waitForWindowMatching(created, 10);
            ASSERT_NE(dialog, 0u) << tail(eTestEnv::readFile(log));
            typeName(dialog, p + "First");
            ASSERT_TRUE(okAndGone(dialog, created));
            // Duplicated (Ctrl+D in the tree, the new element selected): the name it proposes.
            const std::string duplicated = std::string("^Duplicate ") + k.kind + "$";
            eTestEnv::run("xdotool key ctrl+d");
            const unsigned long copy = waitForWindowMatching(duplicated, 10);
            ASSERT_NE(copy, 0u) << tail(eTestEnv::readFile(log));
            ASSERT_TRUE(okAndGone(copy, duplicated));
            // The copy renamed through Edit (the tree's button).
            const std::string edited = std::string("^Edit ") + k.kind + "$";
            clickAt(window, 510, 305);
            const unsigned long edit = waitForWindowMatching(edited, 10);
            ASSERT_NE(edit, 0u) << tail(eTestEnv::readFile(log));
            typeName(edit, p + "Renamed");
            ASSERT_TRUE(okAndGone(edit, edited));
            // And the renamed one duplicated again (the tree's button, the focus is on Edit).
            clickAt(window, 510, 227);
            const unsigned long again = waitForWindowMatching(duplicated, 10);
            ASSERT_NE(again, 0u) << tail(eTestEnv::readFile(log));
            ASSERT_TRUE(okAndGone(again, duplicated));
        }
        eXDisplay::screenshot(window, std::string("family_names_made_") + program);
        const std::string made = quickSave(folder, window);
        ASSERT_FALSE(made.empty()) << tail(eTestEnv::readFile(log));
        const auto held = elementNames(made);
        for (const auto& k : kinds) {
            const std::string p = k.prefix;
            const auto found = held.find(k.array);
            ASSERT_NE(found, held.end()) << k.array;
            EXPECT_EQ(found->second, (std::vector<std::string>{p + "First", p + "Renamed", p + "Renamed2"}))
                << k.kind;
        }

        // Unplugged and plugged in again: the program connects by itself and reads back.
        const size_t readsBefore = countOf(eTestEnv::readFile(log), "readAllDataToTransfer took");
        const std::string pid = eTestEnv::readFile(folder + "/bench.pid");
        ASSERT_EQ(eTestEnv::run("kill -USR1 " + pid), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        ASSERT_EQ(eTestEnv::run("kill -USR2 " + pid), 0);
        EXPECT_TRUE(waitFor([&] { return countOf(eTestEnv::readFile(log), "readAllDataToTransfer took") > readsBefore; },
                            30))
            << tail(eTestEnv::readFile(log));
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        // A device that lost something asks "... device data differs from Desk data."; Escape
        // takes "Get data from KESTREL", and the names are compared all the same.
        if (const unsigned long question = windowMatching("^Zentravol Kestrel Desk$")) {
            ADD_FAILURE() << "the device's data differs from the program's after the reconnect";
            eXDisplay::screenshot(question, std::string("family_names_differs_") + program);
            EXPECT_TRUE(typeUntilGone(question, "^Zentravol Kestrel Desk$", "key Escape"));
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        }
        const std::string trace = eTestEnv::readFile(log);
        EXPECT_NE(trace.find("readNameBuffer", trace.rfind("adapter plugged in")), std::string::npos) << tail(trace);
        const std::string readBack = quickSave(folder, window);
        ASSERT_FALSE(readBack.empty()) << tail(eTestEnv::readFile(log));
        eXDisplay::screenshot(window, std::string("family_names_read_back_") + program);
        const auto back = elementNames(readBack);
        for (const auto& [array, names] : held) {
            const auto found = back.find(array);
            ASSERT_NE(found, back.end()) << array;
            EXPECT_EQ(found->second, names) << array;
        }
        closeAndExpectStatus0(folder, window);
    }
}

// The display program on a bench device that never answers for its texture bank: the user is
// told once what did not answer, the program keeps trying, and while each attempt waits out
// the reply's time-out the File menu opens at once.
TEST(FamilyProgramsProcess, zdxOpensItsMenuAtOnceWhileTheTextureBankGoesUnanswered)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under Xvfb";
    eBenchStart start;
    start.program = "KestrelDeskFull-zdx";
    const std::string folder =
        startOnTheBench("family-zdx-unanswered", "--configured --unanswered-buffer 4C", "", start);
    const std::string log = folder + "/bench.log";
    const std::string unanswered = "The device did not answer the request for its texture bank (buffer 0x4C) within ";
    ASSERT_TRUE(answerWithReturn("^Zentravol Kestrel Desk$", "family_zdx_unanswered_message", 60))
        << tail(eTestEnv::readFile(log));
    EXPECT_NE(eTestEnv::readFile(log).find("requestBuffer: " + unanswered), std::string::npos);
    const unsigned long window = waitForWindowMatching("^Zentravol Kestrel Desk\\. ", 30);
    ASSERT_NE(window, 0u) << tail(eTestEnv::readFile(log));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const size_t attemptsBefore = countOf(eTestEnv::readFile(log), "requestBuffer: " + unanswered);

    // The pointer off the frame: no tool tip comes and goes while the menu is timed.
    eTestEnv::run("xdotool mousemove 1910 1070");
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        int before = eXDisplay::mappedTopWindows();
        for (int settled = 0; settled < 20 && eXDisplay::mappedTopWindows() != before; ++settled) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            before = eXDisplay::mappedTopWindows();
        }
        eTestEnv::run("xdotool windowfocus --sync " + std::to_string(window));
        const auto sent = std::chrono::steady_clock::now();
        eTestEnv::run("xdotool key alt+f");
        // At least the time xdotool takes to send the key: never less than it took.
        auto opened = std::chrono::steady_clock::now();
        while (eXDisplay::mappedTopWindows() <= before &&
               std::chrono::steady_clock::now() - sent < std::chrono::seconds(5)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            opened = std::chrono::steady_clock::now();
        }
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(opened - sent).count();
        std::printf("kestrel-measure: zdx texture bank unanswered, File menu opened after %lld ms\n",
                    static_cast<long long>(ms));
        EXPECT_LT(ms, 200);
        eTestEnv::run("xdotool key Escape");
    }
    // The attempts went on meanwhile, each ended by its time-out, and the box came only once.
    const std::string trace = eTestEnv::readFile(log);
    EXPECT_GE(countOf(trace, "requestBuffer: " + unanswered), attemptsBefore + 1) << tail(trace);
    EXPECT_EQ(windowMatching("^Zentravol Kestrel Desk$"), 0u);
    eXDisplay::screenshot(window, "family_zdx_unanswered_frame");
    closeAndExpectStatus0(folder, window);
}

} // namespace
