// The hot-plug thread: which device events count, that it only posts (on its own thread,
// "hotplug"), and resume detection from the time spent suspended.
#include "platform/hotplug_monitor.h"

#include "support/injected_hotplug_source.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include <pthread.h>

namespace {

// Feeds the hot-plug monitor injected device events and a made-up suspended-time counter, and
// records what it posts. Each notice is stored with the name of the thread that delivered it,
// which shows where the post function ran. The monitor's thread writes to the recorder while the
// test polls it, so a mutex guards the list. Tests stop the monitor before they judge the results.
struct ePosted {
    eHotplugNotice notice;
    std::string thread;
};

class eRecorder {
public:
    eHotplugMonitor::PostFunction post()
    {
        // The function holds a pointer to this recorder, so the recorder must outlive the
        // monitor's thread. The tests declare it before the monitor for that reason.
        return [this](eHotplugNotice notice) {
            // Linux thread names take at most 16 bytes with the terminator. The name is read on
            // the calling thread, which is the one of interest.
            char name[16] = {};
            pthread_getname_np(pthread_self(), name, sizeof name);
            std::lock_guard<std::mutex> lock(mutex);
            seen.push_back({notice, name});
        };
    }
    // Returns a copy as soon as n notices are there, or whatever has come after about ms
    // milliseconds, looking every 5 ms. The result may be shorter than n, so callers check its
    // size before indexing.
    std::vector<ePosted> waitFor(size_t n, int ms = 3000)
    {
        for (int i = 0; i < ms / 5; ++i) {
            {
                // The inner block frees the lock before the sleep. Held through it, the lock would
                // keep the monitor's thread from posting.
                std::lock_guard<std::mutex> lock(mutex);
                if (seen.size() >= n)
                    return seen;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::lock_guard<std::mutex> lock(mutex);
        return seen;
    }

private:
    std::mutex mutex;
    std::vector<ePosted> seen;
};

} // namespace

TEST(HotplugMonitor, OnlyTheAdaptersArrivalAndRemovalCount)
{
    struct eCase {
        const char* name;
        eDeviceEvent event;
        bool counts;
        eHotplugNotice notice;
    };
    // Vendor and product must both match and the action must be add or remove. Where counts is
    // false, the notice is only a filler and is not compared.
    const std::vector<eCase> cases = {
        {"adapter plugged in", {"add", "0483", "5740", "/dev/ttyACM0"}, true, eHotplugNotice::adapterArrived},
        {"adapter pulled", {"remove", "0483", "5740", "/dev/ttyACM0"}, true, eHotplugNotice::adapterRemoved},
        {"adapter changed", {"change", "0483", "5740", "/dev/ttyACM0"}, false, {}},
        {"other product", {"add", "0483", "5741", "/dev/ttyACM1"}, false, {}},
        {"other vendor", {"add", "1234", "5740", "/dev/ttyUSB0"}, false, {}},
        {"no USB identifiers", {"add", "", "", "/dev/ttyS0"}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eHotplugNotice notice{};
        EXPECT_EQ(eHotplugMonitor::noticeOf(c.event, notice), c.counts);
        if (c.counts) {
            EXPECT_EQ(notice, c.notice);
        }
    }
}

TEST(HotplugMonitor, EventsArePostedFromTheHotplugThread)
{
    auto source = std::make_unique<eInjectedHotplugSource>();
    // The injector is fetched before the source is moved into the monitor, after which the pointer
    // here is empty.
    auto injector = source->injector();
    eRecorder recorder;
    eHotplugMonitor monitor;
    // The suspended time stays at 0, so no suspend or resume notices mix with the device events.
    ASSERT_TRUE(monitor.start(std::move(source), recorder.post(), [] { return int64_t(0); }));
    injector->inject("add", "1234", "5678");
    // The garbage has no line end, so the newline sent next is what closes it. The adapter events
    // then start on a line of their own.
    injector->injectRaw("garbage without a line end");
    injector->injectRaw("\n");
    injector->inject("add", "0483", "5740");
    injector->inject("remove", "0483", "5740");
    const auto seen = recorder.waitFor(2);
    monitor.stop();
    // Four events went in, among them a foreign device and the garbage, ahead of the adapter's
    // two. Exactly two notices, in the order sent, show that the others were passed over.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].notice, eHotplugNotice::adapterArrived);
    EXPECT_EQ(seen[1].notice, eHotplugNotice::adapterRemoved);
    EXPECT_EQ(seen[0].thread, "hotplug");
    EXPECT_FALSE(monitor.running());
}

TEST(HotplugMonitor, ASuspendShowsAsAJumpOfTheSuspendedTime)
{
    struct eCase {
        const char* name;
        int64_t jumpNs;
        bool resumed;
    };
    // The jump must be more than 2 s, so exactly 2 s still counts as no sleep. The ll suffix makes
    // the hour's product 64 bits wide, as it would overflow an int.
    const std::vector<eCase> cases = {
        {"no sleep", 0, false},
        {"1.5 s", 1500000000, false},
        {"exactly 2 s", 2000000000, false},
        {"an hour", 3600ll * 1000000000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at 5 s, not 0, so a monitor that took the total for a jump would post at once.
        std::atomic<int64_t> suspended{5000000000};
        eRecorder recorder;
        eHotplugMonitor monitor;
        ASSERT_TRUE(monitor.start(nullptr, recorder.post(), [&] { return suspended.load(); }));
        // Gives the thread time to take its first reading, which the jump is then measured
        // against.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Where no resume is expected, the wait asks for 99 notices, which do not come, and so
        // watches for the full 1.3 s, longer than one wake interval.
        suspended += c.jumpNs;
        // The thread wakes at least every second.
        const auto seen = recorder.waitFor(c.resumed ? 2 : 99, c.resumed ? 3000 : 1300);
        monitor.stop();
        if (c.resumed) {
            ASSERT_EQ(seen.size(), 2u);
            // Both notices come after the wake, the suspend first, since a sleeping thread cannot
            // post it in time.
            EXPECT_EQ(seen[0].notice, eHotplugNotice::suspended);
            EXPECT_EQ(seen[1].notice, eHotplugNotice::resumed);
        } else {
            EXPECT_TRUE(seen.empty());
        }
    }
}

TEST(HotplugMonitor, TheUdevSourceIsWholeOrMissing)
{
    auto udev = makeUdevHotplugSource();
    // A null source is accepted, as udev may not be available where the test runs. One that is
    // returned must have a valid descriptor.
    if (udev) {
        EXPECT_GE(udev->descriptor(), 0);
    }
}
