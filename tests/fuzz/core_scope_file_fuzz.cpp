// Scope files as stored: the input is the whole file, or (flags bit 0) its content wrapped in
// gzip by the harness. A refused file leaves the held capture as it was; a loaded one is
// decoded row by row as the scope pane draws it.
//
// Input: a flags byte, then the file or its content.
#include "core/scope_capture.h"
#include "core/scope_file.h"
#include "foundation/trace.h"
#include "gzip_wrap.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool muted = (setTraceMuted(true), true);
    (void)muted;
    if (size < 1)
        return 0;
    std::vector<uint8_t> file(data + 1, data + size);
    if (data[0] & 1)
        file = fuzzGzipWrap(file);
    uint8_t header[scopeHeaderBytes], block[scopeBlockBytes];
    std::memset(header, 0x5A, sizeof header);
    std::memset(block, 0xA5, sizeof block);
    if (!readScopeBytes(file.data(), file.size(), header, block)) {
        for (uint8_t b : header)
            if (b != 0x5A)
                abort();
        for (uint8_t b : block)
            if (b != 0xA5)
                abort();
    } else if (header[0] != 0xEF || header[3] != 0x73 || header[4] > 2) {
        abort();
    } else {
        for (int row = 0; row < 6; ++row) {
            const eScopeTrace t = decodeScopeRow(block, row);
            if (t.pulses.size() > size_t(scopeRecordCount) || t.counts.size() > t.pulses.size())
                abort();
        }
        if (!(scopeCaptureLengthMs(block) >= 0))
            abort();
    }
    return 0;
}
