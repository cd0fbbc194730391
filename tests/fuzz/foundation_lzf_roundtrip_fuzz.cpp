// Every compressor followed by the decoder gives the input back, within the stated output
// bound, and the chunk streams never reach further back than their history can hold.
#include "foundation/lzf.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using eCompressor = int (*)(const void*, uint32_t, void*, uint32_t);

void check(eCompressor compress, const uint8_t* data, uint32_t size)
{
    std::vector<uint8_t> packed(lzfOutputBound(size));
    const int m = compress(data, size, packed.data(), uint32_t(packed.size()));
    if (size == 0) {
        if (m != 0)
            std::abort();
        return;
    }
    if (m <= 0 || uint32_t(m) > packed.size())
        std::abort();
    std::vector<uint8_t> out(size);
    const int n = lzf_decompress(packed.data(), uint32_t(m), out.data(), size);
    if (n != int(size) || std::memcmp(out.data(), data, size) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const uint32_t n = uint32_t(size);
    check(lzf_compress, data, n);
    check(lzuf_compressChunked, data, n);
    check(lzuf_compressPackets, data, n);
    check(lzuf_compressWhole, data, n);

    // Small chunks on one state, decoded chunk by chunk with only the history before them.
    if (n == 0)
        return 0;
    std::vector<uint16_t> table(lzufTableEntries);
    std::vector<uint8_t> ring(lzufRingSize);
    eLzufState state;
    lzuf_initState(&state, ring.data(), table.data());
    const uint32_t chunk = 1 + data[0] % 97;
    std::vector<uint8_t> decoded(n);
    uint32_t at = 0;
    while (at < n) {
        const uint32_t k = std::min(chunk, n - at);
        std::vector<uint8_t> packed(lzfOutputBound(k));
        const int m = lzuf_compressChunk(data + at, k, packed.data(), uint32_t(packed.size()), &state);
        if (m <= 0)
            std::abort();
        const uint32_t history = std::min<uint32_t>(at, lzufHistorySize);
        const int d = lzuf_decompressWithHistory(packed.data(), uint32_t(m), decoded.data() + at - history,
                                                 decoded.data() + at, k);
        if (d != int(k) || std::memcmp(decoded.data() + at, data + at, k) != 0)
            std::abort();
        at += k;
    }
    return 0;
}
