// The scanner polled while it sends nothing: readBarcode on an idle pseudo-terminal beside a
// bare poll() of 1 ms and read() of the same terminal, as the owner polls every few
// milliseconds. Counter "ratio" = readBarcode's wall time / the bare poll's; goal 1.5 or less.
#include "model/production/barcode_reader.h"
#include "foundation/trace.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <chrono>
#include <string>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

namespace {

struct ePty {
    ePty()
    {
        char name[256] = {};
        int slave = -1;
        if (openpty(&master, &slave, name, nullptr, nullptr) == 0) {
            ::close(slave);
            path = name;
        }
    }
    ~ePty()
    {
        if (master >= 0)
            ::close(master);
    }
    int master = -1;
    std::string path;
};

double secondsOf(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void idleScanner(benchmark::State& state)
{
    static wxInitializer toolkit;
    setTraceMuted(true);
    // The reader locks its terminal: the bare reads take a second one.
    ePty pty, other;
    if (pty.path.empty() || other.path.empty()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    eBarcodeReader reader;
    reader.setPort(wxString::FromUTF8(pty.path), false);
    if (!reader.isOpen()) {
        state.SkipWithError("the reader did not open the terminal");
        return;
    }
    double mine = 0, bare = 0;
    const int rawFd = ::open(other.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(reader.readBarcode());
        mine += secondsOf(start);

        start = std::chrono::steady_clock::now();
        pollfd p{rawFd, POLLIN, 0};
        if (poll(&p, 1, 1) > 0) {
            char byte[256];
            benchmark::DoNotOptimize(::read(rawFd, byte, sizeof byte));
        }
        bare += secondsOf(start);
    }
    if (rawFd >= 0)
        ::close(rawFd);
    reader.close();
    state.counters["ratio"] = bare > 0 ? mine / bare : 0;
    state.counters["readBarcode_us"] = mine / double(state.iterations()) * 1e6;
    state.counters["bare_us"] = bare / double(state.iterations()) * 1e6;
    state.counters["goal"] = 1.5;
}
BENCHMARK(idleScanner)->Iterations(2000)->UseRealTime();

} // namespace
