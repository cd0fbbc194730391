// Loading a channel settings file of 1.2 MB onto the shipped log map: every channel of the map
// written again and again (a later entry wins attribute by attribute), as a file grown by hand
// or by another program might be. Yardstick: the one second a file of that size may take
// ("limit_ratio" = our time over 1 s; goal below 1). "MB": the file's size.
#include "model/logview/log_channels_xml.h"
#include "shipped_definition.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

std::string bigFile(size_t bytes)
{
    const std::string once = formatLogChannels(g_logMap);
    const size_t open = once.find("<channel ");
    const size_t close = once.rfind("</LogChannelsConfiuguration>");
    if (open == std::string::npos || close == std::string::npos || close < open)
        return std::string();
    const std::string channels = once.substr(open, close - open);
    std::string out = once.substr(0, open);
    while (out.size() + channels.size() < bytes)
        out += channels;
    return out + once.substr(close);
}

void BM_LoadLogChannels(benchmark::State& state)
{
    static const bool loaded = loadShippedDefinition();
    if (!loaded) {
        state.SkipWithError("shipped definition not loaded (KESTREL_BIN_DIR)");
        return;
    }
    static const std::string file = bigFile(size_t(1.2 * 1024 * 1024));
    if (file.empty()) {
        state.SkipWithError("no channel entries written");
        return;
    }
    double seconds = 0;
    bool ok = true;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ok = loadLogChannels(g_logMap, file.data(), file.size()) && ok;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (!ok)
        state.SkipWithError("the file was refused");
    const double each = state.iterations() ? seconds / double(state.iterations()) : 0;
    state.counters["ms"] = each * 1000.0;
    state.counters["limit_ratio"] = each / 1.0;
    state.counters["MB"] = double(file.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_LoadLogChannels)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
