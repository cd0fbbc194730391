// Dashboard controls and enumerations as a device image carries them: the used pages and
// enumerations, then arbitrary bytes as the control area, the enumerations' item counts and
// bit-field flags, and the item slots. Every walk stays inside the area, the page runs follow
// each other, a bit-field text never passes its 128 bytes, and the walks that rewrite
// channels keep the runs as they were.
#include "core/packet_buffer.h"
#include "dashboard_fuzz_definition.h"
#include "foundation/trace.h"

#include <wx/init.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using namespace dashboardFuzz;

namespace {
void setUsed(eCustomAdapter& a, int used)
{
    const eMemoryMapEntry* group = a.structure->findField("groupId");
    for (int i = 0; i < a.capacity; i++)
        const_cast<eMemoryMapEntry*>(group)->setRaw(i < used ? 0 : 255, a.getElementData(i));
}

// Takes up to n bytes of the input into out (zeros past its end).
const uint8_t* take(const uint8_t* p, const uint8_t* end, uint8_t* out, size_t n)
{
    const size_t have = std::min<size_t>(n, size_t(end - p));
    std::memset(out, 0, n);
    std::memcpy(out, p, have);
    return p + have;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    static bool ready = (setTraceMuted(true), define(), true);
    (void)ready;
    if (size < 2 || size > 65536)
        return 0;
    eMemoryMap& m = g_memoryMap;
    eDashboardPageAdapter& p = pages();
    eEnumerationAdapter& e = enumerations();
    const uint8_t* end = data + size;
    setUsed(p, data[0] % (pageSlots + 1));
    setUsed(e, data[1] % (enumerationSlots + 1));
    const uint8_t* at = take(data + 2, end, p.area(), size_t(p.getControlsCapacity()));
    const eMemoryMapEntry* numItems = e.structure->findField("numItems");
    const eMemoryMapEntry* bitfield = e.structure->findField("isBitfield");
    for (int i = 0; i < enumerationSlots; i++) {
        uint8_t bytes[2];
        at = take(at, end, bytes, 2);
        const_cast<eMemoryMapEntry*>(numItems)->setRaw(bytes[0], e.getElementData(i));
        const_cast<eMemoryMapEntry*>(bitfield)->setRaw(bytes[1] & 1, e.getElementData(i));
    }
    const int32_t items = m.findVarIndex("functions", "enumerationsItems0");
    at = take(at, end, m.working().bytes + m.variables[items].offset,
              size_t(itemSlots) * size_t(m.variables[items].getSize()));

    const int32_t capacity = p.getControlsCapacity();
    const int32_t used = int32_t(p.getCount());
    int32_t previous = 0;
    for (int32_t k = 0; k <= used; k++) {
        const int32_t start = p.getControlsSize(k);
        if (start < previous || start > capacity)
            __builtin_trap();
        previous = start;
        if (k < used) {
            (void)p.getDetailsText(k);
            if (p.getPageUsage(k) < 0 || p.getPageUsage(k) > 100)
                __builtin_trap();
        }
    }
    const std::vector<uint8_t> before(p.area(), p.area() + capacity);
    std::vector<wxString> list;
    std::vector<uint8_t> flags(elementChannelLimit, 1);
    p.listChannelReferences(list, {true}, flags.data());
    int32_t counter = 0;
    p.collectChannelUsage(list, counter, varTypeChannel, 4);
    ePacketBuffer packet;
    p.swapChannelsInControls(packet, 4, 5);
    p.remapChannelsAfterDelete(packet, 3, 2, 0, 1024);
    // Channel fields are fixed parts: the run lengths cannot change.
    for (int32_t k = 0; k <= used; k++) {
        const int32_t o = p.getControlsSize(k);
        const std::vector<uint8_t> now(p.area(), p.area() + capacity);
        std::memcpy(p.area(), before.data(), size_t(capacity));
        const int32_t was = p.getControlsSize(k);
        std::memcpy(p.area(), now.data(), size_t(capacity));
        if (o != was)
            __builtin_trap();
    }
    for (int32_t k = 0; k < used; k++) {
        std::unique_ptr<wxXmlNode> item(new wxXmlNode(wxXML_ELEMENT_NODE, "item"));
        p.writeItemsXml(item.get(), k);
    }

    if (e.getUsedItemCount() > e.getItemCapacity() || e.getFreeItemCount() < 0)
        __builtin_trap();
    // Exactly the documented room: the sanitizer sees a byte past it.
    std::unique_ptr<char[]> buffer(new char[bitfieldTextSize]);
    for (int32_t n = 0; n < enumerationSlots + 2; n++) {
        (void)e.getFormulaText(std::min(n, enumerationSlots - 1));
        for (int32_t value : {0, 1, -1, 0x5555, int32_t(data[0]) << 8 | data[1]}) {
            const int32_t length = e.formatBitfield(buffer.get(), value, n);
            if (length < 0 || length > bitfieldTextSize)
                __builtin_trap();
            if (e.isBitfieldAt(n) && length > 0 && buffer[size_t(length) - 1] == ' ')
                __builtin_trap();
            (void)e.getTextByValue(value, n);
            (void)e.getColorByValue(value, n, 1, 2);
        }
    }
    return 0;
}
