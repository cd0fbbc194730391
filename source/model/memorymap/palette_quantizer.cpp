/*
 * Turns RGBA pixels into a palette and one index per pixel, in four steps that each need the
 * result of the one before. The pixels become a list of distinct colours with counts, and each box
 * is a contiguous range of that list. Every cut divides one box and turns its tree leaf into an
 * inner node with two leaves, so boxes and leaves stay paired. Box means form the palette, and box
 * sizes set how widely the tree is searched for each pixel.
 */
#include "model/memorymap/palette_quantizer.h"

#include <algorithm>
#include <cmath>

// Needs a box with at least one colour, since the starting bounds are inverted. The cut in
// quantize keeps both halves non-empty.
void ePaletteQuantizer::measure(eBox& box) const
{
    for (int c = 0; c < 4; c++) {
        box.minimum[c] = 255;
        box.maximum[c] = 0;
    }
    for (int32_t i = box.first; i < box.end; i++) {
        for (int c = 0; c < 4; c++) {
            const uint8_t v = colourChannel(colours[size_t(i)].value, c);
            box.minimum[c] = std::min(box.minimum[c], v);
            box.maximum[c] = std::max(box.maximum[c], v);
        }
    }
    uint32_t volume = 1;
    for (int c = 0; c < 4; c++)
        volume *= uint32_t(box.maximum[c] - box.minimum[c] + 1);
    // A box spanning 0 to 255 on all four channels has 256^4 = 2^32 values, which wraps to 0. The
    // largest 32-bit number stands in, so that box still wins the volume comparison.
    box.volume = volume == 0 ? 0xFFFFFFFFu : volume;
}

// Visits each leaf whose side of every split lies within radius of the pixel and keeps the closest
// palette entry. The radius is not narrowed as better entries turn up. On equal distances the
// first leaf found stays, and right is visited first.
void ePaletteQuantizer::search(int32_t node, const int32_t* pixel, int32_t radius, uint32_t& bestDistance,
                               int& bestIndex) const
{
    const eNode& n = nodes[size_t(node)];
    if (n.box >= 0) {
        const uint8_t* p = palette[n.box];
        const uint32_t d = uint32_t(squares[size_t(pixel[0] * 256 + p[0])] + squares[size_t(pixel[1] * 256 + p[1])] +
                                    squares[size_t(pixel[2] * 256 + p[2])] + squares[size_t(pixel[3] * 256 + p[3])]);
        if (d < bestDistance) {
            bestDistance = d;
            bestIndex = n.box;
        }
        return;
    }
    const int32_t v = pixel[n.channel];
    // Right holds values up to split and left holds values from split upwards, because the cut may
    // fall between equal values. With split 100 and radius 5, a pixel value of 103 visits both
    // sides, while 110 visits left alone. As radius is not negative, one side is always entered.
    if (v - radius <= n.split)
        search(n.right, pixel, radius, bestDistance, bestIndex);
    if (v + radius >= n.split)
        search(n.left, pixel, radius, bestDistance, bestIndex);
}

