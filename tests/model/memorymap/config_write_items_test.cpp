#include "core/transport.h"
#include "image_test_support.h"
#include "memory_map_support.h"
#include "support/core/full_device_rig.h"
#include "support/core/sim_device_image.h"

#include <gtest/gtest.h>

namespace {
using Bytes = std::vector<uint8_t>;

class WriteItems : public ::testing::Test {
protected:
    void SetUp() override { testPrompt().clear(); }
    void TearDown() override
    {
        eTestDefinition reset;
        testPrompt().clear();
    }
    // Scope "a": u16 a0..a4 at 4..12, u8 b0..b6 at 14..20.
    void buildSmall()
    {
        eTestDefinition d(84);
        g_memoryMap.symbolCount = 10;
        d.scope("a");
        words = d.array("a", varTypeU16, 5, 0, 0x0001);
        bytes = d.array("b", varTypeU8, 7, 0, 0x0004);
        named = d.variable("fan", varTypeU8, 0, 0, 7);
        d.table("boost", varTypeU8, 8, 8);
        d.load();
    }
    eTestImageLogLink logLink;
    ePacketBuffer packet;
    int32_t words = -1, bytes = -1, named = -1;
};

TEST_F(WriteItems, DirtyVariablesGoAsRunsOfTouchingVariables)
{
    buildSmall();
    ASSERT_EQ(var(words + 3).offset, 10);
    ASSERT_EQ(var(bytes + 6).offset, 20);
    var(words + 3).setRaw(0x1234);
    var(words + 4).setRaw(0x5678);
    var(bytes + 6).setRaw(0x9A);
    for (int32_t i : {words + 3, words + 4, bytes + 6})
        g_memoryMap.markVariableDirty(i);
    ASSERT_TRUE(g_memoryMap.prepareDirtyVariables(packet, false));
    EXPECT_EQ(payloadOf(packet),
              (Bytes{0x97, 0x00, 0x0D, 0x00, 0x0A, 0x00, 0x04, 0x12, 0x34, 0x56, 0x78, 0x00, 0x14, 0x00, 0x01, 0x9A}));
    for (const eMemoryMapVarEntry& v : g_memoryMap.variables)
        EXPECT_EQ(v.dirty, 0);
    // Nothing dirty: the packet stays as it was.
    ASSERT_TRUE(g_memoryMap.prepareDirtyVariables(packet, true));
    EXPECT_EQ(packet.payloadLength(), 16);
}

TEST_F(WriteItems, NotifyCarriesTheCombinedMasksOnlyWhenAsked)
{
    buildSmall();
    g_memoryMap.markVariableDirty(words);
    g_memoryMap.markVariableDirty(bytes);
    ASSERT_TRUE(g_memoryMap.prepareDirtyVariables(packet, true));
    const Bytes withNotify = payloadOf(packet);
    EXPECT_EQ(Bytes(withNotify.end() - 3, withNotify.end()), (Bytes{0x20, 0x00, 0x05}));
    packet.clear();
    g_memoryMap.markVariableDirty(words);
    g_memoryMap.markVariableDirty(bytes);
    ASSERT_TRUE(g_memoryMap.prepareDirtyVariables(packet, false));
    EXPECT_EQ(payloadOf(packet), Bytes(withNotify.begin(), withNotify.end() - 3));
}

TEST_F(WriteItems, SymbolNameItem)
{
    buildSmall();
    g_memoryMap.setSymbolName(7, "Fan");
    g_memoryMap.markVariableDirty(named);
    ASSERT_TRUE(g_memoryMap.prepareDirtyVariables(packet, true));
    const Bytes p = payloadOf(packet);
    // Symbol 7's length byte lies behind the header and seven empty names.
    const Bytes symbol{0x99, 0x00, 0x08, 0x00, 0x07, 0x00, 0x13, 0x03, 0x46, 0x61, 0x6E};
    ASSERT_GE(p.size(), symbol.size());
    EXPECT_EQ(Bytes(p.end() - long(symbol.size()), p.end()), symbol);
    packet.clear();
    ASSERT_TRUE(g_memoryMap.prepareSymbolName(packet, 7));
    EXPECT_EQ(payloadOf(packet), symbol);
}

TEST_F(WriteItems, TableDataSwapsAndElementRuns)
{
    buildSmall();
    uint8_t* tables = g_memoryMap.working().tables();
    for (int i = 0; i < 10; i++)
        tables[100 + i] = uint8_t(0xA0 + i);
    ASSERT_TRUE(g_memoryMap.prepareTableData(packet, 100, 10));
    EXPECT_EQ(payloadOf(packet), (Bytes{0x95, 0x00, 0x0E, 0x03, 0xFF, 0x00, 0x64, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5,
                                        0xA6, 0xA7, 0xA8, 0xA9}));
    packet.clear();
    uint8_t* image = g_memoryMap.working().bytes;
    std::memcpy(image + 100, "ABCDEF", 6);
    ASSERT_TRUE(g_memoryMap.swapAdjacentBinary(packet, 100, 2, 4, true));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(image + 100), 6), "CDEFAB");
    EXPECT_EQ(payloadOf(packet), (Bytes{0x9C, 0x00, 0x06, 0x00, 0x64, 0x00, 0x02, 0x00, 0x04}));
    ASSERT_EQ(g_memoryMap.undoManager.pending.size(), 1u);
    EXPECT_EQ(g_memoryMap.undoManager.pending[0].kind, eUndoSwap::binary);
    packet.clear();

    // Elements 2..4 of 2-byte elements whose array starts at 40.
    eTestDefinition d(84);
    d.scope("pad");
    d.array("pad", varTypeU8, 36);
    d.scope("b");
    const int32_t array = d.array("e", varTypeU16, 6, 0, 0x0100);
    d.load();
    ASSERT_EQ(var(array).offset, 40);
    ASSERT_TRUE(g_memoryMap.prepareMultipleVariables(packet, array, 2, 3));
    EXPECT_EQ(payloadOf(packet), (Bytes{0x97, 0x00, 0x0A, 0x00, 44, 0x00, 6, 0, 0, 0, 0, 0, 0, 0x20, 0x01, 0x00}));
}

