// Channel names typed by the user: parseOperand of the last channel's name and of a member name
// on a full map of 1,024 channels with paramlists, beside the log map's name index
// (eLogMap::findChannel) on the same names (counter "over_find_channel"; goal within 3x).
// The chooser's filter and list refill per keystroke over 10,000 entries, beside one 60 Hz
// frame (counter "of_60hz_frame", goal below 1; "ns_per_entry" should stay flat as the
// list grows).
#include "model/logmap/channel_names.h"
#include "model/logmap/log_map.h"
#include "bench_toolkit.h"
#include "foundation/trace.h"
#include "ui/dialogs/choose_channel_dialog.h"

#include <benchmark/benchmark.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// 1,024 channels: 511 8-bit ones with a paramlist of 8 items on every fourth, 511 16-bit ones.
void loadFullMap()
{
    setTraceMuted(true);
    wxLogNull quiet;
    std::string xml = "<logMap><frameData><paramlists><paramlist name='gear'>";
    for (int i = 0; i < 8; ++i)
        xml += "<item name='g" + std::to_string(i) + "' value='" + std::to_string(i) + "'/>";
    xml += "</paramlist></paramlists><variables>";
    // A group holds at most 255 variables and an array at most 255 elements.
    for (int i = 0; i < 511; ++i) {
        if (i % 255 == 0)
            xml += (i ? "</group><group name='b" : "<group name='b") + std::to_string(i / 255) + "'>";
        xml += "<symbol name='kvq.b" + std::to_string(i) + ".value' type='u8'" +
               (i % 4 == 3 ? " paramList='gear'" : "") + "/>";
    }
    xml += "</group><group name='w'>";
    xml += "<array name='kvq.w$.value' type='u16' count='255' paramList='gear'/>";
    xml += "<array name='kvq.x$.value' type='u16' count='255' paramList='gear'/>";
    xml += "<symbol name='kvq.y.value' type='u16' paramList='gear'/>";
    xml += "</group></variables></frameData></logMap>";
    const std::string path = "/tmp/channel_names_bench.xml";
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(xml.data(), 1, xml.size(), f);
    std::fclose(f);
    g_logMap.parseXMLFile(path);
}

template <typename F> double nsPerCall(F f)
{
    const auto start = std::chrono::steady_clock::now();
    long calls = 0;
    do {
        for (int i = 0; i < 100; ++i)
            benchmark::DoNotOptimize(f());
        calls += 100;
    } while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(100));
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / double(calls);
}

// The last named channel, or a member of it.
wxString probeName(bool member)
{
    const int count = g_logMap.getChannelCount();
    for (int c = count - 1; c >= 0; --c) {
        const eLogMapEntry& e = g_logMap.entries[c];
        if (!e.name.StartsWith("kvq."))
            continue;
        return member ? e.name + ".g7" : e.name;
    }
    return wxString();
}

void BM_ParseOperand(benchmark::State& state)
{
    loadFullMap();
    const bool member = state.range(0) != 0;
    const wxString name = probeName(member);
    wxString error;
    const eOperandCode code = parseOperand(name, error);
    if (code == invalidOperand)
        state.SkipWithError("probe not found");
    for (auto _ : state)
        benchmark::DoNotOptimize(parseOperand(name, error));
    const double parse = nsPerCall([&] { return parseOperand(name, error); });
    const double find = nsPerCall([&] { return g_logMap.findChannel(name); });
    state.counters["over_find_channel"] = parse / find;
    state.counters["channels"] = g_logMap.getChannelCount();
    state.SetLabel(member ? "member of the last channel" : "last channel");
}
BENCHMARK(BM_ParseOperand)->Arg(0)->Arg(1);

void BM_ChooserKeystroke(benchmark::State& state)
{
    if (!benchToolkit("bench_channel_names")) {
        state.SkipWithError("no display");
        return;
    }
    loadFullMap();
    const int count = int(state.range(0));
    std::vector<eChannelChoice> choices;
    for (int i = 0; i < count; ++i)
        choices.push_back({wxString::Format("kvq.group%d.channel%d", i % 37, i), i & 0x3FF});
    eChooseChannelDialog dialog(nullptr, wxID_ANY, 0, 0xFFFF, "Select Channel:", wxDefaultPosition,
                                wxSize(400, 600), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    dialog.fillChannels(choices);
    dialog.Show();
    // Each keystroke alternates between a filter that keeps every entry and one that keeps few.
    const wxString texts[2] = {"kvq", "kvq group3 channel1"};
    int k = 0;
    for (auto _ : state) {
        dialog.textCtrl->SetValue(texts[k]);
        k ^= 1;
    }
    const auto start = std::chrono::steady_clock::now();
    int strokes = 0;
    do {
        dialog.textCtrl->SetValue(texts[strokes & 1]);
        ++strokes;
    } while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(300));
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / strokes;
    state.counters["ms_per_keystroke"] = ms;
    state.counters["of_60hz_frame"] = ms / (1000.0 / 60.0);
    state.counters["ns_per_entry"] = ms * 1e6 / count;
    dialog.Hide();
}
BENCHMARK(BM_ChooserKeystroke)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
