#pragma once
// The bench's full-front-end device (sim_bench --full): "Bench device", firmware 84.5, the
// layout check value of the shipped definition of configuration version 84, in factory state
// until a whole configuration has arrived, its owner's copyright and contact in buffer 49.
#include "support/core/sim_full_device.h"

#include <cstdint>
#include <vector>

constexpr uint16_t benchLayoutCheckValue = 0xFA48;

void describeBenchFullDevice(eSimFullDevice& device);
// Keeps what a whole upload wrote (tables by item 94, names by item 9A, variables by item
// 97) and answers the reads of buffer codes 40, 41 and 43 from it.
void keepBenchConfiguration(eSimFullDevice& device);
// Password (flag bit 5): item A9 accepted only with this block. Key (flag bit 6): item B1 only
// with that one. An empty block leaves that protection off. An accepted password starts the
// mixing of buffer replies with streamValue.
void protectBenchFullDevice(eSimFullDevice& device, const std::vector<uint8_t>& passwordBlock,
                            const std::vector<uint8_t>& keyBlock, uint64_t streamValue = 0);
