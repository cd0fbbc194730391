// The status bar's share of one communication timer tick: bus and CAN2 panes, stack and USB
// panes, output symbols, device values and the alarm banners, on a log map of 1,024 channels
// with 64 watched alarms (all crossed, so eight banners move every tick).
// Yardstick: the timer's 100 ms period ("tick_ratio" = our time per tick over 100 ms; goal
// below 0.01). "paints_per_tick": status bar paints the toolkit ran per tick (goal 1).
#include "model/logmap/log_map.h"
#include "model/logmap/log_map_host.h"
#include "full/mdi/status_bar.h"
#include "full/mdi/status_diagnostics.h"
#include "bench_toolkit.h"
#include "core/log/log_store.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/stdpaths.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Measures what eStatusDiagnostics costs per timer tick, painting included. eBenchHost gives the
// log map fixed answers, so the channels come from the XML that definition() writes; eBenchWorld
// loads that XML, builds a real status bar in a frame, arms the alarms and stores one sample per
// channel. BM_StatusTick keeps one such world, drives its diagnostics in a loop and lets the
// toolkit paint inside the timed part. The log map, the log store and the installed host are
// globals, so the world has to be set up before the first tick.
class eBenchHost : public eLogMapHost {
public:
    uint16_t findVariableSymbol(const wxString&, const wxString&) override { return 0xFFFF; }
    wxString getSymbolName(uint16_t) override { return wxString(); }
    bool knowsVariables() override { return false; }
    int projectEnumerationCount() override { return 0; }
    uint16_t getChannelFrequency(uint16_t) override { return 0x7777; }
    uint16_t getGroupFrequency(uint16_t) override { return 0x7777; }
    int ownerDecimalPlaces(eChannelOwner, uint8_t) override { return -1; }
    bool ownerQuantityUnit(eChannelOwner, uint8_t, uint8_t&, uint8_t&) override { return false; }
    bool isBitfieldAt(int) override { return false; }
    int getItemCountAt(int) override { return 0; }
    wxString getItemTextAt(int, int) override { return wxString(); }
    int getEnumerationItemValue(int, int) override { return 0; }
};

// The map's 1,024 channel numbers: the named diagnostics first, then numbered ones of 8 and 16
// bits (as many as its areas take without a warning).
std::string definition()
{
    std::string xml = "<?xml version='1.0' encoding='UTF-8'?><logMap><units><quantity name='none'>"
                      "<unit name='' xmlName='none'/></quantity></units><frameData><paramlists/><variables>"
                      "<group name='bench'>";
    const char* named[] = {"diag.can2.state", "usbState",          "usbMaxBufferUsage", "lsoutActiveMask",
                           "lsoutShutdownMask"};
    for (const char* n : named)
        xml += std::string("<symbol name='") + n + "' type='u8'/>";
    const char* wide[] = {"outActiveMask", "outFaultMask", "outOvercurrentMask", "outShutdownMask"};
    for (const char* n : wide)
        xml += std::string("<symbol name='") + n + "' type='u32'/>";
    const char* values[] = {"diag.stackSize8",  "totalCurrent",     "boardTemperature", "boardTemperature1",
                            "boardTemperature2", "flashTemperature"};
    for (const char* n : values)
        xml += std::string("<symbol name='") + n + "' type='s16'/>";
    // A group holds at most 255 variables.
    for (int i = 0; i < 480; ++i) {
        // At i = 0 this closes the bench group with its 15 named symbols; at 160 and 320 it starts
        // the next one. So each numbered group holds 160 variables, below the 255 limit, and the
        // return line closes the last.
        if (i % 160 == 0)
            xml += "</group><group name='more" + std::to_string(i / 160) + "'>";
        // Odd numbers are u8 and even ones s16: channel7 takes 8 bits, channel14 takes 16.
        xml += "<symbol name='channel" + std::to_string(i) + "' type='" + (i % 2 ? "u8" : "s16") + "'/>";
    }
    return xml + "</group></variables></frameData></logMap>";
}

