// Finding the adapter's tty in a sysfs tree built for the test.
#include "koralink_log.h"
#include "port_discovery.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Filled by position in the tests below. All five members are strings, so a swapped pair still
// compiles and only shows as a wrong tree.
struct eUsbDevice {
    // Also names the device's folder and its link, so it must be unique within one tree: creating
    // the same link twice throws.
    std::string bus;     // "1-1"
    std::string product; // "" = no product file
    std::string vendorId;
    std::string productId;
    std::string tty; // "" = no tty belongs to it
};

// Lays out devices/, bus/usb/devices/ and class/tty/ as the kernel does.
std::string buildSysfs(const std::string& name, const std::vector<eUsbDevice>& devices)
{
    const fs::path root = eTestEnv::freshFolder(name);
    fs::create_directories(root / "class" / "tty");
    fs::create_directories(root / "bus" / "usb" / "devices");
    for (const auto& d : devices) {
        const fs::path usb = root / "devices" / "pci0000:00" / "usb1" / d.bus;
        fs::create_directories(usb);
        // The values end in a newline, as sysfs attributes do, so the search has to cope with it
        // when comparing.
        eTestEnv::writeFile((usb / "idVendor").string(), d.vendorId + "\n");
        eTestEnv::writeFile((usb / "idProduct").string(), d.productId + "\n");
        if (!d.product.empty())
            eTestEnv::writeFile((usb / "product").string(), d.product + "\n");
        // A relative target is resolved from the folder that holds the link: three steps up from
        // bus/usb/devices is the root of the tree.
        fs::create_directory_symlink("../../../devices/pci0000:00/usb1/" + d.bus, root / "bus" / "usb" / "devices" / d.bus);
        // The device is already listed under bus/usb/devices here, so a search can still see the
        // adapter with no tty. The "driver error" case depends on this.
        if (d.tty.empty())
            continue;
        // Linux names an interface by bus, configuration and number: "1-1" gives "1-1:1.0". The
        // identifiers stay one level up, in the USB device's folder.
        const fs::path interface = usb / (d.bus + ":1.0");
        fs::create_directories(interface / "tty" / d.tty);
        fs::create_directories(root / "class" / "tty" / d.tty);
        // Resolved from class/tty/<tty>, again three levels below the root. Two devices of one
        // case must not share a tty, since the second link would throw; adapter and otherStm32
        // both use ttyACM0 and so stay in separate cases.
        fs::create_directory_symlink("../../../devices/pci0000:00/usb1/" + d.bus + "/" + d.bus + ":1.0",
                                     root / "class" / "tty" / d.tty / "device");
    }
    // A tty without a device behind it, as the virtual consoles are.
    fs::create_directories(root / "class" / "tty" / "tty0");
    return root.string();
}

// port is the exact result expected from matchAdapterDevice(), which is the text "driver error"
// when the adapter has no tty and empty when there is no adapter.
struct eDiscoveryCase {
    const char* name;
    std::vector<eUsbDevice> devices;
    const char* port;
    bool driverOk;
};

} // namespace

