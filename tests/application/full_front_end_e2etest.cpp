// KestrelDeskFull as a process on tools/sim_bench --full: the window on the bench's device,
// its status panes and desktop as drawn, a menu opened by its key, and the close question
// answered with the release frames on the bus.
#include "support/test_env.h"
#include "support/x_display.h"

#include <gtest/gtest.h>
#include <wx/colour.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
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

// Rows of the upper half where the caption of the left pane (x 4 to w/8) and that of the right
// pane (w - w/8 to w - 4) show two different even colours, neither of them the panes' grey;
// with the colours of the first such row.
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
        const wxColour left = at(4, y), right = at(w - 4, y);
        if (left != at(w / 8, y) || right != at(w - w / 8, y) || left == right || left == paneGrey ||
            right == paneGrey)
            continue;
        if (found.rows++ == 0) {
            found.left = left;
            found.right = right;
        }
    }
    return found;
}

} // namespace

TEST(FullFrontEndProcess, runsOnTheBenchDeviceAndReleasesItWhenClosed)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under Xvfb";
    unsetenv("KORALINK_PORT");
    const std::string folder = eTestEnv::freshFolder("full-front-end-run");
    const std::string log = folder + "/bench.log";
    const std::string statusFile = folder + "/status";
    const std::string busLog = folder + "/bus.log";
    fs::create_directories(folder + "/home/.config");
    fs::create_directories(folder + "/documents");
    const std::string environment = "HOME=" + folder + "/home XDG_CONFIG_HOME=" + folder +
                                    "/home/.config KESTREL_DOCUMENTS_DIR=" + folder +
                                    "/documents KESTREL_TRACE_STDERR=1 GDK_BACKEND=x11";
    eTestEnv::run("(cd " + folder + " && " + environment + " timeout 120 " + eTestEnv::binDir() +
                  "/sim_bench --full --bus-log " + busLog + " -- " + eTestEnv::binDir() + "/KestrelDeskFull 2>" + log + "; echo $? > " +
                  statusFile + ") >/dev/null 2>&1 &");

    const unsigned long window = waitForWindowMatching("^Zentravol Kestrel Desk\\. Device name: ", 60);
    ASSERT_NE(window, 0u) << eTestEnv::readFile(log).substr(0, 4000);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const wxImage shot = eXDisplay::grab(window);
    ASSERT_TRUE(shot.IsOk());
    eXDisplay::save(shot, "full_front_end_process");
    const int h = shot.GetHeight();
    // Status panes along the bottom: pane 0 (85 pixels from x 3) green, pane 14 (60 pixels
    // from x 576) grey.
    EXPECT_GT(countColour(shot, 3, h - 14, 85, 12, 0, 255, 0), 85 * 12 / 3);
    EXPECT_GT(countColour(shot, 576, h - 14, 60, 12, 208, 208, 208), 60 * 12 / 3);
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
    const std::string frames = eTestEnv::readFile(busLog);
    EXPECT_EQ(eTestEnv::readFile(statusFile), "0\n") << trace.substr(trace.size() > 4000 ? trace.size() - 4000 : 0);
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
}
