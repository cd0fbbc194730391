#include "port_discovery.h"

#include "koralink_log.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string sysfsRoot()
{
    const char* root = std::getenv("KORALINK_SYSFS_ROOT");
    return (root && *root) ? std::string(root) : std::string("/sys");
}

std::string readAttribute(const fs::path& path)
{
    std::ifstream in(path);
    if (!in)
        return {};
    std::string text;
    std::getline(in, text, '\0');
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

bool hasAdapterText(const fs::path& usbDevice) { return readAttribute(usbDevice / "product") == adapterDescription; }

bool hasAdapterIds(const fs::path& usbDevice)
{
    return readAttribute(usbDevice / "idVendor") == adapterVendorId &&
           readAttribute(usbDevice / "idProduct") == adapterProductId;
}

bool isAdapter(const fs::path& usbDevice) { return hasAdapterText(usbDevice) || hasAdapterIds(usbDevice); }

// Walks up from a device folder to the USB device (the one with idVendor), within the root.
fs::path usbDeviceOf(fs::path device, const fs::path& root)
{
    std::error_code ec;
    for (int depth = 0; depth < 16 && !device.empty(); ++depth) {
        if (fs::exists(device / "idVendor", ec))
            return device;
        if (device == root || device == device.root_path())
            break;
        device = device.parent_path();
    }
    return {};
}

struct eTtyCandidate {
    std::string tty;
    fs::path usbDevice;
};

// Every tty with a USB device behind it, in name order (so the walk is repeatable).
std::vector<eTtyCandidate> usbTtys(const fs::path& root)
{
    std::vector<eTtyCandidate> out;
    std::error_code ec;
    const fs::path ttyClass = root / "class" / "tty";
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(ttyClass, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(it->path());
    std::sort(entries.begin(), entries.end());
    for (const auto& entry : entries) {
        const fs::path deviceLink = entry / "device";
        if (!fs::exists(deviceLink, ec))
            continue;
        const fs::path device = fs::weakly_canonical(deviceLink, ec);
        if (ec)
            continue;
        const fs::path usb = usbDeviceOf(device, fs::weakly_canonical(root, ec));
        if (!usb.empty())
            out.push_back({entry.filename().string(), usb});
    }
    return out;
}

// USB devices carrying the adapter's texts, whether or not a tty belongs to them.
std::vector<fs::path> adapterUsbDevices(const fs::path& root)
{
    std::vector<fs::path> out;
    std::error_code ec;
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(root / "bus" / "usb" / "devices", ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(it->path());
    std::sort(entries.begin(), entries.end());
    for (const auto& entry : entries) {
        const fs::path device = fs::weakly_canonical(entry, ec);
        if (!ec && isAdapter(device))
            out.push_back(device);
    }
    return out;
}

// The adapter's tty: one whose device carries the adapter's own product text first; only
// without one a tty with the generic identifiers, which other STM32 devices share.
const eTtyCandidate* bestAdapterTty(const std::vector<eTtyCandidate>& ttys)
{
    for (const auto& candidate : ttys)
        if (hasAdapterText(candidate.usbDevice))
            return &candidate;
    for (const auto& candidate : ttys)
        if (hasAdapterIds(candidate.usbDevice))
            return &candidate;
    return nullptr;
}

} // namespace

std::string PortDiscovery::findAdapterPortName()
{
    log.printf("Operating system: Linux");
    const char* direct = std::getenv("KORALINK_PORT");
    if (direct && *direct) {
        log.printf("KORALINK_PORT: %s", direct);
        return direct;
    }
    const fs::path root = sysfsRoot();
    const auto ttys = usbTtys(root);
    if (const eTtyCandidate* candidate = bestAdapterTty(ttys)) {
        log.printf("GetBusReportedDesc - reported_desc: OK (%s)", readAttribute(candidate->usbDevice / "product").c_str());
        log.printf("GetBusReportedDesc - friendly_name: %s", candidate->tty.c_str());
        log.printf("GetBusReportedDesc - device_id: %s", candidate->usbDevice.filename().c_str());
        return "/dev/" + candidate->tty;
    }
    log.printf("GetDevicePortName: FAIL");
    return {};
}

std::string PortDiscovery::matchAdapterDevice()
{
    driverWorks = false;
    const char* direct = std::getenv("KORALINK_PORT");
    if (direct && *direct) {
        driverWorks = true;
        return direct;
    }
    const fs::path root = sysfsRoot();
    const auto ttys = usbTtys(root);
    if (const eTtyCandidate* candidate = bestAdapterTty(ttys)) {
        driverWorks = true;
        return "/dev/" + candidate->tty;
    }
    // The adapter is on the bus but no tty serves it: its driver is not working.
    if (!adapterUsbDevices(root).empty())
        return "driver error";
    return {};
}
