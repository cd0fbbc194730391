// The receive side of the adapter's serial protocol: any byte stream, split into frames,
// decoded and read as received CAN frames.
#include "adapter_message.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> stream(data, data + size);
    for (;;) {
        const size_t before = stream.size();
        const std::vector<uint8_t> frame = extractPacket(stream);
        if (frame.empty())
            break;
        if (frame.size() > maxFrameBytes || stream.size() >= before)
            std::abort();
        AdapterMessage message;
        if (!decodePacket(frame, message))
            continue;
        if (message.length > maxMessagePayload)
            std::abort();
        // What decodes must encode back to a frame that decodes to the same message.
        uint8_t again[maxFrameBytes];
        const size_t n = encodePacket(message, again);
        AdapterMessage back;
        if (!decodePacket(again, n, back) || back.command != message.command || back.length != message.length)
            std::abort();
        eRxFrameRecord record;
        if (decodeRxFrame(message, record) && record.message.dlc > 8)
            std::abort();
    }
    return 0;
}
