// Channel names from outside (CAN databases, device images): arbitrary bytes as the names in
// use and as a proposed name. The unique name is always acceptable, at most 30 characters
// long and the proposal itself when that was free; suffix splits give back their name; fixed
// buffers never read past their length.
#include "model/memorymap/memory_map.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/element_settings.h"
#include "foundation/trace.h"

#include <wx/init.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
constexpr int capacity = 8;
const char* const lists[] = {"tables", "functions", "canbusKeyboards", "canbusKeyboardsButtons"};

eMemoryMapEntry field(const char* id, int32_t type, int32_t defaultValue)
{
    eMemoryMapEntry f;
    f.id = id;
    f.setType(type);
    f.defaultValue = defaultValue;
    f.base = g_memoryMap.working().bytes;
    return f;
}

// Tables, functions and keypads of 8 elements, keypads with 2 button slots each.
void define()
{
    eMemoryMap& m = g_memoryMap;
    m.resetDefinitions(84);
    eEntryStructure element;
    element.name = "eElement";
    element.fields.add(field("name", varTypeString32, 0));
    element.fields.add(field("groupId", varTypeU8, 255));
    m.structures.add(element);
    eMemoryMapScope scope;
    scope.name = "functions";
    scope.first = m.variables.getCount();
    for (const char* list : lists) {
        const int count = std::strcmp(list, "canbusKeyboardsButtons") == 0 ? 2 * capacity : capacity;
        for (int i = 0; i < count; i++) {
            eMemoryMapVarEntry v;
            v.id = wxString::Format("%s%i", list, i);
            v.setType(varTypeStructure);
            v.structure = 0;
            v.typeName = "eElement";
            v.base = m.working().bytes;
            v.arrayCount = i == 0 ? uint16_t(count) : 0;
            m.addVariable(v);
        }
    }
    scope.end = m.variables.getCount();
    m.scopes.add(scope);
    m.layoutVariables();
    m.buildDefaultImage(false);
    g_adapterManager.createAdapters();
}

// The lines of the input, each through the fixed-buffer conversion.
std::vector<wxString> lines(const uint8_t* data, size_t size)
{
    std::vector<wxString> out;
    size_t start = 0;
    for (size_t k = 0; k <= size && out.size() < 64; k++) {
        if (k == size || data[k] == '\n') {
            const wxString text = stringFromFixedBuffer(data + start, k - start);
            if (text.length() > k - start)
                __builtin_trap();
            out.push_back(text);
            start = k + 1;
        }
    }
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    static bool ready = (setTraceMuted(true), define(), true);
    (void)ready;
    if (size > 4096)
        return 0;
    const std::vector<wxString> names = lines(data, size);
    const wxString proposed = names.front();

    // The other lines name tables, functions and buttons; the rest of the elements are free.
    eMemoryMap& m = g_memoryMap;
    const eMemoryMapEntry* name = m.structures[0].findField("name");
    const eMemoryMapEntry* group = m.structures[0].findField("groupId");
    for (int32_t v = 0; v < m.variables.getCount(); v++) {
        const size_t line = size_t(v) + 1;
        const wxString text = line < names.size() ? names[line] : wxString();
        const_cast<eMemoryMapEntry*>(name)->setString(text, m.variables[v].offset);
        const_cast<eMemoryMapEntry*>(group)->setRaw(line < names.size() ? 0 : 255, m.variables[v].offset);
    }

    for (const wxString& text : names) {
        const eNameWithSuffix split = splitNameSuffix(text, 7);
        if (split.base != text) {
            // A split off suffix is "-" and two or more digits that give the number.
            const wxString digits = text.Mid(split.base.length() + 1);
            if (text.Left(split.base.length() + 1) != split.base + "-" || digits.length() < 2)
                __builtin_trap();
            uint64_t value = 0;
            for (wxUniChar c : digits) {
                if (c < '0' || c > '9')
                    __builtin_trap();
                value = value * 10 + uint64_t(c.GetValue() - '0');
                if (value > UINT32_MAX)
                    __builtin_trap();
            }
            if (value != split.number)
                __builtin_trap();
        } else if (split.number != 7) {
            __builtin_trap();
        }
        (void)g_adapterManager.validateChannelName(nullptr, -1, text, -1, false);
    }

    const wxString unique = g_adapterManager.makeUniqueChannelName(proposed);
    if (unique.empty() || unique.length() > maxChannelNameLength)
        __builtin_trap();
    if (!g_adapterManager.validateChannelName(nullptr, -1, unique, -1, false))
        __builtin_trap();
    const wxString cut = proposed.Left(maxChannelNameLength);
    if (g_adapterManager.validateChannelName(nullptr, -1, cut, -1, false) && unique != cut)
        __builtin_trap();

    const eCustomAdapter& tables = *g_adapterManager.adapters[tableKind];
    for (uint32_t i = 0; i < tables.getCount(); i++)
        if (tables.makeDuplicateName(int32_t(i)).length() > maxChannelNameLength)
            __builtin_trap();
    return 0;
}