void ePaletteQuantizer::quantize(const uint8_t* pixels, int width, int height, int maxColours)
{
    const size_t count = width > 0 && height > 0 ? size_t(width) * size_t(height) : 0;
    // The results are reset before the early return, so an empty picture leaves no indices, no
    // boxes and a zeroed palette.
    indices.assign(count, 0);
    boxCount = 0;
    for (auto& entry : palette)
        std::fill(entry, entry + 4, uint8_t(0));
    if (count == 0 || maxColours < 1)
        return;
    // Indices are stored as bytes, so more than 256 entries could not be addressed.
    maxColours = std::min(maxColours, 256);

    // 1. Colour list: equal pixel values in runs of the descending sort.
    std::vector<uint32_t> sorted(count);
    for (size_t i = 0; i < count; i++) {
        const uint8_t* p = pixels + 4 * i;
        sorted[i] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    std::sort(sorted.begin(), sorted.end(), std::greater<uint32_t>());
    colours.clear();
    for (size_t i = 0; i < count;) {
        size_t j = i;
        while (j < count && sorted[j] == sorted[i])
            j++;
        colours.push_back({sorted[i], uint32_t(j - i)});
        i = j;
    }

    // 2. Median cut.
    boxes.clear();
    nodes.clear();
    boxes.reserve(size_t(maxColours));
    // A tree with n leaves has 2n - 1 nodes, so this capacity is enough for all cuts.
    nodes.reserve(size_t(2 * maxColours));
    eBox first;
    first.end = int32_t(colours.size());
    first.pixelCount = uint32_t(count);
    first.leaf = 0;
    measure(first);
    boxes.push_back(first);
    eNode root;
    root.box = 0;
    nodes.push_back(root);
    while (int(boxes.size()) < maxColours) {
        int chosen = -1;
        // At 3, 6, 9 and so on boxes, the least divided box is cut instead of the largest one,
        // which gives small but populated colour regions a share of the palette. A box with a
        // single colour cannot be cut.
        if (boxes.size() % 3 == 0) {
            for (size_t b = 0; b < boxes.size(); b++)
                if (boxes[b].end - boxes[b].first >= 2 && (chosen < 0 || boxes[b].splits < boxes[size_t(chosen)].splits))
                    chosen = int(b);
        } else {
            uint32_t best = 0;
            for (size_t b = 0; b < boxes.size(); b++)
                if (boxes[b].end - boxes[b].first >= 2 && boxes[b].volume > best) {
                    chosen = int(b);
                    best = boxes[b].volume;
                }
        }
        if (chosen < 0)
            break;
        eBox& box = boxes[size_t(chosen)];
        const int rr = box.maximum[0] - box.minimum[0];
        const int rg = box.maximum[1] - box.minimum[1];
        const int rb = box.maximum[2] - box.minimum[2];
        const int ra = box.maximum[3] - box.minimum[3];
        int axis;
        if (rb >= rg && rb >= rr && rb >= ra)
            axis = 2;
        else if (rg >= rr && rg >= ra)
            axis = 1;
        else if (rr >= ra)
            axis = 0;
        else
            axis = 3;
        // Reorders this box's range alone, so the ranges of the other boxes stay valid.
        std::sort(colours.begin() + box.first, colours.begin() + box.end, [axis](const eColour& a, const eColour& b) {
            return colourChannel(a.value, axis) > colourChannel(b.value, axis);
        });
        const uint32_t half = box.pixelCount / 2;
        uint32_t sum = 0;
        int32_t k = box.first;
        // Stops at half the pixels, or before the last colour if that would leave the second box
        // empty. Counts 5, 3, 2 (half is 5) cut after the first colour; counts 1, 9 also do,
        // because adding the 9 would take all 10 pixels.
        while (k < box.end && sum < half && sum + colours[size_t(k)].count != box.pixelCount)
            sum += colours[size_t(k++)].count;
        box.splits++;
        eBox second;
        second.first = k;
        second.end = box.end;
        second.pixelCount = box.pixelCount - sum;
        second.splits = box.splits;
        box.end = k;
        box.pixelCount = sum;

        // The leaf's node is reused as the inner node, so its number is read before box.leaf moves
        // to the left child. The cut box keeps its index, and the new one goes to the right.
        const int32_t inner = box.leaf;
        const int32_t newBox = int32_t(boxes.size());
        eNode left;
        left.box = chosen;
        left.parent = inner;
        eNode right;
        right.box = newBox;
        right.parent = inner;
        nodes[size_t(inner)].box = -1;
        nodes[size_t(inner)].channel = axis;
        // Colour k is the first of the second box and, after the descending sort, its highest
        // value on this axis.
        nodes[size_t(inner)].split = colourChannel(colours[size_t(k)].value, axis);
        nodes[size_t(inner)].left = int32_t(nodes.size());
        box.leaf = int32_t(nodes.size());
        nodes.push_back(left);
        nodes[size_t(inner)].right = int32_t(nodes.size());
        second.leaf = int32_t(nodes.size());
        nodes.push_back(right);
        measure(box);
        measure(second);
        boxes.push_back(second);
    }
    boxCount = int(boxes.size());

    // 3. Palette (count-weighted means) and search radii.
    for (size_t b = 0; b < boxes.size(); b++) {
        eBox& box = boxes[b];
        uint64_t sums[4] = {};
        for (int32_t i = box.first; i < box.end; i++)
            for (int c = 0; c < 4; c++)
                sums[c] += uint64_t(colourChannel(colours[size_t(i)].value, c)) * colours[size_t(i)].count;
        // The mean is rounded down. No box is empty, so the divisor is at least 1.
        for (int c = 0; c < 4; c++)
            palette[b][c] = uint8_t(sums[c] / box.pixelCount);
        float squaresSum = 0;
        for (int c = 0; c < 4; c++) {
            const float r = float(box.maximum[c] - box.minimum[c]);
            squaresSum += r * r;
        }
        // Half the diagonal of the box: ranges 6, 8, 0, 0 give a diagonal of 10 and a radius of 5.
        box.radius = int32_t(std::sqrt(squaresSum) * 0.5f);
    }

    // 4. Mapping with error diffusion.
    squares.resize(256 * 256);
    for (int a = 0; a < 256; a++)
        for (int b = 0; b < 256; b++)
            squares[size_t(a * 256 + b)] = (b - a) * (b - a);
    std::vector<float> errors(count * 3, 0.0f);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            const uint8_t* p = pixels + 4 * i;
            int32_t adjusted[4];
            for (int c = 0; c < 3; c++)
                adjusted[c] = std::clamp(int32_t(float(p[c]) + errors[3 * i + size_t(c)]), 0, 255);
            adjusted[3] = p[3];
            int32_t node = 0;
            while (nodes[size_t(node)].box < 0) {
                const eNode& n = nodes[size_t(node)];
                node = adjusted[n.channel] > n.split ? n.left : n.right;
            }
            // The search starts again from the root with half the radius of the box the pixel fell
            // into, so a neighbouring box across a split can still win.
            const int32_t radius = boxes[size_t(nodes[size_t(node)].box)].radius / 2;
            uint32_t bestDistance = 0xFFFFFFFFu;
            int bestIndex = 0;
            search(0, adjusted, radius, bestDistance, bestIndex);
            indices[i] = uint8_t(bestIndex);
            for (int c = 0; c < 3; c++) {
                // Measured from the clamped value, so what the clamp cut off is not passed on. An
                // error of 48 sends 7 right, 3 below left, 5 below and 1 below right; shares
                // beyond the picture's edge are dropped.
                const float e = float(adjusted[c] - palette[bestIndex][c]);
                if (x + 1 < width)
                    errors[3 * (i + 1) + size_t(c)] += e * 7.0f / 48.0f;
                if (y + 1 < height) {
                    const size_t below = i + size_t(width);
                    if (x + 1 < width)
                        errors[3 * (below + 1) + size_t(c)] += e * 1.0f / 48.0f;
                    if (x > 0)
                        errors[3 * (below - 1) + size_t(c)] += e * 3.0f / 48.0f;
                    errors[3 * below + size_t(c)] += e * 5.0f / 48.0f;
                }
            }
        }
    }
    squares.clear();
    squares.shrink_to_fit();
}
