/*
 * Checks the block that holds the symbols' names: a header of 12 bytes, then for each symbol a
 * length byte and its text, without gaps. The map keeps nameOffsets and namesUsed beside the
 * block, and a rename has to move the later names and update both together with the used size in
 * the header. The tests compare calls with raw bytes. Where a test writes bytes directly, it calls
 * rebuildNameOffsets before it uses names again.
 */
#include "model/memorymap/memory_map.h"
#include "core/packet_buffer.h"
#include "support/scripted_prompt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<uint8_t>;

class NamesBlock : public ::testing::Test {
protected:
    // Three empty names make the smallest block the tests calculate with: 12 + 3 = 15 bytes.
    void SetUp() override { resetWith(3); }
    void TearDown() override
    {
        g_memoryMap.variables.clear();
        g_memoryMap.structures.clear();
        g_memoryMap.symbolCount = 0;
        g_memoryMap.resetNames();
    }
    // symbolCount has to be set before resetNames, which writes one empty name per symbol.
    static void resetWith(uint16_t symbols)
    {
        g_memoryMap.variables.clear();
        g_memoryMap.structures.clear();
        g_memoryMap.symbolCount = symbols;
        g_memoryMap.namesQuota = 8192;
        // Filled with a pattern first, so a byte that the reset fails to clear does not pass for a
        // zero.
        std::memset(g_memoryMap.working().names(), 0xAA, imageLayout::namesSize);
        g_memoryMap.resetNames();
    }
    static Bytes block(size_t from, size_t to)
    {
        const uint8_t* p = g_memoryMap.working().names();
        return Bytes(p + from, p + to);
    }
    // There is one offset more than there are symbols: the last one is the end of the final name
    // and equals namesUsed.
    static std::vector<int> offsets()
    {
        std::vector<int> out;
        for (int i = 0; i <= g_memoryMap.symbolCount; i++)
            out.push_back(g_memoryMap.nameOffsets[i]);
        return out;
    }
};

// The used size 0x000F stands at bytes 2 and 3, the count 3 at bytes 10 and 11, and the three
// zeros from 12 are the empty names.
TEST_F(NamesBlock, ResetWritesTheHeaderAndEmptyNames)
{
    EXPECT_EQ(block(0, 15), (Bytes{0xE9, 0x02, 0x00, 0x0F, 0x00, 0x19, 0x01, 0xD6, 0x00, 0x00, 0x00, 0x03, 0, 0, 0}));
    EXPECT_EQ(block(15, 16), Bytes{0});  // the whole area is cleared
    EXPECT_EQ(g_memoryMap.namesUsed, 15u);
    EXPECT_EQ(offsets(), (std::vector<int>{12, 13, 14, 15}));
    EXPECT_EQ(g_memoryMap.working().namesSize(), 15);
    // A reset does not count as a change of names.
    EXPECT_FALSE(g_memoryMap.takeNamesChanged());
}

TEST_F(NamesBlock, RenamesMoveTheNamesBehind)
{
    // The later symbol is named first, so that "ab" then has to push it: the length byte of "z"
    // moves from 14 to 16.
    g_memoryMap.setSymbolName(2, "z");
    g_memoryMap.setSymbolName(1, "ab");
    EXPECT_EQ(block(10, 19), (Bytes{0x00, 0x03, 0x00, 0x02, 'a', 'b', 0x01, 'z', 0}));
    EXPECT_EQ(offsets(), (std::vector<int>{12, 13, 16, 18}));
    EXPECT_EQ(block(2, 4), (Bytes{0x00, 0x12}));
    EXPECT_EQ(g_memoryMap.getSymbolName(1), "ab");
    EXPECT_EQ(g_memoryMap.getSymbolName(2), "z");
    // Taking the flag also clears it, so the second call gives false.
    EXPECT_TRUE(g_memoryMap.takeNamesChanged());
    EXPECT_FALSE(g_memoryMap.takeNamesChanged());

    resetWith(3);
    g_memoryMap.setSymbolName(1, "ab");
    EXPECT_EQ(block(10, 17), (Bytes{0x00, 0x03, 0x00, 0x02, 0x61, 0x62, 0x00}));
    EXPECT_EQ(offsets(), (std::vector<int>{12, 13, 16, 17}));
    EXPECT_EQ(g_memoryMap.namesUsed, 17u);
    EXPECT_EQ(block(2, 4), (Bytes{0x00, 0x11}));

    // Names are cut at 31 characters: of the 40 given, 31 are stored, and the block grows from 15
    // to 46 bytes.
    g_memoryMap.setSymbolName(1, std::string(40, 'q').c_str(), 40);
    EXPECT_EQ(g_memoryMap.getSymbolName(1), wxString(std::string(31, 'q')));
    EXPECT_EQ(g_memoryMap.namesUsed, 15u + 31u);

    // Shortening closes the gap again, and the offsets return to those of empty names.
    g_memoryMap.setSymbolName(1, "");
    EXPECT_EQ(g_memoryMap.getSymbolName(1), "");
    EXPECT_EQ(g_memoryMap.namesUsed, 15u);
    EXPECT_EQ(offsets(), (std::vector<int>{12, 13, 14, 15}));

    g_memoryMap.setSymbolName(wxString::FromUTF8("\xC3\xA9t\xC3\xA9").length() > 0 ? 0 : 0,
                              wxString::FromUTF8("\xC3\xA9t\xC3\xA9"));
    EXPECT_EQ(block(12, 16), (Bytes{3, 0xE9, 't', 0xE9}));  // ISO-8859-1, a byte per character
    EXPECT_EQ(g_memoryMap.getSymbolName(0), wxString::FromUTF8("\xC3\xA9t\xC3\xA9"));
}

