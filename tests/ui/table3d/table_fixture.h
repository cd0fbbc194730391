/*
 * Gives the table tests a table in the global memory map, the grid's model and commands on top of
 * it, and a simulated device to upload to. TableFixture builds the table on channels looked up
 * through tableTestChannels, then fills and reads it in the order the grid shows. eTableDevice is
 * connected after the table is built: it sends the whole configuration once, then puts its own
 * uploader and transport in the global places, and from a mark on collects the table packets.
 * Comparing ourTables with theirTables shows whether both sides still agree.
 */
#pragma once
// One table in the global memory map with channels of our own: 10 plain (0..6000), 11 scaled
// by ten, 12 plain and signed, 13 plain up to 70000, and the records of the log map's place.
#include "full/deviceservices/table_transfer.h"
#include "model/memorymap/image_test_support.h"
#include "model/memorymap/table_model.h"
#include "model/projectitems/undo_history.h"
#include "support/core/full_device_rig.h"
#include "support/core/sim_device_image.h"
#include "ui/table3d/table_commands.h"
#include "ui/table3d/table_uploader.h"

#include <gtest/gtest.h>

#include <vector>

inline bool tableTestChannels(uint32_t number, eChannelRecord& r)
{
    // Starts from a default record, so nothing the caller left in r survives in fields a case does
    // not set. An unknown number returns false with that default record.
    r = eChannelRecord();
    switch (number) {
    case 10:
        r.type = varTypeU16;
        r.upperLimit = 6000;
        return true;
    case 11:
        r.type = varTypeU16;
        r.divider = 10;
        // The limit is in shown units, not stored ones: the highest breakpoint, 100, is held as
        // 1000.
        r.upperLimit = 100;
        return true;
    case 12:
        r.type = varTypeS16;
        r.lowerLimit = -100;
        r.upperLimit = 100;
        return true;
    case 13:
        r.type = varTypeU16;
        // Deliberately above 65535, the most a 16-bit breakpoint can hold, so that the word and
        // not the limit is what runs out first.
        r.upperLimit = 70000;
        return true;
    case 1:  // where every bit-field channel is looked up
        r.type = varTypeU8;
        r.upperLimit = 1;
        return true;
    default:
        return false;
    }
}

class TableFixture : public ::testing::Test {
protected:
    void TearDown() override
    {
        setChannelRecordLookup(savedLookup);
        g_undoManager.clear();
        eTestDefinition reset;
        // Cells left from an earlier test would let a paste succeed where none was copied.
        tableCopyBuffer = eTableCopyBuffer();
        testPrompt().clear();
    }
    // A table of the cell type with X breakpoints (and Y when rows > 0) on channel 10.
    void build(int32_t type, const std::vector<int32_t>& xBins, const std::vector<int32_t>& yBins,
               double divider = 1, int32_t precision = 0)
    {
        testPrompt().clear();
        savedLookup = setChannelRecordLookup(tableTestChannels);
        eTestDefinition d(84);
        d.scope("a");
        // The numbers of breakpoints are the table's size. Without yBins the height is 0, a 2D
        // table, which the model still presents as one row.
        index = d.table("fuel", type, int32_t(xBins.size()), int32_t(yBins.size()));
        d.load();
        g_memoryMap.userTablesSize = 4096;
        eMemoryMapTblEntry& t = table(index);
        t.divider = divider;
        t.precision = precision;
        t.xAxis.setChannel(10);
        // Breakpoints are written as stored numbers, with no divider applied.
        for (size_t i = 0; i < xBins.size(); i++)
            t.xAxis.setRawBin(int(i), xBins[i]);
        if (!yBins.empty()) {
            t.yAxis.setChannel(10);
            for (size_t i = 0; i < yBins.size(); i++)
                t.yAxis.setRawBin(int(i), yBins[i]);
        }
        // Cleared after the setup, so that step counts in the tests start from zero.
        g_undoManager.clear();
        model.setTable(&t);
        // New commands drop the selection and the switches of an earlier build in the same test.
        // The model pointer goes with them and has to be set again.
        commands = eTableCommands();
        commands.model = &model;
    }
    // Rows from the top, as the grid shows them.
    void fill(const std::vector<std::vector<float>>& top)
    {
        // Row 0 is the bottom one, so the first list goes to the highest y: with three rows, j = 0
        // writes y = 2 and j = 2 writes y = 0.
        const int32_t nr = model.getRowCount();
        for (size_t j = 0; j < top.size(); j++)
            for (size_t i = 0; i < top[j].size(); i++)
                model.setCellValue(int32_t(i), nr - 1 - int32_t(j), top[j][i]);
    }
    // The reverse of fill: the same order of rows, but with values read back from the model, so
    // rounding by the cell type and divider shows.
    std::vector<std::vector<float>> cells() const
    {
        std::vector<std::vector<float>> out;
        for (int32_t y = model.getRowCount() - 1; y >= 0; y--) {
            out.emplace_back();
            for (int32_t x = 0; x < model.getColumnCount(); x++)
                out.back().push_back(model.getCellValue(x, y));
        }
        return out;
    }
    // Block and cursor are set separately because commands differ in which they use: stepping
    // works on the block, inserting and deleting go by the cursor.
    void select(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t cx, int32_t cy)
    {
        commands.selection.set(x0, y0, x1, y1);
        commands.selection.cursorX = cx;
        commands.selection.cursorY = cy;
    }
    eMemoryMapTblEntry& entry() { return table(index); }

    eChannelRecordLookup savedLookup = nullptr;
    int32_t index = -1;
    eTableModel model;
    eTableCommands commands;
};

// The simulated device the grid's uploads reach, brought in step by a whole upload; the
// undo history restores through it.
struct eTableDevice {
    void connect()
    {
        ASSERT_TRUE(rig.connect());
        // Needs the table built beforehand. After it the device holds the same bytes as our map,
        // which the later comparisons start from.
        ASSERT_TRUE(g_memoryMap.sendWholeConfiguration(rig.transport, rig.comm));
        // What the checks after connecting end with.
        rig.comm.setConnected(true);
        previousUploader = setTableUploader(&uploader);
        previousTransport = g_undoManager.setTransport(&rig.transport);
        g_undoManager.clear();
        // Items up to here belong to the whole upload; tableItems leaves them out.
        mark = device.items.size();
    }
    void disconnect()
    {
        setTableUploader(previousUploader);
        g_undoManager.setTransport(previousTransport);
    }
    // Items 0x95 applied since the mark.
    std::vector<std::vector<uint8_t>> tableItems() const
    {
        std::vector<std::vector<uint8_t>> out;
        for (size_t i = mark; i < device.items.size(); i++)
            if (device.items[i].code == 0x95)
                out.push_back(device.items[i].data);
        return out;
    }
    // Both sides are cut to the length the device reports as used, so the two vectors can be
    // compared directly.
    std::vector<uint8_t> ourTables() const { return tableBytes(0, device.tablesUsed()); }
    std::vector<uint8_t> theirTables() const
    {
        return std::vector<uint8_t>(device.image.begin() + eSimDeviceImage::tables,
                                    device.image.begin() + eSimDeviceImage::tables + device.tablesUsed());
    }

    // Has to stay the first member: device and uploader are constructed from it and are destroyed
    // before it.
    eFullDeviceRig rig;
    eSimDeviceImage device{rig.device};
    eDeviceTableUploader uploader{g_memoryMap, rig.comm, rig.transport};
    eTableUploader* previousUploader = nullptr;
    eTransport* previousTransport = nullptr;
    size_t mark = 0;
};
