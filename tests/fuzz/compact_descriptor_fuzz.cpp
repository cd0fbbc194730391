// Descriptor bytes as a device might send them: check, parse, defaults and every variable
// read, write and array operation the descriptor allows.
#include "model/compact/kd_descriptor.h"
#include "model/compact/kd_device.h"
#include "compact/kd_property_model.h"
#include "foundation/trace.h"
#include "support/silent_prompt.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>

// Structure-aware mutation: byte mutations rarely give a struct member count near 0xFFFF (the
// size check does not see member counts) together with an entry that names that struct.
// Half of the mutations of a full descriptor set such a count or make an entry name a struct.
extern "C" __attribute__((weak)) size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

size_t read16(const uint8_t* p, bool little) { return little ? p[0] | p[1] << 8 : p[0] << 8 | p[1]; }

void write16(uint8_t* p, unsigned v, bool little)
{
    p[little ? 0 : 1] = uint8_t(v);
    p[little ? 1 : 0] = uint8_t(v >> 8);
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed)
{
    std::minstd_rand rng(seed);
    if (size < 76 || data[0] != 76 || (data[4] & 0x04) || rng() % 2)
        return LLVMFuzzerMutate ? LLVMFuzzerMutate(data, size, maxSize) : size;
    const bool little = data[4] & 0x01;
    const size_t variableStructs = data[72], channelStructs = data[73];
    const size_t variables = read16(data + 62, little), rules = read16(data + 64, little);
    const size_t valueTexts = read16(data + 66, little), channels = read16(data + 68, little);
    const size_t variableStructAt = 76, variableAt = variableStructAt + 12 * variableStructs;
    const size_t channelStructAt = variableAt + 44 * variables + 8 * rules + 32 * valueTexts;
    const size_t channelAt = channelStructAt + 12 * channelStructs;
    // One table of structs and the table of entries that name them (variables or channels).
    struct eTables {
        size_t structAt, structCount, entryAt, entryCount, entrySize, typeAt, indexAt;
    };
    const eTables tables[2] = {{variableStructAt, variableStructs, variableAt, variables, 44, 22, 25},
                               {channelStructAt, channelStructs, channelAt, channels, 32, 20, 24}};
    const eTables& t = tables[rng() % 2];
    if (!t.structCount || t.entryAt + t.entrySize * t.entryCount > size)
        return size;
    const size_t s = rng() % t.structCount;
    uint8_t* count = data + t.structAt + 12 * s + 2;
    if (rng() % 2 || !t.entryCount) {
        write16(count, unsigned(rng() & 0xFFFF), little);
        return size;
    }
    // A count that makes the sum of all counts wrap round to at most the table's length, and an
    // entry of the table that names that struct: the shape of a real overflow.
    size_t others = 0;
    for (size_t i = 0; i < t.structCount; ++i)
        if (i != s)
            others += read16(data + t.structAt + 12 * i + 2, little);
    write16(count, unsigned((0x10000 - others + rng() % (t.entryCount + 1)) & 0xFFFF), little);
    uint8_t* entry = data + t.entryAt + t.entrySize * (rng() % t.entryCount);
    entry[t.typeAt] = rng() % 2 ? 8 : 24;
    entry[t.indexAt] = uint8_t(s);
    return size;
}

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

    // The property rows of the same descriptor: conditions name rows, edits and array
    // commands write the image.
    static eSilentPrompt silent;
    installPrompt(&silent);
    d.state = kdStateOkay;
    eKDDescriptor shown;
    eKDPropertyModel model(shown);
    if (model.build(d)) {
        for (size_t r = 0; r < model.rows.size(); ++r) {
            model.rows[r].scaled = 1e30f;
            model.applyEdit(d, int(r));
            for (const eKDArrayMenuItem& item : model.arrayMenu(d, int(r)))
                if (item.id && item.enabled && item.id != kdArrayDeleteLast)
                    model.runArrayCommand(d, int(r), item.id, nullptr);
        }
        model.refresh(d);
    }
    installPrompt(nullptr);
    return 0;
}