TEST_F(WriteItems, ItemsThatDoNotFitAreRefusedWhole)
{
    buildSmall();
    // Fill the packet up to 12 bytes below its end.
    std::vector<uint8_t> filler(ePacketBuffer::maxPayload - 3 - 12);
    packet.beginItem(0x97);
    packet.addBytes(filler.data(), filler.size());
    packet.endItem();
    const int before = packet.payloadLength();
    EXPECT_FALSE(g_memoryMap.prepareTableData(packet, 0, 10));
    EXPECT_FALSE(g_memoryMap.prepareMultipleVariables(packet, words, 0, 5));
    uint8_t* image = g_memoryMap.working().bytes;
    std::memcpy(image + 100, "ABCDEF", 6);
    EXPECT_TRUE(g_memoryMap.swapAdjacentBinary(packet, 100, 2, 4, false));
    EXPECT_FALSE(g_memoryMap.swapAdjacentBinary(packet, 100, 2, 4, false));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(image + 100), 6), "CDEFAB");
    EXPECT_EQ(packet.payloadLength(), before + 9);
    // Dirty variables that do not fit without a sender are all left dirty.
    g_memoryMap.markVariableDirty(words);
    EXPECT_FALSE(g_memoryMap.prepareDirtyVariables(packet, true));
    EXPECT_EQ(var(words).dirty, 1);
    EXPECT_EQ(packet.payloadLength(), before + 9);
}

