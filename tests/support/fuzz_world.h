#pragma once
// What fuzz targets of the device protocol share: a clock that moves only when someone
// sleeps, and settings and user folders in a fresh temporary folder of their own.
#include "can/usb_interface.h"
#include "platform/clock.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

class eCountingClock : public eClock {
public:
    uint64_t nowNs() override { return now; }
    void sleepNs(uint64_t ns) override { now += ns ? ns : 1000; }
    uint64_t now = 1000000000ull;
};

// The fuzz input read byte by byte; zeros once it ran out.
struct eFuzzInput {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    uint8_t next() { return pos < size ? data[pos++] : 0; }
};

inline void useTemporaryHome(const char* prefix)
{
    std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        std::abort();
    setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
    setenv("HOME", pattern.c_str(), 1);
}

// The i-th frame of an adapter read: 8 bytes the device (identifier 0x014) sent.
inline void putDeviceFrame(uint8_t* out, int i, const uint8_t* bytes, uint32_t* ids, eCanFrameInfo* infos)
{
    std::memcpy(out + 8 * size_t(i), bytes, 8);
    if (ids)
        ids[i] = 0x014;
    if (infos) {
        infos[i].length = 8;
        infos[i].timeStamp = 0;
        infos[i].remote = 0;
    }
}
