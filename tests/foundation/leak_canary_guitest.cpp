// The leak suppressions must not hide our own leaks: a child leaks on purpose from an event
// handler run by the toolkit's main loop, and LeakSanitizer has to report it.
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/timer.h>

#include <cstdlib>
#include <string>

namespace {

char* volatile lostBlock = nullptr;

__attribute__((noinline)) void kestrelLeakCanaryAllocation()
{
    lostBlock = new char[4321];
    lostBlock[0] = 1;
    lostBlock = nullptr;  // the only pointer is gone: a leak
}

} // namespace

// Run only by the test below, in a child process (disabled in the normal run).
TEST(LeakCanaryChild, DISABLED_LeaksFromAnEventHandler)
{
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
        kestrelLeakCanaryAllocation();
        wxTheApp->CallAfter([] {
            kestrelLeakCanaryAllocation();  // and from a CallAfter handler
            wxTheApp->ExitMainLoop();
        });
    });
    timer.StartOnce(10);
    wxTheApp->MainLoop();
}

TEST(LeakCanary, OurLeakUnderTheMainLoopIsReported)
{
    if (!std::getenv("LSAN_OPTIONS"))
        FAIL() << "LSAN_OPTIONS is not set: run through ctest";
    // The slow unwinder follows the stack through the toolkit's main loop, where the fast one
    // stops at the first library built without frame pointers.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options = std::string(asan ? asan : "") + ":fast_unwind_on_malloc=0";
    std::string out;
    const int rc = eTestEnv::run("ASAN_OPTIONS='" + options + "' " + eTestEnv::binDir() + "/gui_foundation --gtest_also_run_disabled_tests "
                                                      "--gtest_filter=LeakCanaryChild.* 2>&1",
                                 &out);
    EXPECT_NE(out.find("[  PASSED  ] 1 test."), std::string::npos) << out;
    EXPECT_NE(rc, 0) << out;
    EXPECT_NE(out.find("Direct leak of 4321 byte(s) in 1 object(s)"), std::string::npos) << out;
    EXPECT_NE(out.find("kestrelLeakCanaryAllocation"), std::string::npos) << out;
}
