// The pane chooser and the desktops file under a display (make bench runs it under Xvfb).
// The chooser's filter and tree refill per keystroke (the filter box's own text event) over a
// catalogue of 1,024 channels in 64 log groups (the most a log map takes) and 500 parameter
// blocks, beside the 100 ms between keystrokes of fast typing (counter "of_10ms_goal", mean
// and worst key, goal below 1). Saving and loading the most the desktops file keeps (64
// panes: 4 desktops of four columns of four, with the strip's 20 desktops, the rest empty)
// through the product's writer and reader, beside `xmllint --noout` on the same file
// (counter "over_xmllint", goal within 5x).
#include "full/childrenmanager/children_manager.h"
#include "full/childrenmanager/desktops_file.h"
#include "model/configtreestructure/config_tree_structure.h"
#include "model/logmap/log_map.h"
#include "full/mdi/choose_pane_type.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/adapter_manager.h"
#include "foundation/trace.h"
#include "foundation/unit_table.h"
#include "support/silent_prompt.h"
#include "support/ui/recording_desktop_tabs.h"
#include "support/ui/test_pane.h"

#include "bench_toolkit.h"
#include "reference_command.h"

#include <benchmark/benchmark.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kKeystrokeGoalSeconds = 0.010;
constexpr double kXmllintGoal = 5.0;

// No one answers here: every message goes to stderr, so a fault of the bench's input shows.
struct eBenchPrompt : eSilentPrompt {
    int messageBox(const wxString& message, const wxString&, long, wxWindow*) override
    {
        std::fprintf(stderr, "message: %s\n", message.utf8_str().data());
        return wxOK;
    }
};

void quietPrompts()
{
    static eBenchPrompt prompt;
    installPrompt(&prompt);
}

void writeText(const std::string& path, const std::string& text)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

const char* const kWords[] = {"engine", "oil", "temp", "press", "fuel", "speed", "gear", "water"};

// 500 parameter blocks in 10 items of 50, each with one variable.
bool loadConfiguration()
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project><memorymap><paramlists>"
                      "<paramlist name='initMask'><item name='a' value='1'/></paramlist></paramlists>"
                      "<structures></structures></memorymap><configuration>";
    for (int item = 0; item < 10; ++item) {
        xml += "<item name='Unit " + std::to_string(item) + "' scope='engine' icon='engine'>";
        for (int b = 0; b < 50; ++b) {
            const std::string n = std::to_string(item * 50 + b);
            xml += "<paramblock name='" + std::string(kWords[b % 8]) + " block " + n + "' windowName='w" + n +
                   "'><variable id='v" + n + "' type='u8'/></paramblock>";
        }
        xml += "</item>";
    }
    xml += "</configuration></project>";
    const std::string path = "/tmp/pane_chooser_bench_project.xml";
    writeText(path, xml);
    theUnitTable.firmwareConfigVersion = 84;
    return g_memoryMap.parseXMLFile(path, 84) && g_configTree.parseXMLFile(path);
}

// The 1,024 channel numbers a log map takes at most (511 8-bit channels, 511 16-bit ones of
// two numbers each, the map's own) in the 64 groups it takes at most (62 of 16, 2 of 15): a
// map of 200 groups is refused, so the filter meets the same 1,022 names in fewer groups.
bool loadLogMap()
{
    std::string xml = "<?xml version='1.0' encoding='UTF-8'?><logMap><units>"
                      "<quantity name='none'><unit name='' xmlName='none'/></quantity>"
                      "<quantity name='Time'><unit name='s' xmlName='s'/></quantity></units>"
                      "<frameData><paramlists></paramlists><variables>";
    int channel = 0;
    for (int g = 0; g < logMapMaxGroups; ++g) {
        xml += "<group name='" + std::string(kWords[g % 8]) + " group " + std::to_string(g) + "'>";
        for (int i = 0; i < (g < 62 ? 16 : 15); ++i, ++channel)
            xml += "<symbol name='" + std::string(kWords[(g + i) % 8]) + kWords[(g + i + 3) % 8] +
                   std::to_string(channel) + (channel % 2 == 0 && channel < 1022 ? "' type='u8'/>" : "' type='u16'/>");
        xml += "</group>";
    }
    xml += "</variables></frameData></logMap>";
    const std::string path = "/tmp/pane_chooser_bench_logmap.xml";
    writeText(path, xml);
    return g_logMap.parseXMLFile(path) && g_logMap.getChannelCount() >= 1024;
}

