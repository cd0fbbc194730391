/*
 * Fills the memory map's device image from the device and pushes the working image the other way.
 * Reading goes tables, variables, names under one lock, and the first failure ends the sequence.
 * Tables and names carry their own used length near the start, so a fixed head is fetched first
 * and the rest only when that length calls for it.
 */
#include "application/deviceservices/configuration_transfer.h"

#include "application/memorymap/memory_map.h"
#include "core/communication.h"
#include "core/transport.h"
#include "foundation/trace.h"
#include "platform/clock.h"

#include <wx/log.h>

#include <algorithm>

namespace {

constexpr int pieceLimit = 61440;

// Most significant byte first: 0x01 0x2C gives 300.
uint32_t bigEndian16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }

bool readTables(eMemoryMap& map, eTransport& transport)
{
    tracePrintf("\nreadTables\n");
    uint8_t* tables = map.device().tables();
    // Taking the smaller of quota and image size keeps the requests inside the local buffer.
    const uint32_t area = std::min<uint32_t>(map.tablesQuota, imageLayout::tablesSize);
    if (!transport.requestBufferChunked(0x41, tables, 0, std::min<uint32_t>(512, area), 1, pieceLimit))
        return false;
    // The length is known only once the head has arrived. With 1300 used, the second request takes
    // 788 bytes at offset 512; with 512 or fewer there is none.
    const uint32_t used = bigEndian16(tables);
    // Must precede the second request, which would otherwise write past the area.
    if (used > area) {
        tracePrintf("TableBuffer in device is too large - %i B\n", int(used));
        return false;
    }
    return used <= 512 || transport.requestBufferChunked(0x41, tables + 512, 512, used - 512, 1, pieceLimit);
}

bool readVariables(eMemoryMap& map, eTransport& transport)
{
    tracePrintf("\nreadVariables\n");
    // No length is read from the data here, so the whole area is requested.
    const uint32_t size = std::min<uint32_t>(map.variableQuota, imageLayout::variablesSize);
    return transport.requestBufferChunked(0x40, map.device().variables(), 0, size, 1, pieceLimit);
}

bool readNames(eMemoryMap& map, eTransport& transport)
{
    tracePrintf("\nreadNameBuffer\n");
    uint8_t* names = map.device().names();
    // A names quota of 0 stands for the full names area.
    const uint32_t area = std::min<uint32_t>(map.namesQuota ? map.namesQuota : imageLayout::namesSize,
                                             imageLayout::namesSize);
    if (!transport.requestBufferChunked(0x43, names, 0, std::min<uint32_t>(256, area), 1, pieceLimit))
        return false;
    // Here the length sits in bytes 2 and 3, not at the very start as in the tables.
    const uint32_t total = bigEndian16(names + 2);
    if (total > area) {
        tracePrintf("NameBuffer in device is too large - %i B\n", int(total));
        return false;
    }
    return total <= 256 || transport.requestBufferChunked(0x43, names + 256, 256, total - 256, 1, pieceLimit);
}

} // namespace

bool readAllDataToTransfer(eMemoryMap& map, eCommunication& comm, eTransport& transport)
{
    // Not built yet: the log requests (code 0x42), the texture bank and the variant flag of
    // the whole configuration transfer; the device image keeps its log rates as they were.
    comm.lock();
    bool ok = readTables(map, transport);
    if (!ok)
        tracePrintf("readTables() FAILED.\n");
    // After an earlier failure the assignment is not evaluated, so ok stays false and only the
    // failing step is traced.
    if (ok && !(ok = readVariables(map, transport)))
        tracePrintf("readVariables() FAILED.\n");
    if (ok && !(ok = readNames(map, transport)))
        tracePrintf("readNameBuffer() FAILED.\n");
    comm.unlock();
    return ok;
}

bool sendAllDataToJQT(eMemoryMap& map, eCommunication& comm, eTransport& transport)
{
    if (!comm.isConnected())
        return false;
    const uint64_t started = clockNowNs();
    // Not built yet: the changed variables alone; the whole image goes until then.
    const bool ok = map.sendWholeConfiguration(transport, comm);
    // Adding 999999 rounds up to whole milliseconds: 2000001 ns shows as 3.
    tracePrintf("sendAllDataToJQT took %i ms\n", int((clockNowNs() - started + 999999) / 1000000));
    return ok;
}
