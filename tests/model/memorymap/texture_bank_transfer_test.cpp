// The user texture bank's transfer against the bench device's own handling of items AC / AD.
#include "model/memorymap/texture_bank_transfer.h"

#include "model/memorymap/texture_bank.h"
#include "image_test_support.h"
#include "support/core/bench_full_device.h"
#include "support/core/full_device_rig.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
using Bytes = std::vector<uint8_t>;

// Reads a big-endian 32-bit number; b must hold four bytes from at. The casts come before the
// shifts so that a high first byte is not shifted into the sign bit of an int.
uint32_t be32(const Bytes& b, size_t at)
{
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

class BankTransfer : public ::testing::Test {
protected:
    void SetUp() override
    {
        testPrompt().clear();
        // The bench bank is hooked to the device before connecting, and the shared pointer lets
        // the tests inspect what arrived.
        bank = keepBenchTextureBank(rig.device);
        ASSERT_TRUE(rig.connect());
        // The communication thread would raise the flag after its checks.
        rig.comm.setConnected(true);
        image = std::make_unique<eConfigImage>();
    }
    void TearDown() override { testPrompt().clear(); }
    // A recorded length of n bytes counting up from the bank's start.
    void patternBank(uint32_t n)
    {
        // The values repeat after 256 bytes, and a chunk of 3840 is 15 such runs, so full chunks
        // look alike. Chunks in the wrong order show in the recorded offsets, not in the content.
        for (uint32_t i = 0; i < n; i++)
            image->bytes[imageLayout::texturesOffset + i] = uint8_t(i * 7 + 3);
        image->textureBankSize = n;
    }
    Bytes ours(uint32_t n) const
    {
        const uint8_t* p = image->bytes + imageLayout::texturesOffset;
        return Bytes(p, p + n);
    }
    // The packets the device applied: their payloads.
    const std::vector<Bytes>& payloads() const { return rig.device.appliedPayloads; }

    eFullDeviceRig rig;
    std::shared_ptr<eBenchTextureBank> bank;
    std::unique_ptr<eConfigImage> image;
};

TEST_F(BankTransfer, ResetBankGoesAsOnePacketWithTheEndItemAndTheDeviceAcceptsIt)
{
    eTestDefinition d(84);
    eUserTextureBank userBank;
    userBank.reset(*image);
    const uint32_t total = image->textureBankSize;
    // The bounds make sure that the bank fits into one chunk, which the single packet expected
    // below depends on.
    ASSERT_GT(total, 376u);
    ASSERT_LT(total, 3840u);
    // Payloads pile up over the life of the rig, so the tests compare against the count before
    // sending.
    const size_t before = payloads().size();
    EXPECT_TRUE(sendUserBank(*image, nullptr, rig.transport));
    ASSERT_EQ(payloads().size(), before + 1);
    const Bytes& p = payloads().back();
    // AC, length, offset 0, the bank; then AD with no content.
    ASSERT_EQ(p.size(), 3 + 4 + total + 3);
    EXPECT_EQ(p[0], 0xAC);
    // The item length covers the four offset bytes and the bank, but not the three bytes of item
    // code and length.
    EXPECT_EQ(size_t(p[1] << 8 | p[2]), 4 + total);
    EXPECT_EQ(be32(p, 3), 0u);
    EXPECT_EQ(Bytes(p.begin() + 7, p.begin() + 7 + total), ours(total));
    EXPECT_EQ(Bytes(p.end() - 3, p.end()), (Bytes{0xAD, 0x00, 0x00}));
    EXPECT_EQ(bank->ends, 1);
    EXPECT_EQ(bank->badEnds, 0);
    EXPECT_EQ(bank->accepted, ours(total));
    EXPECT_TRUE(testPrompt().records().empty());
}

TEST_F(BankTransfer, ChunksOfAtMost3840BytesOnChannelZero)
{
    struct Case {
        uint32_t length;
        std::vector<uint32_t> offsets;
        std::vector<size_t> lengths;
    };
    // The lengths sit on the chunk border and just past it: an exact multiple must not add an
    // empty packet, and 7681 leaves a third chunk of one byte.
    const Case cases[] = {
        {3840, {0}, {3840}},
        {7680, {0, 3840}, {3840, 3840}},
        {7681, {0, 3840, 7680}, {3840, 3840, 1}},
    };
    for (const Case& c : cases) {
        bank->chunkOffsets.clear();
        bank->chunkLengths.clear();
        const int ends = bank->ends;
        patternBank(c.length);
        const size_t before = payloads().size();
        // The log is cleared so that the header count further down covers this send alone.
        rig.bus.clearLog();
        EXPECT_TRUE(sendUserBank(*image, nullptr, rig.transport)) << c.length;
        EXPECT_EQ(payloads().size() - before, c.offsets.size()) << c.length;
        EXPECT_EQ(bank->chunkOffsets, c.offsets) << c.length;
        EXPECT_EQ(bank->chunkLengths, c.lengths) << c.length;
        EXPECT_EQ(bank->ends, ends + 1) << c.length;
        // The end item only in the last packet.
        for (size_t i = before; i < payloads().size(); i++) {
            const Bytes& p = payloads()[i];
            const bool last = i + 1 == payloads().size();
            // In a full chunk without the end item, the third byte from the end is pattern byte
            // 3837: 3837 x 7 + 3 is 26862, or 0xEE in eight bits, so it cannot pass for 0xAD.
            EXPECT_EQ(p.size() >= 3 && p[p.size() - 3] == 0xAD, last) << c.length << " packet " << i;
        }
        EXPECT_EQ(Bytes(bank->area.begin(), bank->area.begin() + c.length), ours(c.length)) << c.length;
        // Every packet header names channel 0: E3 with bits 2-4 clear.
        int headers = 0;
        for (const eSimFrame& f : rig.sent())
            if (f.id == 0x012 && (f.data[0] & 0xE3) == 0xE3) {
                EXPECT_EQ(f.data[0], 0xE3) << c.length;
                ++headers;
            }
        EXPECT_EQ(headers, int(c.offsets.size())) << c.length;
    }
}

TEST_F(BankTransfer, EmptyLengthSendsNothingAndSucceeds)
{
    // Not even the end item goes out for an empty bank, so the device sees no end, yet the call
    // reports success.
    image->textureBankSize = 0;
    const size_t before = payloads().size();
    EXPECT_TRUE(sendUserBank(*image, nullptr, rig.transport));
    EXPECT_EQ(payloads().size(), before);
    EXPECT_EQ(bank->ends, 0);
}

TEST_F(BankTransfer, RefusedPacketStopsTheLoopAndTellsTheUser)
{
    patternBank(3 * 3840);
    // The count is taken from the packets already seen, so the second packet of this send is the
    // one refused.
    rig.device.refusePacketNth = rig.device.packetsSeen + 2;
    bank->chunkOffsets.clear();
    EXPECT_FALSE(sendUserBank(*image, nullptr, rig.transport));
    // The first chunk arrived, the second was refused, the third never went.
    EXPECT_EQ(bank->chunkOffsets, (std::vector<uint32_t>{0}));
    // The end item travels with the last chunk, so a stopped transfer does not end the bank on the
    // device.
    EXPECT_EQ(bank->ends, 0);
    const auto records = testPrompt().records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message, "Texture buffer send fail!");
    EXPECT_EQ(records[0].caption, "Zentravol Kestrel Desk");
    EXPECT_TRUE(records[0].style & wxICON_ERROR);
}