void BM_ChooserKeystroke(benchmark::State& state)
{
    if (!benchToolkit("bench_pane_chooser")) {
        state.SkipWithError("no display");
        return;
    }
    quietPrompts();
    g_adapterManager.deleteAdapters();
    if (!loadConfiguration() || !loadLogMap()) {
        state.SkipWithError("catalogue not loaded");
        return;
    }
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(900, 900));
    frame->Show();
    auto* dialog = new eChoosePaneType(frame, wxSize(500, 700));
    dialog->applyFilter(wxString());
    dialog->Show();
    wxTheApp->ProcessIdle();
    const int all = dialog->getShownCount();
    // Typed one key at a time, then erased one key at a time back to the whole list.
    const std::string typed = "oil temp 1";
    std::vector<wxString> steps;
    for (size_t n = 1; n <= typed.size(); ++n)
        steps.emplace_back(typed.substr(0, n));
    for (size_t n = typed.size(); n-- > 0;)
        steps.emplace_back(typed.substr(0, n));
    wxTextCtrl* box = dialog->getFilterBox();
    double total = 0;
    double worst = 0;
    long keys = 0;
    long shown = 0;
    for (auto _ : state) {
        for (const wxString& text : steps) {
            const auto start = std::chrono::steady_clock::now();
            box->SetValue(text); // the box's text event runs the chooser's filter
            const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            total += took;
            worst = std::max(worst, took);
            shown += dialog->getShownCount();
            ++keys;
        }
    }
    const double each = total / double(keys);
    state.counters["entries"] = double(dialog->getTree()->entries().size());
    state.counters["shown_all"] = all;
    state.counters["shown_mean"] = double(shown) / double(keys);
    state.counters["ms_per_key"] = each * 1e3;
    state.counters["ms_worst_key"] = worst * 1e3;
    state.counters["of_10ms_goal"] = each / kKeystrokeGoalSeconds;
    state.counters["worst_of_10ms_goal"] = worst / kKeystrokeGoalSeconds;
    state.counters["goal"] = 1.0;
    dialog->Destroy();
    frame->Destroy();
    wxTheApp->ProcessIdle();
    g_configTree.clear();
    g_memoryMap.resetDefinitions(0);
}
BENCHMARK(BM_ChooserKeystroke)->Unit(benchmark::kMillisecond);

constexpr int kFullDesktops = 4;
constexpr int kColumns = 4;
constexpr int kRows = 4;
constexpr int kBenchPanes = kFullDesktops * kColumns * kRows;
static_assert(kBenchPanes == int(eDesktopsBounds::panes) && kColumns * kRows <= int(eDesktopsBounds::panesPerDesktop));

