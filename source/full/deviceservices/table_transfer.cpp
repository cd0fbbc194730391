#include "full/deviceservices/table_transfer.h"

#include "model/memorymap/memory_map.h"
#include "core/communication.h"
#include "core/packet_buffer.h"
#include "core/transport.h"
#include "foundation/trace.h"

bool writeTables(eMemoryMap& map, eCommunication& comm, eTransport& transport, int32_t offset, int32_t size)
{
    tracePrintf("writeTables: offset=%i, size=%i\n", offset, size);
    if (!comm.isConnected())
        return false;
    ePacketBuffer packet;
    // A refused packet is a failed write: the device keeps other cells than the program shows.
    if (map.prepareTableData(packet, offset, size))
        return transport.sendPacketLocked(packet, 1);
    return true;
}

bool writeWholeTable(eMemoryMap& map, eCommunication& comm, eTransport& transport, const eMemoryMapTblEntry& table)
{
    if (!comm.isConnected())
        return false;
    ePacketBuffer packet;
    if (map.prepareWholeTable(packet, map.tableIndexOf(table)))
        return transport.sendPacketLocked(packet, 1);
    return true;
}

bool eDeviceTableUploader::writeTables(int32_t offset, int32_t size)
{
    return ::writeTables(map, comm, transport, offset, size);
}

bool eDeviceTableUploader::writeWholeTable(const eMemoryMapTblEntry& table)
{
    return ::writeWholeTable(map, comm, transport, table);
}

void installDeviceTableUploader()
{
    static eDeviceTableUploader uploader(g_memoryMap, theCommunication, theTransport);
    setTableUploader(&uploader);
}
