/*
 * define() resets the global memory map, registers the record structures, adds arrays of them as
 * variables and creates the adapters over the result. The indexes returned by addStructure tie the
 * steps together: a base is registered before the structures that extend it, and an element type
 * before its array. The state lives in g_memoryMap and g_adapterManager, so define() has to run
 * before enumerations() or pages() is called.
 */
#pragma once
// A definition built in code for the enumeration and dashboard fuzz targets: 16 enumerations
// with 64-byte texts sharing 300 item slots, 8 pages over a 2,048-byte control area and the
// control types base, group, text (stringv) and gauge (gradientv, stringv).
#include "model/memorymap/memory_map.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/dashboard_page_adapter.h"
#include "model/projectitems/enumeration_adapter.h"
#include "support/structure_field.h"

#include <initializer_list>

namespace dashboardFuzz {

constexpr int enumerationSlots = 16;
constexpr int itemSlots = 300;
constexpr int pageSlots = 8;
constexpr int areaElements = 256;  // of 8 bytes

// Returns the index of the record just appended, which define() passes on as a base or to
// addArray; -1 as base means no parent.
inline int addStructure(const char* name, int base, std::initializer_list<eMemoryMapEntry> fields)
{
    eEntryStructure s;
    s.name = name;
    s.base = base;
    for (const eMemoryMapEntry& f : fields)
        s.fields.add(f);
    g_memoryMap.structures.add(s);
    return g_memoryMap.structures.getCount() - 1;
}

inline void addArray(const char* list, int count, int structure)
{
    eMemoryMap& m = g_memoryMap;
    for (int i = 0; i < count; i++) {
        eMemoryMapVarEntry v;
        v.id = wxString::Format("%s%i", list, i);
        v.setType(varTypeStructure);
        v.structure = structure;
        v.typeName = m.structures[structure].name;
        // Each element gets the start of the working image as its base; no offset is set here,
        // since layoutVariables runs after the arrays are in.
        v.base = m.working().bytes;
        // Element 0 alone carries the length: with count 8 it holds 8 and elements 1 to 7 hold 0.
        // The cast limits count to 65535.
        v.arrayCount = i == 0 ? uint16_t(count) : 0;
        m.addVariable(v);
    }
}

// The slots of pages, control-area elements and items may be set (the benchmarks use more).
inline void define(int pageCount = pageSlots, int areaCount = areaElements, int itemCount = itemSlots)
{
    const auto f = structureField;
    eMemoryMap& m = g_memoryMap;
    m.resetDefinitions(84);
    const int element = addStructure("eElement", -1, {f("name", varTypeString32, 0), f("groupId", varTypeU8, 255)});
    const int enumeration =
        addStructure("eEnumeration", element,
                     {f("numItems", varTypeU8, 0), f("isBitfield", varTypeBool, 0),
                      f("defaultText", varTypeString64, 0), f("defaultColor", varTypeColor3, 0)});
    const int item = addStructure("eEnumerationItem", -1,
                                  {f("value", varTypeS16, 0), f("text", varTypeString64, 0), f("color", varTypeColor3, 0)});
    const int page = addStructure("eDashboardPage", element, {f("activateChannel", varTypeChannel, 2)});
    const int control = addStructure("eDashboardControl", -1, {f("a", varTypeU32, 0), f("b", varTypeU32, 0)});
    const int base = addStructure("eUIBase", -1, {f("type", varTypeU8, 0), f("flags", varTypeU8, 0),
                                                  f("posX", varTypeS16, 0), f("posY", varTypeS16, 0)});
    addStructure("eUIGroup", base, {f("count", varTypeU8, 0), f("width", varTypeU16, 0), f("height", varTypeU16, 0)});
    addStructure("eUIText", base, {f("channel", varTypeChannel, 2), f("text", varTypeStringv, 0)});
    addStructure("eUIGauge", base,
                 {f("channel", varTypeChannel, 2), f("gradient", varTypeGradientv, 0), f("label", varTypeStringv, 0)});
    eMemoryMapScope scope;
    scope.name = "functions";
    // The scope is a half-open range, taken around the four addArray calls: 16 + 300 + 8 + 256 =
    // 580 elements with the default sizes.
    scope.first = m.variables.getCount();
    addArray("enumerations", enumerationSlots, enumeration);
    addArray("enumerationsItems", itemCount, item);
    addArray("dashboardPages", pageCount, page);
    addArray("dashboardControls", areaCount, control);
    scope.end = m.variables.getCount();
    m.scopes.add(scope);
    // Layout waits for the whole variable list, and the adapters come last so that they are
    // created over a finished definition and image.
    m.layoutVariables();
    m.buildDefaultImage(false);
    g_adapterManager.createAdapters();
}

// The cast is unchecked: it relies on createAdapters having put an adapter of this type at
// enumerationKind.
inline eEnumerationAdapter& enumerations()
{
    return *static_cast<eEnumerationAdapter*>(g_adapterManager.adapters[enumerationKind]);
}
inline eDashboardPageAdapter& pages()
{
    return *static_cast<eDashboardPageAdapter*>(g_adapterManager.adapters[pageKind]);
}

} // namespace dashboardFuzz
