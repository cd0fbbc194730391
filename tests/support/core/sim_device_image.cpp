/*
 * Applies configuration write items to a byte image in place and counts those that do not fit. The
 * constructor hangs one handler per item code on the device; each handler logs the item with
 * record first, refused or not, and then edits the image. The static edits work on a bare area and
 * finish their checks before the first write, so a refusal leaves the area as it was. Table blocks
 * and names carry no index: both are found by walking from the front, so block headers, length
 * bytes and used sizes have to stay consistent after each edit.
 */
#include "support/core/sim_device_image.h"

#include <algorithm>
#include <cstring>

namespace {
uint32_t be16(const uint8_t* p) { return uint32_t(p[0] << 8 | p[1]); }
void put16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
// Rounds up to an even number: 7 gives 8, and 8 stays 8.
uint32_t even(uint32_t n) { return (n + 1) & ~1u; }
} // namespace

uint32_t eSimDeviceImage::blockSize(const uint8_t* h)
{
    // Byte 3 packs two fields: 0x2B is cell type 3 with 5 name bytes. A height of 0 still counts
    // as one row of cells.
    const uint32_t w = h[1], rows = h[2] ? h[2] : 1, type = h[3] & 7, nameBytes = h[3] >> 3;
    if (w == 0)
        return even(4 + nameBytes);
    uint32_t cells = 0;
    // Cells take one byte for types 0 and 1, 12 bits packed row by row for 2 and 3, two bytes for
    // 4 and 5, and nothing for 6 and 7. Three columns by two rows of type 2 give 2 * 5 + 1 = 11,
    // rounded to 12.
    if (type <= 1)
        cells = even(w * rows);
    else if (type <= 3)
        cells = even(rows * ((12 * w + 7) / 8) + (w & 1));
    else if (type <= 5)
        cells = 2 * w * rows;
    // Width 3, height 2, type 0 and 5 name bytes: 4 + 2 + 6 + 6 + 6 + 5 = 29, rounded to 30.
    return even(4 + 2 + 2 * w + (h[2] ? 2 + 2 * h[2] : 0) + cells + nameBytes);
}

namespace {

// Offset of the index-th block from the start of the tables; 0 when outside.
uint32_t blockOffset(const uint8_t* t, uint32_t index)
{
    // Blocks start behind the two bytes of the used size, so no block lies at 0 and 0 can mean
    // failure.
    uint32_t at = 2;
    for (uint32_t i = 0; i < index; i++) {
        // The four header bytes must lie inside the area before blockSize reads them.
        if (at + 4 > eSimDeviceImage::tablesArea)
            return 0;
        at += eSimDeviceImage::blockSize(t + at);
    }
    return at + 4 <= eSimDeviceImage::tablesArea ? at : 0;
}

// Swaps two neighbouring runs of different lengths; with n1 = 2 and n2 = 3, AB CDE becomes CDE AB.
// Nothing outside the two runs moves.
bool exchange(uint8_t* area, uint32_t at, uint32_t n1, uint32_t n2, uint32_t limit)
{
    if (uint64_t(at) + n1 + n2 > limit)
        return false;
    if (n1 == 0 || n2 == 0)
        return true;
    uint8_t* p = area + at;
    std::vector<uint8_t> first(p, p + n1);
    std::memmove(p, p + n1, n2);
    std::memcpy(p + n2, first.data(), n1);
    return true;
}

} // namespace

// Index 1023 overwrites bytes at the offset and moves nothing; any other index replaces that
// table's whole block, which may grow or shrink.
bool eSimDeviceImage::tableData(uint8_t* t, const uint8_t* d, size_t n)
{
    if (n < 4 || n - 4 > tablesArea)
        return false;
    const uint32_t index = be16(d), at = be16(d + 2), length = uint32_t(n - 4);
    if (index != 1023) {
        // The block of that table takes the size its new header gives.
        const uint32_t used = be16(t);
        // Four bytes are needed for the new header, and the offset must agree with where the walk
        // finds that index.
        if (length < 4 || at + 4 > used || used > tablesArea || blockOffset(t, index) != at)
            return false;
        const uint32_t oldSize = blockSize(t + at), newSize = blockSize(d + 4);
        if (at + oldSize > used || used - oldSize + newSize > tablesArea || newSize != length)
            return false;
        // The tail moves before the new block is copied, or a longer block would overwrite it.
        // With 100 used and 20 bytes at 40 replaced by 30, the 40 bytes from 60 go to 70 and the
        // used size becomes 110.
        std::memmove(t + at + newSize, t + at + oldSize, used - at - oldSize);
        put16(t, used - oldSize + newSize);
    } else if (at + length > tablesArea) {
        return false;
    }
    std::memcpy(t + at, d + 4, length);
    return true;
}

bool eSimDeviceImage::swapTables(uint8_t* t, const uint8_t* d, size_t n)
{
    if (n < 6)
        return false;
    const uint32_t first = be16(d), c1 = be16(d + 2), c2 = be16(d + 4);
    // c1 and c2 count blocks, not bytes: first 3, c1 1 and c2 2 put blocks 4 and 5 ahead of block
    // 3.
    const uint32_t at = blockOffset(t, first), middle = blockOffset(t, first + c1), end = blockOffset(t, first + c1 + c2);
    if (at == 0 || middle == 0 || end == 0)
        return false;
    return exchange(t, at, middle - at, end - middle, tablesArea);
}

