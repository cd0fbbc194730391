#include "full/memoryreports/memory_dump_rows.h"

#include "model/logmap/log_map.h"
#include "model/memorymap/memory_map.h"

#include <charconv>
#include <cmath>
#include <climits>

namespace {

const std::vector<eDumpColumn> variableColumns = {
    {"name", 120}, {"type", 65}, {"unit", 45}, {"size", 30}, {"offset", 45}, {"divider", 30},
    {"value i", 50}, {"value f", 50}, {"default", 50}, {"min", 50}, {"max", 50}};
const std::vector<eDumpColumn> tableColumns = {
    {"name", 120}, {"type", 45}, {"unit", 45}, {"size", 40}, {"offset", 45}, {"divider", 40}, {"", 0},
    {"", 0}, {"default", 0}, {"min", 50}, {"max", 50}, {"width", 45}, {"height", 50}};
const std::vector<eDumpColumn> structureColumns = {
    {"name", 120}, {"type", 65}, {"unit", 45}, {"size", 30}, {"offset", 0}, {"divider", 30},
    {"value i", 0}, {"value f", 0}, {"default", 50}, {"min", 50}, {"max", 50}};
const std::vector<eDumpColumn> logColumns = {
    {"name", 120}, {"type", 65}, {"unit", 45}, {"size", 30}, {"offset", 45}, {"divider", 30},
    {"value i", 50}, {"value f", 50}, {"default", 50}, {"min", 50}, {"max", 50}};

// As "%lld" formats it, without the format's parsing: a definition's dump has a hundred
// thousand numbers.
wxString number(long long value)
{
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return wxString::FromAscii(text, size_t(end - text));
}

// Columns 0 .. 5 of a memory-map entry.
std::vector<wxString> entryCells(const eMemoryMapEntry& e, const wxString& name, size_t columns)
{
    std::vector<wxString> cells(columns);
    cells[0] = name;
    cells[1] = e.typeName;
    cells[2] = e.unit;
    cells[3] = number(e.getSize());
    cells[4] = number(e.offset);
    cells[5] = dumpDividerText(e.divider);
    return cells;
}

void limits(std::vector<wxString>& cells, const eMemoryMapEntry& e)
{
    cells[8] = number(e.defaultValue);
    cells[9] = number(e.min);
    cells[10] = number(e.max);
}

} // namespace

wxString dumpDividerText(double divider)
{
    if (std::isfinite(divider) && divider >= double(INT_MIN) && divider <= double(INT_MAX) &&
        double(int(divider)) == divider)
        return number(int(divider));
    wxString text = wxString::Format("%.2f", divider);
    text.Replace(",", ".");
    return text;
}

const std::vector<eDumpColumn>& memoryDumpColumns(int view)
{
    switch (view) {
    case dumpTables:
        return tableColumns;
    case dumpStructures:
        return structureColumns;
    case dumpLogStructures:
        return logColumns;
    default:
        return variableColumns;
    }
}

std::vector<eDumpRow> memoryDumpRows(int view)
{
    std::vector<eDumpRow> rows;
    const size_t columns = memoryDumpColumns(view).size();
    if (view == dumpVariables) {
        for (int32_t i = 0; i < g_memoryMap.variables.getCount(); i++) {
            const eMemoryMapVarEntry& v = g_memoryMap.variables[i];
            if (v.type == varTypeCategory)
                continue;
            eDumpRow row;
            row.itemData = i;
            row.cells = entryCells(v, v.id, columns);
            if (v.type == varTypeStructure) {
                row.cells[6] = row.cells[7] = "struct";
            } else if (isFixedTextType(v.type) || v.type == varTypeName) {
                row.cells[6] = v.getValueString();
                row.cells[7] = "-";
            } else {
                row.cells[6] = number(v.getRaw());
                wxString scaled = wxString::Format("%.2f", v.getValue());
                scaled.Replace(",", ".");
                row.cells[7] = scaled;
            }
            limits(row.cells, v);
            rows.push_back(row);
        }
    } else if (view == dumpTables) {
        for (int32_t i = 0; i < g_memoryMap.tables.getCount(); i++) {
            const eMemoryMapTblEntry& t = g_memoryMap.tables[i];
            eDumpRow row;
            row.itemData = i;
            row.cells = entryCells(t, t.id, columns);
            limits(row.cells, t);
            row.cells[11] = number(t.width());
            row.cells[12] = number(t.height());
            rows.push_back(row);
        }
    } else if (view == dumpStructures) {
        for (const eEntryStructure& s : g_memoryMap.structures) {
            eDumpRow heading;
            heading.heading = true;
            heading.cells.resize(columns);
            heading.cells[0] = s.name;
            heading.cells[3] = number(s.size);
            heading.itemData = long(rows.size());
            rows.push_back(heading);
            for (const eMemoryMapEntry& f : s.fields) {
                eDumpRow row;
                row.itemData = long(rows.size());
                row.cells = entryCells(f, "  " + f.id, columns);
                row.cells[4] = row.cells[6] = row.cells[7] = "-";
                limits(row.cells, f);
                rows.push_back(row);
            }
        }
    } else {
        for (int32_t i = 0; i < g_logMap.getChannelCount(); i++) {
            const eLogMapEntry& e = g_logMap.entries[i];
            eDumpRow row;
            row.itemData = i;
            row.cells = entryCells(e, e.name, columns);
            row.cells[1] = e.typeName;
            row.cells[2] = e.getUnit();
            row.cells[5] = dumpDividerText(e.getDivider());
            row.cells[6] = e.suffix;
            rows.push_back(row);
        }
    }
    return rows;
}
