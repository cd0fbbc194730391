// 3D table files read into a subtable of a small definition: the first byte picks a subtable
// without axis channels (cells only) or one with them (the file's sizes count). A file that
// is not applied leaves the tables area byte for byte as it was; an applied one leaves every
// table within its limits and the area within its size.
#include "model/configtreestructure/config_tree_structure.h"
#include "model/configtreestructure/param_block.h"
#include "full/tables/child_table_file.h"
#include "model/memorymap/memory_map.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "support/silent_prompt.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
// One table with three x points, two y points and six cells, and room for three subtables, so
// there are neighbours that a misdirected write could reach.
const char* const definition =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project version=\"84\">\n<memorymap>\n"
    "<tablesQuota value=\"32K\"/><userTablesSize value=\"16K\"/><variableQuota value=\"30K\"/>"
    "<namesQuota value=\"8K\"/>\n<paramlists><paramlist name=\"initMask\"><item name=\"a\" value=\"1\"/>"
    "</paramlist></paramlists>\n<structures/>\n</memorymap>\n<configuration>\n"
    "<item name=\"Engine\" scope=\"engine\">"
    "<table name=\"Fuel\" id=\"fuel\" numSubTables=\"3\" type=\"u12\" min=\"0\" max=\"4000\">"
    "<x data=\"0 10 20\"/><y data=\"0 100\"/><v data=\"1 2 3 4 5 6\"/></table>"
    "</item>\n</configuration>\n</project>\n";

eParamBlock* group = nullptr;
// Copy of the tables area taken at the end of load(); each input starts from it and is compared
// with it.
std::vector<uint8_t> baseline;

// Writes the definition to a temporary file because the parsers take a file name, then builds the
// memory map, sets up the second subtable and takes the baseline.
bool load()
{
    char path[] = "/tmp/table_file_fuzz_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return false;
    const size_t n = std::strlen(definition);
    const bool written = write(fd, definition, n) == ssize_t(n);
    close(fd);
    const wxString file = wxString::FromUTF8(path);
    wxString error;
    // The && chain stops at the first step that fails, so no step runs on the result of a failed
    // one.
    const bool ok = written && g_memoryMap.parseXMLFile(file, 84) && g_configTree.parseXMLFile(file) &&
                    g_memoryMap.layoutVariables(&error) && g_memoryMap.buildDefaultImage(false);
    // Removed before the result is tested, so the file goes on failure too.
    std::remove(path);
    if (!ok)
        return false;
    group = g_configTree.findParamBlock("Engine", "Fuel");
    if (!group || !g_memoryMap.initSubTable(group->tableIndex + 1, "second"))
        return false;
    eMemoryMapTblEntry& withChannels = g_memoryMap.tables[group->tableIndex + 1];
    // Both channels are set before the baseline is copied below, so the snapshot is of the
    // finished setup.
    withChannels.xAxis.setChannel(5);
    withChannels.yAxis.setChannel(6);
    const uint8_t* area = g_memoryMap.working().tables();
    baseline.assign(area, area + imageLayout::tablesSize);
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    static eSilentPrompt prompt;
    // The comma operator runs the three steps in order, once per process, and keeps only the
    // result of load().
    static bool ready = (setTraceMuted(true), installPrompt(&prompt), load());
    if (!ready)
        __builtin_trap();
    if (size < 1)
        return 0;
    wxLogNull quiet;
    // Undoes what the previous input changed; without it the outcome would depend on input order
    // and the comparison below would fail after an applied file.
    std::memcpy(g_memoryMap.working().tables(), baseline.data(), baseline.size());
    wxString errors;
    g_memoryMap.unpackTables(errors);

    // Only the lowest bit counts: 0x06 picks subtable 0, 0x07 picks subtable 1.
    const int32_t index = data[0] & 1;
    const eTableFileResult r = readTableFile(data + 1, size - 1, *group, index, nullptr);
    const uint8_t* area = g_memoryMap.working().tables();
    if (r.outcome != eTableFileResult::applied && std::memcmp(area, baseline.data(), baseline.size()) != 0)
        __builtin_trap();
    // The area's first two bytes, high byte first: 0x01 0x20 gives 288.
    if (uint32_t(area[0] << 8 | area[1]) > imageLayout::tablesSize)
        __builtin_trap();
    // Checks all subtables, not just the chosen one, so damage to a neighbour shows.
    for (int32_t i = 0; i < group->subTableCount; i++) {
        const eMemoryMapTblEntry& t = g_memoryMap.tables[group->tableIndex + i];
        if (t.width() > maxTableDimension || t.height() > maxTableDimension)
            __builtin_trap();
        for (int y = 0; y < t.rows(); y++)
            for (int x = 0; x < t.width(); x++) {
                const int32_t v = t.getRawCell(x, y);
                // The bound is the 12-bit raw range, not the definition's max: 4050 passes, 4096
                // traps.
                if (v < 0 || v > 4095)
                    __builtin_trap();
            }
    }
    return 0;
}