// The desktop area with test panes, as the desktops file's reader and writer see it.
struct eBenchDesktops {
    eBenchDesktops()
    {
        layout.setMinimumPaneSize(20);
        theChildrenManager.setDesktopArea(&layout, &tabs, [this](const wxString& kind, const wxString& path) {
            panes.push_back(std::make_unique<eTestPane>(kind, path));
            return panes.back().get();
        });
        // The file's bounds: 20 desktops, 64 panes, 32 on one desktop.
        for (int d = 0; d < int(eDesktopsBounds::desktops); ++d) {
            eGridSplitterDesktop* desktop = layout.addEmptyDesktop(size_t(d), "Desktop " + std::to_string(d));
            desktop->layoutWidth = 1600;
            desktop->layoutHeight = 1000;
            if (d >= kFullDesktops)
                continue;
            for (int c = 0; c < kColumns; ++c) {
                eGridSplitterNode* column = layout.appendChild(desktop, 1600 / kColumns);
                column->horizontal = false;
                for (int r = 0; r < kRows; ++r) {
                    const int n = (d * kColumns + c) * kRows + r;
                    panes.push_back(std::make_unique<eTestPane>(n % 2 ? "Table" : "Variables",
                                                                "Unit " + std::to_string(n % 10) + "/w" +
                                                                    std::to_string(n)));
                    panes.back()->zoom = "x" + std::to_string(n);
                    layout.insertPaneAt(column, panes.back().get(), 1000 / kRows)->weight = 1000 / kRows;
                }
            }
        }
        layout.activateDesktop(0);
    }
    ~eBenchDesktops()
    {
        layout.removeAllDesktops();
        theChildrenManager.setDesktopArea(nullptr, nullptr, nullptr);
    }
    // Panes of the load before last: the last load closed them.
    void retire()
    {
        retired.clear();
        retired.swap(panes);
    }

    eGridSplitterLayout layout;
    eRecordingDesktopTabs tabs{layout};
    std::vector<std::unique_ptr<eTestPane>> panes;
    std::vector<std::unique_ptr<eTestPane>> retired;
};

const std::string kDesktopsPath = "/tmp/pane_chooser_bench.kvqlayout";

void reportBesideXmllint(benchmark::State& state, double seconds, int panes)
{
    const double each = seconds / double(state.iterations());
    const double reference = referenceCommandSeconds("xmllint --noout '" + kDesktopsPath + "'");
    state.counters["panes"] = panes;
    state.counters["ms"] = each * 1e3;
    state.counters["xmllint_ms"] = reference * 1e3;
    state.counters["over_xmllint"] = reference > 0 ? each / reference : 0;
    state.counters["goal"] = kXmllintGoal;
    if (reference <= 0)
        state.SkipWithError("xmllint failed on the saved file");
}

int paneCount(const eGridSplitterLayout& layout)
{
    int count = 0;
    for (size_t d = 0; d < layout.desktops.size(); ++d) {
        std::vector<const eGridSplitterNode*> open = {layout.desktops[d]};
        while (!open.empty()) {
            const eGridSplitterNode* node = open.back();
            open.pop_back();
            if (node->window)
                ++count;
            for (const eGridSplitterNode* child : node->children)
                open.push_back(child);
        }
    }
    return count;
}

void BM_DesktopsSave(benchmark::State& state)
{
    if (!benchToolkit("bench_pane_chooser")) {
        state.SkipWithError("no display");
        return;
    }
    quietPrompts();
    setTraceMuted(true);
    eBenchDesktops area;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!theChildrenManager.saveDesktops(kDesktopsPath)) {
            state.SkipWithError("save failed");
            return;
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    reportBesideXmllint(state, total, paneCount(area.layout));
}
BENCHMARK(BM_DesktopsSave)->Unit(benchmark::kMillisecond);

void BM_DesktopsLoad(benchmark::State& state)
{
    if (!benchToolkit("bench_pane_chooser")) {
        state.SkipWithError("no display");
        return;
    }
    quietPrompts();
    setTraceMuted(true);
    wxLogNull quiet;
    eBenchDesktops area;
    if (!theChildrenManager.saveDesktops(kDesktopsPath)) {
        state.SkipWithError("save failed");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        area.retire();
        const auto start = std::chrono::steady_clock::now();
        if (!theChildrenManager.loadDesktops(kDesktopsPath)) {
            state.SkipWithError("load failed");
            return;
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const int panes = paneCount(area.layout);
    if (panes != kBenchPanes)
        state.SkipWithError("the file read back a different number of panes");
    reportBesideXmllint(state, total, panes);
}
BENCHMARK(BM_DesktopsLoad)->Unit(benchmark::kMillisecond);

} // namespace
