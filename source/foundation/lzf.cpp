#include "foundation/lzf.h"

#include "foundation/trace.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr uint32_t maxMatch = 285;
constexpr uint32_t wholeMaxOffset = 2048;  // offset field 0..2047: distance 1..2,048
constexpr uint32_t chunkMaxOffset = lzufChunkMaxDistance;

// Results are ints: never let a buffer count past what one can hold.
uint32_t clampToInt(uint32_t n) { return std::min<uint32_t>(n, INT_MAX); }

inline uint32_t hashAt(const uint8_t* p)
{
    return (256u * p[0] - 1279u * p[1] - 5u * p[2]) & 0xFFFFu;
}

// Writes tokens; one byte is kept in front of the pending literal run for its control byte.
class eTokenWriter {
public:
    eTokenWriter(uint8_t* out, uint32_t capacity) : out_(out), capacity_(capacity) {}

    bool literal(uint8_t byte)
    {
        if (cursor_ >= capacity_)
            return false;
        out_[cursor_++] = byte;
        if (++count_ == 32) {
            out_[reserved_] = 0x1F;
            reserved_ = cursor_++;
            count_ = 0;
        }
        return true;
    }

    bool reference(uint32_t length, uint32_t offset)
    {
        if (!(size_t(cursor_) + 4 < capacity_ || (count_ == 0 && size_t(cursor_) + 3 < capacity_)))
            return false;
        if (count_ > 0)
            out_[reserved_] = uint8_t(count_ - 1);
        else
            --cursor_;
        const uint32_t code = length + 1;
        if (code < 31) {
            out_[cursor_++] = uint8_t((code << 3) | (offset >> 8));
        } else {
            out_[cursor_++] = uint8_t(0xF8 | (offset >> 8));
            out_[cursor_++] = uint8_t(length - 30);
        }
        out_[cursor_++] = uint8_t(offset);
        reserved_ = cursor_++;
        count_ = 0;
        return true;
    }

    // Writes the last (at most two) bytes as literals and closes the stream.
    int finish(const uint8_t* rest, uint32_t n)
    {
        if (size_t(cursor_) + 3 > capacity_)
            return 0;
        for (uint32_t i = 0; i < n; ++i)
            if (!literal(rest[i]))
                return 0;
        if (count_ > 0) {
            out_[reserved_] = uint8_t(count_ - 1);
            return int(cursor_);
        }
        return int(reserved_);
    }

private:
    uint8_t* out_;
    uint32_t capacity_;
    uint32_t reserved_ = 0;
    uint32_t cursor_ = 1;
    uint32_t count_ = 0;
};

} // namespace

namespace {

// How many leading bytes of a and b agree, at most limit; eight at a time where the bytes of
// a word are in memory order of significance.
inline uint32_t commonLength(const uint8_t* a, const uint8_t* b, uint32_t limit)
{
    uint32_t n = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    while (limit - n >= 8) {
        uint64_t x, y;
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        if (const uint64_t d = x ^ y)
            return n + uint32_t(__builtin_ctzll(d) >> 3);
        n += 8;
    }
#endif
    while (n < limit && a[n] == b[n])
        ++n;
    return n;
}

// Whether the three bytes at a and b agree (no byte past the third is read).
inline bool sameThree(const uint8_t* a, const uint8_t* b)
{
    uint16_t x, y;
    std::memcpy(&x, a, 2);
    std::memcpy(&y, b, 2);
    return ((x ^ y) | (a[2] ^ b[2])) == 0;
}

// The position table of lzf_compress, kept per thread so that a call neither allocates nor
// clears 256 KiB. An entry holds base + position; one below the call's base was written by
// an earlier call and reads as position 0, as in a freshly zeroed table. (Left as they are,
// such entries would change no stream, but they would point in front or behind at random
// and cost a mispredicted branch at every position of an input without repeats.)
uint32_t* positionTable(uint32_t inputLength, uint32_t& base)
{
    struct eTable {
        std::unique_ptr<uint32_t[]> slots;
        uint32_t nextBase = 1;
    };
    thread_local eTable t;
    if (!t.slots) {
        t.slots.reset(new (std::nothrow) uint32_t[lzufTableEntries]());
        if (!t.slots)
            return nullptr;
        t.nextBase = 1;
    }
    if (uint64_t(t.nextBase) + inputLength >= UINT32_MAX) {
        std::memset(t.slots.get(), 0, lzufTableEntries * sizeof(uint32_t));
        t.nextBase = 1;
    }
    base = t.nextBase;
    t.nextBase += inputLength;
    return t.slots.get();
}

} // namespace

