// Docked panes under a display (make bench runs it under Xvfb): the refresh tick over 20 live
// panes (4 fast) and a refresh listener, 1,000 ticks per pass, and a keyboard move (Tab held,
// an arrow, Tab released) in a desktop of 32 panes; each beside the 47 ms refresh period. The
// goal is under 1% of the period per tick and per move. The move runs twice: with the tests'
// recording panes (a text entry each: focusing one makes the toolkit claim the X selection, a
// server round trip) and with panes drawn by the program itself, as the product's panes are.
// Then the idle frame: the processor time of 5 s of the event loop with the frame's tab
// strips (20 desktops, a graph log's 20 tabs) beside a bare frame with the same panes; the
// goal is at most 1.5 times the bare frame's.
#include "full/childrenmanager/children_manager.h"
#include "full/mdi/container_window.h"
#include "foundation/window_metrics.h"
#include "support/ui/recording_pane.h"
#include "ui/tabs/tab_window.h"
#include "ui/wx/gridsplitterwindow/grid_splitter_window.h"

#include "bench_toolkit.h"

#include <benchmark/benchmark.h>
#include <wx/dcclient.h>
#include <wx/evtloop.h>
#include <wx/frame.h>

#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

namespace {

constexpr double kTickSeconds = 0.047;

struct eBenchListener : eITimerUpdatable {
    void onTimerUpdate() override { ++calls; }
    int calls = 0;
};

// A pane whose content is a window the program paints, with no text entry.
class eDrawnPane : public eContainerPane {
public:
    eDrawnPane(wxWindow* parent, const wxString& kind) : eContainerPane(parent, kind, "")
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* canvas = new wxWindow(this, wxID_ANY);
        canvas->Bind(wxEVT_PAINT, [canvas](wxPaintEvent&) {
            wxPaintDC dc(canvas);
            dc.DrawLine(0, 0, 20, 20);
        });
        sizer->Add(canvas, 1, wxEXPAND | wxALL, 4);
        createCaption(sizer);
        SetSizer(sizer);
    }
};

// A frame with the pane area and one desktop of `panes` panes in sqrt(n) columns.
struct eBenchArea {
    explicit eBenchArea(int panes, int fast, bool drawn = false)
    {
        frame = new eContainerWindow(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1200, 900));
        frame->createGridSplitter();
        splitter = frame->getSplitter();
        splitter->SetSize(0, 0, 1200, 900);
        eGridSplitterLayout& layout = splitter->layout();
        eGridSplitterDesktop* root = layout.addEmptyDesktop(0, "Bench");
        int columns = 1;
        while (columns * columns < panes)
            ++columns;
        std::vector<eGridSplitterNode*> lists;
        for (int c = 0; c < columns; ++c) {
            lists.push_back(layout.appendChild(root, 200));
            lists.back()->horizontal = false;
        }
        for (int i = 0; i < panes; ++i) {
            eContainerPane* pane = nullptr;
            if (drawn)
                pane = new eDrawnPane(splitter, wxString::Format("P%i", i));
            else
                pane = new eRecordingPane(splitter, wxString::Format("P%i", i), "", i < fast);
            all.push_back(pane);
            layout.insertPaneAt(lists[size_t(i % columns)], pane, 200);
        }
        frame->Show();
        splitter->activateDesktop(0);
        wxTheApp->ProcessIdle();
    }
    ~eBenchArea()
    {
        theChildrenManager.clearPanes();
        splitter->removeAllDesktops();
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    eContainerWindow* frame = nullptr;
    eGridSplitterWindow* splitter = nullptr;
    std::vector<eContainerPane*> all;
};

void report(benchmark::State& state, double seconds, double perIteration)
{
    const double each = seconds / double(state.iterations()) / perIteration;
    state.counters["us"] = each * 1e6;
    state.counters["period_%"] = each / kTickSeconds * 100.0;
}

