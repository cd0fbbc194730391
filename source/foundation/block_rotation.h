#pragma once
// In-place exchange of two neighbouring blocks: [first block][second block] becomes
// [second block][first block]. The smaller block is carried across the larger one in
// pieces of at most 256 bytes, so no buffer of the blocks' size is needed. Nothing happens
// when either length is zero or negative.
#include <cstdint>

// Bytes; even-aligned blocks of even length go through the 16-bit path.
void swapAdjacentBlocks(void* data, int32_t firstLength, int32_t secondLength);
// The same exchange, always byte by byte.
void rotateBlocksRight(void* data, int32_t firstLength, int32_t secondLength);
// The same exchange on 16-bit units (counts in units, pieces of at most 128 units).
void swapAdjacentBlocks16(void* data, int32_t firstCount, int32_t secondCount);
