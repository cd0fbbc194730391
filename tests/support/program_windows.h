#pragma once
// Finding and answering a program's windows from outside, for tests that start the program as
// a process under Xvfb (xdotool).
#include "support/test_env.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace eProgramWindows {

// The first window whose title matches the pattern (xdotool's regular expression), 0 when none.
inline unsigned long windowMatching(const std::string& pattern)
{
    std::string out;
    eTestEnv::run("xdotool search --name '" + pattern + "' 2>/dev/null | head -1", &out);
    return std::strtoul(out.c_str(), nullptr, 10);
}

inline bool waitFor(const std::function<bool()>& done, int seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

inline unsigned long waitForWindowMatching(const std::string& pattern, int seconds)
{
    unsigned long id = 0;
    waitFor([&] { return (id = windowMatching(pattern)) != 0; }, seconds);
    return id;
}

// Types the keys into the window until no window of that title is it any more (a dialog that
// takes a moment to get the focus misses the first strokes).
inline bool typeUntilGone(unsigned long window, const std::string& pattern, const std::string& keys)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (windowMatching(pattern) != window)
            return true;
        eTestEnv::run("xdotool windowfocus --sync " + std::to_string(window) + " " + keys + " 2>/dev/null");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    return windowMatching(pattern) != window;
}

// The end of a log, for a failure's message.
inline std::string tail(const std::string& text, size_t n = 4000)
{
    return text.substr(text.size() > n ? text.size() - n : 0);
}

} // namespace eProgramWindows

namespace eProgramWindows {

// A fresh folder for a program started as a process on the bench: a home, a documents folder
// whose device list names the bench's device, so no naming question comes.
inline std::string benchHome(const std::string& name)
{
    const std::string folder = eTestEnv::freshFolder(name);
    std::filesystem::create_directories(folder + "/home/.config");
    std::filesystem::create_directories(folder + "/documents/KestrelDesk");
    eTestEnv::writeFile(folder + "/documents/KestrelDesk/devices.xml",
                        "<devices version=\"1.0\"><device deviceID=\"1234-5673\" deviceName=\"Bench\" "
                        "upgradePromptDesk=\"\"/></devices>\n");
    return folder;
}

// The program (with its switches) under sim_bench --full, in the background, at most the
// seconds given; its trace in <folder>/bench.log, its status in <folder>/status.
inline void launchOnBench(const std::string& folder, const std::string& program, int seconds,
                          const std::string& extraEnvironment = "")
{
    const std::string environment = "HOME=" + folder + "/home XDG_CONFIG_HOME=" + folder +
                                    "/home/.config KESTREL_DOCUMENTS_DIR=" + folder +
                                    "/documents KESTREL_TRACE_STDERR=1 GDK_BACKEND=x11 " + extraEnvironment;
    const std::string bench = eTestEnv::binDir() + "/sim_bench --full --bus-log " + folder + "/bus.log -- " +
                              eTestEnv::binDir() + "/" + program;
    eTestEnv::run("(cd " + folder + " && " + environment + " timeout " + std::to_string(seconds) + " " + bench +
                  " 2>" + folder + "/bench.log; echo $? > " + folder + "/status) >/dev/null 2>&1 &");
}

// The bench's device is in factory state: Return takes "Restore to default", then the frame
// shows; its window, 0 when either did not come.
inline unsigned long frameAfterRestore()
{
    const unsigned long restore = waitForWindowMatching("^Zentravol Kestrel Desk$", 60);
    if (!restore || !typeUntilGone(restore, "^Zentravol Kestrel Desk$", "key Return"))
        return 0;
    return waitForWindowMatching("^Zentravol Kestrel Desk\\. Device name: ", 60);
}

} // namespace eProgramWindows
