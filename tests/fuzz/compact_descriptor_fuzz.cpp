// Descriptor bytes as a device might send them: check, parse, defaults and every variable
// read, write and array operation the descriptor allows.
#include "compact/kd_descriptor.h"
#include "compact/kd_device.h"
#include "foundation/trace.h"

#include <algorithm>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setTraceMuted(true);  // no trace lines, no warning boxes
    static auto device = std::make_unique<eKDDevice>();
    eKDDevice& d = *device;
    std::fill(d.descriptor.begin(), d.descriptor.end(), 0);
    std::fill(d.variableImage.begin(), d.variableImage.end(), 0x5A);
    const size_t n = std::min(size, kdDescriptorRoom);
    if (n)
        std::memcpy(d.descriptor.data(), data, n);
    d.descriptorLength = int(size);
    wxString error;
    if (!d.checkDescriptor(error) || (d.descriptorFlags() & KD_DESC_NO_FIRMWARE))
        return 0;
    eKDDescriptor parsed;
    d.parseDescriptor(parsed);
    d.applyDefaults();
    const auto& h = *parsed.header;
    const eKDVariableEntry* used = nullptr;
    for (unsigned i = parsed.firstTopLevelVariable; i < h.variableCount; ++i) {
        const eKDVariableEntry& v = parsed.variables[i];
        if (!v.hasName() || v.isHeading())
            continue;
        if (v.isStructArray() && used) {
            d.appendArrayElement(parsed, v, *used, 0);
            d.insertArrayElement(parsed, v, *used, 0, 0, true);
            d.swapArrayElements(parsed, v, *used, 0, 0);
            d.deleteArrayElement(parsed, v, *used, 0, 0);
            d.removeLastArrayElement(v, *used, 0);
            continue;
        }
        if (v.isStruct() || v.isStructArray())
            continue;
        const eKDVariableValue value = d.readVariableAsValue(v, 0);
        d.writeVariableValue(v, value, 0);
        d.setVariableValue(v, v.maximum, 0);
        if (v.baseType() <= kdTypeBool)
            used = &v;
    }
    for (unsigned list = 0; list < 4; ++list)
        parsed.valueTextList(list);
    d.copyValuesByName(d);
    return 0;
}
