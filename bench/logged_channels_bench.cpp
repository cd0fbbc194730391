// The channel panes' share of the refresh tick (141 ms) on a generated log map whose 8-bit and
// 16-bit areas are full: the variables inspector's value refresh over 1,024 rows (every value
// changed, and none changed), and the logged channels pane's row refresh (nothing changed, and
// one channel's rate changed each time), all channels listed and every third one logged.
// Yardstick: the tick ("tick_ratio" = our time over 141 ms; goal below 5 ms, a ratio of
// 0.035). "texts_set": value texts written per refresh (goal 0 when nothing changed).
#include "model/logmap/log_map.h"
#include "full/logpanes/log_group_window.h"
#include "full/logpanes/logged_channels_window.h"
#include "model/memorymap/memory_map.h"
#include "bench_toolkit.h"
#include "core/log/log_store.h"
#include "foundation/icon_registry.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "foundation/unit_table.h"
#include "support/silent_prompt.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

constexpr double tickSeconds = 0.141;

// The inspector's groups hold the channels: a group takes at most 255 variables, and the map at
// most 512 8-bit and 512 16-bit numbers, less the ones it keeps for itself. Eight 8-bit
// channels are bitfields of three bits: their bit rows make 1,024 rows.
constexpr int bytes8 = 500;
constexpr int bytes16 = 500;

std::string definition()
{
    const char* groups[] = {"Analog inputs", "Digital inputs", "CANbus inputs", "Keyboards",
                            "Timers/value",  "Timers/running", "Timers/elapsed", "Table/value"};
    std::string xml = "<?xml version='1.0' encoding='UTF-8'?><logMap><units><quantity name='none'>"
                      "<unit name='' xmlName='none'/></quantity></units><frameData><paramlists>"
                      "<paramlist name='bits' bitfield='1'><item name='a' value='0'/><item name='b' value='1'/>"
                      "<item name='c' value='2'/></paramlist></paramlists><variables>";
    for (int i = 0; i < bytes8 + bytes16; ++i) {
        if (i % 125 == 0)
            xml += std::string(i ? "</group>" : "") + "<group name='" + groups[i / 125] + "'>";
        const bool wide = i >= bytes8;
        xml += "<symbol name='c" + std::to_string(i) + "' type='" + (wide ? "u16" : "u8") + "'" +
               (!wide && i % 4 == 0 && i < 32 ? " paramList='bits'" : "") + "/>";
    }
    return xml + "</group></variables></frameData></logMap>";
}

struct eBenchWorld {
    eBenchWorld()
    {
        setTraceMuted(true);
        installPrompt(&prompt);
        theUnitTable.firmwareConfigVersion = 84;
        if (theIconRegistry.count() == 0)
            theIconRegistry.registerFrontEnd(false);
        const std::string path = (wxFileName::GetTempDir() + "/logged_channels_bench_log0.xml").utf8_string();
        std::ofstream(path) << definition();
        loaded = g_logMap.parseXMLFile(wxString::FromUTF8(path.c_str()));
        if (!loaded)
            return;
        g_memoryMap.clearLogFrequencies();
        for (int c = 0; c < g_logMap.getChannelCount(); c += 3)
            g_memoryMap.fillChannelFrequency(uint16_t(c), 4);
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(900, 800));
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        inspector = new eLogGroupWindow(frame, "Variables Inspector");
        logged = new eLoggedChannelsWindow(frame);
        sizer->Add(inspector, 1, wxEXPAND);
        sizer->Add(logged, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
        logged->rebuild();
        wxTheApp->Yield(true);
    }
    void setValues(int base)
    {
        for (int c = 0; c < g_logMap.getChannelCount() && c < 1024; ++c)
            theLogStore.addClientSample(uint32_t(c), (base + c) % 7);
    }

    eSilentPrompt prompt;
    bool loaded = false;
    wxFrame* frame = nullptr;
    eLogGroupWindow* inspector = nullptr;
    eLoggedChannelsWindow* logged = nullptr;
};

eBenchWorld* world()
{
    if (!benchToolkit("bench_logged_channels"))
        return nullptr;
    static eBenchWorld made;
    return &made;
}

bool ready(benchmark::State& state, eBenchWorld* w)
{
    if (!w) {
        state.SkipWithError("no display");
        return false;
    }
    if (!w->loaded) {
        state.SkipWithError("log map not loaded");
        return false;
    }
    return true;
}

void report(benchmark::State& state, double seconds, double texts)
{
    const double each = state.iterations() ? seconds / double(state.iterations()) : 0;
    state.counters["ms"] = each * 1000.0;
    state.counters["tick_ratio"] = each / tickSeconds;
    if (texts >= 0)
        state.counters["texts_set"] = state.iterations() ? texts / double(state.iterations()) : 0;
}

void BM_InspectorRefresh(benchmark::State& state)
{
    eBenchWorld* w = world();
    if (!ready(state, w))
        return;
    const bool change = state.range(0) != 0;
    state.counters["rows"] = double(w->inspector->getRows().size());
    w->setValues(0);
    w->inspector->onRefreshTimer();
    const uint64_t before = w->inspector->valueTextsWritten();
    double seconds = 0;
    int round = 0;
    for (auto _ : state) {
        if (change)
            w->setValues(++round);
        const auto start = std::chrono::steady_clock::now();
        w->inspector->onRefreshTimer();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    report(state, seconds, double(w->inspector->valueTextsWritten() - before));
}
BENCHMARK(BM_InspectorRefresh)->ArgName("changed")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_LoggedChannelsRefreshRows(benchmark::State& state)
{
    eBenchWorld* w = world();
    if (!ready(state, w))
        return;
    const bool change = state.range(0) != 0;
    double seconds = 0;
    int round = 0;
    for (auto _ : state) {
        if (change) {
            g_memoryMap.fillChannelFrequency(uint16_t(1 + 3 * (round % 300)), round / 300 % 2 ? 7 : 5);
            ++round;
        }
        const auto start = std::chrono::steady_clock::now();
        w->logged->refreshRows();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    report(state, seconds, -1);
    int rows = 0;
    for (int c = 0; c < 1024; ++c)
        rows += w->logged->channelRowOf(c).IsOk();
    state.counters["rows"] = rows;
}
BENCHMARK(BM_LoggedChannelsRefreshRows)->ArgName("changed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