int lzf_compress(const void* input, uint32_t inputLength, void* output, uint32_t outputCapacity)
{
    if (inputLength == 0 || outputCapacity == 0)
        return 0;
    uint32_t base = 0;
    uint32_t* const table = positionTable(inputLength, base);
    if (!table)
        return 0;
    const uint8_t* in = static_cast<const uint8_t*>(input);
    eTokenWriter writer(static_cast<uint8_t*>(output), clampToInt(outputCapacity));
    const uint32_t end = inputLength;
    uint32_t p = 0;
    while (end - p >= 3) {
        const uint32_t slot = hashAt(in + p);
        const uint32_t entry = table[slot];
        const uint32_t r = entry >= base ? entry - base : 0;
        table[slot] = base + p;
        if (r < p && p - r - 1 < wholeMaxOffset && sameThree(in + r, in + p)) {
            const uint32_t maxLength = std::min(maxMatch, end - p);
            const uint32_t length = 3 + commonLength(in + r + 3, in + p + 3, maxLength - 3);
            if (!writer.reference(length, p - r - 1))
                return 0;
            p += length;
            if (end - p < 3)
                break;
            table[hashAt(in + p - 2)] = base + p - 2;
            table[hashAt(in + p - 1)] = base + p - 1;
        } else {
            if (!writer.literal(in[p]))
                return 0;
            ++p;
        }
    }
    return writer.finish(in + p, end - p);
}

void lzuf_initState(eLzufState* state, uint8_t* ring, uint16_t* table)
{
    state->table = table;
    state->ring = ring;
    state->position = 0;
    std::memset(table, 0, lzufTableEntries * sizeof(uint16_t));
    std::memset(ring, 0, lzufRingSize);
}

namespace {

// Copies the last ring-size bytes of in[0, n) into the ring at their stream positions.
void fillRing(uint8_t* ring, uint32_t base, const uint8_t* in, uint32_t n)
{
    constexpr uint32_t mask = lzufRingSize - 1;
    const uint32_t from = n > lzufRingSize ? n - lzufRingSize : 0;
    const uint32_t slot = (base + from) & mask;
    const uint32_t count = n - from;
    const uint32_t first = std::min(count, lzufRingSize - slot);
    std::memcpy(ring + slot, in + from, first);
    std::memcpy(ring, in + from + first, count - first);
}

} // namespace

namespace {

// Compresses the chunk here[0, n) of a stream at position base. The 2,048 bytes in front of
// here must be the stream's bytes in front of the chunk (zeros in front of its start): every
// match source within reach is then one contiguous run in front of the bytes it is compared
// with. Returns the stream length or 0; *consumed tells how far the chunk was taken in, which
// the ring must then hold.
int compressChunkAt(const uint8_t* here, uint32_t n, uint32_t base, uint16_t* table, uint8_t* output,
                    uint32_t capacity, uint32_t* consumed)
{
    constexpr uint32_t mask = lzufRingSize - 1;
    eTokenWriter writer(output, clampToInt(capacity));
    const uint32_t end = n;
    uint32_t i = 0;
    while (end - i >= 3) {
        // Stream positions wrap like the 32-bit count they are; only their low bits are used.
        const uint32_t pos = base + i;
        const uint32_t slot = hashAt(here + i);
        const uint32_t seen = table[slot];
        table[slot] = uint16_t(pos);
        // Any position in front within reach holds its true byte, even for a stale entry,
        // so any match found below is real.
        const uint32_t offset = (pos - seen - 1) & mask;
        uint32_t length = 0;
        if (offset < chunkMaxOffset) {
            const uint8_t* const source = here + i - (offset + 1);  // at most 2,045 bytes in front
            // Shorter matches are not taken: one well-predicted test of all three first.
            if (sameThree(source, here + i))
                length = 3 + commonLength(source + 3, here + i + 3, std::min(maxMatch, end - i) - 3);
        }
        if (length >= 3) {
            if (!writer.reference(length, offset)) {
                *consumed = i + length;
                return 0;
            }
            i += length;
            if (end - i < 3)
                break;
            table[hashAt(here + i - 2)] = uint16_t(base + i - 2);
            table[hashAt(here + i - 1)] = uint16_t(base + i - 1);
        } else {
            if (!writer.literal(here[i])) {
                *consumed = i + 1;
                return 0;
            }
            ++i;
        }
    }
    *consumed = end;
    return writer.finish(here + i, end - i);
}

} // namespace