TEST_F(WriteItems, ADirtySetLargerThanAPacketIsSentInPieces)
{
    eTestDefinition d(84);
    g_memoryMap.symbolCount = 4;
    d.scope("big");
    const int32_t texts = d.array("t", varTypeString64, 200, 0, 0x0002, 0);  // 12,800 bytes, names 0..3 used
    d.load();
    for (int32_t i = 0; i < 200; i++) {
        var(texts + i).setString(wxString::Format("text %i", i));
        g_memoryMap.markVariableDirty(texts + i);
    }
    g_memoryMap.setSymbolName(2, "two");
    std::vector<Bytes> sent;
    const auto send = [&](ePacketBuffer& p) {
        EXPECT_LE(p.payloadLength(), ePacketBuffer::maxPayload);
        sent.push_back(payloadOf(p));
        p.clear();
        return true;
    };
    ASSERT_TRUE(g_memoryMap.prepareDirtyVariables(packet, true, send));
    sent.push_back(payloadOf(packet));
    ASSERT_EQ(sent.size(), 2u);
    // The runs cover every byte once, in order; notify and the names come last.
    std::vector<uint8_t> covered;
    uint32_t next = uint32_t(var(texts).offset);
    for (const Bytes& p : sent) {
        size_t pos = 0;
        while (pos < p.size() && p[pos] == 0x97) {
            const size_t length = size_t(p[pos + 1] << 8 | p[pos + 2]);
            for (size_t r = pos + 3; r < pos + 3 + length;) {
                EXPECT_EQ(uint32_t(p[r] << 8 | p[r + 1]), next);
                const uint32_t n = uint32_t(p[r + 2] << 8 | p[r + 3]);
                covered.insert(covered.end(), p.begin() + long(r + 4), p.begin() + long(r + 4 + n));
                next += n;
                r += 4 + n;
            }
            pos += 3 + length;
        }
        if (&p == &sent.back()) {
            ASSERT_GE(p.size(), pos + 3);
            EXPECT_EQ(Bytes(p.begin() + long(pos), p.begin() + long(pos + 3)), (Bytes{0x20, 0x00, 0x02}));
            EXPECT_EQ(p[pos + 3], 0x99);  // then the names of the four named elements
        } else {
            EXPECT_EQ(pos, p.size());
        }
    }
    EXPECT_EQ(covered, Bytes(g_memoryMap.working().bytes + var(texts).offset,
                             g_memoryMap.working().bytes + var(texts).offset + 12800));
}

// Reorders: moving up, deleting, growing runs.
class Reordering : public WriteItems {
protected:
    void build()
    {
        eTestDefinition d(84);
        g_memoryMap.symbolCount = 8;
        d.scope("functions");
        array = d.array("e", varTypeU32, 8, 0, 0x0010, 0);
        d.load();
        for (int32_t i = 0; i < 8; i++) {
            var(array + i).setRaw(i < 6 ? i : 0);
            g_memoryMap.setSymbolName(i, i < 6 ? wxString::Format("n%i", i) : wxString());
        }
    }
    std::vector<int32_t> values() const
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < 8; i++)
            out.push_back(var(array + i).getRaw());
        return out;
    }
    std::vector<wxString> names() const
    {
        std::vector<wxString> out;
        for (int32_t i = 0; i < 8; i++)
            out.push_back(g_memoryMap.getSymbolName(i));
        return out;
    }
    int32_t array = -1;
};

TEST_F(Reordering, MovingElementThreeUpExchangesFourAndFourBytes)
{
    build();
    const int32_t base = var(array).offset;
    const uint16_t nameAt = g_memoryMap.nameOffsets[2];
    ASSERT_TRUE(g_memoryMap.swapAdjacentVariables(packet, array, 2, 1, 1, true));
    EXPECT_EQ(values(), (std::vector<int32_t>{0, 1, 3, 2, 4, 5, 0, 0}));
    EXPECT_EQ(names()[2], "n3");
    EXPECT_EQ(names()[3], "n2");
    EXPECT_EQ(payloadOf(packet), (Bytes{0x9C, 0x00, 0x06, uint8_t((base + 8) >> 8), uint8_t(base + 8), 0x00, 0x04,
                                        0x00, 0x04, 0x20, 0x00, 0x10, 0x9B, 0x00, 0x06, uint8_t(nameAt >> 8),
                                        uint8_t(nameAt), 0x00, 0x03, 0x00, 0x03}));
    EXPECT_TRUE(g_memoryMap.takeNamesChanged());
    ASSERT_EQ(g_memoryMap.undoManager.pending.size(), 2u);
    EXPECT_EQ(g_memoryMap.undoManager.pending[0].kind, eUndoSwap::variable);
    EXPECT_EQ(g_memoryMap.undoManager.pending[1].kind, eUndoSwap::names);
}

