#pragma once
// Table changes to the device: a byte range of the tables area, or a whole table block with
// its table index, each one packet under the adapter lock.
#include "ui/table3d/table_uploader.h"

#include <cstdint>

class eCommunication;
class eMemoryMap;
class eMemoryMapTblEntry;
class eTransport;

// False, with nothing sent, when no device is connected; otherwise the send's result (true
// when the range held nothing to send).
bool writeTables(eMemoryMap& map, eCommunication& comm, eTransport& transport, int32_t offset, int32_t size);
bool writeWholeTable(eMemoryMap& map, eCommunication& comm, eTransport& transport, const eMemoryMapTblEntry& table);

// The grid's uploader on one communication object and transport.
class eDeviceTableUploader : public eTableUploader {
public:
    eDeviceTableUploader(eMemoryMap& map, eCommunication& comm, eTransport& transport)
        : map(map), comm(comm), transport(transport)
    {
    }
    bool writeTables(int32_t offset, int32_t size) override;
    bool writeWholeTable(const eMemoryMapTblEntry& table) override;

private:
    eMemoryMap& map;
    eCommunication& comm;
    eTransport& transport;
};

// The program's uploader on theCommunication, installed for the grid.
void installDeviceTableUploader();