int lzuf_compressChunk(const void* input, uint32_t inputLength, void* output, uint32_t outputCapacity,
                       eLzufState* state)
{
    if (inputLength == 0 || outputCapacity == 0)
        return 0;
    const uint8_t* in = static_cast<const uint8_t*>(input);
    uint8_t* ring = state->ring;
    constexpr uint32_t mask = lzufRingSize - 1;
    const uint32_t base = uint32_t(state->position);
    // The window holds the ring's bytes in stream order, then the chunk. The ring itself is
    // brought up to date when the chunk is done.
    thread_local std::vector<uint8_t> window;
    if (window.size() < size_t(lzufRingSize) + inputLength) {
        try {
            window.resize(size_t(lzufRingSize) + inputLength);
        } catch (const std::bad_alloc&) {
            return 0;
        }
    }
    const uint32_t front = base & mask;
    std::memcpy(window.data(), ring + front, lzufRingSize - front);
    std::memcpy(window.data() + (lzufRingSize - front), ring, front);
    std::memcpy(window.data() + lzufRingSize, in, inputLength);
    uint32_t consumed = 0;
    const int result = compressChunkAt(window.data() + lzufRingSize, inputLength, base, state->table,
                                       static_cast<uint8_t*>(output), outputCapacity, &consumed);
    fillRing(ring, base, in, consumed);
    if (result > 0)
        state->position = int32_t(base + inputLength);
    return result;
}

int lzf_decompress(const void* input, uint32_t inputLength, void* output, uint32_t outputCapacity)
{
    return lzf_decompressWithHistory(input, inputLength, output, output, outputCapacity);
}

int lzf_decompressWithHistory(const void* input, uint32_t inputLength, const void* historyStart, void* output,
                              uint32_t outputCapacity)
{
    const uint8_t* in = static_cast<const uint8_t*>(input);
    uint8_t* out = static_cast<uint8_t*>(output);
    const uintptr_t historyAddress = reinterpret_cast<uintptr_t>(historyStart);
    const uintptr_t outputAddress = reinterpret_cast<uintptr_t>(output);
    if (inputLength == 0 || historyAddress > outputAddress) {
        errno = EINVAL;
        return 0;
    }
    const size_t history = outputAddress - historyAddress;
    const uint32_t capacity = clampToInt(outputCapacity);
    uint32_t ip = 0;
    uint32_t op = 0;
    while (ip < inputLength) {
        const uint32_t c = in[ip++];
        if (c < 0x20) {
            const uint32_t n = c + 1;
            if (capacity - op < n) {
                errno = E2BIG;
                return 0;
            }
            if (inputLength - ip < n) {
                errno = EINVAL;
                return 0;
            }
            std::memcpy(out + op, in + ip, n);
            ip += n;
            op += n;
            continue;
        }
        uint32_t code = c >> 3;
        if (ip >= inputLength) {
            errno = EINVAL;
            return 0;
        }
        if (code == 31) {
            code = in[ip++] + 31u;
            if (ip >= inputLength) {
                errno = EINVAL;
                return 0;
            }
        }
        const uint32_t distance = (((c & 7u) << 8) | in[ip++]) + 1;
        const uint32_t n = code - 1;
        // Exactly the bytes it writes: a page whose last token is a reference still fits.
        if (capacity - op < n) {
            errno = E2BIG;
            return 0;
        }
        if (distance > history + op) {
            errno = EINVAL;
            return 0;
        }
        uint8_t* dst = out + op;
        const uint8_t* src = dst - distance;
        if (distance >= n) {
            std::memcpy(dst, src, n);
        } else {
            for (uint32_t k = 0; k < n; ++k)
                dst[k] = src[k];
        }
        op += n;
    }
    return int(op);
}

namespace {

// Work memory of the whole-input driver: a fresh chunk state.
struct eDriverWork {
    std::unique_ptr<uint16_t[]> table;
    std::unique_ptr<uint8_t[]> ring;
    eLzufState state;

