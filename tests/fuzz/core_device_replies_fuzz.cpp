// What devices send to the full front end: arbitrary frames answering the enumeration, the
// select exchange, packet acknowledgements, buffer requests, compressed blocks and the log
// poll. Nothing may be written past a destination, and every wait must end.
#include "core/comm_thread.h"
#include "core/communication.h"
#include "core/compressed_block_reader.h"
#include "core/transport.h"
#include "foundation/prompt.h"
#include "support/fuzz_world.h"
#include "support/silent_prompt.h"
#include "foundation/trace.h"
#include "platform/clock.h"

#include <wx/init.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// An adapter whose received frames come from the fuzz input: 9 bytes each, a length byte
// (0xFF: a time-out at this point) and 8 data bytes. Everything sent is accepted.
class eInputAdapter : public UsbInterface {
public:
    // Borrowed from the fuzzer and valid for one call only, so the entry point sets it anew for
    // each input.
    const uint8_t* data = nullptr;
    size_t size = 0;
    // All stages read through this one position: what the enumeration consumes is gone for the
    // exchanges after it.
    size_t pos = 0;

    int loadDLL() override { return loadOpened; }
    void uninitialize() override {}
    int getMaxTransferSize() override { return 61440; }
    void setListenOnly(bool) override {}
    void setSpeed(int) override {}
    bool writeBuffer(uint32_t, const uint8_t*, unsigned, bool) override { return true; }
    bool writeCommand(int) override { return true; }
    bool writeDataN(uint32_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) override
    {
        return true;
    }
    // Returns true only when all maxFrames frames were filled; a shorter result is false, with the
    // partial count in framesRead.
    bool read(uint8_t* out, int maxFrames, bool acceptAnyLength, int timeoutMs, int* framesRead, uint32_t* ids,
              eCanFrameInfo* infos, int16_t* errorFlag) override
    {
        int filled = 0;
        // Nine bytes must remain even for a time-out marker, so a shorter tail is never consumed.
        while (filled < maxFrames && pos + 9 <= size) {
            const uint8_t length = data[pos];
            if (length == 0xFF) {
                // The marker takes one byte, not nine, so the frames after it start at a shifted
                // position.
                pos += 1;
                // Passes the full time-out on the installed clock, so 50 ms becomes 50,000,000 ns,
                // and callers that measure their wait see it elapse.
                theClock().sleepNs(uint64_t(timeoutMs) * 1000000u);
                break;
            }
            const uint8_t n = length & 0x0F;
            // Only the low four bits count: 0x18 is a frame of 8, 0x0C is dropped as 12, and 0x03
            // passes only with acceptAnyLength. A dropped frame still uses up its nine bytes, so
            // the loop moves on.
            if (n > 8 || (!acceptAnyLength && n != 8)) {
                pos += 9;
                continue;
            }
            // Cleared first, so a 3-byte frame leaves five zero bytes and not old contents of the
            // caller's buffer.
            std::memset(out + 8 * size_t(filled), 0, 8);
            std::memcpy(out + 8 * size_t(filled), data + pos + 1, n);
            if (ids)
                ids[filled] = 0x014;
            if (infos) {
                infos[filled].length = n;
                infos[filled].timeStamp = 0;
                infos[filled].remote = 0;
            }
            pos += 9;
            ++filled;
        }
        if (framesRead)
            *framesRead = filled;
        if (errorFlag)
            *errorFlag = 0;
        return filled == maxFrames;
    }
    void flush() override {}
    bool isOpen() override { return true; }
    wxString getCANbusStatusText() override { return "OK"; }
    wxString getName() override { return "FUZZ"; }
    void setFilter(uint32_t, uint32_t) override {}
};

// Built once and kept for all inputs. Members are destroyed in reverse order, so transport goes
// before the comm it refers to, and comm before the adapter it was given.
struct eWorld {
    eWorld()
    {
        useTemporaryHome("kestrel-devfuzz");
        installClock(&clock);
        installPrompt(&prompt);
        setTraceMuted(true);
        // The adapter must be registered before connectAdapter() for it to be among the connectors
        // tried.
        comm.addConnectorInFront(&adapter);
        comm.connectAdapter();
    }
    wxInitializer init;
    eCountingClock clock;
    eSilentPrompt prompt;
    eInputAdapter adapter;
    eCommunication comm;
    eTransport transport{comm};
};

// An exact-size destination: a write past it is a sanitizer report.
std::vector<uint8_t> room(size_t n) { return std::vector<uint8_t>(n, 0xA5); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static eWorld world;
    // Four bytes steer the run: flags, a two-byte request size and a reply size. The rest is what
    // the adapter receives.
    if (size < 4)
        return 0;
    eWorld& w = world;
    w.adapter.data = data + 4;
    w.adapter.size = size - 4;
    w.adapter.pos = 0;
    // The world is shared between inputs, so devices found earlier must be dropped before
    // enumerating.
    w.comm.clearDeviceList();
    w.comm.firmwareVersion = data[0] & 1 ? 192 : 191;
    w.comm.setLogStreamLost(false);

    w.comm.enumAllDevices(data[0] & 2);
    if (w.comm.deviceCount() > eCommunication::maxDevices)
        std::abort();

    ePacketBuffer packet;
    packet.beginItem(0xA5);
    packet.endItem();
    w.transport.sendPacket(packet, 1);

    // High byte first, then reduced to 0 to 2047: bytes 0x0A 0x05 give 2565, which becomes 517.
    const uint16_t wanted = uint16_t(data[1] << 8 | data[2]) % 2048;
    // A request for 0 bytes still gets one byte of room, since data() of an empty vector may be
    // null.
    auto dest = room(wanted ? wanted : 1);
    w.transport.requestBuffer(0x40, dest.data(), 0, wanted, wanted);
    auto block = room(512);
    w.transport.requestBuffer(0x46, block.data(), 0, 0, 512);

    // Ranges from 8 to 1028 bytes in steps of 4.
    auto reply = room(size_t(8 + data[3] * 4));
    w.comm.receiveBufferReply(reply.data(), int(reply.size()));
    eCompressedBlockReader reader(w.comm, w.transport);
    // Cleared again so that the block reader does not start with a loss flagged by the exchanges
    // before it.
    w.comm.setLogStreamLost(false);
    reader.readBlock(block.data(), 0);

    eCommThread thread(w.comm);
    w.comm.setConnected(true);
    thread.streamingEnabled = true;
    // Cycles run directly on this thread. The limit of four matters because a tail under nine
    // bytes is never consumed and would keep pos below size forever.
    for (int i = 0; i < 4 && w.adapter.pos < w.adapter.size; ++i)
        thread.runCycle();
    std::vector<eLogRecord> records;
    thread.takeRecords(records);
    for (const auto& r : records)
        if (r.byteCount < 8 || r.byteCount > 2048 || r.byteCount % 8)
            std::abort();
    // Undone because comm lives on, and the next input must enumerate from the unconnected state.
    w.comm.setConnected(false);
    return 0;
}
