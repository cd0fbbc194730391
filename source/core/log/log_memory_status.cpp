/*
 * Turns the state of the sample store into text for display and diagnosis. The memory box is built
 * from a fresh count of slots, buffers and pages plus the log's length, with texts placed relative
 * to the box corner, so drawing code just has to paint them. The version text is decoded from the
 * header bytes kept with each loaded file. The channel dump writes the stored samples to the trace
 * page by page, after bringing the buffers up to date.
 */
#include "core/log/log_memory_status.h"

#include "foundation/trace.h"

#include <wx/filename.h>

eLogMemoryCount countLogMemory(const eLogStore& store)
{
    eLogMemoryCount c;
    for (uint32_t i = 0; i < logStoreChannelCount; ++i) {
        const eLogChannelData* s = store.slot(i);
        if (!s)
            continue;
        ++c.channels;
        c.bytes += 16;
        for (const eLogBuffer* b : s->buffers) {
            ++c.buffers;
            // A closed buffer may end in a shortened block instead of a full page. With three
            // entries and a 48-byte tail, two pages count, and the buffer adds 16 + 8192 + 48 =
            // 8256 bytes.
            const int whole = int(b->pages.size()) - (b->tailBytes ? 1 : 0);
            c.pages += whole;
            c.bytes += 16 + 4096 * int64_t(whole) + b->tailBytes;
        }
    }
    return c;
}

namespace {

// Rounds whole KB before dividing: 1500000 bytes become 1465 KB, shown as 1.43 MB.
double megabytes(uint64_t bytes) { return double((bytes + 1023) / 1024) / 1024.0; }

} // namespace

eLogMemoryBox layOutMemoryStatus(eLogStore& store, const wxRect& area, uint64_t packetBytes)
{
    const eLogMemoryCount c = countLogMemory(store);
    if (c.pages != s_numPages)
        tracePrintf("draw: s_numPages=%i, numUsedPages=%i\n", s_numPages, c.pages);
    const int64_t ticks = store.tickCount;
    // At 500 ticks a second, 2000000 ticks are 4000 seconds: 1 hour, 66 - 60 = 6 minutes and 4000
    // - 3960 = 40 seconds.
    const int h = int(ticks / 1800000);
    const int m = int(ticks / 30000 - int64_t(h) * 60);
    const int s = int(ticks / 500 - (ticks / 30000) * 60);
    const double d = megabytes(uint64_t(c.bytes));
    const double p = megabytes(packetBytes);
    eLogMemoryBox out;
    out.box = wxRect(area.x + area.width - 161, area.y + area.height - 106, 160, 105);
    const wxPoint b = out.box.GetTopLeft();
    out.texts = {
        {wxString::Format("time: %ih %02im %02is", h, m, s), b + wxPoint(47, 5)},
        {wxString::Format("d-memory: %.2f MB", d), b + wxPoint(15, 21)},
        {wxString::Format("p-memory: %.2f MB", p), b + wxPoint(15, 37)},
        {wxString::Format("#channels: %i", c.channels), b + wxPoint(13, 53)},
        {wxString::Format("#buffers: %i", c.buffers), b + wxPoint(26, 69)},
        {wxString::Format("#pages: %i", c.pages), b + wxPoint(29, 85)},
    };
    // 150000 ticks are five minutes. The bucket is kept in the store, so repeated layouts within
    // it stay quiet, while a log that shrinks into an earlier bucket is traced again.
    const int32_t bucket = int32_t(ticks / 150000);
    if (bucket != store.lastMemoryTraceBucket) {
        store.lastMemoryTraceBucket = bucket;
        tracePrintf("[%ih %02im %02is]: MEM: %.2f MB + %.2f MB, %i channels, %i buffers, %i pages\n", h, m, s, d, p,
                    c.channels, c.buffers, c.pages);
    }
    return out;
}

wxString fileVersionsText(const eLogStore& store)
{
    wxString text;
    const auto& files = store.files();
    for (size_t i = 0; i < files.size(); ++i) {
        const uint8_t* h = files[i].header;
        // High byte first, in tenths: a stored 845 prints as 84.5.
        const int firmware = h[12] << 8 | h[13];
        const int client = h[14] << 8 | h[15];
        wxString line = wxString::Format("%s: fw:%i.%i, cl:%i.%i", wxFileName(files[i].path).GetFullName(),
                                         firmware / 10, firmware % 10, client / 10, client % 10);
        if (h[19] != 0)
            line += wxString::Format(".%i", h[19]);
        // Letters start over after Z, so the 27th file is A again.
        if (files.size() > 1)
            line = wxString::Format("%c: ", char('A' + i % 26)) + line;
        if (i)
            text += "\n";
        text += line;
    }
    return text;
}

wxRect fileVersionsBox(const wxRect& area, const wxSize& extent)
{
    return wxRect(area.x + area.width - extent.x - 13, area.y + 1, extent.x + 12, extent.y + 3);
}

void eLogStore::dumpChannels() const
{
    // Recent samples may be counted in the intake entries alone; without this the dump would stop
    // at an older count.
    flushIntake();
    for (int c = 0; c < std::min(map.channelCount, logStoreChannelCount); ++c) {
        const eLogChannelData* s = slots[c];
        if (!s)
            continue;
        const wxString name = map.channelName ? map.channelName(uint16_t(c)) : wxString();
        const wxString text = map.channelText ? map.channelText(uint16_t(c)) : wxString();
        tracePrintf("---------------------------------\n");
        tracePrintfWide("channel #%i: %ls, %ls\n", c, name.wc_str(), text.wc_str());
        for (size_t bi = 0; bi < s->buffers.size(); ++bi) {
            const eLogBuffer* b = s->buffers[bi];
            tracePrintf("    buffer #%i: freq=%i, count=%i, numPages=%i\n", int(bi), b->freqCode, b->count,
                        int(b->pages.size()));
            const int perPage = logGroupPerPage(b->group);
            for (size_t pi = 0; pi < b->pages.size(); ++pi) {
                tracePrintf("    --- page #%i ------------------------------------------------\n", int(pi));
                const int first = int(pi) * perPage;
                // The last page is usually part full, so the count limits what is read from it.
                const int n = std::min(perPage, b->count - first);
                std::string line;
                for (int i = 0; i < n; ++i) {
                    char v[16];
                    // From 512 on, samples have several widths and readLogSample picks by group,
                    // giving 0 for 16-byte samples. Below that the raw byte is printed unsigned,
                    // whatever the slot's sign.
                    if (c >= 512)
                        snprintf(v, sizeof v, "%5i ", readLogSample(*b, uint16_t(c), s->isSigned != 0, first + i));
                    else
                        snprintf(v, sizeof v, "%3i ", int(*b->sampleAt(first + i)));
                    line += v;
                    if (i % 16 == 15 || i + 1 == n) {
                        tracePrintf("%s\n", line.c_str());
                        line.clear();
                    }
                }
            }
        }
    }
}
