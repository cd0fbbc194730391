// Decoding received frames into the Channels view as the tick calls it (the channel model's
// decode, which gives the rows whose text changed) for a device of 16 slots and 256 channels:
// frames in its slots with changing values, the same frames again (no text changes), and
// frames outside every slot beside a loop of just the 16 slot tests. Printed beside the
// 1 Mbit/s bus (about 21,000 frames/s): the goal is x_bus >= 100; "x_slot_tests" is the cost
// of a frame outside every slot over the 16 bare slot tests.
#include "compact/kd_channel_model.h"
#include "model/compact/kd_device.h"
#include "compact/kd_property_model.h"
#include "support/compact/kd_descriptor_builder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr double busFramesPerSecond = 21000.0;

// 16 slots at 0x100 + 0x10 x slot, each with 16 channels of two bytes (four frames): scaled
// Motorola and Intel values, signed ones, a bit field.
struct eBenchDevice {
    eBenchDevice()
    {
        eKDDescriptorBuilder b;
        b.littleEndian(true).variablesSize(32);
        for (int s = 0; s < 16; ++s)
            b.add(eKDVar::u16("Base " + std::to_string(s), uint16_t(2 * s))
                      .withRole(uint8_t(0x20 | s))
                      .limits(0, 0x7FF)
                      .withDefault(0x100 + 0x10 * s));
        for (int s = 0; s < 16; ++s)
            for (int c = 0; c < 16; ++c) {
                const std::string name = "ch" + std::to_string(s) + "_" + std::to_string(c);
                eKDChan ch = c % 4 == 3 ? eKDChan::s16(name, uint16_t(2 * c), uint8_t(s)).bits(12, 2)
                                        : eKDChan::u16(name, uint16_t(2 * c), uint8_t(s)).scaled(1, 10, -40, 1);
                if (c % 2)
                    ch.littleEndian();
                b.addChannel(ch.when(255));
            }
        wxString error;
        device = kdCheckedDevice(b.build(), error);
        device->applyDefaults();
        device->state = kdStateOkay;
        properties.build(*device);
        channels.rebuild();
    }
    std::unique_ptr<eKDDevice> device;
    eKDDescriptor descriptor;
    eKDPropertyModel properties{descriptor};
    eKDChannelModel channels{descriptor};
};

struct eFrame {
    uint32_t id;
    uint8_t data[8];
};

std::vector<eFrame> framesOf(bool inSlots)
{
    std::mt19937 random(24);
    std::vector<eFrame> frames(4096);
    for (size_t i = 0; i < frames.size(); ++i) {
        frames[i].id = inSlots ? uint32_t(0x100 + 0x10 * (i % 16) + (i / 16) % 4) : uint32_t(0x300 + i % 0x400);
        for (uint8_t& b : frames[i].data)
            b = uint8_t(random());
    }
    return frames;
}

void report(benchmark::State& state, uint64_t frames)
{
    state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["x_bus"] = benchmark::Counter(double(frames) / busFramesPerSecond, benchmark::Counter::kIsRate);
}

void framesInSlots(benchmark::State& state)
{
    eBenchDevice d;
    const std::vector<eFrame> frames = framesOf(true);
    uint64_t n = 0, changed = 0;
    for (auto _ : state) {
        const eFrame& f = frames[n++ & 4095];
        changed += d.channels.decode(f.id, f.data, false, kdStateOkay).size();
    }
    report(state, n);
    state.counters["rows_changed_per_frame"] = double(changed) / double(n ? n : 1);
}

void sameFramesAgain(benchmark::State& state)
{
    eBenchDevice d;
    std::vector<eFrame> frames = framesOf(true);
    frames.resize(64);  // each frame of every slot once, then again and again
    uint64_t n = 0;
    for (auto _ : state) {
        const eFrame& f = frames[n++ & 63];
        benchmark::DoNotOptimize(d.channels.decode(f.id, f.data, false, kdStateOkay).size());
    }
    report(state, n);
}

// The 16 slot tests alone for one frame, called as decode is: the floor of a frame outside
// every slot.
__attribute__((noinline)) uint32_t slotTests(const eKDDescriptor& descriptor, uint32_t id)
{
    uint32_t matching = 0;
    for (int i = 0; i < eKDDescriptor::frameSlots; ++i) {
        const uint32_t f = id - descriptor.frameIdOffset[i] - uint32_t(descriptor.frameBaseId[i]);
        matching |= uint32_t(f < descriptor.slotFrameCount[i]) << i;
    }
    return matching;
}

double slotTestsPerSecond(const eKDDescriptor& descriptor, const std::vector<eFrame>& frames)
{
    const auto start = std::chrono::steady_clock::now();
    const uint64_t rounds = 20'000'000;
    for (uint64_t n = 0; n < rounds; ++n)
        benchmark::DoNotOptimize(slotTests(descriptor, frames[n & 4095].id));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return double(rounds) / seconds;
}

void framesOutsideSlots(benchmark::State& state)
{
    eBenchDevice d;
    const std::vector<eFrame> frames = framesOf(false);
    const double reference = slotTestsPerSecond(d.descriptor, frames);
    uint64_t n = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const eFrame& f = frames[n++ & 4095];
        benchmark::DoNotOptimize(d.channels.decode(f.id, f.data, false, kdStateOkay).size());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    report(state, n);
    state.counters["x_slot_tests"] = reference / (double(n) / seconds);
}

} // namespace

BENCHMARK(framesInSlots);
BENCHMARK(sameFramesAgain);
BENCHMARK(framesOutsideSlots);
