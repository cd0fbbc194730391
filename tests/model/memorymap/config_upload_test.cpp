#include "core/transport.h"
#include "image_test_support.h"
#include "memory_map_support.h"
#include "support/core/full_device_rig.h"
#include "support/core/password_peer.h"
#include "support/core/sim_device_image.h"

#include <gtest/gtest.h>

namespace {
using Bytes = std::vector<uint8_t>;

uint32_t be16(const Bytes& b, size_t at) { return uint32_t(b[at] << 8 | b[at + 1]); }

class WholeUpload : public ::testing::Test {
protected:
    void SetUp() override
    {
        testPrompt().clear();
        eTestDefinition d(84);
        g_memoryMap.symbolCount = 6;
        d.scope("general");
        password = d.variable("passwordStr", varTypeString16);
        enabled = d.variable("passwordEnabled", varTypeBool);
        d.scope("functions");
        texts = d.array("t", varTypeString64, 200);  // 12,800 bytes
        elements = d.array("e", varTypeU32, 6, 0, 0x0008, 0);
        boost = d.table("boost", varTypeU8, 4, 3);
        maps = d.table("maps", varTypeU16, 3, 0, 0, 3);
        d.table("maps", varTypeU16, 3, 0, 1, 3);
        d.table("maps", varTypeU16, 3, 0, 2, 3);
        curve = d.table("curve", varTypeS16, 5, 0);
        d.load();
        ASSERT_TRUE(d.layedOut);
        logLink.requestBytes = {1, 2, 3, 4};
        for (int32_t i = 0; i < 200; i++)
            var(texts + i).setString(wxString::Format("line %i", i));
        for (int32_t i = 0; i < 6; i++) {
            var(elements + i).setRaw(100 + i);
            g_memoryMap.setSymbolName(i, wxString::Format("element%i", i));
        }
        var(password).setString(wxString("secret"));
        var(enabled).setRaw(1);
        g_memoryMap.initSubTable(maps + 1, "second");
        table(boost).setRawCell(3, 2, 99);
        ASSERT_TRUE(rig.connect());
    }
    void TearDown() override
    {
        eTestDefinition reset;
        testPrompt().clear();
    }
    // The device's areas equal ours up to the used sizes.
    void expectDeviceEqualsOurs(const char* when)
    {
        const eConfigImage& w = g_memoryMap.working();
        const Bytes& d = image.image;
        const uint32_t used = g_memoryMap.variablesUsed;
        EXPECT_EQ(Bytes(d.begin(), d.begin() + used), Bytes(w.bytes, w.bytes + used)) << when;
        const uint32_t tables = w.tablesSize();
        EXPECT_EQ(image.tablesUsed(), tables) << when;
        EXPECT_EQ(Bytes(d.begin() + 0x7800, d.begin() + 0x7800 + tables),
                  imageBytes(w, imageLayout::tablesOffset, tables))
            << when;
        EXPECT_EQ(image.namesUsed(), g_memoryMap.namesUsed) << when;
        EXPECT_EQ(Bytes(d.begin() + 0x10880, d.begin() + 0x10880 + g_memoryMap.namesUsed),
                  imageBytes(w, imageLayout::namesOffset, g_memoryMap.namesUsed))
            << when;
        EXPECT_EQ(image.refusedItems, 0) << when;
    }
    bool send(ePacketBuffer& packet) { return rig.transport.sendPacket(packet, 1); }

