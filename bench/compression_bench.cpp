// Compress and decompress throughput of our codec beside Debian's liblzf on the same
// inputs. "ratio" is compressed size / input size. The inputs are warm: each benchmark runs
// the same 256 KiB buffer again and again, so it sits in the cache after the first round.
#include "foundation/lzf.h"
#include "support/compression_corpus.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// The stock library's functions have the same names as ours: keep them in a namespace.
namespace stock {
extern "C" {
#include <liblzf/lzf.h>
}
} // namespace stock

namespace {

using eCompressionCorpus::eBytes;

constexpr size_t inputSize = 256 * 1024;

const eBytes& input(int kind)
{
    static const std::vector<eBytes> inputs = [] {
        eBytes packets = eCompressionCorpus::packets(6000);
        packets.resize(std::min(packets.size(), inputSize));
        return std::vector<eBytes>{eCompressionCorpus::text(inputSize), eCompressionCorpus::zeros(inputSize),
                                   eCompressionCorpus::random(inputSize), packets};
    }();
    return inputs.at(size_t(kind));
}

const char* const kindNames[] = {"text", "zeros", "random", "packets"};

using eCompressor = int (*)(const void*, uint32_t, void*, uint32_t);

int stockCompress(const void* in, uint32_t n, void* out, uint32_t capacity)
{
    return int(stock::lzf_compress(in, n, out, capacity));
}

void compressWith(benchmark::State& state, eCompressor compress)
{
    const eBytes& in = input(int(state.range(0)));
    eBytes out(2 * in.size() + 16);
    int m = 0;
    for (auto _ : state) {
        m = compress(in.data(), uint32_t(in.size()), out.data(), uint32_t(out.size()));
        benchmark::DoNotOptimize(m);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
    state.counters["ratio"] = double(m) / double(in.size());
    state.SetLabel(kindNames[state.range(0)]);
}

void BM_OursCompress(benchmark::State& s) { compressWith(s, lzf_compress); }
void BM_OursCompressWhole(benchmark::State& s) { compressWith(s, lzuf_compressWhole); }
void BM_OursCompressChunked(benchmark::State& s) { compressWith(s, lzuf_compressChunked); }
void BM_OursCompressPackets(benchmark::State& s) { compressWith(s, lzuf_compressPackets); }
void BM_StockCompress(benchmark::State& s) { compressWith(s, stockCompress); }

template <bool ours>
void decompress(benchmark::State& state)
{
    const eBytes& in = input(int(state.range(0)));
    eBytes packed(2 * in.size() + 16);
    const int m = ours ? lzf_compress(in.data(), uint32_t(in.size()), packed.data(), uint32_t(packed.size()))
                       : stockCompress(in.data(), uint32_t(in.size()), packed.data(), uint32_t(packed.size()));
    eBytes out(in.size());
    for (auto _ : state) {
        const int n = ours ? lzf_decompress(packed.data(), uint32_t(m), out.data(), uint32_t(out.size()))
                           : int(stock::lzf_decompress(packed.data(), unsigned(m), out.data(), unsigned(out.size())));
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
        if (n != int(in.size())) {
            state.SkipWithError("decoding did not give the input's size back");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
    state.counters["ratio"] = double(m) / double(in.size());
    state.SetLabel(kindNames[state.range(0)]);
}

void BM_OursDecompress(benchmark::State& s) { decompress<true>(s); }
void BM_StockDecompress(benchmark::State& s) { decompress<false>(s); }

} // namespace

BENCHMARK(BM_OursCompress)->DenseRange(0, 3);
BENCHMARK(BM_OursCompressWhole)->DenseRange(0, 3);
BENCHMARK(BM_OursCompressChunked)->DenseRange(0, 3);
BENCHMARK(BM_OursCompressPackets)->Arg(3);
BENCHMARK(BM_StockCompress)->DenseRange(0, 3);
BENCHMARK(BM_OursDecompress)->DenseRange(0, 3);
BENCHMARK(BM_StockDecompress)->DenseRange(0, 3);
