// Log files as the reader meets them: the input is a whole file, read as it stands or wrapped
// in gzip by the harness, loaded (fresh or appended) into a store and the live log's items,
// then every sample of every slot is read and the items' byte total checked.
//
// Input: a flags byte (bit 0: gzip-wrap the rest, bit 1: append, bit 2: load it twice), then the file.
#include "core/communication.h"
#include "core/live_log.h"
#include "core/log_file.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "gzip_wrap.h"
#include "support/silent_prompt.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = (setTraceMuted(true), installPrompt(new eSilentPrompt), true);
    (void)ready;
    if (size < 1)
        return 0;
    const uint8_t flags = data[0];
    std::vector<uint8_t> file(data + 1, data + size);
    if (flags & 1)
        file = fuzzGzipWrap(file);
    auto store = std::make_unique<eLogStore>();
    auto live = std::make_unique<eLiveLog>(theCommunication, *store);
    eLogFileContext context{*store, *live, [] { return uint16_t(0); }, [] { return wxString("x"); }};
    for (int pass = 0; pass < ((flags & 4) ? 2 : 1); ++pass) {
        eLogByteSource in(file.data(), file.size());
        wxString error;
        if (in.start())
            readLog(in, "fuzz", error, (flags & 2) != 0, context);
    }
    uint64_t total = 0;
    for (size_t i = 0; i < live->itemCount(); ++i) {
        const std::vector<uint8_t>& item = live->item(i);
        if (item.size() < 8 || item.size() > 0xFFF8 || item.size() % 8)
            abort();
        total += item.size() + 18;
    }
    if (total != live->totalBytes())
        abort();
    int64_t sum = 0;
    for (uint32_t c = 0; c < logStoreChannelCount; ++c)
        if (const eLogChannelData* s = store->slot(c))
            for (const eLogBuffer* b : s->buffers)
                for (int32_t i = 0; i < b->count; ++i)
                    sum += readLogSample(*b, 0, s->isSigned != 0, i);
    (void)sum;
    return 0;
}
