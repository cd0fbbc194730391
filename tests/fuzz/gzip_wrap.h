#pragma once
// Wraps fuzz input in one gzip stream, as files that are stored compressed carry it.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

inline std::vector<uint8_t> fuzzGzipWrap(const std::vector<uint8_t>& content)
{
    std::vector<uint8_t> out(compressBound(uLong(content.size())) + 64);
    z_stream zs{};
    if (deflateInit2(&zs, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        abort();
    zs.next_in = const_cast<Bytef*>(content.data());
    zs.avail_in = uInt(content.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    if (deflate(&zs, Z_FINISH) != Z_STREAM_END)
        abort();
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}
