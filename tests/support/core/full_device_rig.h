#pragma once
// The program's communication object and transport on a simulated bus with one simulated
// full-front-end device, in virtual time.
#include "core/communication.h"
#include "core/transport.h"
#include "support/core/sim_full_device.h"
#include "support/recording_connection_view.h"
#include "support/simulated_bus.h"
#include "support/virtual_clock.h"

#include <vector>

struct eFullDeviceRig {
    eFullDeviceRig()
    {
        bus.attach(device);
        comm.addConnectorInFront(&adapter);
        comm.connectAdapter();
    }
    // Enumerates and selects the device.
    bool connect() { return comm.enumAllDevices(false); }
    // Frames the program put on the bus since the log was last cleared.
    std::vector<eSimFrame> sent() const
    {
        std::vector<eSimFrame> out;
        for (const auto& e : bus.framesFrom("SIMBUS"))
            out.push_back(e.frame);
        return out;
    }
    uint64_t nowMs() { return clock.clock.nowNs() / 1000000; }

    eScopedVirtualClock clock;
    eSimulatedBus bus{clock.clock};
    eSimulatedBusAdapter adapter{bus};
    eSimFullDevice device;
    eRecordingConnectionView view;
    eCommunication comm;
    eTransport transport{comm};
};