TEST(PortDiscovery, FindsTheAdapterTty)
{
    const eUsbDevice adapter{"1-1", "ZENTRAVOL Koralink", "0483", "5740", "ttyACM0"};
    const eUsbDevice byIds{"1-2", "", "0483", "5740", "ttyACM3"};
    const eUsbDevice otherSerial{"1-3", "FT232R USB UART", "0403", "6001", "ttyUSB0"};
    const eUsbDevice noDriver{"1-4", "ZENTRAVOL Koralink", "0483", "5740", ""};
    // Listed before adapter in its case, yet ttyACM0 is expected, so the result must not follow
    // the order in which the folders were created.
    const eUsbDevice second{"1-5", "ZENTRAVOL Koralink", "0483", "5740", "ttyACM1"};
    // Another STM32 device with the generic identifiers, on a lower tty than the adapter.
    const eUsbDevice otherStm32{"1-6", "STM32 Virtual ComPort", "0483", "5740", "ttyACM0"};
    const eUsbDevice adapterHigher{"1-7", "ZENTRAVOL Koralink", "0483", "5740", "ttyACM2"};
    const eDiscoveryCase cases[] = {
        {"adapter by its product text", {otherSerial, adapter}, "/dev/ttyACM0", true},
        {"adapter by vendor and product id", {byIds}, "/dev/ttyACM3", true},
        {"no adapter", {otherSerial}, "", false},
        {"adapter without a tty: driver not working", {noDriver, otherSerial}, "driver error", false},
        {"two adapters: the first one", {second, adapter}, "/dev/ttyACM0", true},
        {"the product text before the generic identifiers", {otherStm32, adapterHigher}, "/dev/ttyACM2", true},
        {"the generic identifiers when no product text matches", {otherStm32, otherSerial}, "/dev/ttyACM0", true},
        {"empty tree", {}, "", false},
    };
    // A port named in the environment wins over the search, so an inherited value would decide the
    // cases instead of their trees.
    unsetenv("KORALINK_PORT");
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string root = buildSysfs("sysfs" + std::to_string(++n), c.devices);
        // Set before the PortDiscovery is built; the final 1 replaces the value left by the
        // previous case.
        setenv("KORALINK_SYSFS_ROOT", root.c_str(), 1);
        KoralinkLog log;
        PortDiscovery discovery(log);
        EXPECT_EQ(c.port, discovery.matchAdapterDevice());
        EXPECT_EQ(c.driverOk, discovery.driverOk());
        // The diagnostic search names the same port.
        EXPECT_EQ(c.driverOk ? c.port : std::string(), discovery.findAdapterPortName());
    }
    eTestEnv::useEmptySysfs();
}

TEST(PortDiscovery, PortNamedDirectlyWinsAndDiagnosticSearchOnlyLogs)
{
    const std::string root = buildSysfs("sysfs-direct", {{"1-1", "ZENTRAVOL Koralink", "0483", "5740", "ttyACM0"}});
    setenv("KORALINK_SYSFS_ROOT", root.c_str(), 1);
    const std::string logPath = eTestEnv::freshFolder("discovery-log") + "/koralink.log";
    {
        // The inner block destroys the log before its file is read back below.
        KoralinkLog log;
        ASSERT_TRUE(log.open(logPath));
        PortDiscovery discovery(log);
        // Runs while KORALINK_PORT is unset, so it walks the tree and writes the lines checked at
        // the end.
        EXPECT_EQ("/dev/ttyACM0", discovery.findAdapterPortName());
        // Set after discovery was built, so the variable has to be read at the call. The tree
        // still offers ttyACM0, which shows that the named port takes precedence.
        setenv("KORALINK_PORT", "/tmp/some-port", 1);
        EXPECT_EQ("/tmp/some-port", discovery.matchAdapterDevice());
        EXPECT_TRUE(discovery.driverOk());
    }
    unsetenv("KORALINK_PORT");
    eTestEnv::useEmptySysfs();
    const std::string text = eTestEnv::readFile(logPath);
    EXPECT_NE(std::string::npos, text.find("Operating system: Linux\r\n"));
    EXPECT_NE(std::string::npos, text.find("GetBusReportedDesc - reported_desc: OK (ZENTRAVOL Koralink)\r\n"));
    // The log carries the bare tty name, while the returned port has /dev/ in front.
    EXPECT_NE(std::string::npos, text.find("GetBusReportedDesc - friendly_name: ttyACM0\r\n"));
}

// The shipped udev rule keeps ModemManager off the adapter, on its USB device and its tty.
TEST(PortDiscovery, TheShippedUdevRuleNamesTheAdapter)
{
    const std::string rules = eTestEnv::readFile(eTestEnv::binDir() + "/udev/60-zentravol-koralink.rules");
    std::istringstream in(rules);
    int matching = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        // The text starts inside the key, so it matches both ATTR{idVendor} and ATTRS{idVendor},
        // the latter also looking at parent devices, as a tty rule needs.
        EXPECT_NE(line.find("idVendor}==\"0483\""), std::string::npos) << line;
        EXPECT_NE(line.find("idProduct}==\"5740\""), std::string::npos) << line;
        EXPECT_NE(line.find("ENV{ID_MM_DEVICE_IGNORE}=\"1\""), std::string::npos) << line;
        ++matching;
    }
    // With no rule lines the loop would check nothing and pass, so the count is checked too.
    EXPECT_EQ(matching, 2);
}
