#pragma once
// A bus for tests of the compact front end: virtual clock, simulated bus, the program's
// adapter on it (put in front of the hardware connectors of a communication object of its own),
// accepted identifiers 52..53 as the main window sets them, and a buffer protocol with
// sequence 1. Attach simulated devices with attach().
//
//     eKDTestBus bus;
//     eSimCompactDevice device;
//     bus.attach(device);
//     wxString error;
//     bus.protocol.getBuffer(KD_BUF_DEVICE_INFO, ...);
#include "model/compact/kd_buffer_protocol.h"
#include "core/communication.h"
#include "support/simulated_bus.h"
#include "support/virtual_clock.h"

#include <memory>

class eKestrelDeskWindow;

class eKDTestBus {
public:
    eKDTestBus();
    ~eKDTestBus();
    void attach(eBusStation& station) { bus.attach(station); }
    // Frames the program put on the bus, in order.
    std::vector<eBusLogEntry> written() const { return bus.framesFrom(adapter.name()); }

    eScopedVirtualClock clock;
    eSimulatedBus bus{clock.clock};
    eSimulatedBusAdapter adapter{bus};
    std::unique_ptr<eCommunication> communication;
    std::unique_ptr<eKDBufferProtocol> protocolObject;
    eKDBufferProtocol& protocol;
};

// The main window on a test bus whose stations run at 500 kbit/s: the icons registered, built
// at that fixed rate (so the stations are enumerated), the prompt records cleared.
std::unique_ptr<eKestrelDeskWindow> kdWindowOnBus(eKDTestBus& bus);