// Everything the benchmark needs, built in dependency order: host, map, frame and bar, then the
// diagnostics that are handed the bar, the map and the store.
struct eBenchWorld {
    eBenchWorld()
    {
        installLogMapHost(&host);
        const std::string path = (wxFileName::GetTempDir() + "/status_bench_log0.xml").utf8_string();
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the parser opens it. A named stream would still hold unwritten text at
        // that point.
        std::ofstream(path) << definition();
        // A failed parse is only recorded here; BM_StatusTick reads the flag and skips the run.
        loaded = g_logMap.parseXMLFile(wxString::FromUTF8(path.c_str()));
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1800, 60));
        bar = new eStatusBar(frame);
        buildStatusPanes(*bar, eFamilyBuild{true, false, false});
        bar->SetSize(0, 0, 1800, bar->barHeight());
        frame->Show();
        diagnostics = std::make_unique<eStatusDiagnostics>(bar, g_logMap, theLogStore);
        diagnostics->families = [] { return eStatusFamilies{false, false, true, true}; };
        diagnostics->displayScale = [] { return 1.0f; };
        std::vector<uint16_t> watched;
        for (int i = 0; i < 64; ++i) {
            // The last name is channel441 (63 x 7), within the 480 defined. As 7 is odd, the
            // alarms fall half on u8 and half on s16 channels.
            const uint16_t c = g_logMap.findChannel(wxString::Format("channel%d", i * 7));
            eLogMapEntry& e = g_logMap.channel(c);
            e.alarmEnabled = 1;
            e.alarmCondition = 1;
            e.alarmValue = 0.5f;
            watched.push_back(c);
        }
        diagnostics->setAlarmChannels(watched);
        // Stored values run from 1 to 7 and never reach 0, so every one lies above the 0.5 set as
        // alarm value.
        for (int i = 0; i < g_logMap.getChannelCount() && i < 1024; ++i)
            theLogStore.addClientSample(uint32_t(i), 1 + i % 7);
    }
    // The host is a member and dies after this body, so its pointer is withdrawn first.
    ~eBenchWorld() { installLogMapHost(nullptr); }

    eBenchHost host;
    bool loaded = false;
    // Not deleted by the destructor; as the bar's wxWidgets parent, the frame owns the bar.
    wxFrame* frame = nullptr;
    eStatusBar* bar = nullptr;
    std::unique_ptr<eStatusDiagnostics> diagnostics;
};

// Kept at namespace scope so the paint handler can count without capturing anything.
int paints = 0;

void BM_StatusTick(benchmark::State& state)
{
    if (!benchToolkit("bench_status_diagnostics")) {
        state.SkipWithError("no display");
        return;
    }
    // Constructed only after the toolkit check, because its constructor creates windows.
    static eBenchWorld world;
    if (!world.loaded) {
        state.SkipWithError("log map not loaded");
        return;
    }
    world.bar->Bind(wxEVT_PAINT, [](wxPaintEvent& e) {
        ++paints;
        // Passes the event on to the bar's own paint handling; without it the bar would not draw
        // and the tick would look too cheap.
        e.Skip();
    });
    const wxString busState = "OK";
    // Drops paints counted before the loop.
    paints = 0;
    int ticks = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        world.diagnostics->onPacketStored();
        world.diagnostics->onTimerTick(&busState, true);
        // Dispatches the paints the tick asked for while the clock still runs, so they count in
        // both the time and paints.
        wxTheApp->Yield(true);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++ticks;
    }
    // Divides by the 0.1 s period: 0.5 ms a tick gives 0.005, half the goal.
    state.counters["tick_ratio"] = ticks ? seconds / ticks / 0.1 : 0;
    state.counters["paints_per_tick"] = ticks ? double(paints) / ticks : 0;
}
BENCHMARK(BM_StatusTick)->Unit(benchmark::kMicrosecond)->Iterations(500);

} // namespace
