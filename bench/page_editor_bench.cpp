// The page editor's model on a page of 255 controls in a control area of 10,240 bytes (the
// shipped definition with "dashboardControls" grown to 640 elements): a gap at the page's
// start and its removal through the image's block exchange beside std::rotate of the same
// bytes (goal: within 4), and one drag step (snapshot, move, queueing the changed members)
// beside one copy and compare of the page (goal: within 10). "x_reference" is our time over
// the reference's.
#include "model/dashboard/page_editor.h"
#include "model/projectitems/dashboard_page_adapter.h"
#include "core/deferred_packet_sender.h"
#include "core/transport.h"
#include "shipped_definition.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

eDashboardPageAdapter& pages() { return *dynamic_cast<eDashboardPageAdapter*>(g_adapterManager.adapters[pageKind]); }

// The shipped files with the larger control area, in a folder of their own.
bool loadLargeArea()
{
    const fs::path folder = fs::temp_directory_path() / "kestrel_page_editor_bench";
    fs::create_directories(folder / "project");
    fs::create_directories(folder / "log");
    std::ifstream in(shippedFolder() + "project/project0_084.xml");
    std::stringstream text;
    text << in.rdbuf();
    std::string definition = text.str();
    const std::string from = "<array id=\"dashboardControls\" name=\"Controls\" count=\"256\"";
    const size_t at = definition.find(from);
    if (at == std::string::npos)
        return false;
    definition.replace(at, from.size(), "<array id=\"dashboardControls\" name=\"Controls\" count=\"640\"");
    std::ofstream(folder / "project" / "project0_084.xml") << definition;
    fs::copy_file(shippedFolder() + "log/log0_084.xml", folder / "log" / "log0_084.xml",
                  fs::copy_options::overwrite_existing);
    return loadShippedDefinitionFrom(folder.string() + "/");
}

struct eBenchPage {
    std::unique_ptr<eDashboardPageEditor> editor;
    int32_t n = 0;  // the size of a rectangle record
};

// Page 0 of 255 controls (rectangles, then a text each 17th) filling the area.
eBenchPage& page()
{
    static eBenchPage p = [] {
        eBenchPage out;
        if (!loadLargeArea() || pages().getControlsCapacity() < 10240)
            return out;
        out.editor = std::make_unique<eDashboardPageEditor>(theTransport);
        out.editor->selectPage(0, true);
        for (int k = 0; k < 255; k++)
            out.editor->addControl(k % 17 == 16 ? 11 : 2);
        out.n = pages().getControlSize(0);
        return out;
    }();
    return p;
}

template <typename Pass> double secondsPer(Pass pass, int rounds)
{
    const auto t = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; i++)
        pass();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count() / rounds;
}

void BM_GapAtThePageStart(benchmark::State& state)
{
    eBenchPage& p = page();
    if (!p.editor) {
        state.SkipWithError("the definition did not load");
        return;
    }
    eDashboardPageEditor& e = *p.editor;
    const auto ours = [&] {
        ePagePackets packets;
        e.openGap(packets, e.pageStart, p.n);
        e.usedBytes += p.n;
        e.removeBytes(packets, e.pageStart, p.n);
        e.usedBytes -= p.n;
        g_memoryMap.undoManager.pending.clear();
    };
    uint8_t* area = pages().area();
    const auto reference = [&] {
        std::rotate(area, area + e.usedBytes, area + e.usedBytes + p.n);
        std::memset(area, 0, size_t(p.n));
        std::rotate(area, area + p.n, area + e.usedBytes + p.n);
        benchmark::DoNotOptimize(area[0]);
    };
    const std::vector<uint8_t> kept(area, area + e.usedBytes);
    for (auto _ : state)
        ours();
    const double mine = secondsPer(ours, 2000);
    const double theirs = secondsPer(reference, 2000);
    std::copy(kept.begin(), kept.end(), area);
    state.counters["used_bytes"] = e.usedBytes;
    state.counters["x_reference"] = mine / theirs;
}
BENCHMARK(BM_GapAtThePageStart)->Unit(benchmark::kMicrosecond);

void BM_DragStep(benchmark::State& state)
{
    eBenchPage& p = page();
    if (!p.editor) {
        state.SkipWithError("the definition did not load");
        return;
    }
    eDashboardPageEditor& e = *p.editor;
    eDashboardControlNode* node = e.pageNode.firstChild;
    int step = 1;
    const auto ours = [&] {
        e.takeSnapshot();
        e.moveSubtree(node, step, 0);
        step = -step;
        e.queueChangedFields();
    };
    std::vector<uint8_t> copy(size_t(e.pageSize));
    const uint8_t* records = pages().area() + e.pageStart;
    const auto reference = [&] {
        std::memcpy(copy.data(), records, copy.size());
        benchmark::DoNotOptimize(std::memcmp(copy.data(), records, copy.size()));
    };
    for (auto _ : state)
        ours();
    const double mine = secondsPer(ours, 2000);
    const double theirs = secondsPer(reference, 2000);
    e.deferredSender().clear();
    state.counters["page_bytes"] = e.pageSize;
    state.counters["x_reference"] = mine / theirs;
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);

} // namespace
