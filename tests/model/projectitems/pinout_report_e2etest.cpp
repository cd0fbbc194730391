// KestrelDeskFull-kvq as a process on tools/sim_bench --full: Devices > Generate pinout writes
// the sheet into the device's folder and hands it to the browser (a stand-in xdg-open first
// on PATH records what it gets); the sheet is HTML that xmllint reads, with the bench's
// values in it.
#include "support/shipped_firmware_seed.h"
#include "support/program_windows.h"
#include "support/test_env.h"
#include "support/x_display.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using namespace eProgramWindows;

TEST(PinoutReportProcess, theDevicesMenuWritesTheSheetAndOpensIt)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under Xvfb";
    unsetenv("KORALINK_PORT");
    seedShippedFirmware();
    const std::string folder = benchHome("pinout-process");
    fs::create_directories(folder + "/browser");
    // The browser: records the address it was given.
    eTestEnv::writeFile(folder + "/browser/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> " + folder + "/opened\n");
    fs::permissions(folder + "/browser/xdg-open", fs::perms::owner_all);
    launchOnBench(folder, "KestrelDeskFull-kvq", 120, "PATH=" + folder + "/browser:$PATH BROWSER=");
    const std::string log = folder + "/bench.log";

    const unsigned long window = frameAfterRestore();
    ASSERT_NE(window, 0u) << tail(eTestEnv::readFile(log));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));

    // De&vices: "Generate pinout" is its last entry.
    const int before = eXDisplay::mappedTopWindows();
    eTestEnv::run("xdotool windowfocus --sync " + std::to_string(window) + " key alt+v");
    ASSERT_TRUE(waitFor([&] { return eXDisplay::mappedTopWindows() > before; }, 10)) << "no Devices menu";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    eTestEnv::run("xdotool key Up");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    eXDisplay::screenshot(eXDisplay::rootWindow(), "pinout_devices_menu");
    eTestEnv::run("xdotool key Return");

    ASSERT_TRUE(waitFor([&] { return !eTestEnv::readFile(folder + "/opened").empty(); }, 20))
        << tail(eTestEnv::readFile(log));
    // The toolkit hands a "file://" address to xdg-open as the file's path.
    std::string path = eTestEnv::readFile(folder + "/opened");
    ASSERT_EQ(path.back(), '\n');
    path.pop_back();
    if (path.rfind("file://", 0) == 0)
        path.erase(0, 7);
    EXPECT_EQ(fs::path(path).filename(), "pinout.html");
    EXPECT_EQ(path.rfind(folder + "/documents/", 0), 0u) << path;
    const std::string sheet = eTestEnv::readFile(path);
    ASSERT_FALSE(sheet.empty()) << path;
    const std::string kept = eTestEnv::buildDir() + "/test-output/pinout_process";
    fs::create_directories(kept);
    eTestEnv::writeFile(kept + "/pinout.html", sheet);
    EXPECT_EQ(sheet.find("$("), std::string::npos);
    // The bench's device: its name, its model in the power family and its firmware.
    EXPECT_NE(sheet.find("Pinout of Bench device"), std::string::npos);
    EXPECT_NE(sheet.find("KVQ16"), std::string::npos);
    EXPECT_NE(sheet.find("84.5"), std::string::npos);
    EXPECT_NE(sheet.find("1 Mbps"), std::string::npos);
    std::string output;
    EXPECT_EQ(eTestEnv::run("xmllint --html --noout '" + path + "'", &output), 0) << output;
    EXPECT_EQ(output, "");

    ASSERT_TRUE(eXDisplay::askToClose(window));
    const unsigned long close = waitForWindowMatching("^Zentravol Kestrel Desk$", 20);
    ASSERT_NE(close, 0u) << tail(eTestEnv::readFile(log));
    EXPECT_TRUE(typeUntilGone(close, "^Zentravol Kestrel Desk$", "key Return"));
    ASSERT_TRUE(waitFor([&] { return !eTestEnv::readFile(folder + "/status").empty(); }, 30));
    EXPECT_EQ(eTestEnv::readFile(folder + "/status"), "0\n") << tail(eTestEnv::readFile(log));
}