bool eSimDeviceImage::symbolName(uint8_t* b, const uint8_t* d, size_t n)
{
    // Symbol number, offset of its length byte, the length byte and the name.
    if (n < 5 || size_t(d[4]) + 1 != n - 4)
        return false;
    // newLength includes the length byte, as does oldLength below.
    const uint32_t symbol = be16(d), at = be16(d + 2), newLength = uint32_t(n - 4), used = be16(b + 2);
    if (used < 12 || used > namesArea)
        return false;
    // The offset must be where that symbol's name begins: the names lie back to back from 12.
    uint32_t pos = 12;
    for (uint32_t i = 0; i < symbol && pos < used; ++i)
        pos += 1u + b[pos];
    if (pos != at || at >= used)
        return false;
    const uint32_t oldLength = 1u + b[at];
    if (at + oldLength > used || used - oldLength + newLength > namesArea)
        return false;
    std::memmove(b + at + newLength, b + at + oldLength, used - at - oldLength);
    std::memcpy(b + at, d + 4, newLength);
    put16(b + 2, used - oldLength + newLength);
    return true;
}

bool eSimDeviceImage::swapNames(uint8_t* b, const uint8_t* d, size_t n)
{
    // Unlike swapTables, this takes a byte offset and byte lengths. The size test comes first so
    // that a short item is not read past its end.
    return n >= 6 && exchange(b, be16(d), be16(d + 2), be16(d + 4), namesArea);
}

eSimDeviceImage::eSimDeviceImage(eSimFullDevice& device) : dev(device)
{
    // Codes below 0x90 carry no length, so applyItems would stop at these items if their sizes
    // were not registered.
    dev.shortItemSizes[0x06] = 0;
    dev.shortItemSizes[0x07] = 0;
    dev.shortItemSizes[0x20] = 2;
    dev.onItem(0x06, [this](const uint8_t* d, size_t n) {
        record(0x06, d, n);
        ++uploadsOpened;
    });
    dev.onItem(0x07, [this](const uint8_t* d, size_t n) {
        record(0x07, d, n);
        ++uploadsClosed;
    });
    dev.onItem(0x20, [this](const uint8_t* d, size_t n) {
        record(0x20, d, n);
        notifies.push_back(uint16_t(be16(d)));
    });
    // This replaces the handler the device set for itself, since onItem keeps one per code; the
    // runs now go to image, not to config.
    dev.onItem(0x97, [this](const uint8_t* d, size_t n) {
        record(0x97, d, n);
        for (size_t pos = 0; pos + 4 <= n;) {
            const uint32_t at = be16(d + pos), length = be16(d + pos + 2);
            // Runs are written as they are read, so those ahead of a bad one stay in the image.
            if (pos + 4 + length > n || at + length > size) {
                ++refusedItems;
                return;
            }
            std::memcpy(image.data() + at, d + pos + 4, length);
            pos += 4 + length;
        }
    });
    dev.onItem(0x94, [this](const uint8_t* d, size_t n) {
        record(0x94, d, n);
        const uint32_t at = n >= 4 ? be16(d + 2) : tablesArea;
        if (n < 4 || at + (n - 4) > tablesArea) {
            ++refusedItems;
            return;
        }
        std::memcpy(image.data() + tables + at, d + 4, n - 4);
        // The used size becomes the end of this piece: 100 bytes at offset 200 leave 300. When a
        // table comes in pieces, the one with the highest end must therefore come last.
        put16(image.data() + tables, at + uint32_t(n - 4));
    });
    dev.onItem(0x95, [this](const uint8_t* d, size_t n) {
        record(0x95, d, n);
        refusedItems += !tableData(image.data() + tables, d, n);
    });
    dev.onItem(0x98, [this](const uint8_t* d, size_t n) {
        record(0x98, d, n);
        refusedItems += !swapTables(image.data() + tables, d, n);
    });
    dev.onItem(0x99, [this](const uint8_t* d, size_t n) {
        record(0x99, d, n);
        refusedItems += !symbolName(image.data() + names, d, n);
    });
    dev.onItem(0x9A, [this](const uint8_t* d, size_t n) {
        record(0x9A, d, n);
        const uint32_t used = n >= 4 ? be16(d + 2) : 0;
        // The size the block declares for itself must equal the bytes that follow the first four.
        if (n < 4 || used != n - 4 || used > namesArea) {
            ++refusedItems;
            return;
        }
        std::memcpy(image.data() + names, d + 4, used);
    });
    dev.onItem(0x9B, [this](const uint8_t* d, size_t n) {
        record(0x9B, d, n);
        refusedItems += !swapNames(image.data() + names, d, n);
    });
    dev.onItem(0xAE, [this](const uint8_t* d, size_t n) {
        record(0xAE, d, n);
        if (n != 1) {
            ++refusedItems;
            return;
        }
        selectedPage = d[0];
    });
    dev.onItem(0x9C, [this](const uint8_t* d, size_t n) {
        record(0x9C, d, n);
        // The limit keeps swaps within the first 64 KB, which ends below the names block.
        refusedItems += !(n >= 6 && exchange(image.data(), be16(d), be16(d + 2), be16(d + 4), 0x10000));
    });
}