// With three symbols the valid numbers are 0 to 2. Others are ignored without raising the changed
// flag.
TEST_F(NamesBlock, NumbersPastTheSymbolsReadEmptyAndChangeNothing)
{
    g_memoryMap.setSymbolName(3, "x");
    g_memoryMap.setSymbolName(0xFFFF, "x");
    g_memoryMap.setSymbolName(-1, "x");
    EXPECT_EQ(g_memoryMap.namesUsed, 15u);
    EXPECT_EQ(g_memoryMap.getSymbolName(3), "");
    EXPECT_EQ(g_memoryMap.getSymbolName(0xFFFF), "");
    EXPECT_FALSE(g_memoryMap.takeNamesChanged());
}

TEST_F(NamesBlock, SpaceCheckAgainstTheQuota)
{
    // Three bytes are left. Going from length 5 to 8 needs exactly 3 and passes; going from 5 to
    // 10 needs 5, which is 2 too many, and that difference is what the message states.
    g_memoryMap.namesQuota = g_memoryMap.namesUsed + 3;
    EXPECT_TRUE(g_memoryMap.checkNameBufferSpace(5, 8));
    EXPECT_EQ(testPrompt().count(), 0u);
    const Bytes before = block(0, 32);
    EXPECT_FALSE(g_memoryMap.checkNameBufferSpace(5, 10));
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "Name buffer overflow by 2 characters.");
    EXPECT_TRUE(testPrompt().last().style & wxICON_ERROR);
    // The check only answers and reports; the block stays as it was.
    EXPECT_EQ(block(0, 32), before);
}

TEST_F(NamesBlock, SetWithoutTheCheckStopsAtTheArea)
{
    // 512 empty names take 12 + 512 = 524 bytes, and each full name adds 31. At most (9216 - 524)
    // / 31 = 280 of them fit, so symbol 511 must stay empty.
    resetWith(512);
    const std::string name(31, 'n');
    for (int i = 0; i < 512; i++)
        g_memoryMap.setSymbolName(i, name.c_str(), name.size());
    // 12 + 512 x 32 would pass the 9,216 bytes: the names that no longer fit are refused.
    EXPECT_LE(g_memoryMap.namesUsed, imageLayout::namesSize);
    EXPECT_EQ(g_memoryMap.getSymbolName(0), wxString(name));
    EXPECT_EQ(g_memoryMap.getSymbolName(511), "");
    // The first byte behind the names area would show an overrun.
    EXPECT_EQ(g_memoryMap.working().bytes[imageLayout::namesOffset + imageLayout::namesSize], 0);
}

TEST_F(NamesBlock, RebuildWalksTheLengthBytesWithinTheBlock)
{
    uint8_t* names = g_memoryMap.working().names();
    // Lengths 2, 0 and 3 place the names at 12, 15 and 16 with the end at 20. The header still
    // says 15, so the 20 can only come from walking the length bytes.
    const uint8_t stored[] = {2, 'a', 'b', 0, 3, 'x', 'y', 'z'};
    std::memcpy(names + 12, stored, sizeof stored);
    // Raised by hand to show that the rebuild clears it.
    g_memoryMap.namesChanged = 1;
    g_memoryMap.rebuildNameOffsets();
    EXPECT_EQ(offsets(), (std::vector<int>{12, 15, 16, 20}));
    EXPECT_EQ(g_memoryMap.namesUsed, 20u);
    EXPECT_EQ(g_memoryMap.getSymbolName(2), "xyz");
    EXPECT_FALSE(g_memoryMap.takeNamesChanged());

    // Corrupt image: lengths that run past 9,216 bytes.
    resetWith(400);
    // Each name claims 255 bytes and takes 256 with its length byte, so 35 whole names fit; the
    // next, at 8972, would end at 9228. Symbol 399 is therefore never reached.
    std::memset(names + 12, 0xFF, imageLayout::namesSize - 12);
    g_memoryMap.rebuildNameOffsets();
    EXPECT_LE(g_memoryMap.namesUsed, imageLayout::namesSize);
    for (int i = 0; i < 400; i++)
        ASSERT_LE(g_memoryMap.getSymbolName(i).length(), 255u);
    EXPECT_EQ(g_memoryMap.getSymbolName(399), "");
    g_memoryMap.setSymbolName(399, "x");  // nothing past the area either
    EXPECT_LE(g_memoryMap.namesUsed, imageLayout::namesSize);
}

