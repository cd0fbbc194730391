#pragma once
// The time of a reference command (a tool doing the same work as the product's path): the best
// of five runs in seconds, 0 when the command fails.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

inline double referenceCommandSeconds(const std::string& command)
{
    double best = 1e9;
    for (int i = 0; i < 5; i++) {
        const auto t0 = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0)
            return 0;
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

// The seconds a reference command prints (its own timing of the work alone), 0 when it fails.
#include <cstdio>

inline double referencePrintedSeconds(const std::string& command)
{
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return 0;
    double seconds = 0;
    if (std::fscanf(p, "%lf", &seconds) != 1)
        seconds = 0;
    pclose(p);
    return seconds;
}

// Our side of a project save measured beside the reference: the seconds of every save of the
// benchmark's loop into that file, each reported as the iteration's time (manual time).
#include "model/memorymap/memory_map.h"

#include <benchmark/benchmark.h>

inline double timedProjectSaves(benchmark::State& state, const std::string& file)
{
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const bool saved = g_memoryMap.saveProjectFile(wxString::FromUTF8(file), true);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!saved)
            state.SkipWithError("save failed");
        seconds += s;
        state.SetIterationTime(s);
    }
    return seconds;
}
