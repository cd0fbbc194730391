// The output monitor's pin view on the shipped definition under a display (make bench runs it
// under Xvfb): one refresh pass over its pin rows with every output channel changing, beside
// writing the same rows x 12 texts into a plain wxListCtrl with SetItem ("x_reference", goal
// 1.3 or less); and a pass with nothing changed beside the same reference ("x_unchanged",
// goal 0.3 or less: unchanged cells are not written again).
#include "model/logmap/log_map.h"
#include "model/logview/log_store_fill.h"
#include "full/monitors/output_monitor_window.h"
#include "bench_toolkit.h"
#include "core/log/log_store.h"
#include "foundation/icon_registry.h"
#include "shipped_definition.h"

#include <benchmark/benchmark.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include <chrono>
#include <functional>
#include <vector>

namespace {

struct eMonitorBench {
    eMonitorBench()
    {
        ready = benchToolkit("bench_output_monitor") && loadShippedDefinition();
        if (!ready)
            return;
        if (theIconRegistry.count() == 0)
            theIconRegistry.registerFrontEnd(false);
        theLogStore.clear();
        // Every per-output channel ("kvq.o<n>.<family>") of the map gets a slot of its own.
        for (int c = 0; c < g_logMap.getChannelCount(); ++c) {
            const wxString name = g_logMap.channel(uint32_t(c)).name;
            const wxString last = name.BeforeLast('.').AfterLast('.');
            if (last.length() > 1 && last[0] == 'o' && wxIsdigit(last[1])) {
                buffers.push_back(&addSamples(freshStoreSlot(uint16_t(c), false, eLogSlotGroup::x16), 4, 0, {1}));
                slots.push_back(uint16_t(c));
            }
        }
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(900, 700));
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        pane = new eOutputMonitorWindow(frame);
        frame->GetSizer()->Add(pane, 1, wxEXPAND);
        plain = new wxListCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
        for (int c = 0; c < 12; ++c)
            plain->InsertColumn(c, wxString::Format("c%d", c), wxLIST_FORMAT_LEFT, 60);
        rows = pane->getList()->GetItemCount();
        for (int r = 0; r < rows; ++r)
            plain->InsertItem(r, "");
        frame->GetSizer()->Add(plain, 1, wxEXPAND);
        frame->Show();
        frame->Layout();
    }
    // One new sample in every output channel.
    void change(int round)
    {
        for (size_t i = 0; i < slots.size(); ++i) {
            eLogChannelData* data[logStoreChannelCount] = {};
            theLogStore.copySlotsTo(data);
            data[slots[i]]->appendValue(*buffers[i], int32_t((round * 7 + int(i)) % 200));
        }
    }
    void reference(int round)
    {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < 12; ++c)
                plain->SetItem(r, c, wxString::Format("%d.%02d", round % 100, (r + c) % 100));
    }

    bool ready = false;
    wxFrame* frame = nullptr;
    eOutputMonitorWindow* pane = nullptr;
    wxListCtrl* plain = nullptr;
    int rows = 0;
    std::vector<uint16_t> slots;
    std::vector<eLogBuffer*> buffers;
};

eMonitorBench& bench()
{
    static eMonitorBench b;
    return b;
}

double seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void pinViewPass(benchmark::State& state)
{
    eMonitorBench& b = bench();
    if (!b.ready) {
        state.SkipWithError("no display or no shipped definition");
        return;
    }
    const bool changing = state.range(0) != 0;
    double mine = 0, theirs = 0;
    int round = 0;
    for (auto _ : state) {
        ++round;
        if (changing)
            b.change(round);
        mine += seconds([&] { b.pane->refreshPinView(); });
        theirs += seconds([&] { b.reference(round); });
    }
    state.counters["rows"] = b.rows;
    state.counters["channels"] = double(b.slots.size());
    state.counters[changing ? "x_reference" : "x_unchanged"] = theirs > 0 ? mine / theirs : 0;
    state.counters["goal"] = changing ? 1.3 : 0.3;
}
BENCHMARK(pinViewPass)->Arg(1)->Arg(0)->Iterations(500)->UseRealTime();

} // namespace
