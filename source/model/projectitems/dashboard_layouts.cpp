/*
 * Turns the loaded control definitions into g_controlLayout, the one table that the attribute
 * readers consult. It starts out with every attribute absent and at its default;
 * buildControlLayouts resets it, then marks each attribute whose member it finds in the type's
 * structure. Fixed members keep an offset and width, texts and gradients an index among the
 * variable fields. The readers check each offset or length against the record they are handed, so
 * a short record yields defaults or empty text. A new definition needs a rebuild before its
 * records are read.
 */
#include "model/projectitems/dashboard_layouts.h"

#include "model/memorymap/entry_structure.h"
#include "model/memorymap/measures_generation.h"
#include "model/projectitems/dashboard_controls.h"

#include <algorithm>

// Expanded from the same list as eControlAttribute, so an attribute's number is its index both
// here and in the layout's entries.
const eControlAttributeInfo controlAttributes[controlAttributeCount] = {
#define KESTREL_ATTRIBUTE_INFO(type, structure, member, kind, value) \
    {type, "eUI" #structure, #member, eAttributeKind::kind, uint32_t(value)},
    KESTREL_CONTROL_ATTRIBUTES(KESTREL_ATTRIBUTE_INFO)
#undef KESTREL_ATTRIBUTE_INFO
};

namespace {

bool isVariableKind(eAttributeKind k) { return k == eAttributeKind::Text || k == eAttributeKind::Gradient; }

bool isSignedMember(int32_t type)
{
    return type == varTypeS8 || type == varTypeS12 || type == varTypeS16 || type == varTypeS32;
}

// Colour reads take an absent entry's default from value, integer reads from fallback, so both are
// filled. A variable field gets index 0 instead.
eLayoutEntry absentEntry(const eControlAttributeInfo& info)
{
    eLayoutEntry e;
    e.value = isVariableKind(info.kind) ? 0 : info.fallback;
    e.fallback = int32_t(info.fallback);
    return e;
}

eControlLayout defaultLayout()
{
    eControlLayout l;
    for (size_t i = 0; i < controlAttributeCount; i++)
        l.entries[i] = absentEntry(controlAttributes[i]);
    return l;
}

} // namespace

// The attribute table above holds only constants, so it is ready before this initializer runs.
eControlLayout g_controlLayout = defaultLayout();

void resetControlLayouts()
{
    g_controlLayout = defaultLayout();
    noteControlMeasuresChanged();
}

void buildControlLayouts(const std::vector<eControlType>& types)
{
    resetControlLayouts();
    eControlLayout& l = g_controlLayout;
    for (size_t t = 0; t < std::size(l.baseSize); t++) {
        l.baseSize[t] = t < types.size() ? types[t].size : 0;
        l.variableCount[t] = t < types.size() ? types[t].variableCount : 0;
    }
    for (size_t i = 0; i < controlAttributeCount; i++) {
        const eControlAttributeInfo& info = controlAttributes[i];
        if (info.type >= types.size() || !types[info.type].structure)
            continue;
        eEntryStructure& s = *types[info.type].structure;
        const eMemoryMapEntry* f = s.findField(info.member);
        if (!f)
            continue;
        eLayoutEntry& e = l.entries[i];
        if (isVariableKind(info.kind)) {
            // The index must stay below the number of length bytes that locateField will read for
            // this type.
            const int32_t n = std::min<int32_t>(s.variableFields.getCount(), l.variableCount[info.type]);
            for (int32_t k = 0; k < n; k++)
                if (s.variableFields[k] == f) {
                    e.present = 1;
                    e.value = uint32_t(k);
                }
            continue;
        }
        // Such a member stays absent and reads as its default.
        if (f->offset < 0 || f->offset >= int32_t(s.size))
            continue;
        e.present = 1;
        e.value = uint32_t(f->offset);
        switch (info.kind) {
        case eAttributeKind::U8: e.width = 1; break;
        case eAttributeKind::U16: e.width = 2; break;
        case eAttributeKind::S16: e.width = 2, e.isSigned = 1; break;
        case eAttributeKind::Colour: e.width = 4; break;
        default:
            // 1, 2 or 4 bytes as the definition declares.
            e.width = uint8_t(std::clamp<int32_t>(f->getSize(), 1, 4));
            // readAttribute reads four bytes for any width but 1 and 2, so its bounds check must
            // count four as well.
            if (e.width == 3)
                e.width = 4;
            e.isSigned = isSignedMember(f->type) ? 1 : 0;
            break;
        }
    }
    noteControlMeasuresChanged();
}

uint32_t readColourAttribute(const eControlRecord& r, eControlAttribute a)
{
    const eLayoutEntry& e = g_controlLayout[a];
    // For a present entry value is an offset, not a colour, so a record too short for it takes the
    // default from the attribute table.
    if (!e.present || !r.data || int64_t(e.value) + 4 > r.size)
        return e.present ? controlAttributes[size_t(a)].fallback : e.value;
    const uint8_t* p = r.data + e.value;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

namespace {

// Start (from the record) and length of the entry's field; false when it lies outside.
bool locateField(const eControlRecord& r, const eLayoutEntry& e, uint16_t baseSize, uint8_t count, int32_t& start,
                 uint8_t& length)
{
    // With base size 20 and two fields, the length bytes sit at 18 and 19. If they hold 5 and 3,
    // field 1 starts at 20 + 5 = 25 and needs a record of at least 28 bytes; otherwise its length
    // becomes 0.
    start = baseSize;
    length = 0;
    const int32_t n = std::min<int32_t>(count, maxControlVariableFields);
    if (!r.data || n > baseSize || baseSize > r.size)
        return false;
    const uint8_t* lengths = r.data + (baseSize - n);
    if (!e.present || int32_t(e.value) >= n)
        return true;
    for (uint32_t k = 0; k < e.value; k++)
        start += lengths[k];
    length = lengths[e.value];
    if (int64_t(start) + length > r.size)
        length = 0;
    return true;
}

} // namespace

uint8_t getVariableFieldLength(const eControlRecord& r, const eLayoutEntry& e, uint16_t baseSize, uint8_t count)
{
    int32_t start;
    uint8_t length;
    locateField(r, e, baseSize, count, start, length);
    return length;
}

const uint8_t* getVariableFieldData(const eControlRecord& r, const eLayoutEntry& e, uint16_t baseSize, uint8_t count)
{
    int32_t start;
    uint8_t length;
    if (!locateField(r, e, baseSize, count, start, length))
        return r.data;
    // Damaged lengths can push start past the record; the clamp keeps the pointer at most one past
    // its end.
    return r.data + std::min<int32_t>(start, r.size);
}

eRecordText readTextAttribute(const eControlRecord& r, eControlAttribute a)
{
    const uint8_t type = controlAttributes[size_t(a)].type;
    const eLayoutEntry& e = g_controlLayout[a];
    const uint16_t s = g_controlLayout.baseSize[type];
    const uint8_t n = g_controlLayout.variableCount[type];
    // One walk of the length bytes for both (as getVariableFieldData and getVariableFieldLength).
    int32_t start;
    uint8_t length;
    // On failure length is already 0, so the text is empty.
    if (!locateField(r, e, s, n, start, length))
        return {r.data, length};
    return {r.data + std::min<int32_t>(start, r.size), length};
}
