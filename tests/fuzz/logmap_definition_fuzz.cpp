// Log map definitions from disk: any bytes through the reader, then what the rest of the
// program does with a loaded map (lookups, choices, stepping, frame usage, the base buffer).
// Every channel number handed out must lie inside the map.
#include "model/logmap/log_map.h"
#include "foundation/trace.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// One scratch file per process, removed at exit.
struct eScratchFile {
    eScratchFile()
    {
        char name[] = "/tmp/logmap_fuzz_XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0)
            close(fd);
        path = name;
    }
    ~eScratchFile() { unlink(path.c_str()); }
    std::string path;
};

void check(bool condition)
{
    if (!condition)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    static bool muted = (setTraceMuted(true), true);
    (void)muted;
    static const eScratchFile scratch;
    const std::string& path = scratch.path;
    wxLogNull quiet;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    fwrite(data, 1, size, f);
    fclose(f);

    const bool read = g_logMap.parseXMLFile(wxString::FromUTF8(path.c_str()));
    const int count = g_logMap.getChannelCount();
    check(count == 0 || count == logMapChannelCount);
    check(read || count == 0);
    check(g_logMap.groups.getCount() <= logMapMaxGroups);
    check(g_logMap.groupSlotCount <= logGroupSlotCount);
    for (int i = 0; i < g_logMap.groups.getCount(); ++i)
        check(g_logMap.groupOrder[i] < g_logMap.groups.getCount());
    for (uint16_t s : g_logMap.specialChannels)
        check(s == noChannel || s < count);
    for (int c = 0; c < count; c += 37) {
        const eLogMapEntry& e = g_logMap.entries[c];
        check(g_logMap.findChannel(e.name) <= c);
        check(g_logMap.findChannelByScan(e.name) == g_logMap.findChannel(e.name));
        (void)e.formatRaw(c * 1000 - 20000);
        (void)e.toRaw(double(c) * 1.5);
        (void)e.getDisplayName();
    }
    uint32_t steps = 0;
    for (uint32_t c = 0; c < uint32_t(count); c = g_logMap.nextChannel(uint16_t(c)))
        ++steps;
    check(steps <= uint32_t(count));
    std::vector<eChannelChoice> choices;
    buildChannelChoices(choices, 0, 0xFFFF);
    for (const eChannelChoice& choice : choices)
        check((choice.code & 0x3FF) < count);
    uint16_t buffer[logRequestBufferWords];
    uint32_t ranges = 0, groups = 0;
    // The rates are the working image's: an overflow text is handed back, never shown.
    wxString overflow;
    g_logMap.prepareLogRequestsToJQT(ranges, groups, buffer, &overflow);
    check(ranges <= uint32_t(logRequestMaxRanges));
    eLogBaseMap back;
    back.parseBuffer(g_logMap.logBaseMap.buffer, g_logMap.logBaseMap.bufferLength);
    return 0;
}
