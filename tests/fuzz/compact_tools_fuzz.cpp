// A device's tool table and tool replies of any length: the walk, the menu entries, the reply
// length check, the progress texts and result texts of every code.
#include "model/compact/kd_device_tools.h"
#include "foundation/trace.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setTraceMuted(true);
    if (size < 2)
        return 0;
    // Bytes 0-1: the table's entry count as a header gives it; the entries follow as far as
    // the bytes reach, then replies as (length, bytes) pairs.
    const size_t announced = size_t(data[0]) | size_t(data[1]) << 8;
    size_t at = 2;
    const size_t whole = std::min(announced, (size - at) / sizeof(eKDToolEntry));
    std::vector<eKDToolEntry> table(whole);
    if (whole)
        std::memcpy(table.data(), data + at, whole * sizeof(eKDToolEntry));
    at += whole * sizeof(eKDToolEntry);

    const std::vector<eKDTool> tools = kdWalkToolTable(table.data(), table.size());
    uint8_t slots[256];
    for (int i = 0; i < 256; ++i)
        slots[i] = uint8_t(i & 1);
    const auto entries = kdToolMenuEntries(tools, slots);
    if (entries.size() != tools.size())
        std::abort();
    for (size_t k = 0; k < entries.size(); ++k)
        if (entries[k].id != kdIdFirstTool + int(k) || entries[k].text != tools[k].name)
            std::abort();

    while (at < size) {
        const size_t length = data[at++];
        const size_t available = std::min(length, size - at);
        wxString error;
        const bool ok = kdCheckToolReplyLength(int(available), error);
        if (ok != (available == 3) || ok != error.empty())
            std::abort();
        if (ok)
            for (const eKDTool& tool : tools) {
                const int value = kdToolProgressValue(tool, data + at);
                if (value < 0 || value > tool.steps)
                    std::abort();
                if (!kdToolProgressText(tool, data + at).StartsWith(tool.name + "\n\n"))
                    std::abort();
                if (tool.resultText(data[at + 1]).empty() && data[at + 1] == 0)
                    std::abort();
            }
        at += available;
    }
    return 0;
}
