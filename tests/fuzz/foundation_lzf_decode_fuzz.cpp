// Decoders on arbitrary bytes: the first byte picks the output capacity and the history
// length, the rest is the stream. Nothing may be read or written outside the buffers.
#include "foundation/lzf.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t knob = data[0];
    const uint8_t* stream = data + 1;
    const uint32_t length = uint32_t(size - 1);

    // Whole-buffer decoding into an area of exactly the capacity.
    const uint32_t capacity = (knob & 0x0F) == 0 ? length * 8 + 300 : (knob & 0x0F) * 37u;
    std::vector<uint8_t> out(capacity);
    errno = 0;
    const int n = lzf_decompress(stream, length, out.data(), capacity);
    if (n < 0 || uint32_t(n) > capacity)
        std::abort();
    if (n == 0 && errno != EINVAL && errno != E2BIG)
        std::abort();

    // With a history in front of the output (0..2048 bytes); the copy decoded with the
    // full-size alternative must agree when both succeed.
    const uint32_t history = (knob >> 4) * 137u;
    std::vector<uint8_t> area(history + capacity);
    for (uint32_t i = 0; i < history; ++i)
        area[i] = uint8_t(i);
    const int h = lzuf_decompressWithHistory(stream, length, area.data(), area.data() + history, capacity);
    if (h < 0 || uint32_t(h) > capacity)
        std::abort();
    if (n > 0 && h != n)
        std::abort();
    if (n > 0 && std::memcmp(out.data(), area.data() + history, size_t(n)) != 0)
        std::abort();
    return 0;
}
