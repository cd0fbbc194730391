#pragma once
// How the hardware connectors cut a byte buffer into CAN frames (at least one frame, eight
// bytes each but the last; with incrementId every frame after the first goes to identifier + 1)
// and how they hand a received frame to the caller of read.
#include "can/usb_interface.h"

#include <cstdint>
#include <cstring>

// sendFrame(identifier, length, bytes) hands one frame to the adapter (bytes is null for an
// empty frame) and answers whether it was accepted; the first refusal ends the run with false.
template <typename SendFrame>
bool sendBufferAsFrames(uint32_t identifier, const uint8_t* data, unsigned length, bool incrementId,
                        SendFrame&& sendFrame)
{
    const unsigned count = length == 0 ? 1 : (length + 7) / 8;
    for (unsigned i = 0; i < count; ++i) {
        const unsigned offset = 8 * i;
        const uint8_t frameLength = uint8_t(i + 1 < count ? 8 : length - offset);
        const uint32_t id = (i > 0 && incrementId) ? identifier + 1 : identifier;
        if (!sendFrame(id, frameLength, frameLength ? data + offset : nullptr))
            return false;
    }
    return true;
}

// Fills slot i of read's outputs: eight data bytes (zero after the frame's length), the
// identifier (with canExtendedFlag for an extended frame) and the frame's description;
// identifiers and infos may be null.
inline void storeReceivedFrame(uint8_t* data, uint32_t* identifiers, eCanFrameInfo* infos, int i,
                               uint32_t identifier, bool extended, const uint8_t* bytes, uint8_t length,
                               uint64_t timeStampUs, bool remote)
{
    uint8_t* slot = data + 8 * i;
    std::memset(slot, 0, 8);
    std::memcpy(slot, bytes, length);
    if (identifiers)
        identifiers[i] = identifier | (extended ? canExtendedFlag : 0);
    if (infos) {
        infos[i].timeStamp = timeStampUs;
        infos[i].length = length;
        infos[i].remote = remote ? 1 : 0;
    }
}
