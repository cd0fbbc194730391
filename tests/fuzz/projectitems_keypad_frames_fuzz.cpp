// Frames from the bus as an emulated keypad receives them: any identifier, length and bytes,
// for every family, then what the GUI side takes and draws of them.
#include "model/projectitems/keypad_frames.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const uint16_t types[] = {0, 4, 9, 45, 142, 153, 224, 254, 342, 55, 140, 999};
    eKeypadFrameInbox inbox;
    // Each record: type index, CAN ID low byte, identifier (2 bytes), length, 8 data bytes.
    constexpr size_t record = 13;
    for (size_t at = 0; at + record <= size; at += record) {
        const uint8_t* r = data + at;
        const uint16_t type = types[r[0] % (sizeof types / sizeof types[0])];
        const int32_t canId = 0x180 + (r[1] & 0x7F);
        inbox.configure(type, canId, canId);
        const uint32_t identifier = uint32_t(r[2]) | uint32_t(r[3]) << 8;
        const int length = int(int8_t(r[4]));
        inbox.onCanbusFrame(identifier, length, r + 5, 0);
        uint64_t leds = 0;
        if (inbox.takeLeds(leds)) {
            for (int k = 0; k < keypadKeyCount; ++k)
                (void)keyLedText(keyLedCount(type, k), keyLedBits(leds, k));
        }
        uint8_t keys = 0, backlight = 0;
        if (inbox.takeBrightness(keys, backlight)) {
            (void)formatBrightness(keys);
            (void)formatBrightness(backlight);
        }
        (void)keypadLayout(type);
        (void)keyStateBytes(int(int8_t(r[5])), r[6] & 1);
    }
    return 0;
}
