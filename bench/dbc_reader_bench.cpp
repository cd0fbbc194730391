// eDbcFile::load of the DBC corpus and of a generated file of 10 MB (5,000 messages of 16
// signals, a comment each), beside canmatrix's loadp_flat of the same files timed inside its
// own Python process (start-up not counted): "x_canmatrix" is ours over theirs, "goal" 0.1;
// "peak_mb" is the process's peak resident size after the large file (below 256).
// convert: records of one message of 300,000 signals, or of 70,000 messages of four signals,
// converted to a CANX file as the conversion writes it; "x_goal" is the time over the 2 s goal.
#include "model/candatabase/canx_writer.h"
#include "model/candatabase/dbc_to_canx.h"
#include "model/candatabase/dbc_file.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

// The directory is listed in no fixed order, so the paths are sorted to give each run and both
// readers the same sequence.
std::vector<std::string> corpus()
{
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(std::string(DBC_BENCH_SOURCE_DIR) + "/tests/fixtures/dbc"))
        if (e.path().extension() == ".dbc")
            files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// Generated once: a file already at this path is returned unread, so after a change to the text
// written below it must be deleted to take effect.
std::string largeFile()
{
    const std::string path = std::filesystem::temp_directory_path().string() + "/dbc_reader_bench_10mb.dbc";
    if (std::filesystem::exists(path))
        return path;
    // Standard identifiers first, then extended ones (bit 31 in the file).
    const auto id = [](int m) { return m < 1700 ? 0x100u + unsigned(m) : 0x80010000u + unsigned(m); };
    std::ofstream out(path);
    out << "VERSION \"\"\n\nBU_: ECU\n\n";
    // Message 1699 is the last with a standard identifier, 0x100 + 1699 = 0x7A3, which still fits
    // the 11 bits (at most 0x7FF).
    for (int m = 0; m < 5000; m++) {
        out << "BO_ " << id(m) << " Message_" << m
            << ": 8 ECU\n";
        // Sixteen signals of 4 bits fill the 8 bytes exactly: signal 15 starts at bit 60 and ends
        // at bit 63.
        for (int s = 0; s < 16; s++)
            out << " SG_ Signal_" << m << "_" << s << " : " << (s * 4) << "|4@1+ (0.125,-40) [-40|1000] \"degC\" ECU\n";
        out << "\n";
    }
    for (int m = 0; m < 5000; m++)
        for (int s = 0; s < 16; s++)
            out << "CM_ SG_ " << id(m) << " Signal_" << m
                << "_" << s << " \"Comment of signal " << s << " of message " << m
                << "\";\n";
    return path;
}

// Seconds canmatrix takes to load the files, timed in its process; 0 when it failed.
double canmatrixSeconds(const std::vector<std::string>& files)
{
    // Each path becomes a Python string literal inside a double-quoted shell argument, so it must
    // hold no quotes of either kind.
    std::string list;
    for (const std::string& f : files)
        list += "'" + f + "',";
    // The import comes before the clock starts. Output printed while loading goes to the null
    // device, because the number must be the first thing read from the pipe. A file that fails as
    // UTF-8 is loaded again as ISO-8859-1, and the failed attempt counts in the time.
    const std::string command =
        "/usr/bin/python3 -c \"import logging, os, sys, time, canmatrix.formats as f\n"
        "logging.disable(logging.CRITICAL)\n"
        "out = sys.stdout\n"
        "sys.stdout = open(os.devnull, 'w')\n"
        "t = time.perf_counter()\n"
        "for p in [" + list + "]:\n"
        "    try: f.loadp_flat(p, import_type='dbc', dbcImportEncoding='utf8')\n"
        "    except Exception: f.loadp_flat(p, import_type='dbc', dbcImportEncoding='iso-8859-1')\n"
        "out.write(repr(time.perf_counter() - t))\" 2>/dev/null";
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return 0;
    double seconds = 0;
    if (std::fscanf(p, "%lf", &seconds) != 1)
        seconds = 0;
    // A number alone is not enough: the exit status must be zero too, else the caller gets 0 and
    // reports a failure.
    return pclose(p) == 0 ? seconds : 0;
}