// After a corrupt block the rebuild stops: a swap over the names it could not reach keeps them
// empty and every offset within the block.
TEST_F(NamesBlock, ASwapAfterACorruptBlockStaysWithinIt)
{
    resetWith(400);
    uint8_t* names = g_memoryMap.working().names();
    std::memset(names + 12, 0xFF, imageLayout::namesSize - 12);
    g_memoryMap.rebuildNameOffsets();
    const uint32_t used = g_memoryMap.namesUsed;
    ePacketBuffer packet;
    // Exchanges names 100 to 149 with names 150 to 199, all of them past the point where the
    // rebuild stopped.
    ASSERT_TRUE(g_memoryMap.swapAdjacentNames(packet, 100, 50, 50, false));
    // Includes offset 400, the end of the last name.
    for (int i = 0; i <= 400; i++)
        ASSERT_LE(g_memoryMap.nameOffsets[i], used) << i;
    for (int i = 100; i < 200; i++)
        EXPECT_EQ(g_memoryMap.getSymbolName(i), "") << i;
    EXPECT_EQ(g_memoryMap.namesUsed, used);
}

// A field of type "name" reads and writes no bytes at its offset. The offset leads to the variable
// there, that variable's symbol number leads to the names block, and this is where the text is
// read, set or emptied.
TEST_F(NamesBlock, NameEntriesReadRenameAndClearTheirElementsSymbol)
{
    eEntryStructure element;
    element.name = "eOutput";
    element.size = 4;
    eMemoryMapEntry nameField;
    nameField.id = "name";
    nameField.setTypeName("name");
    nameField.base = g_memoryMap.working().bytes;
    element.fields.add(nameField);
    g_memoryMap.structures.add(element);

    eMemoryMapVarEntry heading;  // a heading at the same offset occupies nothing
    heading.setTypeName("category");
    heading.offset = 100;
    heading.symbol = 0;
    g_memoryMap.addVariable(heading);
    for (int i = 0; i < 2; i++) {
        eMemoryMapVarEntry out;
        out.id = wxString::Format("out%d", i);
        out.setTypeName("eOutput");
        out.offset = 100 + 4 * i;
        out.base = g_memoryMap.working().bytes;
        out.symbol = uint16_t(1 + i);
        g_memoryMap.addVariable(out);
    }
    // The heading was added first, at the same offset and with symbol 0, and must not be the one
    // found. An offset that no variable covers gives -1.
    EXPECT_EQ(g_memoryMap.symbolOfOffset(100), 1);
    EXPECT_EQ(g_memoryMap.symbolOfOffset(3), -1);

    eMemoryMapEntry& field = g_memoryMap.structures[0].fields[0];
    // Offset 104 belongs to the second output, which has symbol 2; the first output's name must
    // stay empty.
    field.setString(wxString("Pump"), 104);
    EXPECT_EQ(g_memoryMap.getSymbolName(2), "Pump");
    EXPECT_EQ(g_memoryMap.getSymbolName(1), "");
    EXPECT_EQ(field.getValueString(104), "Pump");
    char out[8];
    // The name has four characters, but the result is held to the given size of 2.
    EXPECT_EQ(field.getString(out, 2, 104), 2);
    EXPECT_FALSE(field.isDefault(104));
    EXPECT_TRUE(field.isDefault(100));
    // Index 2 is the second output, as the heading takes index 0. Its default state and its
    // clearing include the name field of its structure.
    EXPECT_FALSE(g_memoryMap.variables[2].isDefault());  // through the structure
    g_memoryMap.variables[2].clear();
    EXPECT_EQ(g_memoryMap.getSymbolName(2), "");
    EXPECT_TRUE(g_memoryMap.variables[2].isDefault());
}
} // namespace
