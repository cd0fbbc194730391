// Layout slots of dashboard element records from structure definitions, and the
// variable-length members read through their length bytes.
#include "model/memorymap/memory_map.h"
#include "model/projectfiles/layout_lookups.h"

#include <gtest/gtest.h>

namespace {

eMemoryMapEntry field(const char* id, int32_t type, int32_t offset)
{
    eMemoryMapEntry e;
    e.id = id;
    e.type = type;
    e.offset = offset;
    return e;
}

// A base "element" (posX, colour, a text) and a derived "label" (two more variable members).
class LayoutLookups : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The structures are global, so they are saved here and restored in TearDown. The element
        // must be added first, as the label names its base by index 0.
        saved = g_memoryMap.structures;
        g_memoryMap.structures.clear();
        eEntryStructure base;
        base.name = "element";
        base.fields.add(field("posX", varTypeS16, 0));
        base.fields.add(field("color", varTypeColor4, 4));
        base.fields.add(field("caption", varTypeStringv, 8));
        g_memoryMap.structures.add(base);
        eEntryStructure label;
        label.name = "label";
        label.base = 0;
        // Offsets go on after the base's last field at 8. Text and fill are variable-length types,
        // while size between them is a plain byte, there to show that it is not counted among
        // them.
        label.fields.add(field("text", varTypeStringv, 9));
        label.fields.add(field("size", varTypeU8, 10));
        label.fields.add(field("fill", varTypeGradientv, 11));
        g_memoryMap.structures.add(label);
    }
    void TearDown() override { g_memoryMap.structures = saved; }
    const eEntryStructure* label() const { return &g_memoryMap.structures[1]; }
    const eEntryStructure* element() const { return &g_memoryMap.structures[0]; }
    eArray<eEntryStructure> saved;
};

} // namespace

TEST_F(LayoutLookups, slotsFromTheStructureAndItsBase)
{
    // posX sits at offset 0, so a value of 0 does not mean absent; only the present flag tells.
    // For an absent member, or with no structure at all, the value is the given default, here 100.
    eLayoutSlot s = layoutSlot16(label(), "posX", 100);
    EXPECT_EQ(s.present, 1);
    EXPECT_EQ(s.value, 0u);
    s = layoutSlot16(label(), "posY", 100);
    EXPECT_EQ(s.present, 0);
    EXPECT_EQ(s.value, 100u);
    s = layoutSlot16(nullptr, "posX", 100);
    EXPECT_EQ(s.present, 0);
    EXPECT_EQ(s.value, 100u);
    s = layoutSlot32(label(), "color", 0x8D8D8DFF);
    EXPECT_EQ(s.present, 1);
    EXPECT_EQ(s.value, 4u);
    s = layoutSlot32(label(), "borderColor", 0x8D8D8DFF);
    EXPECT_EQ(s.present, 0);
    // The default colour comes back with its bytes in another order, 0x8D8D8DFF as 0xFF8D8D8D,
    // whereas a present member gives its plain offset 4.
    EXPECT_EQ(s.value, 0xFF8D8D8Du);
    const struct {
        const char* member;
        uint8_t present;
        uint32_t ordinal;
    } ordinals[] = {{"caption", 1, 0}, {"text", 1, 1}, {"fill", 1, 2}, {"size", 0, 0}, {"none", 0, 0}};
    // Ordinals count only variable-length members, the base's first: caption 0, text 1, fill 2.
    // The fixed size is skipped and reported absent just like an unknown name.
    for (const auto& o : ordinals) {
        s = layoutSlotOrdinal(label(), o.member);
        EXPECT_EQ(s.present, o.present) << o.member;
        EXPECT_EQ(s.value, o.ordinal) << o.member;
    }
    // The lookup goes from a structure to its base and not the other way, so the element does not
    // know the label's text.
    EXPECT_EQ(layoutSlotOrdinal(element(), "text").present, 0);
}

TEST_F(LayoutLookups, variableMembersThroughTheirLengthBytes)
{
    // Length bytes 3, 5, 2 at 10..12, data from 16.
    uint8_t record[40] = {};
    record[10] = 3;
    record[11] = 5;
    record[12] = 2;
    // The distance leads back from the data to the first length byte: 16 - 6 = 10. Member 2 starts
    // after the lengths of members 0 and 1, at 16 + 3 + 5 = 24, and its own length is the byte at
    // 12.
    const size_t start = 16, distance = 6;
    const struct {
        uint32_t ordinal;
        size_t at;
        uint8_t length;
    } cases[] = {{0, 16, 3}, {1, 19, 5}, {2, 24, 2}};
    for (const auto& c : cases) {
        const eLayoutSlot slot{1, c.ordinal};
        EXPECT_EQ(variableMemberData(record, sizeof record, slot, start, distance), c.at) << c.ordinal;
        EXPECT_EQ(variableMemberLength(record, sizeof record, slot, start, distance), c.length) << c.ordinal;
    }
    // Ordinals above 5 count as 5: the sum of the first five length bytes.
    record[13] = 1;
    // With five lengths set, ordinal 7 gives 16 + 15 = 31, and the bytes from 15 on are not added.
    record[14] = 4;
    EXPECT_EQ(variableMemberData(record, sizeof record, eLayoutSlot{1, 7}, start, distance), 16u + 3 + 5 + 2 + 1 + 4);
    // An absent member: length 0 at the data start.
    EXPECT_EQ(variableMemberData(record, sizeof record, eLayoutSlot{}, start, distance), start);
    EXPECT_EQ(variableMemberLength(record, sizeof record, eLayoutSlot{}, start, distance), 0);
    // Length bytes outside the record are never read.
    EXPECT_EQ(variableMemberLength(record, 11, eLayoutSlot{1, 2}, start, distance), 0);
    EXPECT_EQ(variableMemberData(record, 11, eLayoutSlot{1, 2}, start, distance), start);
    // The distance is larger than the start, so the length bytes would lie before the record. The
    // unsigned difference 2 - 6 must not be used as an index, and the data start comes back.
    EXPECT_EQ(variableMemberData(record, sizeof record, eLayoutSlot{1, 1}, 2, 6), 2u);
}
