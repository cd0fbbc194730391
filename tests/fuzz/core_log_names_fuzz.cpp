// The channel map of a stream recorded under another layout, from arbitrary name and log base
// buffers against a fixed program map: every entry must be unmapped or a slot.
//
// Input: a u16 little-endian length n, then n bytes of log base buffer, the rest a name buffer.
#include "core/log/log_stream_layout.h"
#include "foundation/trace.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

eLogBaseMap makeProgram()
{
    eLogBaseMap m;
    const char* groups[] = {"Engine", "Body"};
    uint16_t channel = 0;
    for (int g = 0; g < 2; ++g) {
        logBaseGroup group;
        group.firstVariable = uint16_t(g * 3);
        group.variableCount = 3;
        std::strcpy(group.name, groups[g]);
        m.groups.add(group);
        for (int v = 0; v < 3; ++v) {
            logBaseVariable var;
            std::snprintf(var.name, sizeof var.name, "v%d", v);
            var.type = 0x10;
            var.count = uint8_t(4 + v);
            var.link = v == 1 ? 0xFFFF : uint16_t(10 * v);
            var.channelNumber = channel;
            channel = uint16_t(channel + var.count);
            m.variables.add(var);
        }
    }
    return m;
}

std::vector<uint8_t> asRecord(const uint8_t* bytes, size_t n)
{
    std::vector<uint8_t> r = {uint8_t(n), uint8_t(n >> 8)};
    r.insert(r.end(), bytes, bytes + n);
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool muted = (setTraceMuted(true), true);
    (void)muted;
    static const eLogBaseMap program = makeProgram();
    if (size < 2 || size > 0x20000)
        return 0;
    const size_t baseBytes = std::min<size_t>(size - 2, size_t(data[0] | data[1] << 8));
    const std::vector<uint8_t> base = asRecord(data + 2, baseBytes);
    const size_t nameBytes = std::min<size_t>(size - 2 - baseBytes, 0xFFFF);
    const std::vector<uint8_t> names = asRecord(data + 2 + baseBytes, nameBytes);
    eLogStreamLayout stream;
    stream.readBaseBuffer(base.data(), base.size());
    std::array<uint16_t, 1024> map;
    stream.buildChannelMap(map, names.data(), names.size(), program,
                           [](int32_t s) { return wxString::Format("n%d", int(s % 7)); });
    for (uint16_t to : map)
        if (to != 0xFFFF && to >= 1024)
            abort();
    if (stream.names.size() > nameBytes)
        abort();
    return 0;
}
