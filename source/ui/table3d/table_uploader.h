#pragma once
// Where the grid sends its changes: a byte range of the tables area, or one whole table
// block. The device services install the one that reaches the connected device; without one
// nothing is sent (as with no device connected).
#include <cstdint>

class eMemoryMapTblEntry;

class eTableUploader {
public:
    virtual ~eTableUploader() = default;
    virtual bool writeTables(int32_t offset, int32_t size) = 0;
    virtual bool writeWholeTable(const eMemoryMapTblEntry& table) = 0;
};

eTableUploader* theTableUploader();
// Returns the one it replaces.
eTableUploader* setTableUploader(eTableUploader* uploader);
