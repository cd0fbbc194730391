// The value codec over an image buffer and entries taken from the input (type codes -1..31,
// offsets inside the buffer, dividers, decimal-places links): every operation runs and
// nothing outside the buffer is touched. Then the gradient key functions.
#include "model/memorymap/gradient_keys.h"
#include "model/memorymap/memory_map_entry.h"
#include "foundation/trace.h"

#include <wx/init.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {
// Reads the input front to back and yields zeros once it runs out, without moving on, so every
// input, even an empty one, drives the whole run and at never exceeds size.
struct eReader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t byte() { return at < size ? data[at++] : 0; }
    uint16_t word() { return uint16_t((byte() << 8) | byte()); }
};

// Zero, negative, huge, infinite and NaN dividers are meant to reach the value conversions. The
// index is taken modulo 8, so that number must follow the length of this table.
const double dividers[] = {1.0, 0.0, 10.0, 0.001, -4.0, 1e300, std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
// Picked by a byte modulo 9, the number of values here.
const double values[] = {0.0, -2.5, 2.5, 1e12, -1e12, 300.0, std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    static bool muted = (setTraceMuted(true), true);
    (void)muted;
    eReader in{data, size};

    const size_t length = 1 + in.word() % 512;
    std::unique_ptr<uint8_t[]> image(new uint8_t[length]);  // exact size: ASan sees every stray byte
    for (size_t i = 0; i < length; i++)
        image[i] = in.byte();

    const size_t count = in.byte() % 16;
    // Sized once and never grown, because the decimal-places links below point at its elements.
    std::vector<eMemoryMapEntry> entries(count);
    std::vector<int32_t> displacements(count);
    for (size_t i = 0; i < count; i++) {
        eMemoryMapEntry& e = entries[i];
        // A byte of 0 gives -1 and one of 32 gives 31, so types at both ends of the range are
        // tried.
        e.type = int32_t(in.byte() % 33) - 1;
        e.base = image.get();
        const int32_t bytes = e.getSize();
        // An entry that doesn't fit a short image becomes a U8. Without this the subtraction for
        // room would wrap round; a negative size is caught too, since the cast makes it huge.
        if (size_t(bytes) > length) {
            e.type = varTypeU8;
        }
        // Keeps displacement + offset + size within length. With length 10 and size 4, room is 6;
        // a displacement of 5 then leaves an offset of 0 or 1, so the last byte touched is at most
        // 9.
        const size_t room = length - size_t(e.getSize());
        const size_t displacement = in.word() % (room + 1);
        displacements[i] = int32_t(displacement);
        e.offset = int32_t(in.word() % (room - displacement + 1));
        e.divider = dividers[in.byte() % 8];
        // The shift is unsigned so that high bits can't overflow a signed value: 0xFFFF shifted by
        // 16 becomes -65536.
        e.defaultValue = int32_t(uint32_t(in.word()) << (in.byte() % 17));
        e.id = "v0";
        e.arrayCount = in.byte() % 3;
        const uint8_t link = in.byte();
        // Links go only to earlier entries, so there is no self-link and no cycle.
        if (link < i)
            e.decimalPlacesVariable = &entries[link];
    }
    // A linked field reads at the displacement of the entry that links to it.
    for (size_t i = 0; i < count; i++) {
        eMemoryMapEntry* places = entries[i].decimalPlacesVariable;
        if (!places)
            continue;
        const size_t end = size_t(displacements[i]) + size_t(places->offset) + size_t(places->getSize());
        if (end > length)
            entries[i].decimalPlacesVariable = nullptr;
    }

    char text[80];
    for (size_t i = 0; i < count; i++) {
        eMemoryMapEntry& e = entries[i];
        const int32_t d = displacements[i];
        (void)e.getSize();
        const int32_t raw = e.getRaw(d);
        // The multiplication copies the 16 bits into both halves, 0x1234 giving 0x12341234, so
        // wide types get their upper bytes set as well.
        e.setRaw(int32_t(uint32_t(in.word()) * 0x10001u), d);
        e.setRaw(raw, d);
        (void)e.getValue(d);
        e.setValue(values[in.byte() % 9], d);
        // A third of the raw value usually has a fraction, which makes the conversion round.
        e.setValue(double(raw) / 3.0, d);
        (void)e.getBool(d);
        e.setBool(in.byte(), d);
        const uint8_t colour[4] = {in.byte(), in.byte(), in.byte(), in.byte()};
        e.setColor(colour, d);
        (void)e.getValueString(d);
        (void)e.getString(text, int32_t(in.byte() % sizeof text), d);
        // The text has no terminating zero, so setString has to go by the length, 0 to 79.
        const size_t textLength = in.byte() % 80;
        std::memset(text, 'x', sizeof text);
        e.setString(text, textLength, d);
        (void)e.isDefault(d);
        if (in.byte() & 1)
            e.clear(d);
        (void)e.getCTypeName();
        (void)e.alignmentClass();
        (void)e.getDisplayName();
        (void)e.getParamList();
    }

    // The pair list is unpacked from the unread bytes without consuming them; the same bytes then
    // choose the edits below.
    const size_t rest = in.at < size ? size - in.at : 0;
    eGradientKeys keys = unpackPairList(data + in.at, rest);
    uint8_t packed[maxGradientBytes];
    (void)packPairList(keys, packed);
    for (int step = 0; step < 24; step++) {
        // Signed on purpose: indexes from -128 to 127 reach both edits, in and out of range.
        const int index = int(int8_t(in.byte()));
        if (in.byte() & 1)
            insertPairAt(keys, index, {int16_t(in.word()), in.word()});
        else
            removePairAt(keys, index);
        (void)keyCountText(keys);
    }
    // After the edits, packing and unpacking must keep the number of keys; their contents aren't
    // compared.
    const size_t n = packPairList(keys, packed);
    const eGradientKeys back = unpackPairList(packed, n);
    if (back.count != keys.count)
        __builtin_trap();
    return 0;
}
