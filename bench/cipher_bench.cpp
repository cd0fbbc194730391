// 16 MiB through each "EE" stream over a file, beside blowfishEncryptBuffer on the same bytes
// in memory (counter "over_buffer": how many times the stream takes). Goal: within 2x.
#include "foundation/blowfish_streams.h"
#include "foundation/user_cipher.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>
#include <wx/wfstream.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr size_t kSize = 16u << 20;
const std::string kPath = "/tmp/kestrel_cipher_bench.kvq";

std::vector<uint8_t>& content()
{
    static std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> b(kSize);
        for (size_t i = 0; i < b.size(); ++i)
            b[i] = uint8_t(i * 2654435761u >> 24);
        return b;
    }();
    return bytes;
}

void keyed()
{
    static wxInitializer init;
    g_userCipherContext.setKey("00112233445566778899AABBCCDDEEFF0123456789ABCDEF01234567", true);
}

double bufferSeconds()
{
    std::vector<uint8_t> copy = content();
    const auto start = std::chrono::steady_clock::now();
    blowfishEncryptBuffer(g_userCipherContext.context, copy.data(), copy.size());
    benchmark::DoNotOptimize(copy.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_BufferInMemory(benchmark::State& state)
{
    keyed();
    std::vector<uint8_t> copy = content();
    for (auto _ : state) {
        blowfishEncryptBuffer(g_userCipherContext.context, copy.data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}
BENCHMARK(BM_BufferInMemory)->Unit(benchmark::kMillisecond);

void BM_OutputStreamToFile(benchmark::State& state)
{
    keyed();
    double streamSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        wxFileOutputStream file(kPath);
        eBlowfishOutputStream out(file);
        for (size_t i = 0; i < kSize; i += 65536)
            out.Write(content().data() + i, 65536);
        out.Close();
        streamSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
    state.counters["over_buffer"] = streamSeconds / double(state.iterations()) / bufferSeconds();
}
BENCHMARK(BM_OutputStreamToFile)->Unit(benchmark::kMillisecond);

void BM_InputStreamFromFile(benchmark::State& state)
{
    keyed();
    {
        wxFileOutputStream file(kPath);
        eBlowfishOutputStream out(file);
        out.Write(content().data(), kSize);
        out.Close();
    }
    std::vector<uint8_t> buffer(65536);
    double streamSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        wxFileInputStream file(kPath);
        eBlowfishInputStream in(file);
        while (in.Read(buffer.data(), buffer.size()).LastRead() > 0)
            benchmark::DoNotOptimize(buffer.data());
        streamSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
    state.counters["over_buffer"] = streamSeconds / double(state.iterations()) / bufferSeconds();
}
BENCHMARK(BM_InputStreamFromFile)->Unit(benchmark::kMillisecond);

} // namespace
