#include "foundation/block_rotation.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

constexpr size_t pieceBytes = 256;

// a and b count units of unitSize bytes; every move is done on whole units.
void exchange(unsigned char* data, int32_t firstCount, int32_t secondCount, size_t unitSize)
{
    unsigned char work[pieceBytes];
    const size_t piece = pieceBytes / unitSize;
    if (firstCount <= 0 || secondCount <= 0)
        return;
    size_t a = size_t(firstCount);
    size_t b = size_t(secondCount);
    if (a < b) {
        // Carry the first block up past the second, its last piece first.
        while (a > 0) {
            const size_t k = std::min(a, piece);
            std::memcpy(work, data + (a - k) * unitSize, k * unitSize);
            std::memmove(data + (a - k) * unitSize, data + a * unitSize, b * unitSize);
            std::memcpy(data + (a - k + b) * unitSize, work, k * unitSize);
            a -= k;
        }
    } else {
        // Carry the second block down before the first, its first piece first.
        while (b > 0) {
            const size_t k = std::min(b, piece);
            std::memcpy(work, data + a * unitSize, k * unitSize);
            std::memmove(data + k * unitSize, data, a * unitSize);
            std::memcpy(data, work, k * unitSize);
            data += k * unitSize;
            b -= k;
        }
    }
}

} // namespace

void swapAdjacentBlocks(void* data, int32_t firstLength, int32_t secondLength)
{
    const bool even = (reinterpret_cast<uintptr_t>(data) & 1) == 0 && (firstLength & 1) == 0 &&
                      (secondLength & 1) == 0;
    if (even)
        swapAdjacentBlocks16(data, firstLength / 2, secondLength / 2);
    else
        rotateBlocksRight(data, firstLength, secondLength);
}

void rotateBlocksRight(void* data, int32_t firstLength, int32_t secondLength)
{
    exchange(static_cast<unsigned char*>(data), firstLength, secondLength, 1);
}

void swapAdjacentBlocks16(void* data, int32_t firstCount, int32_t secondCount)
{
    exchange(static_cast<unsigned char*>(data), firstCount, secondCount, 2);
}
