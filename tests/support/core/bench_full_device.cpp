#include "support/core/bench_full_device.h"

#include <cstring>

void describeBenchFullDevice(eSimFullDevice& device)
{
    device.setName("Bench device");
    device.firmware = 845;
    device.firmwareCrc = benchLayoutCheckValue;
    device.deviceState = 1;
    // The upload ends with item 7 alone.
    device.shortItemSizes[0x06] = 0;
    device.shortItemSizes[0x07] = 0;
    device.onItem(0x07, [&device](const uint8_t*, size_t) { device.deviceState = 0; });
    std::vector<uint8_t> texts(64, 0);
    const char copyright[] = "(c) Bench owner";
    const char contact[] = "bench@owner.example";
    std::memcpy(texts.data(), copyright, sizeof copyright - 1);
    std::memcpy(texts.data() + 32, contact, sizeof contact - 1);
    device.setBuffer(0x49, texts);
}

void protectBenchFullDevice(eSimFullDevice& device, const std::vector<uint8_t>& passwordBlock,
                            const std::vector<uint8_t>& keyBlock)
{
    if (!passwordBlock.empty())
        device.deviceFlags |= 0x20;
    if (!keyBlock.empty())
        device.deviceFlags |= 0x40;
    device.verdict = [&device, passwordBlock, keyBlock](const uint8_t* p, size_t n) -> uint8_t {
        if (n >= 3 && (p[0] == 0xA9 || p[0] == 0xB1)) {
            const size_t length = size_t(p[1] << 8 | p[2]);
            const std::vector<uint8_t> data(p + 3, p + 3 + std::min(length, n - 3));
            const std::vector<uint8_t>& wanted = p[0] == 0xA9 ? passwordBlock : keyBlock;
            return wanted.empty() || data == wanted ? 2 : 1;
        }
        return device.ackResult;
    };
}
