/*
 * Turns a memory map into text for developers in two ways. The table report is built as one
 * string, each table adding its heading, bins and cells, and is written to the file at the end.
 * The symbol dump instead walks the raw names block and sends each line through the trace output,
 * which it points at the given file for that time.
 */
#include "model/memorymap/memory_text_reports.h"

#include "model/memorymap/memory_map.h"
#include "foundation/generated_file.h"
#include "foundation/string_functions.h"
#include "foundation/trace.h"

#include <algorithm>
#include <string>

namespace {
const char* const ruler = "=============================================================\n";
}

namespace {
// Bins 0 and 500 with the label "x" give "x[2]:   0.0 500.0 ". Each bin is padded to five
// characters, so columns line up up to 999.9.
std::string axisBinsText(const char* label, const eTableAxis& axis)
{
    std::string line = std::string(label) + "[" + std::to_string(int(axis.count)) + "]: ";
    for (int i = 0; i < axis.count; i++) {
        char bin[48];
        snprintf(bin, sizeof bin, "%5.1f ", double(axis.binValue(i)));
        line += bin;
    }
    return line + "\n";
}
} // namespace

void traceAxisBins(const char* label, const eTableAxis& axis) { tracePrintf("%s", axisBinsText(label, axis).c_str()); }

bool writeMemoryReport(eMemoryMap& map, const wxString& path)
{
    std::string text = ruler;
    text += "\n";
    appendFormat(text, "TOTAL: %i bytes\n", int(map.working().tablesSize()));
    text += "\n";
    for (const eMemoryMapTblEntry& t : map.tables) {
        text += "\n\n";
        // The index is shown when several tables share an id, which would otherwise look alike in
        // the report.
        const std::string suffix = t.subCount > 1 ? "[" + std::to_string(t.subIndex) + "]" : std::string();
        const int width = t.width();
        const int height = t.height();
        appendFormat(text, "table%s '%s%s': %ix%i  [%s]\n", height > 0 ? "3D" : "2D", bytesFromString(t.id).c_str(),
                     suffix.c_str(), width, height, bytesFromString(t.typeName).c_str());
        appendFormat(text, "  offset: %i, size: %i\n", int(t.blockOffset), int(t.blockSize));
        // A table without columns gets its two heading lines and no more.
        if (width == 0)
            continue;
        text += axisBinsText("  x", t.xAxis);
        if (height > 0)
            text += axisBinsText("  y", t.yAxis);
        text += "  v:\n";
        // Height is 0 for a 2D table, so looping over it would print no cells there; rows() is
        // asked instead.
        for (int row = 0; row < t.rows(); row++) {
            std::string line = "    ";
            for (int x = 0; x < width; x++) {
                char cell[48];
                snprintf(cell, sizeof cell, "%5.1f ", t.getCellValue(x, row));
                line += cell;
            }
            text += line + "\n";
        }
    }
    text += ruler;
    return writeGeneratedFile(path, text);
}

void dumpSymbols(eMemoryMap& map, const wxString& path)
{
    const uint8_t* block = map.working().names();
    const int used = int(map.working().namesSize());
    // The count is stored high byte first: bytes 1 and 4 give 260.
    const int count = (int(block[10]) << 8) | block[11];
    openTraceFile(path.utf8_str().data());
    tracePrintf("totalSize = %i\n", used);
    tracePrintf("numSymbols = %i\n", count);
    // The walk ends at the used size and at the block's end whatever the count says.
    const int limit = std::min<int>(used, int(imageLayout::namesSize));
    int ofs = namesHeaderSize;
    for (int i = 0; i < count && ofs < limit; i++) {
        // Each entry is a length byte followed by that many characters, without a terminator. A
        // length of 5 at offset 20 puts the next entry at 26.
        const int len = block[ofs];
        // A name that would run past the limit ends the walk before any of its bytes are read.
        if (ofs + 1 + len > limit)
            break;
        const std::string text(reinterpret_cast<const char*>(block + ofs + 1), size_t(len));
        tracePrintf("  #%i at ofs=%i: len=%i, '%s'\n", i, ofs, len, text.c_str());
        ofs += len + 1;
    }
    openTraceFile(nullptr);
}
