// KestrelDeskFull's developer switches as processes: "-telemetry" writes the stream tables into
// the folder of the "developerFolder" setting, shows its totals and ends with status 0;
// "-canloopback" without adapters reports the one it could not open and ends with status 1.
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

namespace {

// The program with the switch in a fresh home, in the background; its stderr (the trace) in
// <folder>/trace.log, its status in <folder>/status.
std::string startProgram(const std::string& name, const std::string& switches, const std::string& settings)
{
    const std::string folder = eTestEnv::freshFolder(name);
    fs::create_directories(folder + "/home/.config/ZENTRAVOL");
    fs::create_directories(folder + "/documents");
    // Written before the start so that the program finds its settings; each setting is a key=value
    // line.
    eTestEnv::writeFile(folder + "/home/.config/ZENTRAVOL/KESTREL.conf", settings);
    // The port names a path in the fresh folder that nothing here creates, so the program finds no
    // adapter whatever the machine has attached.
    const std::string environment = "HOME=" + folder + "/home XDG_CONFIG_HOME=" + folder +
                                    "/home/.config KESTREL_DOCUMENTS_DIR=" + folder +
                                    "/documents KESTREL_TRACE_STDERR=1 KORALINK_PORT=" + folder + "/no-adapter";
    // Runs in the background, so the caller gets the folder at once and follows the program
    // through its files. The status is written last; a program stopped after 60 seconds leaves 124
    // there, which neither test accepts.
    eTestEnv::run("(cd " + folder + " && " + environment + " timeout 60 " + eTestEnv::binDir() + "/KestrelDeskFull " +
                  switches + " 2>" + folder + "/trace.log; echo $? > " + folder + "/status) >/dev/null 2>&1 &");
    return folder;
}

// Tests for content and not for existence, because the redirection creates the status file before
// echo fills it. It reports only that the program ended; the callers compare the status
// themselves.
bool ended(const std::string& folder, int seconds)
{
    return waitFor([&] { return !eTestEnv::readFile(folder + "/status").empty(); }, seconds);
}

} // namespace

TEST(DeveloperSwitches, telemetryWritesTheTablesOfTheSettingsFolder)
{
    // The program inherits this display, and without one its window could not appear.
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under Xvfb";
    const std::string developer = eTestEnv::freshFolder("telemetry-developer");
    fs::create_directories(developer + "/DBC");
    // One message with one signal: start bit 0, 16 bits long, little endian (@1), unsigned (+),
    // factor 0.5, offset 0. The "4x" comment gives the rate behind the total of 64 bits a second.
    eTestEnv::writeFile(developer + "/DBC/one.dbc", "BO_ 512 Engine: 8 ECU\n"
                                                    " SG_ Speed : 0|16@1+ (0.5,0) [0|100] \"km/h\" Vector__XXX\n"
                                                    "CM_ SG_ 512 Speed \"4x\";\n");
    const std::string folder = startProgram("telemetry-switch", "-telemetry", "developerFolder=" + developer + "\n");
    // The totals: 4 x 16 bits a second.
    unsigned long box = 0;
    // The lambda stores the id in box while testing it, so after success box holds the window used
    // below.
    ASSERT_TRUE(waitFor([&] { return (box = windowMatching("^Zentravol Kestrel Desk$")) != 0; }, 30))
        << eTestEnv::readFile(folder + "/trace.log");
    // A mapped window may not be painted yet; the pause gives it time before the picture is taken.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    eXDisplay::screenshot(box, "telemetry_totals");
    // Return answers the box, and the wait for the status below depends on that.
    eTestEnv::run("xdotool windowfocus --sync " + std::to_string(box) + " key Return 2>/dev/null");
    ASSERT_TRUE(ended(folder, 20)) << eTestEnv::readFile(folder + "/trace.log");
    EXPECT_EQ(eTestEnv::readFile(folder + "/status"), "0\n") << eTestEnv::readFile(folder + "/trace.log");
    const std::string cpp = eTestEnv::readTextFile(developer + "/Converter/Source/stream.cpp");
    // Matched to the character, padding included: the factor 0.5 appears with seven decimals as
    // 0.5000000F. The row ends in a brace and a newline without a comma, so it must be the last
    // one in the table.
    EXPECT_NE(cpp.find("\t{  2, 16,  0, false/*LE*/, false/*U*/,  0x210,   0.5000000F,  0.0000000F,  \"km/h\", "
                       "\"Speed\" }\n"),
              std::string::npos)
        << cpp;
    // The two forms of the size must agree: 4 bytes of 8 bits plus 0 bits are 32.
    EXPECT_NE(eTestEnv::readTextFile(developer + "/Converter/Source/stream.h")
                  .find("const static uint16_t NUM_STREAM_BITS = 32; // 4 bytes + 0 bits\n"),
              std::string::npos);
    // Only the end of the row is compared, so its other columns are not checked here.
    EXPECT_NE(eTestEnv::readTextFile(developer + "/Java/Stream.java").find("\"km/h\", \"Speed\" )\n"),
              std::string::npos);
}

TEST(DeveloperSwitches, canLoopBackWithoutAdaptersEndsWithStatus1)
{
    // No settings are needed, and no window is awaited: the program has to end by itself within
    // the 30 seconds below.
    const std::string folder = startProgram("canloopback-switch", "-canloopback", "");
    ASSERT_TRUE(ended(folder, 30)) << eTestEnv::readFile(folder + "/trace.log");
    EXPECT_EQ(eTestEnv::readFile(folder + "/status"), "1\n") << eTestEnv::readFile(folder + "/trace.log");
    // Status 1 alone could have another cause, so the trace must also name the adapter that did
    // not open.
    EXPECT_NE(eTestEnv::readFile(folder + "/trace.log").find("cannot open the PEAK adapter\n"), std::string::npos)
        << eTestEnv::readFile(folder + "/trace.log");
}
