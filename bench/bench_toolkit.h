#pragma once
// The toolkit for benchmarks of windows: started once, false (with a line on stderr) when
// there is no display.
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

inline bool benchToolkit(const char* program)
{
    static const bool ready = [program] {
        static int argc = 1;
        static std::string name = program;
        static char* argv[] = {name.data(), nullptr};
        wxApp::SetInstance(new wxApp);
        if (!wxEntryStart(argc, argv)) {
            std::fprintf(stderr, "%s: no display; run it under xvfb-run\n", program);
            return false;
        }
        wxTheApp->CallOnInit();
        return true;
    }();
    return ready;
}

// The mean wall time of one run of the work over the benchmark's iterations.
inline double meanSecondsOf(benchmark::State& state, const std::function<void()>& work)
{
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return total / double(state.iterations());
}
