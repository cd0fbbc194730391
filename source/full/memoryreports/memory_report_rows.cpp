/*
 * Turns the project's memory state into table rows of five texts, ready for a list to show.
 * memoryReportRows walks the adapters by kind, then appends the two shared pools and the buffers;
 * small helpers shape a heading, a count row or a byte row. The figures are read from the global
 * adapter manager, operation tables and memory map at the time of the call, so the result is a
 * snapshot.
 */
#include "full/memoryreports/memory_report_rows.h"

#include "model/memorymap/memory_map.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/custom_adapter.h"
#include "model/projectitems/dashboard_page_adapter.h"
#include "model/projectitems/enumeration_adapter.h"
#include "model/projectitems/operation_tables.h"

namespace {

const wxString superscriptOne(wxUniChar(0x00B9));
const wxString superscriptTwo(wxUniChar(0x00B2));

wxString count(long long n) { return wxString::Format("%lld", n); }
wxString bytes(long long n) { return wxString::Format("%lld B", n); }

eMemoryReportRow section(const wxString& name)
{
    eMemoryReportRow row;
    row.cells = {name, "", "", "", ""};
    row.bold = true;
    return row;
}

// The two size cells stay empty rather than missing when showSizes is off, so a row has five cells
// either way.
eMemoryReportRow counted(const wxString& name, long long used, long long capacity, bool showSizes, long long size,
                         long long freeBytes)
{
    eMemoryReportRow row;
    row.cells = {name, count(used), count(capacity), "", ""};
    if (showSizes) {
        row.cells[3] = count(size);
        row.cells[4] = count(freeBytes);
    }
    return row;
}

eMemoryReportRow buffer(const wxString& name, long long used, long long capacity)
{
    eMemoryReportRow row;
    row.cells = {name, bytes(used), bytes(capacity), "", ""};
    return row;
}

// Gives null for a kind past the adapter list, for an empty slot and for an adapter that is not
// present, so callers need a single test. There is no lower bound check: kind must not be
// negative.
const eCustomAdapter* presentKind(int kind)
{
    if (kind >= g_adapterManager.adapters.getCount())
        return nullptr;
    const eCustomAdapter* a = g_adapterManager.adapters[kind];
    return a && a->present ? a : nullptr;
}

} // namespace

std::vector<eMemoryReportRow> memoryReportRows(bool showSizes)
{
    std::vector<eMemoryReportRow> rows;
    rows.push_back(section("ELEMENTS:"));
    for (int kind = 0; kind < g_adapterManager.adapters.getCount(); kind++) {
        const eCustomAdapter* a = presentKind(kind);
        if (!a)
            continue;
        // The mark points to the pool listed further down: numbers and functions carry the sign of
        // the Operations row, enumerations that of the Enumeration items row.
        const wxString sign = kind == numberKind || kind == functionKind ? superscriptOne
                              : kind == enumerationKind                  ? superscriptTwo
                                                                         : wxString();
        rows.push_back(counted(a->displayName + sign, a->getCount(), a->capacity, showSizes,
                               a->structure ? a->structure->size : 0, a->getFreeBytes()));
    }
    rows.push_back(section("----------------"));
    const eOperationTables& ops = g_operationTables;
    // Widening before the subtraction lets the free size go negative instead of wrapping. With 100
    // rows of 16 bytes and 30 used, the cell shows 70 * 16 = 1120.
    rows.push_back(counted(superscriptOne + "Operations", ops.usedRows, ops.rowCapacity, showSizes, ops.rowSize,
                           (int64_t(ops.rowCapacity) - ops.usedRows) * ops.rowSize));
    if (const auto* e = dynamic_cast<const eEnumerationAdapter*>(presentKind(enumerationKind)))
        rows.push_back(counted(superscriptTwo + "Enumeration items", e->getUsedItemCount(), e->getItemCapacity(),
                               showSizes, e->getItemSize(), e->getFreeItemBytes()));
    eMemoryReportRow empty;
    empty.cells.assign(5, wxString());
    rows.push_back(empty);
    rows.push_back(section("BUFFERS:"));
    // The cast of a null pointer is null too, so an absent kind simply leaves its row out.
    if (const auto* pages = dynamic_cast<const eDashboardPageAdapter*>(presentKind(pageKind))) {
        int64_t used = 0;
        for (uint32_t k = 0; k < pages->getCount(); k++)
            used += pages->getPageRunSize(int32_t(k));
        rows.push_back(buffer("Page buffer", used, pages->getControlsCapacity()));
    }
    rows.push_back(buffer("Name buffer", g_memoryMap.namesUsed, g_memoryMap.namesQuota));
    // A project past its reserve shows more used than there is: nothing is clipped.
    rows.push_back(buffer("User tables", int64_t(g_memoryMap.userTablesSize) - g_memoryMap.freeTableBytes(),
                          g_memoryMap.userTablesSize));
    return rows;
}