    bool allocate()
    {
        table.reset(new (std::nothrow) uint16_t[lzufTableEntries]);
        ring.reset(new (std::nothrow) uint8_t[lzufRingSize]);
        if (!table || !ring)
            return false;
        lzuf_initState(&state, ring.get(), table.get());
        return true;
    }
};

// Compresses input chunk by chunk (chunk lengths from nextChunk, at most maxChunk) and appends
// every result at output within its capacity. The stream is the input itself, so a chunk's
// history is the input in front of it: only the chunks of the first 2,048 bytes, whose
// history starts with the zeros of a fresh ring, are copied behind those zeros. Each chunk is
// compressed with the capacity chunkOutBytes, as into a scratch buffer of that size, and goes
// straight to output when that much room is left there.
template <typename NextChunk>
int compressInChunks(const uint8_t* in, uint32_t length, uint8_t* out, uint32_t outputCapacity,
                     uint32_t chunkOutBytes, uint32_t maxChunk, NextChunk nextChunk)
{
    if (length == 0 || outputCapacity == 0)
        return 0;
    std::unique_ptr<uint16_t[]> table(new (std::nothrow) uint16_t[lzufTableEntries]());
    std::unique_ptr<uint8_t[]> chunkOut(new (std::nothrow) uint8_t[chunkOutBytes]);
    std::unique_ptr<uint8_t[]> window(new (std::nothrow) uint8_t[size_t(lzufRingSize) + maxChunk]);
    if (!table || !chunkOut || !window)
        return 0;
    const uint32_t capacity = clampToInt(outputCapacity);
    uint32_t done = 0;
    uint32_t written = 0;
    bool first = true;
    while (done < length) {
        const uint32_t remaining = length - done;
        const uint32_t n = std::min({nextChunk(in + done, remaining, first), remaining, maxChunk});
        first = false;
        const uint8_t* here = in + done;
        if (done < lzufRingSize) {
            const uint32_t zeros = lzufRingSize - done;
            std::memset(window.get(), 0, zeros);
            std::memcpy(window.get() + zeros, in, size_t(done) + n);
            here = window.get() + lzufRingSize;
        }
        const bool direct = capacity - written >= chunkOutBytes;
        uint8_t* const target = direct ? out + written : chunkOut.get();
        uint32_t consumed = 0;
        const int m = compressChunkAt(here, n, done, table.get(), target, chunkOutBytes, &consumed);
        if (m <= 0 || uint32_t(m) > capacity - written)
            return 0;
        if (!direct)
            std::memcpy(out + written, chunkOut.get(), size_t(m));
        written += uint32_t(m);
        done += n;
    }
    return int(written);
}

} // namespace

int lzuf_compressChunked(const void* input, uint32_t length, void* output, uint32_t outputCapacity)
{
    constexpr uint32_t chunk = 1024;
    return compressInChunks(static_cast<const uint8_t*>(input), length, static_cast<uint8_t*>(output),
                            outputCapacity, 2048, chunk, [](const uint8_t*, uint32_t, bool) { return chunk; });
}

int lzuf_compressPackets(const void* input, uint32_t length, void* output, uint32_t outputCapacity)
{
    // A packet's second byte counts its 8-byte frames after the first; the first chunk also
    // carries the 16-byte leading block. Lengths are clipped to the input by the caller.
    auto nextChunk = [](const uint8_t* at, uint32_t remaining, bool first) -> uint32_t {
        const uint32_t countAt = first ? 17 : 1;
        if (remaining <= countAt)
            return remaining;
        return (first ? 16u : 0u) + 8u * (uint32_t(at[countAt]) + 1u);
    };
    return compressInChunks(static_cast<const uint8_t*>(input), length, static_cast<uint8_t*>(output),
                            outputCapacity, 4169, 16 + 8 * 256, nextChunk);
}

int lzuf_compressWhole(const void* input, uint32_t length, void* output, uint32_t outputCapacity)
{
    eDriverWork work;
    const bool ready = work.allocate();
    tracePrintf("=====================================\n");
    tracePrintf("B lzuf_compressChunk\n");
    const int result = ready ? lzuf_compressChunk(input, length, output, outputCapacity, &work.state) : 0;
    tracePrintf("A lzuf_compressChunk: %i -> %i\n", int(clampToInt(length)), result);
    tracePrintf("=====================================\n");
    return result;
}