void setUp()
{
    static wxInitializer init;
    setTraceMuted(true);
}

// One iteration loads the whole list. Each eDbcFile dies inside the timed loop, so freeing its
// records is part of our time. A failed load or a failed reference returns before any counter is
// set.
void run(benchmark::State& state, const std::vector<std::string>& files)
{
    setUp();
    double ours = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const std::string& f : files) {
            eDbcFile dbc;
            if (!dbc.load(wxString::FromUTF8(f))) {
                state.SkipWithError("a file did not load");
                return;
            }
            benchmark::DoNotOptimize(dbc.messages.data());
        }
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double theirs = canmatrixSeconds(files);
    if (theirs <= 0) {
        state.SkipWithError("canmatrix failed");
        return;
    }
    // Linux gives ru_maxrss in KiB, hence the division by 1024. It is the peak of the whole
    // process so far, earlier benchmarks included; the Python child is not in it.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["x_canmatrix"] = ours / double(state.iterations()) / theirs;
    state.counters["goal"] = 0.1;
    state.counters["peak_mb"] = double(usage.ru_maxrss) / 1024.0;
}

// Fills the records directly, without parsing, so that the conversion is measured alone: 300,000
// signals in one message, or 70,000 x 4 = 280,000.
eDbcFile records(bool oneMessage)
{
    eDbcFile dbc;
    const int messages = oneMessage ? 1 : 70000;
    const int signals = oneMessage ? 300000 : 4;
    dbc.messages.resize(size_t(messages));
    for (int m = 0; m < messages; m++) {
        eDbcMessage& message = dbc.messages[size_t(m)];
        // Identifiers from 2048 on no longer fit 11 bits and carry bit 29: message 2048 gets
        // 0x20000800.
        message.id = m < 2048 ? uint32_t(m) : 0x20000000u | uint32_t(m);
        message.length = 8;
        message.name = wxString::Format("Message_%d", m);
        message.signals.resize(size_t(signals));
        for (int s = 0; s < signals; s++) {
            eDbcSignal& signal = message.signals[size_t(s)];
            signal.name = wxString::Format("Signal_%d_%d", m, s);
            // Starts cycle through 0, 16, 32 and 48, so four signals fill the 8 bytes and in the
            // single large message signal 4 overlaps signal 0. The highest start, 48, also fits
            // the 8-bit position.
            signal.startBit = uint16_t((s % 4) * 16);
            signal.position = uint8_t(signal.startBit);
            signal.bitCount = 16;
            signal.factor = 0.1;
            signal.offset = -40;
            signal.line = uint32_t(s + 2);
        }
    }
    return dbc;
}

void convert(benchmark::State& state)
{
    setUp();
    const eDbcFile dbc = records(state.range(0) == 0);
    const wxString path = wxString::FromUTF8(std::filesystem::temp_directory_path().string() + "/dbc_convert_bench.canx");
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // Made anew for each iteration, so that units, counts and text of one conversion don't
        // carry over into the next.
        eUnitMap units;
        eDbcCanxCounts counts;
        eCanxXmlStream stream;
        streamCanxFromDbc(stream, dbc, units, 84, counts);
        // Saving is inside the timed part. A file written without channels counts as a failure,
        // since its time would mean nothing.
        if (!saveCANXFile(path, stream) || counts.channels == 0) {
            state.SkipWithError("not converted");
            return;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["seconds"] = seconds / double(state.iterations());
    state.counters["goal_s"] = 2.0;
    state.counters["x_goal"] = seconds / double(state.iterations()) / 2.0;
    std::filesystem::remove(path.utf8_string());
}

void corpusLoad(benchmark::State& state) { run(state, corpus()); }
void largeLoad(benchmark::State& state) { run(state, {largeFile()}); }

} // namespace

BENCHMARK(corpusLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(largeLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
// 0: one message of 300,000 signals; 1: 70,000 messages.
BENCHMARK(convert)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
