#include "foundation/block_rotation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using eSwap = void (*)(void*, int32_t, int32_t);

struct eNamedSwap {
    const char* name;
    eSwap fn;
};

const eNamedSwap byteSwaps[] = {
    {"swapAdjacentBlocks", swapAdjacentBlocks},
    {"rotateBlocksRight", rotateBlocksRight},
};

std::vector<uint8_t> counting(size_t n)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t(i * 31 + 7);
    return v;
}

} // namespace

TEST(BlockRotation, SmallExchanges)
{
    const struct {
        int32_t a, b;
        std::vector<uint8_t> expected;
    } cases[] = {
        {3, 5, {4, 5, 6, 7, 8, 1, 2, 3}},
        {5, 3, {6, 7, 8, 1, 2, 3, 4, 5}},
        {4, 4, {5, 6, 7, 8, 1, 2, 3, 4}},
        {0, 8, {1, 2, 3, 4, 5, 6, 7, 8}},
        {8, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
        {-2, 8, {1, 2, 3, 4, 5, 6, 7, 8}},
        {6, -1, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& s : byteSwaps) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(s.name) + " a=" + std::to_string(c.a) + " b=" + std::to_string(c.b));
            std::vector<uint8_t> v = {1, 2, 3, 4, 5, 6, 7, 8};
            s.fn(v.data(), c.a, c.b);
            EXPECT_EQ(v, c.expected);
        }
    }
}

TEST(BlockRotation, SixteenBitUnits)
{
    std::vector<uint16_t> v = {1, 2, 3, 4, 5, 6, 7, 8};
    swapAdjacentBlocks16(v.data(), 3, 5);
    EXPECT_EQ(v, (std::vector<uint16_t>{4, 5, 6, 7, 8, 1, 2, 3}));
    swapAdjacentBlocks16(v.data(), 0, 8);
    EXPECT_EQ(v, (std::vector<uint16_t>{4, 5, 6, 7, 8, 1, 2, 3}));
}

// Random sizes (past the 256-byte piece on both sides) and start offsets (odd and even,
// so both the byte and the 16-bit path run): always what std::rotate gives, and the bytes
// around the blocks stay untouched.
TEST(BlockRotation, MatchesStdRotate)
{
    std::mt19937 rng(42);
    std::vector<std::pair<int32_t, int32_t>> sizes = {{600, 1000}, {1000, 600}, {256, 256}, {257, 255},
                                                      {1, 3000},   {3000, 1},   {512, 2},   {2, 512}};
    for (int i = 0; i < 300; ++i)
        sizes.push_back({int32_t(rng() % 1500), int32_t(rng() % 1500)});
    for (const auto& [a, b] : sizes) {
        for (size_t start : {size_t(0), size_t(1), size_t(2), size_t(3)}) {
            for (const auto& s : byteSwaps) {
                SCOPED_TRACE(std::string(s.name) + " a=" + std::to_string(a) + " b=" + std::to_string(b) +
                             " start=" + std::to_string(start));
                // 16-byte guards on both sides; the vector's storage is suitably aligned.
                std::vector<uint8_t> v = counting(size_t(a + b) + start + 32);
                std::vector<uint8_t> expected = v;
                uint8_t* first = expected.data() + 16 + start;
                std::rotate(first, first + a, first + a + b);
                s.fn(v.data() + 16 + start, a, b);
                ASSERT_EQ(v, expected);
            }
        }
    }
}

TEST(BlockRotation, SixteenBitPathMatchesStdRotate)
{
    std::mt19937 rng(7);
    for (int i = 0; i < 200; ++i) {
        const int32_t a = int32_t(rng() % 900), b = int32_t(rng() % 900);
        SCOPED_TRACE("a=" + std::to_string(a) + " b=" + std::to_string(b));
        std::vector<uint16_t> v(size_t(a + b) + 8);
        for (size_t k = 0; k < v.size(); ++k)
            v[k] = uint16_t(k * 2654435761u);
        std::vector<uint16_t> expected = v;
        std::rotate(expected.begin() + 4, expected.begin() + 4 + a, expected.begin() + 4 + a + b);
        swapAdjacentBlocks16(v.data() + 4, a, b);
        ASSERT_EQ(v, expected);
    }
}
