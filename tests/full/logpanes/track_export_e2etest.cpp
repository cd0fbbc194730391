// KestrelDeskFull -dev as a process on tools/sim_bench --full: the graph log records the
// bench's live stream, its "Export to text format" pop-up offers "Export track data...", and
// the dialog's file comes with its three companions, which our reader of the codec checks.
#include "support/shipped_firmware_seed.h"
#include "support/program_windows.h"
#include "support/test_env.h"
#include "support/x_display.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using namespace eProgramWindows;

// Drives the real program from outside, with simulated mouse and keyboard input, through one track
// data export and a normal exit. It prepares a home folder with a stored desktop, launches the
// program on the bench, waits for its window and lets it record before it opens the export pop-up
// and types a path into the dialog. The sample count in the written header then serves as the
// measure for the binary file and for the separate reader's answer. The steps build on each other,
// so most waits are assertions that end the test at once.
TEST(TrackExportProcess, thePopUpsEntryWritesTheHeaderAndItsCompanions)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under Xvfb";
    // A process takes over its environment when it starts, so the variable has to go before the
    // launch.
    unsetenv("KORALINK_PORT");
    seedShippedFirmware();
    const std::string folder = benchHome("track-export-process");
    fs::create_directories(folder + "/documents/KestrelDesk/DEFAULT");
    fs::create_directories(folder + "/out");
    // The stored desktop holds a single graph log over the full 1000 x 700, which puts the pane's
    // tool bar where the fixed click position further down expects it.
    eTestEnv::writeFile(folder + "/documents/KestrelDesk/DEFAULT/desktops.kvqlayout",
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<layout version=\"2.1\"><desktops>"
                        "<desktop name=\"Live\" w=\"1000\" h=\"700\" active=\"1\"><x-list w=\"1000\" p=\"1000\">"
                        "<window type=\"GraphLog\" w=\"1000\" p=\"1000\"/></x-list></desktop></desktops></layout>\n");
    launchOnBench(folder, "KestrelDeskFull -dev", 120);
    const std::string log = folder + "/bench.log";

    const unsigned long window = frameAfterRestore();
    ASSERT_NE(window, 0u) << tail(eTestEnv::readFile(log));
    // The size must match the stored layout, or the click would miss the tool; --sync waits until
    // the change has taken effect.
    eTestEnv::run("xdotool windowsize --sync " + std::to_string(window) + " 1000 700");
    eTestEnv::run("xdotool windowmove --sync " + std::to_string(window) + " 0 0");
    // Three seconds of the live stream in the store.
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    eXDisplay::screenshot(window, "track_export_window");

    // The pane's third tool, "Export to text format", at its place in the 1000 x 700 window.
    const std::string exportTool = "96 125";
    // Counted before the click, as the pop-up is recognised only by one more mapped top-level
    // window.
    const int menusBefore = eXDisplay::mappedTopWindows();
    eTestEnv::run("xdotool mousemove --window " + std::to_string(window) + " " + exportTool + " click 1");
    ASSERT_TRUE(waitFor([&] { return eXDisplay::mappedTopWindows() > menusBefore; }, 10)) << "no pop-up";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    eXDisplay::screenshot(eXDisplay::rootWindow(), "track_export_menu");
    // "Export track data..." is the last entry.
    eTestEnv::run("xdotool key Up");
    // Gives the menu time to move its selection before Return takes the entry; Up in a freshly
    // opened menu wraps round to the last one.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    eTestEnv::run("xdotool key Return");

    const unsigned long chooser = waitForWindowMatching("^Export track data$", 20);
    ASSERT_NE(chooser, 0u) << tail(eTestEnv::readFile(log));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    eXDisplay::screenshot(chooser, "track_export_dialog");
    const std::string path = folder + "/out/TrackLogData.h";
    // Selects the proposed file name so that the typed path replaces it instead of being added to
    // it.
    eTestEnv::run("xdotool windowfocus --sync " + std::to_string(chooser) + " key ctrl+a");
    eTestEnv::run("xdotool type --delay 20 '" + path + "'");
    ASSERT_TRUE(typeUntilGone(chooser, "^Export track data$", "key Return"));

    // The suffixes follow the complete path: "TrackLogData.h" gets "TrackLogData.hh",
    // "TrackLogData.h.bin" and "TrackLogData.h.cmpr". The short pause after this allows for writes
    // still under way.
    ASSERT_TRUE(waitFor([&] { return fs::exists(path + "h"); }, 30)) << tail(eTestEnv::readFile(log));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string header = eTestEnv::readFile(path);
    std::smatch count;
    // The pattern includes the carriage return, so it also requires Windows line ends in the
    // header.
    ASSERT_TRUE(std::regex_search(header, count, std::regex("const uint32_t TLD_SAMPLE_CNT = (\\d+);\r\n")));
    const long samples = std::stol(count[1]);
    EXPECT_GT(samples, 25) << "a second and more of the stream";
    // Each sample takes 216 bytes, so the smallest count accepted above, 26, means a file of 5616
    // bytes.
    EXPECT_EQ(fs::file_size(path + ".bin"), uintmax_t(samples) * 216);
    EXPECT_GT(fs::file_size(path + ".cmpr"), 0u);
    std::string output;
    EXPECT_EQ(eTestEnv::run(eTestEnv::python() + " " + eTestEnv::sourceDir() + "/tests/peers/track_data_reader.py '" +
                                path + "'",
                            &output),
              0)
        << output;
    EXPECT_EQ(output, "ok " + std::to_string(samples) + "\n");

    ASSERT_TRUE(eXDisplay::askToClose(window));
    const unsigned long close = waitForWindowMatching("^Zentravol Kestrel Desk$", 20);
    ASSERT_NE(close, 0u) << tail(eTestEnv::readFile(log));
    EXPECT_TRUE(typeUntilGone(close, "^Zentravol Kestrel Desk$", "key Return"));
    // Waits for content and not just for the file, because an empty status would fail the
    // comparison that follows.
    ASSERT_TRUE(waitFor([&] { return !eTestEnv::readFile(folder + "/status").empty(); }, 30));
    EXPECT_EQ(eTestEnv::readFile(folder + "/status"), "0\n") << tail(eTestEnv::readFile(log));
}
