// Log base buffers as log files and log streams carry them: any bytes through parseBuffer,
// then the lookups, the listing and a rebuild.
#include "core/log/log_base_map.h"
#include "foundation/trace.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool muted = (setTraceMuted(true), true);
    (void)muted;
    auto map = std::make_unique<eLogBaseMap>();
    const uint16_t length = uint16_t(size > 0xFFFF ? 0xFFFF : size);
    map->parseBuffer(data, length);
    for (const logBaseGroup& g : map->groups) {
        char name[34] = {};
        memcpy(name, g.name, sizeof g.name);
        if (map->findGroup(name) == nullptr)
            abort();
        map->findVariable("rpm", &g);
    }
    map->writeTextDump();
    if (!map->buildBuffer())
        return 0;
    // The reader takes unit and prefix texts up to 64 bytes, the writer writes up to 255:
    // only shorter texts come back the same.
    for (const eArray<wxString>* table : {&map->units, &map->prefixes})
        for (const wxString& text : *table)
            if (text.length() >= 64)
                return 0;
    // A built buffer is a fixed point: read back and built again it gives the same bytes
    // (a received one may carry what the writer drops, such as a suffix without a link).
    auto back = std::make_unique<eLogBaseMap>();
    if (!back->parseBuffer(map->buffer, map->bufferLength))
        abort();
    if (back->variables.getCount() != map->variables.getCount() || !back->buildBuffer())
        abort();
    if (back->bufferLength != map->bufferLength || memcmp(back->buffer, map->buffer, map->bufferLength) != 0)
        abort();
    return 0;
}
