#include "core/log_memory_exchange.h"

#include "core/transport.h"

namespace {
constexpr uint8_t itemEnterReceiveMode = 0x9F;
constexpr uint8_t itemLeaveReceiveMode = 0xA0;
constexpr uint8_t itemEraseAll = 0xA1;
constexpr uint8_t bufferStatus = 0x44;
constexpr uint8_t bufferDirectory = 0x45;
constexpr uint8_t bufferEraseProgress = 0x47;
constexpr int commandChannel = 1;
} // namespace

bool eLogMemoryExchange::enterReceiveMode() { return transport.sendCommandItem(itemEnterReceiveMode, commandChannel); }

bool eLogMemoryExchange::leaveReceiveMode() { return transport.sendCommandItem(itemLeaveReceiveMode, commandChannel); }

bool eLogMemoryExchange::eraseAll() { return transport.sendCommandItem(itemEraseAll, commandChannel); }

bool eLogMemoryExchange::readStatus(uint32_t& status)
{
    uint8_t reply[8];
    if (!transport.requestBuffer(bufferStatus, reply, 0, sizeof reply, sizeof reply))
        return false;
    status = uint32_t(reply[0]) << 24 | uint32_t(reply[1]) << 16 | uint32_t(reply[2]) << 8 | reply[3];
    return true;
}

bool eLogMemoryExchange::readDirectory(uint8_t directory[logDirectoryBytes])
{
    return transport.requestBuffer(bufferDirectory, directory, 0, logDirectoryBytes, logDirectoryBytes);
}

bool eLogMemoryExchange::readEraseProgress(uint16_t& progress)
{
    uint8_t reply[8];
    if (!transport.requestBuffer(bufferEraseProgress, reply, 0, sizeof reply, sizeof reply))
        return false;
    progress = uint16_t(reply[0] << 8 | reply[1]);
    return true;
}
