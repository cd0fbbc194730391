// Operation rows from outside (device images and projects carry them): the used counts of
// numbers and functions, then arbitrary bytes as the "operations0" array. The tables never
// pass the rows in use or their 202 elements, every formula text is made, and the rows each
// element writes into a project are those the tables give it.
#include "model/memorymap/memory_map.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/formula_text.h"
#include "model/projectitems/operation_tables.h"
#include "foundation/trace.h"
#include "support/structure_field.h"

#include <wx/init.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {
constexpr int numberCapacity = 64;
constexpr int functionCapacity = 200;
constexpr int rowCapacity = 256;

eMemoryMapEntry field(const char* id, int32_t type, int32_t defaultValue)
{
    return structureField(id, type, defaultValue);
}

// Adds one variable per element, named list0, list1 and so on. Only the first carries the array
// length; the others hold 0.
void addArray(const char* list, int count, int32_t structure, const char* typeName)
{
    eMemoryMap& m = g_memoryMap;
    for (int i = 0; i < count; i++) {
        eMemoryMapVarEntry v;
        v.id = wxString::Format("%s%i", list, i);
        v.setType(varTypeStructure);
        v.structure = structure;
        v.typeName = typeName;
        v.base = m.working().bytes;
        v.arrayCount = i == 0 ? uint16_t(count) : 0;
        m.addVariable(v);
    }
}

// Runs once per process, from the static in the fuzz target. The order matters: the element
// structure is added first and so has index 0, the row structure index 1, and the addArray calls
// below refer to them by those numbers.
void define()
{
    eMemoryMap& m = g_memoryMap;
    m.resetDefinitions(84);
    eEntryStructure element;
    element.name = "eElement";
    element.fields.add(field("name", varTypeString32, 0));
    element.fields.add(field("groupId", varTypeU8, 255));
    element.fields.add(field("decimalPlaces", varTypeU8, 0));
    m.structures.add(element);
    m.structures.add(operationRowStructure(varTypeChannel));
    eMemoryMapScope scope;
    scope.name = "functions";
    scope.first = m.variables.getCount();
    addArray("numbers", numberCapacity, 0, "eElement");
    addArray("functions", functionCapacity, 0, "eElement");
    addArray("operations", rowCapacity, 1, "eOperation");
    // The scope is the half-open range from first to end, so end is read only after all three
    // arrays are in.
    scope.end = m.variables.getCount();
    m.scopes.add(scope);
    m.layoutVariables();
    m.buildDefaultImage(false);
    g_adapterManager.createAdapters();
}

// Marks the first used elements with group 0 and the rest with 255, the field's default. One field
// description serves all elements; the data pointer picks which one is written.
void setUsed(int kind, int used)
{
    const eCustomAdapter& a = *g_adapterManager.adapters[kind];
    const eMemoryMapEntry* group = g_memoryMap.structures[0].findField("groupId");
    for (int i = 0; i < a.capacity; i++)
        const_cast<eMemoryMapEntry*>(group)->setRaw(i < used ? 0 : 255, a.getElementData(i));
}

// Counts the children of every "program" node directly under the item, which is compared with the
// run length the tables give.
size_t countItems(const wxXmlNode* item)
{
    size_t n = 0;
    for (const wxXmlNode* p = item->GetChildren(); p; p = p->GetNext())
        if (p->GetName() == "program")
            for (const wxXmlNode* r = p->GetChildren(); r; r = r->GetNext())
                n++;
    return n;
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
    // The modulus is capacity + 1 so that both an empty and a full list occur: 64 gives 64
    // numbers, 65 gives 0.
    setUsed(numberKind, data[0] % (numberCapacity + 1));
    setUsed(functionKind, data[1] % (functionCapacity + 1));
    const int32_t first = m.findVarIndex("functions", "operations0");
    const int64_t offset = m.variables[first].offset;
    const size_t area = size_t(rowCapacity) * size_t(m.variables[first].getSize());
    uint8_t* rows = m.working().bytes + offset;
    // The image outlives a single input, so rows left by the previous one are cleared. A short
    // input then leaves zero rows at the end.
    std::memset(rows, 0, area);
    std::memcpy(rows, data + 2, std::min(area, size - 2));

    // The tables depend on the used counts and the row bytes, so they are rebuilt only after both
    // are set.
    rebuildOperationTables();
    const eOperationTables& o = g_operationTables;
    // The lists can hold 64 + 200 = 264 used elements, more than the tables take, so the limit is
    // really reached.
    if (o.elementCount < 0 || o.elementCount > maxOperationElements || o.usedRows > rowCapacity)
        __builtin_trap();
    for (int32_t j = 0; j < o.elementCount; j++) {
        // Element j owns the rows from firstRow[j] up to firstRow[j + 1], so firstRow has a
        // closing entry after the last element.
        if (o.firstRow[j] < 0 || o.firstRow[j] > o.firstRow[j + 1] || o.firstRow[j + 1] > o.usedRows)
            __builtin_trap();
        if (o.rowCount[j] < 0 || o.firstRow[j] + o.rowCount[j] > o.firstRow[j + 1])
            __builtin_trap();
    }
    for (int32_t i = 0; i < o.numberCount; i++)
        (void)getNumberFormula(i);
    // Goes four indexes past the last function in the tables, so the text is also asked for where
    // no element stands.
    for (int32_t i = 0; i < o.functionCount + 4; i++)
        (void)getFunctionFormula(i);
    for (int32_t r = 0; r < rowCapacity; r++) {
        (void)formatFunctionRowAt(uint16_t(r));
        (void)formatNumberRowAt(uint16_t(r));
    }
    for (int kind : {numberKind, functionKind}) {
        const eCustomAdapter& a = *g_adapterManager.adapters[kind];
        // Numbers come first in the tables and functions follow: with 3 numbers, function 2 is
        // element 5.
        const int32_t base = kind == numberKind ? 0 : o.numberCount;
        for (uint32_t i = 0; i < a.getCount(); i++) {
            std::unique_ptr<wxXmlNode> item(new wxXmlNode(wxXML_ELEMENT_NODE, "item"));
            a.writeItemsXml(item.get(), int32_t(i));
            const int64_t j = int64_t(base) + i;
            // A used element beyond the table limit has no run and must write no rows.
            const size_t expected = j < o.elementCount ? size_t(o.firstRow[j + 1] - o.firstRow[j]) : 0;
            if (countItems(item.get()) != expected)
                __builtin_trap();
        }
    }
    return 0;
}
