// Log packet records as streams and files bring them, through addPacket into the sample store
// (with the identity channel map or one drawn from the input), then a reader over every slot.
//
// Input: a flags byte (bit 0: a drawn channel map), the two group limits as offsets from 512,
// with a drawn map 8 seed bytes; then records, each a little-endian u16 size and that many
// bytes (the last one cut by the end of the input).
#include "core/log/log_channel_reader.h"
#include "core/log/log_store.h"
#include "foundation/trace.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

int countedPages(const eLogStore& store)
{
    int pages = 0;
    for (uint32_t c = 0; c < 1024; ++c)
        if (const eLogChannelData* s = store.slot(c))
            for (const eLogBuffer* b : s->buffers) {
                const int perPage = logGroupPerPage(b->group);
                if (b->count <= 0 || int64_t(b->pages.size()) * perPage < b->count ||
                    (int64_t(b->pages.size()) - 1) * perPage >= b->count || b->group != s->group)
                    abort();
                // A closed buffer's tail is a heap block of its samples, not a page.
                pages += int(b->pages.size()) - (b->tailBytes ? 1 : 0);
            }
    return pages;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool muted = (setTraceMuted(true), true);
    (void)muted;
    if (size < 3)
        return 0;
    const int pagesBefore = s_numPages;
    auto store = std::make_unique<eLogStore>();
    eLogStoreLayout layout;
    layout.limit128End = uint16_t(512 + data[1] % 128);
    layout.limit32End = uint16_t(layout.limit128End + data[2] % 128);
    for (int i = 0; i < 1024; i += 3)
        layout.signedType[size_t(i)] = true;
    for (int i = 0; i < statChannelCount; ++i)
        layout.special[size_t(i)] = uint16_t(600 + i);
    store->setLayout(layout);
    size_t pos = 3;
    if (data[0] & 1) {
        uint64_t seed = 0;
        for (int i = 0; i < 8 && pos < size; ++i)
            seed = seed << 8 | data[pos++];
        for (int c = 0; c < 1024; ++c) {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            const uint16_t target = uint16_t(seed >> 54);
            store->channelMap[size_t(c)] = (seed >> 40) % 7 == 0 ? 0xFFFF : target;
        }
    }
    int records = 0;
    while (pos + 2 <= size) {
        const size_t claimed = size_t(data[pos] | data[pos + 1] << 8);
        const size_t held = std::min(claimed, size - pos - 2);
        std::vector<uint8_t> record(data + pos, data + pos + 2 + held);
        store->addPacket(record.data(), record.size());
        if (++records <= 64)  // the diagnostic dump, on the first ones (it formats every value)
            store->dumpPacket(record.data(), record.size());
        pos += 2 + held;
        if (store->tickCount > 200000)
            store->trimHistory(100);
    }
    if (countedPages(*store) != s_numPages - pagesBefore)
        abort();
    eLogChannelReader reader(*store);
    for (uint32_t c = 0; c < 1024; ++c) {
        const eLogChannelData* s = store->slot(c);
        if (!s)
            continue;
        reader.attach(uint16_t(c), 0);
        const int32_t end = reader.getEndTime() * 20 + 40;
        const int32_t step = std::max<int32_t>(1, end / 97);
        for (int32_t t = -20; t < end; t += step) {
            if (s->group == eLogSlotGroup::x128) {
                uint8_t wide[16];
                reader.getWideSampleAt(wide, t / 20);
            } else {
                reader.getValueAtTick(t);
            }
        }
        reader.getDisplayRange();
        bool valid = false;
        store->getLastRawValue(c, valid);
        store->getLastWideSample(c, valid);
    }
    store->trimHistory(1);
    if (countedPages(*store) != s_numPages - pagesBefore)
        abort();
    store.reset();
    if (s_numPages != pagesBefore)
        abort();
    return 0;
}
