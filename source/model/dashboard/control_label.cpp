#include "model/dashboard/control_label.h"

#include "model/logmap/channel_names.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map_entry.h"
#include "model/memorymap/texture_ids.h"
#include "model/memorymap/var_type.h"
#include "model/projectitems/dashboard_controls.h"
#include "foundation/string_functions.h"

#include <algorithm>
#include <array>

namespace {

// A damaged definition could make a base chain circular.
constexpr int maxStructureChain = 32;
constexpr int timerType = 12;

// Wide literals and single characters throughout: a narrow literal is converted through the
// locale every time, and a page's labels are all built again on each load.
void appendPart(wxString& label, const wxString& part)
{
    if (!label.empty())
        label += wxS("     ");
    label += part;
}

wxString bytesText(const uint8_t* bytes, size_t length)
{
    return stringFromBytes(reinterpret_cast<const char*>(bytes), length);
}

void appendQuoted(wxString& label, const uint8_t* bytes, size_t length)
{
    if (!label.empty())
        label += wxS("     ");
    label += wxUniChar('"');
    label += bytesText(bytes, length);
    label += wxUniChar('"');
}

} // namespace

wxString controlLabel(const eDashboardControls& controls, int32_t o, bool iconUsable)
{
    const uint8_t* area = controls.area();
    const int32_t capacity = controls.getControlsCapacity();
    if (!area || o < 0 || int64_t(o) + controls.baseControlSize() > capacity)
        return wxString();
    const int32_t type = controls.getControlType(o);
    if (type < 0 || size_t(type) >= controls.controlTypes.size() || !controls.controlTypes[size_t(type)].structure)
        return wxString::Format(wxS("type %i"), int(type));
    const eControlType& t = controls.controlTypes[size_t(type)];
    const int32_t size = controls.getControlSize(o);
    const int32_t at = controls.imageOffset(o);

    wxString label;
    if (!iconUsable) {
        label += wxUniChar('(');
        label += t.structure->name;
        label += wxUniChar(')');
    }

    // Base first: the chain from the control's structure up, visited from its far end.
    std::array<const eEntryStructure*, maxStructureChain> chain{};
    int depth = 0;
    for (const eEntryStructure* s = t.structure; s && depth < maxStructureChain; s = s->getBase())
        chain[size_t(depth++)] = s;

    const uint8_t* record = area + o;
    const uint8_t* lengths = record + t.lengthOffset;
    const bool lengthsInside = int64_t(t.lengthOffset) + t.variableCount <= size;
    int32_t variable = 0;
    int64_t variableAt = t.size;
    for (int level = depth - 1; level >= 0; level--) {
        const eEntryStructure* s = chain[size_t(level)];
        for (const eMemoryMapEntry& f : s->fields) {
            if (isFixedTextType(f.type)) {
                const int32_t n = varTypeInfo(f.type).size;
                if (f.offset < 0 || int64_t(f.offset) + n > size)
                    continue;
                const uint8_t* text = record + f.offset;
                const size_t length = size_t(std::find(text, text + n, 0) - text);
                if (length > 0)
                    appendQuoted(label, text, length);
            } else if (f.type == varTypeChannel) {
                if (int64_t(f.offset) + 2 > size)
                    continue;
                const int32_t code = f.getRaw(at);
                if (code > 2)
                    appendPart(label, formatOperand(eOperandCode(code), true));
            } else if (f.type == varTypeStringv || f.type == varTypeGradientv) {
                const int32_t k = variable++;
                if (k >= t.variableCount || !lengthsInside)
                    continue;
                const int32_t length = lengths[k];
                const int64_t from = variableAt;
                variableAt += length;
                if (length == 0 || from + length > size)
                    continue;
                if (f.type == varTypeGradientv)
                    appendPart(label, wxS("gradient"));
                else if (type == 1)
                    appendPart(label, bytesText(record + from, size_t(length)));
                else
                    appendQuoted(label, record + from, size_t(length));
            } else if (f.type == varTypeTexture) {
                if (int64_t(f.offset) + 1 > size)
                    continue;
                const int32_t id = f.getRaw(at);
                if (id != 0)
                    appendPart(label, getTextureName(uint8_t(id)));
            }
        }
    }
    if (type == timerType) {
        static const wxChar* const sources[] = {wxS("RTC"),         wxS("CurrentLap"),    wxS("LastLap"),  wxS("BestLap"),
                                                 wxS("SessionTime"), wxS("PredictedTime"), wxS("FirstTime")};
        const eMemoryMapEntry* source = t.structure->findField("timeSource");
        const int32_t value = source && int64_t(source->offset) + 1 <= size ? source->getRaw(at) : -1;
        appendPart(label, value >= 0 && value < int32_t(std::size(sources)) ? wxString(sources[value]) : wxString(wxS("???")));
    }
    return label;
}