    eTestImageLogLink logLink;
    eFullDeviceRig rig;
    eSimDeviceImage image{rig.device};
    int32_t password = -1, enabled = -1, texts = -1, elements = -1, boost = -1, maps = -1, curve = -1;
};

TEST_F(WholeUpload, ItemsInOrderAndTheDeviceImageEqualsOurs)
{
    ASSERT_TRUE(g_memoryMap.sendWholeConfiguration(rig.transport, rig.comm));
    const auto& items = image.items;
    ASSERT_GE(items.size(), 10u);
    size_t i = 0;
    EXPECT_EQ(items[i++].code, 0x06);
    for (int32_t t = 0; t < g_memoryMap.tables.getCount(); t++, i++) {
        ASSERT_EQ(items[i].code, 0x94);
        EXPECT_EQ(be16(items[i].data, 0), uint32_t(t));
        EXPECT_EQ(be16(items[i].data, 2), table(t).blockOffset);
        EXPECT_EQ(items[i].data.size(), 4u + table(t).blockSize);
    }
    ASSERT_EQ(items[i].code, 0x9A);
    EXPECT_EQ(be16(items[i].data, 0), 6u);
    EXPECT_EQ(be16(items[i].data, 2), g_memoryMap.namesUsed);
    i++;
    uint32_t next = 0;
    size_t pieces = 0;
    while (items[i].code == 0x97) {
        EXPECT_EQ(be16(items[i].data, 0), next);
        const uint32_t n = be16(items[i].data, 2);
        EXPECT_LE(n, 9984u);
        EXPECT_EQ(items[i].data.size(), 4u + n);
        next += n;
        pieces++;
        i++;
    }
    EXPECT_GE(pieces, 2u);
    EXPECT_EQ(next, g_memoryMap.variablesUsed);
    ASSERT_EQ(items[i].code, 0x20);
    EXPECT_EQ(items[i++].data, (Bytes{0xFF, 0xFF}));
    EXPECT_EQ(items[i++].code, 0x07);
    EXPECT_EQ(i, items.size());
    // The log requests go in the packet before the closing item.
    const auto& packets = rig.device.appliedPayloads;
    ASSERT_GE(packets.size(), 2u);
    EXPECT_EQ(packets[packets.size() - 1], Bytes{0x07});
    EXPECT_EQ(packets[packets.size() - 2], (Bytes{150, 0x00, 0x04, 1, 2, 3, 4}));
    EXPECT_EQ(packets[0], Bytes{0x06});
    // The last write and the notify travel in one packet.
    bool together = false;
    for (const Bytes& p : rig.device.appliedPayloads)
        if (p.size() >= 3 && p[0] == 0x97 && p[p.size() - 3] == 0x20 && p[p.size() - 2] == 0xFF)
            together = true;
    EXPECT_TRUE(together);
    expectDeviceEqualsOurs("after the whole upload");
    // The stream key gets the password (from 30 on), with the selected device's identifiers
    // 0x1003 and 0x2003 (stored little-endian, read big-endian).
    EXPECT_EQ(Bytes(rig.comm.passwordBlock(), rig.comm.passwordBlock() + 32),
              peerPasswordProof("03100000000000000320000000000000", "73656372657400000000000000000000"));
    EXPECT_NE(rig.comm.streamValue(), 0u);
}

TEST_F(WholeUpload, EditsSwapsAndResizesAsItemsKeepTheDeviceInStep)
{
    ASSERT_TRUE(g_memoryMap.sendWholeConfiguration(rig.transport, rig.comm));
    ePacketBuffer packet;
    const ePacketSender sender = [&](ePacketBuffer& p) { return send(p); };

    var(texts + 7).setString(wxString("edited"));
    var(elements + 2).setRaw(5);
    g_memoryMap.markVariableDirty(texts + 7);
    g_memoryMap.markVariableDirty(elements + 2);
    ASSERT_TRUE(g_memoryMap.prepareDirtyVariables(packet, true, sender));
    ASSERT_TRUE(g_memoryMap.swapAdjacentVariables(packet, elements, 1, 1, 2, true));
    ASSERT_TRUE(send(packet));
    expectDeviceEqualsOurs("after the edits and the swap");

    ASSERT_TRUE(g_memoryMap.resizeTable(boost, 6, 2, "mine"));
    table(boost).setRawCell(5, 1, 12);
    ASSERT_TRUE(g_memoryMap.prepareWholeTable(packet, boost));
    ASSERT_TRUE(g_memoryMap.swapAdjacentTables(packet, maps, 1, 2, true));
    ASSERT_TRUE(send(packet));
    expectDeviceEqualsOurs("after the resize and the table swap");

    g_memoryMap.setSymbolName(3, "renamed");
    ASSERT_TRUE(g_memoryMap.prepareSymbolName(packet, 3));
    ASSERT_TRUE(g_memoryMap.clearTable(curve));
    ASSERT_TRUE(g_memoryMap.prepareWholeTable(packet, curve));
    ASSERT_TRUE(g_memoryMap.removeArrayElements(packet, elements, 0, 1, 3));
    ASSERT_TRUE(send(packet));
    expectDeviceEqualsOurs("after the rename, the cleared table and the deletion");

    ASSERT_TRUE(g_memoryMap.insertTableColumn(boost, 1));
    ASSERT_TRUE(g_memoryMap.prepareWholeTable(packet, boost));
    ASSERT_TRUE(g_memoryMap.swapAdjacentNames(packet, 0, 2, 1, false));
    ASSERT_TRUE(send(packet));
    expectDeviceEqualsOurs("after a column insertion and a name swap");
}

TEST_F(WholeUpload, AFailedPacketFailsTheUpload)
{
    rig.device.refusePacketNth = rig.device.distinctPackets + 4;
    EXPECT_FALSE(g_memoryMap.sendWholeConfiguration(rig.transport, rig.comm));
    // The sequence goes on after the failure: the upload was still closed.
    EXPECT_EQ(image.uploadsClosed, 1);
    rig.device.refusePacketNth = 0;
    rig.device.dropPacketNth = rig.device.distinctPackets + 2;
    EXPECT_FALSE(g_memoryMap.sendWholeConfiguration(rig.transport, rig.comm));
    rig.device.dropPacketNth = 0;
    EXPECT_TRUE(g_memoryMap.sendWholeConfiguration(rig.transport, rig.comm));
    expectDeviceEqualsOurs("after a good upload");
}

TEST_F(WholeUpload, BelowVersion30TheStreamKeyIsCleared)
{
    rig.comm.deriveStreamKey(true, reinterpret_cast<const uint8_t*>("old"), 3);
    g_memoryMap.definitionVersion = 29;
    ASSERT_TRUE(g_memoryMap.sendWholeConfiguration(rig.transport, rig.comm));
    EXPECT_EQ(rig.comm.streamValue(), 0u);
    EXPECT_EQ(Bytes(rig.comm.passwordBlock(), rig.comm.passwordBlock() + 32), Bytes(32, 0));
}

TEST_F(WholeUpload, ProjectNameGoesAloneWhileConnected)
{
    eTestDefinition d(84);
    d.scope("general");
    const int32_t name = d.variable("projectName", varTypeString32);
    d.load();
    g_memoryMap.resolveProjectNameVariable();
    g_memoryMap.setProjectName("Truck");
    rig.comm.setConnected(true);
    ASSERT_TRUE(g_memoryMap.sendProjectName(rig.transport, rig.comm));
    ASSERT_FALSE(image.items.empty());
    EXPECT_EQ(image.items.back().code, 0x97);
    EXPECT_EQ(be16(image.items.back().data, 0), uint32_t(var(name).offset));
    EXPECT_EQ(Bytes(image.image.begin() + var(name).offset, image.image.begin() + var(name).offset + 5),
              (Bytes{'T', 'r', 'u', 'c', 'k'}));
    const size_t before = image.items.size();
    rig.comm.setConnected(false);
    EXPECT_TRUE(g_memoryMap.sendProjectName(rig.transport, rig.comm));
    EXPECT_EQ(image.items.size(), before);
}
} // namespace
