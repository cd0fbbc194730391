#include "platform/hotplug_monitor.h"

#include "platform/debug_output.h"

#include <cerrno>
#include <ctime>

#include <libudev.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

class eUdevHotplugSource final : public eIHotplugSource {
public:
    eUdevHotplugSource()
    {
        context = udev_new();
        if (!context)
            return;
        monitor = udev_monitor_new_from_netlink(context, "udev");
        if (!monitor)
            return;
        if (udev_monitor_filter_add_match_subsystem_devtype(monitor, "tty", nullptr) < 0 ||
            udev_monitor_enable_receiving(monitor) < 0) {
            udev_monitor_unref(monitor);
            monitor = nullptr;
        }
    }
    ~eUdevHotplugSource() override
    {
        if (monitor)
            udev_monitor_unref(monitor);
        if (context)
            udev_unref(context);
    }
    bool ok() const { return monitor != nullptr; }

    int descriptor() override { return monitor ? udev_monitor_get_fd(monitor) : -1; }

    bool receive(eDeviceEvent& event) override
    {
        if (!monitor)
            return false;
        udev_device* device = udev_monitor_receive_device(monitor);
        if (!device)
            return false;
        auto text = [](const char* s) { return s ? std::string(s) : std::string(); };
        event.action = text(udev_device_get_action(device));
        event.vendorId = text(udev_device_get_property_value(device, "ID_VENDOR_ID"));
        event.productId = text(udev_device_get_property_value(device, "ID_MODEL_ID"));
        event.devnode = text(udev_device_get_devnode(device));
        udev_device_unref(device);
        return true;
    }

private:
    struct udev* context = nullptr;
    udev_monitor* monitor = nullptr;
};

int64_t clockNs(clockid_t id)
{
    timespec ts{};
    clock_gettime(id, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

} // namespace

std::unique_ptr<eIHotplugSource> makeUdevHotplugSource()
{
    auto source = std::make_unique<eUdevHotplugSource>();
    if (!source->ok())
        return nullptr;
    return source;
}

eHotplugMonitor::~eHotplugMonitor() { stop(); }

int64_t eHotplugMonitor::systemSuspendedTimeNs() { return clockNs(CLOCK_BOOTTIME) - clockNs(CLOCK_MONOTONIC); }

bool eHotplugMonitor::noticeOf(const eDeviceEvent& event, eHotplugNotice& notice)
{
    if (event.vendorId != adapterVendorId || event.productId != adapterProductId)
        return false;
    if (event.action == "add") {
        notice = eHotplugNotice::adapterArrived;
        return true;
    }
    if (event.action == "remove") {
        notice = eHotplugNotice::adapterRemoved;
        return true;
    }
    return false;
}

bool eHotplugMonitor::start(std::unique_ptr<eIHotplugSource> eventSource, PostFunction postFunction,
                            SuspendedTimeFunction suspended)
{
    stop();
    source = std::move(eventSource);
    post = std::move(postFunction);
    suspendedTime = suspended ? std::move(suspended) : SuspendedTimeFunction(&eHotplugMonitor::systemSuspendedTimeNs);
    stopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopFd < 0)
        return false;
    try {
        worker = std::thread([this] { run(); });
    } catch (...) {
        close(stopFd);
        stopFd = -1;
        return false;
    }
    return true;
}

void eHotplugMonitor::stop()
{
    if (worker.joinable()) {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = write(stopFd, &one, sizeof one);
        worker.join();
    }
    if (stopFd >= 0)
        close(stopFd);
    stopFd = -1;
    source.reset();
}

void eHotplugMonitor::run()
{
    pthread_setname_np(pthread_self(), "hotplug");
    int64_t lastSuspended = suspendedTime();
    for (;;) {
        pollfd fds[2] = {{stopFd, POLLIN, 0}, {source ? source->descriptor() : -1, POLLIN, 0}};
        const int ready = poll(fds, 2, 1000);
        if (ready < 0 && errno != EINTR)
            break;
        if (fds[0].revents & POLLIN)
            break;

        const int64_t suspended = suspendedTime();
        if (suspended - lastSuspended > resumeJumpNs) {
            post(eHotplugNotice::suspended);
            post(eHotplugNotice::resumed);
        }
        lastSuspended = suspended;

        if (fds[1].fd >= 0 && (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL))) {
            source.reset();  // a broken source is given up; suspend/resume is still watched
            continue;
        }
        if (fds[1].fd < 0 || !(fds[1].revents & POLLIN))
            continue;
        eDeviceEvent event;
        if (!source->receive(event))
            continue;
        eHotplugNotice notice;
        if (!noticeOf(event, notice))
            continue;
        if (notice == eHotplugNotice::adapterArrived)
            debugOutput("Message: DBT_DEVICEARRIVAL.\n");
        else
            debugOutput("Message: DBT_DEVICEREMOVECOMPLETE.\n");
        post(notice);
    }
}
