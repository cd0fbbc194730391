#pragma once
// What the generated system bank source needs of the firmware's dashboard data: the descriptor
// record and where the system bank lies in RAM_G (after the user bank's contents).
#include "model/memorymap/texture_bank.h"

constexpr uint32_t eRAMG_SYSTEM_TEXTURES_START = textureContentsSize;
