#pragma once
// Finding and answering a program's windows from outside, for tests that start the program as
// a process under Xvfb (xdotool).
#include "support/test_env.h"

#include <chrono>
#include <cstdlib>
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
