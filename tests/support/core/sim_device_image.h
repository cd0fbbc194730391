#pragma once
// The configuration image a simulated full-front-end device keeps (340,472 bytes, big-endian
// values) and the write items it applies to it, written from the item tables with numbers of
// its own: 6 and 7 open and close an upload, 0x20 notify, 0x94 whole table, 0x95 table data
// (with the index of a table whose block changes size, 1023 for none), 0x97 runs of bytes,
// 0x98 swap tables, 0x99 symbol name, 0x9A names block, 0x9B swap names, 0x9C swap bytes.
// Areas: variables at 0, tables at 0x7800 (used size first), names at 0x10880 (used size at
// bytes 2-3).
#include "support/core/sim_full_device.h"

#include <cstdint>
#include <vector>

class eSimDeviceImage {
public:
    // Takes over the device's handlers of those items.
    explicit eSimDeviceImage(eSimFullDevice& device);

    static constexpr uint32_t size = 340472;
    static constexpr uint32_t tables = 0x7800;
    static constexpr uint32_t tablesArea = 0x8000;
    static constexpr uint32_t names = 0x10880;
    static constexpr uint32_t namesArea = 9216;

    std::vector<uint8_t> image = std::vector<uint8_t>(size, 0);
    uint32_t tablesUsed() const { return uint32_t(image[tables] << 8 | image[tables + 1]); }
    uint32_t namesUsed() const { return uint32_t(image[names + 2] << 8 | image[names + 3]); }
    // A block's size from its header (marker, width, height, name length << 3 | cell type).
    static uint32_t blockSize(const uint8_t* header);

    struct eItem {
        uint8_t code;
        std::vector<uint8_t> data;
    };
    std::vector<eItem> items;        // every item applied, in order
    std::vector<uint16_t> notifies;  // masks of the notify items
    int uploadsOpened = 0;
    int uploadsClosed = 0;
    int refusedItems = 0;  // items whose offsets or lengths did not fit
    int selectedPage = -1; // the dashboard page of the last item AE (one byte)

    // The items on areas a device keeps anywhere (the tables area, the names block); false
    // when refused, the area then unchanged: 0x95, 0x98, 0x99, 0x9B.
    static bool tableData(uint8_t* tablesArea, const uint8_t* data, size_t length);
    static bool swapTables(uint8_t* tablesArea, const uint8_t* data, size_t length);
    static bool symbolName(uint8_t* namesBlock, const uint8_t* data, size_t length);
    static bool swapNames(uint8_t* namesBlock, const uint8_t* data, size_t length);

private:
    void record(uint8_t code, const uint8_t* d, size_t n) { items.push_back({code, std::vector<uint8_t>(d, d + n)}); }
    eSimFullDevice& dev;
};
