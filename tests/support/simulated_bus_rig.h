#pragma once
// A simulated bus in virtual time with the program's adapter ("SIMBUS") and one peer node on
// it, for tests of frame I/O.
#include "support/bus_peer_node.h"
#include "support/simulated_bus.h"
#include "support/virtual_clock.h"

#include <cstdint>
#include <vector>

struct eSimulatedBusRig {
    eSimulatedBusRig() { bus.attach(peer); }

    // What the adapter put on the bus, in order.
    std::vector<eBusLogEntry> written() const { return bus.framesFrom("SIMBUS"); }
    uint64_t nowMs() { return clock.clock.nowNs() / 1000000; }

    eScopedVirtualClock clock;
    eSimulatedBus bus{clock.clock};
    eSimulatedBusAdapter adapter{bus};
    eBusPeerNode peer;
};

// The bytes 1, 2, ..., n.
inline std::vector<uint8_t> countingBytes(unsigned n)
{
    std::vector<uint8_t> v(n);
    for (unsigned i = 0; i < n; ++i)
        v[i] = uint8_t(i + 1);
    return v;
}
