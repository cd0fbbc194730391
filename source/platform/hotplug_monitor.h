#pragma once
// Adapter arrival and removal, and suspend/resume of the computer, watched on the thread
// "hotplug". The thread never acts itself: it hands each notice to the post function, which
// carries it over to the GUI thread; there the adapter is reopened or closed.
//
// Device events come from an eIHotplugSource: the udev monitor (tty devices) in the
// program, an injected source in tests. Only the maker's adapter (USB 0483:5740) counts.
// Resume shows as a jump of CLOCK_BOOTTIME - CLOCK_MONOTONIC (time spent suspended) of more
// than 2 s between two wakes; the thread wakes at least every second.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

// One device event as udev reports it.
struct eDeviceEvent {
    std::string action;     // "add", "remove", "change", ...
    std::string vendorId;   // ID_VENDOR_ID, e.g. "0483"
    std::string productId;  // ID_MODEL_ID, e.g. "5740"
    std::string devnode;    // e.g. "/dev/ttyACM0"
};

class eIHotplugSource {
public:
    virtual ~eIHotplugSource() = default;
    // A descriptor that becomes readable when an event waits; -1 when the source failed.
    virtual int descriptor() = 0;
    // Takes one waiting event; false when none could be taken.
    virtual bool receive(eDeviceEvent& event) = 0;
};

// The udev monitor on the "udev" netlink source, tty subsystem. Null when udev is unavailable.
std::unique_ptr<eIHotplugSource> makeUdevHotplugSource();

enum class eHotplugNotice { adapterArrived, adapterRemoved, suspended, resumed };

class eHotplugMonitor {
public:
    using PostFunction = std::function<void(eHotplugNotice)>;
    // Nanoseconds the computer has spent suspended so far (CLOCK_BOOTTIME - CLOCK_MONOTONIC).
    using SuspendedTimeFunction = std::function<int64_t()>;

    static constexpr const char* adapterVendorId = "0483";
    static constexpr const char* adapterProductId = "5740";
    static constexpr int64_t resumeJumpNs = 2000000000;

    eHotplugMonitor() = default;
    ~eHotplugMonitor();
    eHotplugMonitor(const eHotplugMonitor&) = delete;
    eHotplugMonitor& operator=(const eHotplugMonitor&) = delete;

    // Starts the thread; source may be null (then only suspend/resume is watched).
    // suspendedTime defaults to the system clocks. False when the thread could not start.
    bool start(std::unique_ptr<eIHotplugSource> source, PostFunction post,
               SuspendedTimeFunction suspendedTime = SuspendedTimeFunction());
    // Stops and joins the thread; safe to call twice.
    void stop();
    bool running() const { return worker.joinable(); }

    static int64_t systemSuspendedTimeNs();
    // Whether an event is the adapter's, and which notice it gives (false: no reaction).
    static bool noticeOf(const eDeviceEvent& event, eHotplugNotice& notice);

private:
    void run();

    std::unique_ptr<eIHotplugSource> source;
    PostFunction post;
    SuspendedTimeFunction suspendedTime;
    int stopFd = -1;
    std::thread worker;
};
