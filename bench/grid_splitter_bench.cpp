// Grid splitter: a layout, a sweep of hit tests and a sash drag on balanced trees of 10, 100
// and 1,000 panes with no window, then under a display (make bench runs it under Xvfb) one
// sash motion with the relayout of 32 pane windows it causes; each beside a 60 Hz frame
// (16.7 ms). The goal is under 1% of a frame at 32 panes, growing linearly with the panes:
// compare ms per pane across the sizes.
#include "full/mdi/container_pane.h"
#include "ui/wx/gridsplitterwindow/grid_splitter_window.h"

#include "bench_toolkit.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

// Stands in for a docked pane without any window: placePane only stores the rectangle, so the
// timings cover the layout's own work and no toolkit calls.
class BenchPane : public eDockPane {
public:
    wxString windowTypeName() const override { return "Bench"; }
    wxString itemPath() const override { return wxString(); }
    wxRect paneRect() const override { return rect; }
    void placePane(int x, int y, int width, int height) override { rect = wxRect(x, y, width, height); }
    void saveSettings(ePaneSettings&) override {}
    void loadSettings(const ePaneSettings&) override {}
    void showPane(bool) override {}
    void destroyPane() override {}
    wxRect rect;
};

// Columns of rows: sqrt(n) columns, the panes spread over them.
template <typename MakePane>
void fill(eGridSplitterLayout& layout, int panes, MakePane make)
{
    // The smallest whole number whose square reaches the pane count: 10 panes give 4 columns, 32
    // give 6 and 1,000 give 32.
    int columns = 1;
    while (columns * columns < panes)
        ++columns;
    // Read here without a check, so the caller must have added and activated a desktop first.
    eGridSplitterDesktop* root = layout.activeRoot;
    std::vector<eGridSplitterNode*> lists;
    for (int c = 0; c < columns; ++c)
        lists.push_back(layout.appendChild(root, 200));
    // Dealing the panes out in turn keeps the columns within one pane of each other: 10 panes over
    // 4 columns make 3, 3, 2 and 2.
    for (int i = 0; i < panes; ++i)
        layout.insertPaneAt(lists[size_t(i % columns)], make(), 200);
}

// Takes the sum over the whole run and divides it by the iterations; a mean of 1.67 ms shows as
// about 10 in "frame_%".
void report(benchmark::State& state, double seconds, int panes)
{
    const double each = seconds / double(state.iterations());
    state.counters["ms"] = each * 1000.0;
    state.counters["frame_%"] = each / kFrameSeconds * 100.0;
    state.counters["us_per_pane"] = each * 1e6 / panes;
}

void BM_LayoutHitTestAndDrag(benchmark::State& state)
{
    const int panes = int(state.range(0));
    // Declared before the layout, so it is destroyed after it: the layout holds plain pointers to
    // these panes.
    std::vector<std::unique_ptr<BenchPane>> owned;
    eGridSplitterLayout layout;
    layout.setMinimumPaneSize(20);
    layout.addEmptyDesktop(0, "Bench");
    layout.activateDesktop(0);
    fill(layout, panes, [&] {
        owned.push_back(std::make_unique<BenchPane>());
        return owned.back().get();
    });
    // The area grows with the panes, 500 pixels a side for 10 and 40,100 for 1,000, which leaves
    // room above the 20 pixel minimum.
    const int width = 40 * panes + 100, height = 40 * panes + 100;
    layout.layout(width, height);
    double total = 0;
    int step = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        layout.layout(width, height);
        int hits = 0;
        // The two multipliers scatter 64 fixed points over the area, the same ones in each
        // iteration; at width 500, i = 1 probes (419, 229).
        for (int i = 0; i < 64; ++i) {
            eGridSplitterHit hit;
            hits += layout.hitTest(hit, (i * 7919) % width, (i * 104729) % height);
        }
        eGridSplitterNode* first = layout.activeRoot->children[0];
        // One pixel past the first column's size is where its sash is looked for. On a miss the
        // drag is skipped and step stays as it was.
        const int x = first->size + 1;
        if (layout.hitTest(layout.dragRecord, x, 50)) {
            // Alternates -5 and +5, so an unclamped size goes from 200 to 195 and back instead of
            // drifting as iterations add up.
            const int length = layout.clampSashSize(first->size + ((step++ & 1) ? 5 : -5));
            if (length != -1)
                layout.applySashDrag(length);
        }
        benchmark::DoNotOptimize(hits);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    report(state, total, panes);
}
BENCHMARK(BM_LayoutHitTestAndDrag)->Arg(10)->Arg(100)->Arg(1000);

bool toolkit() { return benchToolkit("bench_grid_splitter"); }

void BM_SashMotionRelayout32Windows(benchmark::State& state)
{
    if (!toolkit()) {
        state.SkipWithError("no display");
        return;
    }
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1200, 900));
    auto* splitter = new eGridSplitterWindow(frame, wxID_ANY, wxPoint(0, 0), wxSize(1200, 900));
    splitter->setMinimumPaneSize(20);
    eGridSplitterLayout& layout = splitter->layout();
    layout.addEmptyDesktop(0, "Bench");
    layout.activateDesktop(0);
    fill(layout, 32, [&] { return new eContainerPane(splitter, "Bench", wxString()); });
    frame->Show();
    // Places the panes and handles pending idle work before the clock starts, so that the first
    // motion doesn't pay for it.
    splitter->relayout();
    wxTheApp->ProcessIdle();
    double total = 0;
    int step = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        eGridSplitterNode* first = layout.activeRoot->children[0];
        if (layout.hitTest(layout.dragRecord, first->size + 1, 50)) {
            const int length = layout.clampSashSize(first->size + ((step++ & 1) ? 5 : -5));
            if (length != -1)
                layout.applySashDrag(length);
        }
        // Runs even when no sash was hit or the clamp gave -1; such an iteration times the
        // relayout alone.
        splitter->relayout();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    report(state, total, 32);
    // The layout drops its panes while their windows still exist. Destroy only queues a top-level
    // frame for deletion, and the idle pass after it carries that out.
    layout.removeAllDesktops();
    frame->Destroy();
    wxTheApp->ProcessIdle();
}
BENCHMARK(BM_SashMotionRelayout32Windows);

} // namespace
