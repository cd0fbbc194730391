// Selection marks and a hit test over a page of 255 controls of every type (in the shipped
// definition's records, measured by the display's metrics), beside one plain pass that reads
// each record's position and size. "x_reference" is our time over the pass's (goal: at most 3).
#include "model/dashboard/control_geometry.h"
#include "model/projectitems/dashboard_page_adapter.h"
#include "shipped_definition.h"
#include "ui/emulator/display_metrics.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {
constexpr int controlCount = 255;

struct ePage {
    std::vector<uint8_t> bytes;
    std::vector<eDashboardControlNode> nodes;
};

// The page: records of types 1..22 in turn (groups closed and empty), every one selected.
const ePage& page()
{
    static const ePage p = [] {
        ePage out;
        if (!loadShippedDefinition())
            return out;
        installControlMetrics(&g_displayMetrics);
        auto& pages = *dynamic_cast<eDashboardPageAdapter*>(g_adapterManager.adapters[pageKind]);
        std::vector<std::vector<uint8_t>> records(23);
        for (int t = 1; t < 23; t++) {
            pages.initControl(0, t);
            records[size_t(t)].assign(pages.area(), pages.area() + pages.getControlSize(0));
        }
        std::vector<size_t> starts;
        for (int k = 0; k < controlCount; k++) {
            const std::vector<uint8_t>& r = records[size_t(1 + k % 22)];
            starts.push_back(out.bytes.size());
            out.bytes.insert(out.bytes.end(), r.begin(), r.end());
        }
        out.nodes.resize(controlCount);
        for (int k = 0; k < controlCount; k++) {
            const size_t end = k + 1 < controlCount ? starts[size_t(k + 1)] : out.bytes.size();
            out.nodes[size_t(k)].record = {out.bytes.data() + starts[size_t(k)], int32_t(end - starts[size_t(k)])};
            out.nodes[size_t(k)].selected = true;
            out.nodes[size_t(k)].next = k + 1 < controlCount ? &out.nodes[size_t(k + 1)] : nullptr;
        }
        return out;
    }();
    return p;
}

// Every control's mark boxes, then one click's hit test.
int64_t geometryPass(const ePage& p)
{
    int64_t sum = 0;
    for (const eDashboardControlNode& n : p.nodes)
        for (const eControlBox& b : getSelectionBoxes(n.record))
            sum += b.x + b.width;
    const eDashboardControlNode* hit = hitTestControls(&p.nodes.front(), 400, 240);
    return sum + (hit ? 1 : 0);
}

// The reference: each record's position and its size from its length bytes.
int64_t plainPass(const ePage& p)
{
    int64_t sum = 0;
    for (const eDashboardControlNode& n : p.nodes) {
        const uint8_t* r = n.record.data;
        const int type = r[4] < 23 ? r[4] : 0;
        const int s = g_controlLayout.baseSize[type];
        int size = s;
        for (int k = 1; k <= g_controlLayout.variableCount[type]; k++)
            size += r[s - k];
        sum += int16_t(r[0] << 8 | r[1]) + int16_t(r[2] << 8 | r[3]) + size;
    }
    return sum;
}

template <typename Pass> double secondsPer(Pass pass, int rounds)
{
    const auto t = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; i++)
        benchmark::DoNotOptimize(pass());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count() / rounds;
}

void BM_MarksAndHitTest(benchmark::State& state)
{
    const ePage& p = page();
    if (p.nodes.empty()) {
        state.SkipWithError("the shipped definition did not load");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(geometryPass(p));
    const double ours = secondsPer([&] { return geometryPass(p); }, 2000);
    const double reference = secondsPer([&] { return plainPass(p); }, 2000);
    state.counters["seconds"] = ours;
    state.counters["reference_seconds"] = reference;
    state.counters["x_reference"] = ours / reference;
}
BENCHMARK(BM_MarksAndHitTest)->Unit(benchmark::kMicrosecond);

} // namespace
