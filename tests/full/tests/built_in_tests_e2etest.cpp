// KestrelDeskFull-kvq -dev -unittests as a process on sim_bench --full: the built-in tests
// start by themselves once the frame is shown and end in the "eTestExplorer" window.
#include "support/shipped_firmware_seed.h"
#include "support/test_env.h"
#include "support/x_display.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

// Gives the first matching window's id, or 0 when there is none, as strtoul makes 0 of empty
// output. The pattern is a regular expression placed in single quotes for the shell, so it must
// not contain one itself.
unsigned long windowNamed(const std::string& pattern)
{
    std::string out;
    eTestEnv::run("xdotool search --name '" + pattern + "' 2>/dev/null | head -1", &out);
    return std::strtoul(out.c_str(), nullptr, 10);
}

// Looks every 200 ms and returns 0 when the time is up. The deadline is tested before each look,
// so with 0 seconds it never looks at all.
unsigned long waitForWindowNamed(const std::string& pattern, int seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (; std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(std::chrono::milliseconds(200)))
        if (unsigned long id = windowNamed(pattern))
            return id;
    return 0;
}

// Sends the keys to the window until it is gone (at most ten times); true when it went.
bool typeUntilGone(unsigned long window, const std::string& pattern, const std::string& keys)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        // Gone means that the first match is no longer this id: either nothing matches (0) or
        // another window does.
        if (windowNamed(pattern) != window)
            return true;
        // Focus is set again on each attempt, as keys sent while another window holds it would not
        // reach this one.
        eTestEnv::run("xdotool windowfocus --sync " + std::to_string(window) + " " + keys + " 2>/dev/null");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    // The tenth attempt's keys may have worked, so the window is looked up once more after the
    // loop.
    return windowNamed(pattern) != window;
}

// Keeps the last 4000 characters, so 5000 characters are cut from position 1000. The size test
// keeps the unsigned subtraction from wrapping on shorter text.
std::string tail(const std::string& text) { return text.substr(text.size() > 4000 ? text.size() - 4000 : 0); }

} // namespace

TEST(BuiltInTestsProcess, unittestsSwitchRunsThemAndShowsTheResultsWindow)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under Xvfb";
    // The processes started below inherit this environment, so a port set by the caller would
    // reach them.
    unsetenv("KORALINK_PORT");
    seedShippedFirmware();
    const std::string folder = eTestEnv::freshFolder("built-in-tests-process");
    std::filesystem::create_directories(folder + "/home/.config");
    std::filesystem::create_directories(folder + "/documents/KestrelDesk");
    eTestEnv::writeFile(folder + "/documents/KestrelDesk/devices.xml",
                        "<devices version=\"1.0\"><device deviceID=\"1234-5673\" deviceName=\"Bench\" "
                        "upgradePromptDesk=\"\"/></devices>\n");
    const std::string environment = "HOME=" + folder + "/home XDG_CONFIG_HOME=" + folder +
                                    "/home/.config KESTREL_DOCUMENTS_DIR=" + folder +
                                    "/documents KESTREL_TRACE_STDERR=1 GDK_BACKEND=x11";
    // A configured device: no question at start comes between the frame and the tests.
    const std::string bench = eTestEnv::binDir() + "/sim_bench --full --configured -- " + eTestEnv::binDir() +
                              "/KestrelDeskFull-kvq -dev -unittests";
    // The trailing & lets run() return while the bench works. The single quotes leave $$ to the
    // inner sh, and exec keeps that process id, so bench.pid names the bench itself. The status
    // file is written only after the bench ends, or after timeout stops it at 120 seconds with
    // status 124.
    eTestEnv::run("(cd " + folder + " && " + environment + " timeout 120 sh -c 'echo $$ > " + folder +
                  "/bench.pid; exec " + bench + "' 2>" + folder + "/bench.log; echo $? > " + folder +
                  "/status) >/dev/null 2>&1 &");
    const std::string log = folder + "/bench.log";

    const unsigned long results = waitForWindowNamed("^eTestExplorer$", 90);
    ASSERT_NE(results, 0u) << tail(eTestEnv::readFile(log));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    eXDisplay::screenshot(results, "test_runner_results_process");
    // Read while the program still runs: the results window is up, so the lines of the test run
    // are expected to be in the log by now.
    const std::string trace = eTestEnv::readFile(log);
    EXPECT_NE(trace.find("E theTestRunner.startTest()\n"), std::string::npos);
    EXPECT_NE(trace.find("testing 'outputs'\n"), std::string::npos);
    EXPECT_NE(trace.find("L theTestRunner.endTest()\n"), std::string::npos);
    EXPECT_NE(trace.find("dispatchFromMainThread: CUSTOM_COMMAND\n"), std::string::npos);
    EXPECT_NE(trace.find("eTestRunnerModalHook::Enter: New Power Output\n"), std::string::npos);

    // Escape closes the results (the text has the focus); then the frame is closed as a user would, answering its question.
    EXPECT_TRUE(typeUntilGone(results, "^eTestExplorer$", "key Escape"));
    // No closing $ here, because the device name follows the prefix. The question's pattern below
    // is anchored at both ends, which keeps it from matching this frame.
    const unsigned long frame = windowNamed("^Zentravol Kestrel Desk\\. Device name: ");
    ASSERT_NE(frame, 0u) << tail(eTestEnv::readFile(log));
    ASSERT_TRUE(eXDisplay::askToClose(frame));
    const unsigned long question = waitForWindowNamed("^Zentravol Kestrel Desk$", 20);
    ASSERT_NE(question, 0u) << tail(eTestEnv::readFile(log));
    EXPECT_TRUE(typeUntilGone(question, "^Zentravol Kestrel Desk$", "key Return"));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Waits for text in the file rather than for the file, since the shell creates it empty before
    // echo writes.
    while (eTestEnv::readFile(folder + "/status").empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The newline comes from echo. A bench still running leaves the text empty and one stopped by
    // timeout leaves "124\n", so both fail here.
    EXPECT_EQ(eTestEnv::readFile(folder + "/status"), "0\n") << tail(eTestEnv::readFile(log));
}
