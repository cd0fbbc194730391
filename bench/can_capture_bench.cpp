// Live log packets of 8 capture records each into an open message object dialog: the store
// walks each packet's custom data, hands every record to the dialog, which fills its row.
// Records handled per second beside a 1 Mbit/s bus's 8,000 frames per second: "x_bus" is our
// rate over the bus's (goal: at least 4). "InputDialog" does the same into an open CAN input
// dialog, which takes each record as its test frame: byte fields, decode and result.
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/canbus_input_adapter.h"
#include "model/projectitems/canbus_mob_adapter.h"
#include "bench_toolkit.h"
#include "core/comm_thread.h"
#include "core/log/log_store.h"
#include "foundation/configuration.h"
#include "shipped_definition.h"
#include "ui/elements/canbus_input_dialog.h"
#include "ui/elements/canbus_mob_dialog.h"

#include <benchmark/benchmark.h>
#include <wx/config.h>
#include <wx/textctrl.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr double busFramesPerSecond = 8000.0;
constexpr int recordsPerPacket = 8;
constexpr int packetsPerRound = 250;
constexpr int packetsPerTick = 50;

// A log packet of no sampled channels and eight records of rows 0-7, as the device sends them:
// header E8 n stamp 0, then blob entries 0x2D (kind, 12 bytes).
eLogRecord capturePacket(uint32_t number)
{
    std::vector<uint8_t> p = {0xE8, 0, uint8_t(number % 25), 0};
    for (int r = 0; r < recordsPerPacket; r++) {
        p.push_back(0x2D);
        p.push_back(0x0C);
        p.push_back(uint8_t(r));
        p.push_back(0x80);
        for (int i = 0; i < 8; i++)
            p.push_back(uint8_t(number + uint32_t(i)));
        p.push_back(uint8_t(number >> 8));
        p.push_back(uint8_t(number));
    }
    while (p.size() % 8)
        p.push_back(0);
    p[1] = uint8_t(p.size() / 8 - 1);
    eLogRecord record;
    record.byteCount = uint16_t(p.size());
    std::copy(p.begin(), p.end(), record.data);
    return record;
}

// The toolkit and the shipped definition, or the state skipped with the reason.
bool startWithShippedDefinition(benchmark::State& state)
{
    if (!benchToolkit("bench_can_capture")) {
        state.SkipWithError("no display");
        return false;
    }
    if (!loadShippedDefinition()) {
        state.SkipWithError("the shipped definition is missing; build the release preset");
        return false;
    }
    return true;
}

// Feeds a round of packets into the store as the timer's drains do, for as long as the state asks;
// sets the records' rate beside the bus's.
void feedPackets(benchmark::State& state)
{
    std::vector<eLogRecord> packets;
    packets.reserve(packetsPerRound);
    for (int k = 0; k < packetsPerRound; k++)
        packets.push_back(capturePacket(uint32_t(k)));
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int k = 0; k < packetsPerRound; k++) {
            theLogStore.addPacket(reinterpret_cast<const uint8_t*>(&packets[size_t(k)]), sizeof(eLogRecord));
            // The rows are shown when the event loop runs again after a timer tick's drain: a
            // tick of 50 ms holds 400 of the bus's frames, 50 packets.
            if (k % packetsPerTick == packetsPerTick - 1)
                wxTheApp->ProcessPendingEvents();
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        theLogStore.clear();
        state.ResumeTiming();
    }
    const double records = double(state.iterations()) * packetsPerRound * recordsPerPacket;
    state.counters["records_per_s"] = records / total;
    state.counters["x_bus"] = records / total / busFramesPerSecond;
    state.counters["goal"] = 4;
}

void BM_CaptureIntoMobDialog(benchmark::State& state)
{
    if (!startWithShippedDefinition(state))
        return;
    auto* mobs = dynamic_cast<eCanbusMobAdapter*>(g_adapterManager.adapters[mobKind]);
    if (!mobs) {
        state.SkipWithError("no message object kind");
        return;
    }
    const int32_t i = mobs->appendItem("m_bench", 0);
    if (eMemoryMapEntry* width = mobs->mobMember("width"))
        width->setRaw(3, mobs->getElementData(i));
    auto dialog = std::make_unique<eCanbusMobDialog>(nullptr, "m_bench");
    dialog->setElement(mobs, i, mobs->getElementData(i), false);
    dialog->Show();
    feedPackets(state);
    benchmark::DoNotOptimize(dialog->m_rowData[7][7]->GetValue());
    dialog.reset();
    theLogStore.setPacketListener(nullptr);
}
BENCHMARK(BM_CaptureIntoMobDialog)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CaptureIntoInputDialog(benchmark::State& state)
{
    if (!startWithShippedDefinition(state))
        return;
    auto* mobs = dynamic_cast<eCanbusMobAdapter*>(g_adapterManager.adapters[mobKind]);
    auto* inputs = dynamic_cast<eCanbusInputAdapter*>(g_adapterManager.adapters[canInputKind]);
    if (!mobs || !inputs) {
        state.SkipWithError("no message object or CAN input kind");
        return;
    }
    if (mobs->getCount() == 0)
        mobs->appendItem("m_bench", 0);
    const int32_t i = inputs->appendItem("c_bench", 0);
    // Saved now: a settings file still dirty at exit is written after the toolkit is gone.
    theConfiguration.regConfig().Write(canInputTestCaptureKey, true);
    theConfiguration.regConfig().Flush();
    auto dialog = std::make_unique<eCanbusInputDialog>(nullptr, "c_bench");
    dialog->initialize(inputs, i, inputs->getElementData(i), false);
    dialog->Show();
    feedPackets(state);
    benchmark::DoNotOptimize(dialog->m_testByteText[7]->GetValue());
    dialog.reset();
    theLogStore.setPacketListener(nullptr);
}
BENCHMARK(BM_CaptureIntoInputDialog)->Name("InputDialog")->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
