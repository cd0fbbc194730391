#pragma once
// The bench's full-front-end device (sim_bench --full's, "Bench device", firmware 84.5) on a
// simulated bus in front of the program's own communication object, with the bus's clock following real time:
// the communication thread and the toolkit's timers run as in the program.
#include "core/communication.h"
#include "support/core/bench_full_device.h"
#include "support/core/sim_full_device.h"
#include "support/simulated_bus.h"
#include "support/virtual_clock.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

// Sleeps really and is moved on to real time by its own thread every millisecond.
class eRealTimeClock : public eVirtualClock {
public:
    eRealTimeClock()
    {
        pump = std::thread([this] {
            while (!stop) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                catchUp();
            }
        });
    }
    ~eRealTimeClock() override
    {
        stop = true;
        pump.join();
    }
    void sleepNs(uint64_t ns) override
    {
        std::this_thread::sleep_for(std::chrono::nanoseconds(ns ? ns : 1000));
        catchUp();
    }

private:
    void catchUp()
    {
        std::lock_guard<std::mutex> lock(pumping);
        const uint64_t real = uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                           std::chrono::steady_clock::now() - started)
                                           .count());
        const uint64_t target = startNs + real;
        const uint64_t now = nowNs();
        if (target > now)
            advance(target - now);
    }
    const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    const uint64_t startNs = nowNs();
    std::mutex pumping;
    std::atomic<bool> stop{false};
    std::thread pump;
};

struct eBenchDeviceRig {
    explicit eBenchDeviceRig(eCommunication& communication) : comm(communication)
    {
        installClock(&clock);
        describeBenchFullDevice(device);
        bus.attach(device);
        comm.addConnectorInFront(&adapter);
    }
    ~eBenchDeviceRig()
    {
        comm.clearConnectorsInFront();
        bus.detach(device);
        installClock(nullptr);
    }
    // Frames the program put on the bus with that identifier, as "F0 00 ..." texts.
    std::vector<std::string> sentOn(uint32_t identifier) const
    {
        std::vector<std::string> out;
        for (const auto& e : bus.framesFrom("SIMBUS")) {
            if (e.frame.id != identifier)
                continue;
            std::string text;
            for (int i = 0; i < e.frame.length && i < 8; ++i) {
                char b[4];
                std::snprintf(b, sizeof b, i ? " %02X" : "%02X", e.frame.data[i]);
                text += b;
            }
            out.push_back(text);
        }
        return out;
    }

    eCommunication& comm;
    eRealTimeClock clock;
    eSimulatedBus bus{clock};
    eSimulatedBusAdapter adapter{bus};
    eSimFullDevice device{"bench"};
};