void BM_RefreshTick20Panes(benchmark::State& state)
{
    if (!benchToolkit("bench_docked_panes")) {
        state.SkipWithError("no display");
        return;
    }
    eBenchArea area(20, 4);
    eBenchListener listener;
    theChildrenManager.addRefreshListener(&listener);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int tick = 0; tick < 1000; ++tick)
            theChildrenManager.onRefreshTick();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    theChildrenManager.removeRefreshListener(&listener);
    benchmark::DoNotOptimize(listener.calls);
    report(state, total, 1000.0);
}
BENCHMARK(BM_RefreshTick20Panes);

void BM_KeyboardMove32Panes(benchmark::State& state)
{
    if (!benchToolkit("bench_docked_panes")) {
        state.SkipWithError("no display");
        return;
    }
    const bool drawn = state.range(0) != 0;
    state.SetLabel(drawn ? "drawn panes" : "text entry panes");
    eBenchArea area(32, 0, drawn);
    auto key = [](wxWindow* target, wxEventType type, int code) {
        wxKeyEvent event(type);
        event.m_keyCode = code;
        event.SetEventObject(target);
        return event;
    };
    double total = 0;
    int step = 0;
    for (auto _ : state) {
        eContainerPane* active = theChildrenManager.findActivePane();
        wxWindow* from = active ? static_cast<wxWindow*>(active) : area.all.front();
        const int arrow = (step++ / 5) % 2 ? WXK_LEFT : WXK_RIGHT;
        const auto start = std::chrono::steady_clock::now();
        wxKeyEvent tab = key(from, wxEVT_CHAR_HOOK, WXK_TAB);
        theChildrenManager.onPaneCharHook(tab);
        wxKeyEvent move = key(from, wxEVT_CHAR_HOOK, arrow);
        theChildrenManager.onPaneCharHook(move);
        wxKeyEvent release = key(from, wxEVT_KEY_UP, WXK_TAB);
        theChildrenManager.filterEvent(release);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    report(state, total, 1.0);
}
BENCHMARK(BM_KeyboardMove32Panes)->Arg(0)->Arg(1);

double processSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The processor time of the given seconds of the event loop, as the program runs it idle.
double idleProcessorSeconds(double seconds)
{
    const double before = processSeconds();
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        wxTheApp->ProcessPendingEvents();
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
            while (loop->Pending())
                loop->Dispatch();
        wxTheApp->ProcessIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return processSeconds() - before;
}

struct eQuietTabs : eTabsController {
    void onTabChanged(unsigned, eTabData, bool) override {}
    eTabData onTabAdded(unsigned, wxString&) override { return nullptr; }
    eTabData onTabDuplicated(unsigned, eTabData, wxString&) override { return nullptr; }
};

void BM_IdleFrameBesideBareFrame(benchmark::State& state)
{
    if (!benchToolkit("bench_docked_panes")) {
        state.SkipWithError("no display");
        return;
    }
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    double bare = 0, framed = 0;
    size_t paints = 0;
    for (auto _ : state) {
        {
            eBenchArea area(20, 4, true);
            idleProcessorSeconds(0.5);
            bare += idleProcessorSeconds(5.0);
        }
        {
            eBenchArea area(20, 4, true);
            eQuietTabs controller;
            auto* desktops = new eTabWindow(area.frame, &controller, "Desktop", false);
            auto* graphs = new eTabWindow(area.frame, &controller, "Tab", false, wxPoint(0, 40));
            desktops->SetSize(0, 0, 1200, tabStripMetric);
            graphs->SetSize(0, 40, 1200, tabStripMetric);
            for (int i = 0; i < 20; ++i) {
                desktops->addTab(wxString::Format("Desktop %i %s", i, wxString(wxUniChar('D'), 50)), nullptr, true);
                graphs->addTab(wxString::Format("Tab %i", i), nullptr, true);
            }
            idleProcessorSeconds(0.5);
            const size_t before = desktops->paintCount() + graphs->paintCount();
            framed += idleProcessorSeconds(5.0);
            paints += desktops->paintCount() + graphs->paintCount() - before;
        }
    }
    const double n = double(state.iterations());
    state.counters["bare_cpu_s"] = bare / n;
    state.counters["strips_cpu_s"] = framed / n;
    state.counters["x_bare"] = bare > 0 ? framed / bare : 0;
    state.counters["strip_paints"] = double(paints) / n;
}
BENCHMARK(BM_IdleFrameBesideBareFrame)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