TEST_F(BankTransfer, OfflineGivesFalseWithoutABox)
{
    // This rig is never connected, so the send fails before a packet reaches the device. Unlike a
    // refusal, this shows no message.
    eFullDeviceRig offline;
    patternBank(100);
    EXPECT_FALSE(sendUserBank(*image, nullptr, offline.transport));
    EXPECT_EQ(offline.device.packetsSeen, 0);
    EXPECT_TRUE(testPrompt().records().empty());
}

// The whole upload carries the bank before item 7, for the display family from version 43 on;
// the sender puts its packets on channel 0.
TEST(WholeUploadBank, DisplayFamilyAboveVersion42SendsTheBankBeforeTheEnd)
{
    struct Case {
        uint16_t version;
        uint8_t family;
        bool bank;
    };
    // The bank goes along when both conditions hold: 43 is the first version that carries it, 42
    // is not, and family 0 goes without it even at 84.
    for (const Case c : {Case{84, 1, true}, Case{43, 1, true}, Case{42, 1, false}, Case{84, 0, false}}) {
        eTestDefinition d(c.version);
        d.scope("general");
        d.variable("v", varTypeU32);
        d.load();
        g_memoryMap.dashboardFamily = c.family;
        eUserTextureBank userBank;
        // The bank is filled in all cases, so where it is absent from the upload, version or
        // family is the cause and not an empty bank.
        userBank.reset(g_memoryMap.working());
        std::vector<std::pair<int, Bytes>> sent;
        // The recorder takes the place of the transport. It notes the channel the packet would
        // take and its payload, which starts after seven bytes, and returns true so that the
        // upload goes on.
        const auto recorder = [&sent](ePacketBuffer& p) {
            sent.emplace_back(isUserBankPacket(p) ? 0 : 1, Bytes(p.data() + 7, p.data() + 7 + p.payloadLength()));
            return true;
        };
        EXPECT_TRUE(g_memoryMap.uploadWholeConfiguration(recorder)) << c.version;
        ASSERT_GE(sent.size(), 2u);
        EXPECT_EQ(sent.back().second, (Bytes{0x07})) << c.version;
        // The closing item 7 is last, so the bank has to be the packet right before it. Without a
        // bank, that place holds an ordinary packet for channel 1.
        const auto& bankPacket = sent[sent.size() - 2];
        const bool isBank = !bankPacket.second.empty() && bankPacket.second[0] == 0xAC;
        EXPECT_EQ(isBank, c.bank) << c.version << " " << int(c.family);
        EXPECT_EQ(bankPacket.first, c.bank ? 0 : 1) << c.version;
        // The family is global and must not carry over into the next case or another test.
        g_memoryMap.dashboardFamily = 0;
    }
    eTestDefinition reset;
}

} // namespace
