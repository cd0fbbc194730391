// Table texts of project files parsed into a block: a header (width, height, cell type)
// from the input, then cell, bin and switch-bin texts; the block is exactly its size, so a
// stray write shows.
#include "model/memorymap/migration_report.h"
#include "model/memorymap/table_entry.h"
#include "foundation/trace.h"

#include <wx/init.h>
#include <wx/xml/xml.h>

#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    static bool muted = (setTraceMuted(true), true);
    (void)muted;
    if (size < 4)
        return 0;
    const uint8_t w = data[0] % 40;
    const uint8_t h = data[1] % 40;
    const uint8_t type = data[2] % 8;
    const uint8_t nameLength = data[3] % 32;
    const int32_t blockSize = tableBlockSize(w, h, type, nameLength);
    std::unique_ptr<uint8_t[]> area(new uint8_t[size_t(blockSize)]());
    area[0] = 0xE3;
    area[1] = w;
    area[2] = h;
    area[3] = uint8_t((nameLength << 3) | type);

    eMemoryMapTblEntry table;
    table.type = type;
    table.min = INT32_MIN;
    table.max = INT32_MAX;
    table.attach(area.get(), 0);
    if (table.blockSize != blockSize)
        __builtin_trap();

    // The rest: three texts separated by '|'.
    wxString texts[3];
    int part = 0;
    for (size_t i = 4; i < size && part < 3; i++) {
        if (data[i] == '|') {
            part++;
            continue;
        }
        texts[part] += wxUniChar(int(data[i]));  // ISO-8859-1, no locale conversion
    }
    eMigrationReport report;
    table.parseCells(texts[0], &report, "t");
    table.xAxis.parseBins(texts[1]);
    if (table.yAxis.present()) {
        table.yAxis.parseBins(texts[1]);
        table.yAxis.parseSwitchBins(texts[2]);
        (void)table.yAxis.switchBinsText();
    }
    (void)table.xAxis.readXml(texts[1], texts[2], false, &report);
    (void)table.cellsText();
    (void)table.xAxis.binsText();
    (void)table.getUserName();
    for (int i = 0; i < table.xAxis.count; i++) {
        (void)table.xAxis.binValue(i);
        (void)table.xAxis.binPosition(i);
        table.xAxis.setBinValue(i, double(int8_t(data[i % size])) * 7.5);
    }
    (void)table.xAxis.currentPosition();
    table.clear();
    delete table.toXML();
    return 0;
}
