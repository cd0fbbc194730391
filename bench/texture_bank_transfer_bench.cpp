// A full user texture bank (263,544 bytes: the header and a packed stream as long as the bank
// area, 69 chunks) sent to the bench's simulated device at 1 Mbit/s, in virtual time, beside
// the bus time of every frame exchanged: "x bus" = transfer time / bus time (goal 1.1 or less).
#include "model/memorymap/config_image.h"
#include "model/memorymap/texture_bank_transfer.h"
#include "support/core/bench_full_device.h"
#include "support/core/full_device_rig.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

constexpr uint32_t fullBank = 376 + 0x40400;

void sendFullUserBank(benchmark::State& state)
{
    eFullDeviceRig rig;
    const auto bank = keepBenchTextureBank(rig.device);
    rig.bus.chargeWireTime(true);
    if (!rig.connect()) {
        state.SkipWithError("not connected");
        return;
    }
    rig.comm.setConnected(true);
    auto image = std::make_unique<eConfigImage>();
    std::mt19937 random(7);
    for (uint32_t i = 0; i < fullBank; i++)
        image->bytes[imageLayout::texturesOffset + i] = uint8_t(random());
    image->textureBankSize = fullBank;
    double virtualNs = 0, busNs = 0;
    for (auto _ : state) {
        rig.bus.clearLog();
        bank->chunkOffsets.clear();
        const uint64_t start = rig.clock.clock.nowNs();
        if (!sendUserBank(*image, nullptr, rig.transport)) {
            state.SkipWithError("transfer failed");
            break;
        }
        virtualNs += double(rig.clock.clock.nowNs() - start);
        for (const char* sender : {"SIMBUS", "fulldev"})
            for (const auto& e : rig.bus.framesFrom(sender))
                busNs += double(eSimulatedBus::wireTimeNs(e.frame, canSpeed1M));
    }
    const double n = double(state.iterations());
    state.counters["virtual ms"] = virtualNs / n / 1e6;
    state.counters["bus ms"] = busNs / n / 1e6;
    state.counters["x bus"] = busNs > 0 ? virtualNs / busNs : 0;
    state.counters["chunks"] = double(bank->chunkOffsets.size());
}

} // namespace

BENCHMARK(sendFullUserBank)->Iterations(3)->Unit(benchmark::kMillisecond);