TEST_F(Reordering, DeletingTwoOfFiveMovesTheResetElementsBehind)
{
    build();
    // Five used elements 0..4 (element 5 made unused first).
    var(array + 5).setRaw(0);
    g_memoryMap.setSymbolName(5, "");
    ASSERT_TRUE(g_memoryMap.removeArrayElements(packet, array, 1, 2, 2));
    EXPECT_EQ(values(), (std::vector<int32_t>{0, 3, 4, 0, 0, 0, 0, 0}));
    // Plain elements have no name field to reset: their names move with them.
    EXPECT_EQ(names(), (std::vector<wxString>{"n0", "n3", "n4", "n1", "n2", "", "", ""}));
    const Bytes p = payloadOf(packet);
    // 151 with the reset bytes, notify, the two cleared names, then the swap items.
    ASSERT_GE(p.size(), 15u);
    EXPECT_EQ(Bytes(p.begin(), p.begin() + 7), (Bytes{0x97, 0x00, 0x0C, 0x00, uint8_t(var(array + 1).offset), 0x00, 8}));
    EXPECT_EQ(p[15], 0x20);
    EXPECT_EQ(p[18], 0x99);
}

TEST_F(Reordering, GrowingARunBringsTheFirstUnusedElement)
{
    build();
    var(array + 6).setRaw(66);
    ASSERT_TRUE(g_memoryMap.resizeElementRun(packet, array, 1, 2, 3, 6));
    EXPECT_EQ(values(), (std::vector<int32_t>{0, 1, 2, 66, 3, 4, 5, 0}));
    packet.clear();
    // Shrinking it again resets the freed element and moves it behind the used part.
    ASSERT_TRUE(g_memoryMap.resizeElementRun(packet, array, 1, 3, 2, 7));
    EXPECT_EQ(values(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 0, 0}));
}
} // namespace

namespace {
TEST_F(WriteItems, RawRangesAndResets)
{
    buildSmall();
    var(words).setRaw(0x0102);
    ASSERT_TRUE(g_memoryMap.prepareVariables(packet, 4, 2, 0x0030));
    EXPECT_EQ(payloadOf(packet), (Bytes{0x97, 0x00, 0x06, 0x00, 0x04, 0x00, 0x02, 0x01, 0x02, 0x20, 0x00, 0x30}));
    packet.clear();
    ASSERT_TRUE(g_memoryMap.prepareMultipleVariablesRaw(packet, 4, 2));
    EXPECT_EQ(payloadOf(packet), (Bytes{0x97, 0x00, 0x06, 0x00, 0x04, 0x00, 0x02, 0x01, 0x02}));
    packet.clear();
    // One variable with its notify.
    ASSERT_TRUE(g_memoryMap.prepareSingleVariable(packet, words));
    EXPECT_EQ(payloadOf(packet), (Bytes{0x97, 0x00, 0x06, 0x00, 0x04, 0x00, 0x02, 0x01, 0x02, 0x20, 0x00, 0x01}));
    packet.clear();
    // Outside the variables area nothing is written.
    EXPECT_FALSE(g_memoryMap.prepareMultipleVariablesRaw(packet, 0x77FF, 2));
    EXPECT_FALSE(g_memoryMap.prepareSingleVariable(packet, -1));
    EXPECT_EQ(packet.payloadLength(), 0);
    var(words + 1).setRaw(9);
    g_memoryMap.clearArrayRange(words, 0, 2);
    EXPECT_EQ(var(words).getRaw(), 0);
    EXPECT_EQ(var(words + 1).getRaw(), 0);
}

TEST_F(WriteItems, AFailedSendFailsTheDirtyWriterAndTheFlagsStayClear)
{
    eTestDefinition d(84);
    d.scope("big");
    const int32_t texts = d.array("t", varTypeString64, 200);
    d.load();
    for (int32_t i = 0; i < 200; i++)
        g_memoryMap.markVariableDirty(texts + i);
    int sends = 0;
    EXPECT_FALSE(g_memoryMap.prepareDirtyVariables(packet, true, [&](ePacketBuffer& p) {
        sends++;
        p.clear();
        return false;
    }));
    EXPECT_EQ(sends, 1);
    EXPECT_GT(packet.payloadLength(), 0);  // the rest waits in the caller's packet
    EXPECT_EQ(var(texts + 199).dirty, 0);
}
} // namespace
