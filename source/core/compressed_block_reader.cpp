#include "core/compressed_block_reader.h"

#include "core/communication.h"
#include "core/transport.h"
#include "foundation/lzf.h"
#include "foundation/trace.h"
#include "platform/clock.h"

#include <cstring>
#include <string>

namespace {
constexpr int replyRoom = 1024;
// Reply bytes before the compressed stream: header, then device statistics.
constexpr int replyPrefix = 16;
} // namespace

eCompressedBlockReader::eCompressedBlockReader(eCommunication& communication, eTransport& t)
    : comm(communication), transport(t), previousEndNs(clockNowNs())
{
    clearAreas();
}

void eCompressedBlockReader::clearAreas() { std::memset(window, 0, sizeof window); }

bool eCompressedBlockReader::startSector(uint32_t sector)
{
    bool ok = true;
    if (compressed) {
        ePacketBuffer packet;
        packet.beginItem(0xA4);
        packet.addU32(sector * 256u);
        packet.addU16(256);
        packet.endItem();
        ok = transport.sendPacket(packet, 1);
        clearAreas();
    }
    return ok;
}

bool eCompressedBlockReader::readBlock(uint8_t* destination, uint32_t address)
{
    requested += blockSize;
    if (!compressed) {
        if (!transport.requestBuffer(0x46, destination, uint16_t(address >> 16), uint16_t(address), blockSize)) {
            tracePrintf("theTransport.requestBuffer failed\n");
            return false;
        }
        transferred += blockSize;
        return true;
    }
    uint8_t reply[replyRoom];
    const uint64_t waitStart = clockNowNs();
    const int total = comm.receiveBufferReply(reply, replyRoom);
    const uint64_t waitEnd = clockNowNs();
    if (total < 0) {
        tracePrintf("theCommManager.waitForBuffer_E2 failed\n");
        return false;
    }
    transferred += uint64_t(total);
    // A reply too short for its statistics, or one that does not give exactly one block, is
    // no block: nothing of it reaches the destination.
    if (total < replyPrefix) {
        tracePrintf("compressed block too short: %i bytes\n", total);
        return false;
    }
    uint8_t* output = window + historySize;
    const int decoded = lzuf_decompressWithHistory(reply + replyPrefix, uint32_t(total - replyPrefix), window, output,
                                                   outputSize);
    const uint64_t decodeEnd = clockNowNs();
    if (decoded != blockSize) {
        tracePrintf("compressed block gives %i bytes instead of 512\n", decoded);
        return false;
    }
    std::memcpy(destination, output, blockSize);
    std::memmove(window, window + blockSize, historySize);
    const double readDevMs = double(reply[12] << 8 | reply[13]) / 1000.0;
    const double compressDevMs = double(reply[14] << 8 | reply[15]) / 1000.0;
    tracePrintf("%s", std::string(27, '\t').c_str());
    tracePrintf("cycle-pc: %6.2f | request-pc2dev: %6.2f, read-dev: %6.2f ms, compress-dev: %6.2fms | uncompress-pc: "
                "%6.2f\n",
                double(waitStart - previousEndNs) / 1e6, double(waitEnd - waitStart) / 1e6, readDevMs, compressDevMs,
                double(decodeEnd - waitEnd) / 1e6);
    previousEndNs = clockNowNs();
    (void)address;
    return true;
}

bool eCompressedBlockReader::finishTransfer()
{
    if (!compressed)
        return true;
    return transport.sendCommandItem(0xA5, 1);
}

wxString eCompressedBlockReader::getStatisticsText(double seconds) const
{
    const double req = requested ? double(requested) : 1.0;
    const double rate = seconds > 0 ? double(transferred) / (seconds * 1000.0) : 0.0;
    return wxString::Format("compression: %6.1f%%, compressed transfter: %6.2f KB/s", double(transferred) * 100.0 / req,
                            rate);
}
