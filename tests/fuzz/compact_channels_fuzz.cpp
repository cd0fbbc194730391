// A device's channels from outside data: descriptor bytes (through the device model's check),
// its variable image and received frames, through the channel rows, the identifier ranges and
// the decoding of every frame.
//
// Input: descriptor length (2 bytes, high first), the descriptor, image length (2 bytes), the
// image, then frames of 13 bytes: identifier (4, high first), flags (bit 0 remote, bits 4-7 a
// channel set to switch to before the frame), 8 data bytes.
#include "compact/kd_channel_model.h"
#include "model/compact/kd_descriptor.h"
#include "model/compact/kd_device.h"
#include "compact/kd_property_model.h"
#include "foundation/trace.h"
#include "support/silent_prompt.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

struct eInput {
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    size_t u16()
    {
        if (at + 2 > size)
            return 0;
        const size_t v = size_t(data[at]) << 8 | data[at + 1];
        at += 2;
        return v;
    }
    // The next n bytes (fewer at the end).
    std::pair<const uint8_t*, size_t> take(size_t n)
    {
        n = std::min(n, size - at);
        const uint8_t* p = data + at;
        at += n;
        return {p, n};
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setTraceMuted(true);
    static eSilentPrompt silent;
    installPrompt(&silent);
    static auto device = std::make_unique<eKDDevice>();
    eKDDevice& d = *device;
    eInput in{data, size};

    std::fill(d.descriptor.begin(), d.descriptor.end(), 0);
    const auto [descriptorBytes, descriptorLength] = in.take(in.u16());
    if (descriptorLength)
        std::memcpy(d.descriptor.data(), descriptorBytes, std::min(descriptorLength, kdDescriptorRoom));
    d.descriptorLength = int(descriptorLength);
    wxString error;
    if (!d.checkDescriptor(error) || (d.descriptorFlags() & KD_DESC_NO_FIRMWARE)) {
        installPrompt(nullptr);
        return 0;
    }
    std::fill(d.variableImage.begin(), d.variableImage.end(), 0);
    const auto [imageBytes, imageLength] = in.take(in.u16());
    if (imageLength)
        std::memcpy(d.variableImage.data(), imageBytes, std::min(imageLength, d.variableImage.size()));
    d.state = kdStateOkay;

    eKDDescriptor parsed;
    eKDPropertyModel properties(parsed);
    eKDChannelModel channels(parsed);
    if (properties.build(d)) {
        channels.rebuild();
        (void)channels.inOutText(properties, d);
        channels.resetValues();
        while (in.at + 13 <= in.size) {
            const auto [frame, n] = in.take(13);
            const uint32_t id = uint32_t(frame[0]) << 24 | frame[1] << 16 | frame[2] << 8 | frame[3];
            if (frame[4] >> 4) {
                parsed.canGroup = uint8_t((frame[4] >> 4) - 1);
                channels.rebuild();
                (void)channels.inOutText(properties, d);
            }
            for (int row : channels.decode(id, frame + 5, frame[4] & 1, d.state))
                if (row < 0 || size_t(row) >= channels.list.size())
                    __builtin_trap();
            (void)formatEnumValue(parsed, frame[5], int32_t(id), frame[6] & 1, frame[7]);
        }
    }
    installPrompt(nullptr);
    return 0;
}
