#pragma once
// Finding the adapter's serial port: the tty whose USB device reports the adapter's texts,
// read from sysfs. KORALINK_PORT names a port directly; KORALINK_SYSFS_ROOT replaces "/sys".
#include <string>

class KoralinkLog;

class PortDiscovery {
public:
    explicit PortDiscovery(KoralinkLog& log) : log(log) {}

    // Diagnostic search: only writes its findings to the log; its result is not used.
    std::string findAdapterPortName();
    // Deciding search: the port to open ("" when no adapter is present); sets driverOk.
    std::string matchAdapterDevice();

    bool driverOk() const { return driverWorks; }

private:
    KoralinkLog& log;
    bool driverWorks = false;
};

// The USB texts and numbers the adapter presents.
constexpr const char* adapterDescription = "ZENTRAVOL Koralink";
constexpr const char* adapterVendorId = "0483";
constexpr const char* adapterProductId = "5740";
