#include "support/injected_hotplug_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <sstream>

eInjectedHotplugSource::eInjector::~eInjector()
{
    if (fd >= 0)
        ::close(fd);
}

void eInjectedHotplugSource::eInjector::inject(const std::string& action, const std::string& vendorId,
                                               const std::string& productId, const std::string& devnode)
{
    injectRaw(action + " " + (vendorId.empty() ? "-" : vendorId) + " " + (productId.empty() ? "-" : productId) +
              " " + devnode + "\n");
}

void eInjectedHotplugSource::eInjector::injectRaw(const std::string& bytes)
{
    [[maybe_unused]] ssize_t n = ::write(fd, bytes.data(), bytes.size());
}

eInjectedHotplugSource::eInjectedHotplugSource()
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    readFd = fds[0];
    writer = std::make_shared<eInjector>(fds[1]);
}

eInjectedHotplugSource::~eInjectedHotplugSource()
{
    if (readFd >= 0)
        ::close(readFd);
}

// One line per event: action, vendor, product ("-" for none), device node.
bool eInjectedHotplugSource::receive(eDeviceEvent& event)
{
    // Byte by byte up to the line end: what follows stays in the pipe, so the descriptor
    // stays readable for the next event.
    char c = 0;
    while (::read(readFd, &c, 1) == 1) {
        pending.push_back(c);
        if (c == '\n')
            break;
    }
    const size_t nl = pending.find('\n');
    if (nl == std::string::npos)
        return false;
    std::istringstream line(pending.substr(0, nl));
    pending.erase(0, nl + 1);
    std::string vendor, product;
    if (!(line >> event.action >> vendor >> product >> event.devnode))
        return false;
    event.vendorId = vendor == "-" ? "" : vendor;
    event.productId = product == "-" ? "" : product;
    return true;
}
