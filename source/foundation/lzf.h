#pragma once
// The program's own LZ codec ("lzuf"): literal runs of 1..32 bytes and back references of
// 3..285 bytes up to 2,048 bytes back. Its token layout is not that of the published LZF
// format. A stream has no header and no terminator; it ends where its bytes end.
//
//   control 0x00-0x1F  literal run: control + 1 bytes follow
//   control 0x20-0xF7  reference: length (control >> 3) - 1, then the offset's low byte
//   control 0xF8-0xFF  reference: extension x (length x + 30), then the offset's low byte
//   the low three bits of a reference's control byte are the offset's high bits; the copy
//   starts offset + 1 bytes back and runs forward byte by byte (it may overlap itself).
//
// Compressors return the stream length, or 0 for empty input, zero capacity or output that
// would not fit (partial bytes may then be in output). Decoders return the decoded length,
// or 0 with errno E2BIG (output too small) or EINVAL (cut-off token, reference before the
// history, empty input). No function keeps global state; all are safe on any thread.
#include <cstdint>

// Largest distance the chunk compressor uses: a reference never needs more history than this.
constexpr int lzufChunkMaxDistance = 2045;
// Bytes of history a chunk decoder keeps in front of its output.
constexpr int lzufHistorySize = 2048;

// State of a chunked stream: remembers the last 2,048 stream bytes and where each 3-byte
// sequence was seen last, so that a chunk's references may reach into earlier chunks.
struct eLzufState {
    uint16_t* table = nullptr;  // 65,536 stream positions (low 16 bits), owned by the caller
    uint8_t* ring = nullptr;    // 2,048 bytes; stream position p lives at p mod 2,048
    int32_t position = 0;       // bytes consumed since lzuf_initState
};

constexpr uint32_t lzufTableEntries = 65536;
constexpr uint32_t lzufRingSize = 2048;

// One whole buffer; references stay inside it. Input and output must not overlap.
int lzf_compress(const void* input, uint32_t inputLength, void* output, uint32_t outputCapacity);

// Decodes a whole stream with no history.
int lzf_decompress(const void* input, uint32_t inputLength, void* output, uint32_t outputCapacity);

// Decodes a piece of a stream whose references may reach back into the bytes from
// historyStart up to output (the caller keeps the preceding decoded bytes there).
int lzf_decompressWithHistory(const void* input, uint32_t inputLength, const void* historyStart, void* output,
                              uint32_t outputCapacity);

// The names the log download uses for the same decoders.
inline int lzuf_decompress(const void* input, uint32_t inputLength, void* output, uint32_t outputCapacity)
{
    return lzf_decompress(input, inputLength, output, outputCapacity);
}
inline int lzuf_decompressWithHistory(const void* input, uint32_t inputLength, const void* history, void* output,
                                      uint32_t outputCapacity)
{
    return lzf_decompressWithHistory(input, inputLength, history, output, outputCapacity);
}

// Clears the table and the ring and sets the position to 0.
void lzuf_initState(eLzufState* state, uint8_t* ring, uint16_t* table);

// Compresses the next chunk of a stream. On success the position advances by inputLength.
// After a failure the position is unchanged but ring and table hold part of the chunk: the
// state no longer matches any decoder and must be initialised again.
int lzuf_compressChunk(const void* input, uint32_t inputLength, void* output, uint32_t outputCapacity,
                       eLzufState* state);

// Worst-case stream length for length input bytes plus the compressors' end reserve;
// an output of this size never makes a compressor fail. Callers may use 2 x length + 16.
constexpr uint32_t lzfOutputBound(uint32_t length) { return length + length / 32 + 8; }

// Whole-input drivers over a fresh state (work memory on the heap). Each returns the total
// stream length, or 0 for empty input or when the stream does not fit into outputCapacity.
// Chunks of 1,024 bytes.
int lzuf_compressChunked(const void* input, uint32_t length, void* output, uint32_t outputCapacity);
// Chunks along the device packets: a 16-byte leading block with the first packet, then one
// packet per chunk, each 8 x (its second byte + 1) bytes. A packet cut by the end of the
// input is compressed as a shorter last chunk.
int lzuf_compressPackets(const void* input, uint32_t length, void* output, uint32_t outputCapacity);
// The whole input as one chunk, framed by trace lines.
int lzuf_compressWhole(const void* input, uint32_t length, void* output, uint32_t outputCapacity);
