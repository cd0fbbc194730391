// Any signal fields (factor 0, NaN, infinities, huge offsets, positions 0-255) laid out as a CAN
// input: the layout refuses or stays inside the frame and the fields' ranges.
#include "model/candatabase/dbc_to_canx.h"
#include "support/silent_prompt.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    startSilentWorld();
    if (size < 21)
        return 0;
    eDbcSignal signal;
    signal.name = "S";
    signal.position = data[0];
    signal.bitCount = data[1];
    signal.isBigEndian = data[2] & 1;
    signal.isSigned = (data[2] >> 1) & 1;
    std::memcpy(&signal.factor, data + 3, 8);
    std::memcpy(&signal.offset, data + 11, 8);
    const uint16_t version = uint16_t(data[19] | (data[20] << 8));
    eUnitMap units;
    eCanbusInputSettings s;
    bool truncated = false;
    if (!layoutDbcSignal(s, signal, units, truncated, version))
        return 0;
    const int16_t multiplier = int16_t(s.multiplier);
    if (multiplier == 0 || s.divider < 1 || s.divider > 32767 || s.decimalPlaces > 3 || s.dataFormat > 5)
        std::abort();
    if (s.dataFormat >= 4 ? (s.bitPosition + s.bitCount > 64 || s.bitCount > 16)
                          : (s.byteOffset > 7 || s.bitPosition > 7 || s.bitPosition + s.bitCount > 16))
        std::abort();
    return 0;
}
