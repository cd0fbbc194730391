#pragma once
// A udev-like event source for tests: events written by the test travel through a pipe to
// the hot-plug thread, which takes them as it would take udev's.
#include "platform/hotplug_monitor.h"

#include <memory>
#include <string>

class eInjectedHotplugSource : public eIHotplugSource {
public:
    // The test keeps a handle to inject through after handing the source to the monitor.
    class eInjector {
    public:
        explicit eInjector(int fd) : fd(fd) {}
        ~eInjector();
        void inject(const std::string& action, const std::string& vendorId, const std::string& productId,
                    const std::string& devnode = "/dev/ttyACM0");
        // Bytes that are no event at all.
        void injectRaw(const std::string& bytes);

    private:
        int fd;
    };

    eInjectedHotplugSource();
    ~eInjectedHotplugSource() override;
    std::shared_ptr<eInjector> injector() const { return writer; }

    int descriptor() override { return readFd; }
    bool receive(eDeviceEvent& event) override;

private:
    int readFd = -1;
    std::shared_ptr<eInjector> writer;
    std::string pending;
};
