// Keypad discovery and commands against simulated CANopen keypads on the simulated bus.
#include "model/compact/kd_keypad_list.h"
#include "support/compact/kd_test_bus.h"
#include "support/bus_peer_node.h"
#include "support/compact/sim_canopen_keypad.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

uint32_t bytesHighFirst(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) << 24 | uint32_t(uint8_t(b)) << 16 | uint32_t(uint8_t(c)) << 8 | uint8_t(d);
}

std::vector<uint8_t> frameBytes(const eSimFrame& f) { return std::vector<uint8_t>(f.data, f.data + 8); }

// A seven-colour keypad with 32-bit revisions, the firmware revision missing.
std::unique_ptr<eSimCanopenKeypad> sevenColourPad(uint8_t node)
{
    auto pad = std::make_unique<eSimCanopenKeypad>("rgb", node, keypadVendorSevenColour);
    pad->setText(0x1008, "PKP RGB Pad");
    pad->setValue(0x1009, 0, bytesHighFirst('V', '1', '.', '2'));
    pad->setText(0x100B, "PKP2600");
    return pad;
}

// A three-colour keypad with text revisions.
std::unique_ptr<eSimCanopenKeypad> threeColourPad(uint8_t node)
{
    auto pad = std::make_unique<eSimCanopenKeypad>("rg", node, keypadVendorThreeColour);
    pad->setText(0x1008, "CANpad-12");
    pad->setText(0x1009, "HW_3.1");
    pad->setText(0x100A, "FW 2.07b");
    pad->setText(0x100B, "PKP-2600");
    return pad;
}

class eKeypadBus : public ::testing::Test {
protected:
    eSimCanopenKeypad& add(std::unique_ptr<eSimCanopenKeypad> pad)
    {
        bus.attach(*pad);
        pads.push_back(std::move(pad));
        return *pads.back();
    }
    std::vector<eBusLogEntry> sent() const { return bus.written(); }

    eKDTestBus bus;
    std::vector<std::unique_ptr<eSimCanopenKeypad>> pads;
    eKDKeypadList list{*bus.communication};
};

} // namespace

TEST_F(eKeypadBus, twoKeypadsAreListedInTheOrderTheyAnswered)
{
    const struct {
        const char* what;
        uint64_t delay11;
        uint64_t delay1F;
        std::vector<uint8_t> order;
    } cases[] = {
        {"0x11 answers first", 150, 2000, {0x11, 0x1F}},
        {"0x1F answers first", 2000, 150, {0x1F, 0x11}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bus.clock.clock.advanceMs(10);  // nothing of the last keypads still scheduled
        pads.clear();
        eSimCanopenKeypad& rgb = add(sevenColourPad(0x11));
        eSimCanopenKeypad& rg = add(threeColourPad(0x1F));
        rgb.replyDelayUs = c.delay11;
        rg.replyDelayUs = c.delay1F;
        bus.bus.clearLog();
        {
            eTraceCapture trace;
            ASSERT_TRUE(list.discover());
            EXPECT_NE(trace.text().find("Got VendorID from node 0x11: VendorID=3E2 [7 colors (RGB)]\n"),
                      std::string::npos)
                << trace.text();
            EXPECT_NE(trace.text().find("Got VendorID from node 0x1F: VendorID=35A [3 colors (RG)]\n"),
                      std::string::npos);
            EXPECT_NE(trace.text().find("readRegister1:    Hardware Revision: 56312E32\n"), std::string::npos);
            EXPECT_NE(trace.text().find("readRegister1: FAILED to get Firmware Revision\n"), std::string::npos);
            EXPECT_NE(trace.text().find("readRegister3:             Model ID: PKP2600\n"), std::string::npos);
        }
        ASSERT_EQ(list.keypads.size(), 2u);
        for (size_t i = 0; i < 2; ++i)
            EXPECT_EQ(list.keypads[i].nodeId, c.order[i]);
        const eKDKeypad& seven = list.keypads[0].nodeId == 0x11 ? list.keypads[0] : list.keypads[1];
        const eKDKeypad& three = list.keypads[0].nodeId == 0x1F ? list.keypads[0] : list.keypads[1];
        EXPECT_EQ(seven.colourVariant, kdKeypadSevenColour);
        EXPECT_EQ(seven.deviceName, "PKP RGB Pad");
        EXPECT_EQ(seven.hardwareRevision, "V1.2");
        EXPECT_EQ(seven.firmwareRevision, "????");  // object missing: value 0
        EXPECT_EQ(seven.modelId, "PKP2600");
        EXPECT_EQ(seven.getDisplayName(), "keypad 6x2 RGB");
        EXPECT_EQ(three.colourVariant, kdKeypadThreeColour);
        EXPECT_EQ(three.deviceName, "CANpad12");  // "-" is not kept
        EXPECT_EQ(three.hardwareRevision, "HW_3.1");
        EXPECT_EQ(three.firmwareRevision, "FW 2.07b");
        EXPECT_EQ(three.modelId, "PKP2600");  // "-" is not kept
        EXPECT_EQ(three.getDisplayName(), "keypad 6x2 RG");
        EXPECT_TRUE(list.hasThreeColourKeypad());
        EXPECT_TRUE(rgb.started);
        EXPECT_TRUE(rg.started);

        // On the wire: NMT start of all nodes, then the vendor-id upload to every node 0x10..0x1F.
        const auto frames = sent();
        ASSERT_GE(frames.size(), 17u);
        EXPECT_EQ(frames[0].frame.id, 0u);
        EXPECT_EQ(frameBytes(frames[0].frame), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0}));
        for (int n = 0; n < 16; ++n) {
            EXPECT_EQ(frames[1 + n].frame.id, 0x610u + n);
            EXPECT_EQ(frameBytes(frames[1 + n].frame), (std::vector<uint8_t>{0x40, 0x18, 0x10, 0x01, 0, 0, 0, 0}));
            EXPECT_EQ(frames[1 + n].timeUs, frames[1].timeUs);  // no wait between them
        }
        EXPECT_EQ(frames[1].timeUs - frames[0].timeUs, 200000u);
        // The accepted identifiers end at the last keypad read.
        EXPECT_EQ(bus.adapter.acceptedFrom(), 0x580u + c.order[1]);
        EXPECT_EQ(bus.adapter.acceptedTo(), 0x580u + c.order[1]);
        // Identity objects: segmented text of 0x1008, then the revisions, then the model id.
        const std::vector<std::pair<uint16_t, uint8_t>> sevenReads = {
            {0x1018, 1}, {0x1008, 0}, {0x1009, 0}, {0x100A, 0}, {0x100B, 0}};
        EXPECT_EQ(rgb.uploads, sevenReads);
        EXPECT_EQ(rg.uploads, sevenReads);
    }
}

TEST_F(eKeypadBus, anUnknownVendorIsNotListedButDiscoverySucceeds)
{
    add(std::make_unique<eSimCanopenKeypad>("other", 0x14, 0x0123));
    eTraceCapture trace;
    EXPECT_TRUE(list.discover());
    EXPECT_TRUE(list.keypads.empty());
    EXPECT_FALSE(list.hasThreeColourKeypad());
    EXPECT_NE(trace.text().find("Got VendorID from node 0x14: VendorID=123 (NOT RECOGNIZED)\n"), std::string::npos)
        << trace.text();
}

TEST_F(eKeypadBus, nothingAnswering)
{
    EXPECT_FALSE(list.discover());
    EXPECT_TRUE(list.keypads.empty());
    EXPECT_TRUE(list.setBitRateAll(1));  // no keypads
}

TEST_F(eKeypadBus, aFailedStartFrameEndsDiscovery)
{
    add(threeColourPad(0x12));
    bus.adapter.refuseFrame(1);
    eTraceCapture trace;
    EXPECT_FALSE(list.discover());
    EXPECT_TRUE(list.keypads.empty());
    EXPECT_NE(trace.text().find("failed to send frame\n"), std::string::npos);
    EXPECT_TRUE(pads[0]->uploads.empty());
}

TEST_F(eKeypadBus, aKeypadThatFallsSilentIsListedWithEmptyTexts)
{
    eSimCanopenKeypad& pad = add(threeColourPad(0x13));
    bus.bus.addFault(eBusFault::silentFrom(2, "rg"));  // only the vendor id comes back
    EXPECT_TRUE(list.discover());
    ASSERT_EQ(list.keypads.size(), 1u);
    EXPECT_EQ(list.keypads[0].deviceName, "");
    EXPECT_EQ(list.keypads[0].modelId, "");
    EXPECT_EQ(list.keypads[0].getDisplayName(), "keypad RG");
    EXPECT_EQ(pad.uploads.size(), 5u);
}

TEST_F(eKeypadBus, nodeIdAndBitRateFramesByteForByte)
{
    const struct {
        const char* what;
        int variant;
        bool nodeId;  // else bit rate
        int value;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"RGB node id", kdKeypadSevenColour, true, 0x15, {0x2F, 0x13, 0x20, 0x00, 0x15, 0, 0, 0}},
        {"RG node id", kdKeypadThreeColour, true, 0x15, {0x23, 0x00, 0x65, 0x01, 0x70, 0x15, 0, 0}},
        {"RGB 1 Mbit/s", kdKeypadSevenColour, false, 0, {0x2F, 0x10, 0x20, 0x00, 0, 0, 0, 0}},
        {"RGB 500 kbit/s", kdKeypadSevenColour, false, 1, {0x2F, 0x10, 0x20, 0x00, 2, 0, 0, 0}},
        {"RGB 250 kbit/s", kdKeypadSevenColour, false, 2, {0x2F, 0x10, 0x20, 0x00, 3, 0, 0, 0}},
        {"RGB 125 kbit/s", kdKeypadSevenColour, false, 3, {0x2F, 0x10, 0x20, 0x00, 4, 0, 0, 0}},
        {"RGB other code", kdKeypadSevenColour, false, 7, {0x2F, 0x10, 0x20, 0x00, 2, 0, 0, 0}},
        {"RG 1 Mbit/s as 500", kdKeypadThreeColour, false, 0, {0x23, 0x00, 0x65, 0x01, 0x11, 2, 0, 0}},
        {"RG 500 kbit/s", kdKeypadThreeColour, false, 1, {0x23, 0x00, 0x65, 0x01, 0x11, 2, 0, 0}},
        {"RG 250 kbit/s", kdKeypadThreeColour, false, 2, {0x23, 0x00, 0x65, 0x01, 0x11, 1, 0, 0}},
        {"RG 125 kbit/s", kdKeypadThreeColour, false, 3, {0x23, 0x00, 0x65, 0x01, 0x11, 0, 0, 0}},
        {"RG other code", kdKeypadThreeColour, false, -1, {0x23, 0x00, 0x65, 0x01, 0x11, 2, 0, 0}},
    };
    static const int rates[] = {canSpeed1M, canSpeed500k, canSpeed250k, canSpeed125k};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bus.clock.clock.advanceMs(10);  // nothing of the last keypads still scheduled
        pads.clear();
        const bool seven = c.variant == kdKeypadSevenColour;
        eSimCanopenKeypad& pad = add(seven ? sevenColourPad(0x12) : threeColourPad(0x12));
        eKDKeypad keypad(*bus.communication);
        keypad.nodeId = 0x12;
        keypad.colourVariant = c.variant;
        bus.bus.clearLog();
        ASSERT_TRUE(c.nodeId ? keypad.setNodeId(uint8_t(c.value)) : keypad.setBitRate(c.value));
        const auto frames = sent();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].frame.id, 0x612u);
        EXPECT_EQ(frames[0].frame.length, 8);
        EXPECT_EQ(frameBytes(frames[0].frame), c.bytes);
        bus.clock.clock.advanceMs(5);
        if (c.nodeId) {
            EXPECT_EQ(keypad.nodeId, c.value);
            EXPECT_EQ(pad.nodeId, c.value);  // the keypad understood it
        } else {
            // The keypad moved to the rate the byte stands for (the three-colour one has no 1 Mbit/s).
            int expected = (c.value >= 0 && c.value <= 3) ? rates[c.value] : canSpeed500k;
            if (!seven && expected == canSpeed1M)
                expected = canSpeed500k;
            EXPECT_EQ(pad.speedCode, expected);
        }
    }
}

TEST_F(eKeypadBus, aNodeIdChangeThatCannotBeSentKeepsTheOldId)
{
    add(threeColourPad(0x12));
    eKDKeypad keypad(*bus.communication);
    keypad.nodeId = 0x12;
    bus.adapter.refuseFrame(1);
    EXPECT_FALSE(keypad.setNodeId(0x18));
    EXPECT_EQ(keypad.nodeId, 0x12);
}

TEST_F(eKeypadBus, bitRateChangeOfAllKeypadsThenAllLedsOn)
{
    eSimCanopenKeypad& rgb = add(sevenColourPad(0x11));
    eSimCanopenKeypad& rg = add(threeColourPad(0x1F));
    ASSERT_TRUE(list.discover());
    ASSERT_EQ(list.keypads.size(), 2u);
    bus.communication->setFilter(0x580, 0x5FF);
    {
        eTraceCapture trace;
        EXPECT_TRUE(list.setBitRateAll(canSpeed250k));
        EXPECT_NE(trace.text().find("frame 0x591:  60 10 20 00  --  00 00 00 00\n"), std::string::npos)
            << trace.text();
        EXPECT_NE(trace.text().find("frame 0x59F:  60 00 65 01  --  00 00 00 00\n"), std::string::npos);
    }
    // The main window then switches the adapter and lights every key.
    bus.clock.clock.advanceMs(5);
    EXPECT_EQ(rgb.speedCode, canSpeed250k);
    EXPECT_EQ(rg.speedCode, canSpeed250k);
    bus.adapter.setSpeed(canSpeed250k);
    bus.clock.clock.advanceMs(100);
    list.allLedsOn();
    bus.clock.clock.advanceMs(1);
    EXPECT_EQ(rgb.pdo1, (std::vector<uint8_t>{0xFF, 0x00, 0x00, 0, 0, 0, 0, 0}));
    EXPECT_EQ(rgb.pdo2, (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0}));
    EXPECT_EQ(rg.pdo1, (std::vector<uint8_t>{0xFF, 0x0F, 0x00, 0, 0, 0, 0, 0}));
    EXPECT_EQ(rg.pdo2, (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0}));
    list.clearLeds();
    bus.clock.clock.advanceMs(1);
    EXPECT_EQ(rgb.pdo1, (std::vector<uint8_t>{0x00, 0xFF, 0x00, 0, 0, 0, 0, 0}));
    EXPECT_EQ(rgb.pdo2, (std::vector<uint8_t>(8, 0)));
    EXPECT_EQ(rg.pdo1, (std::vector<uint8_t>{0x00, 0xF0, 0xFF, 0, 0, 0, 0, 0}));
    EXPECT_EQ(rg.pdo2, (std::vector<uint8_t>(8, 0)));
    const auto frames = sent();
    ASSERT_GE(frames.size(), 4u);
    EXPECT_EQ(frames[frames.size() - 4].frame.id, 0x211u);
    EXPECT_EQ(frames[frames.size() - 3].frame.id, 0x311u);
    EXPECT_EQ(frames[frames.size() - 2].frame.id, 0x21Fu);
    EXPECT_EQ(frames[frames.size() - 1].frame.id, 0x31Fu);
}

TEST_F(eKeypadBus, aBitRateChangeWithoutAnswerReportsNoFrame)
{
    add(sevenColourPad(0x11));
    ASSERT_TRUE(list.discover());
    pads[0]->answerSdo = false;
    eTraceCapture trace;
    EXPECT_FALSE(list.setBitRateAll(canSpeed500k));
    EXPECT_NE(trace.text().find("No frame\n"), std::string::npos);
}

TEST(eKeypadTexts, threeColourLedBytes)
{
    eKDTestBus bus;
    eBusPeerNode peer;
    bus.attach(peer);
    eKDKeypad keypad(*bus.communication);
    keypad.nodeId = 0x10;
    ASSERT_TRUE(keypad.sendPdo1(0xABC, 0x123, 0x55));
    ASSERT_TRUE(keypad.sendPdo2(0x12345, 0xFFF0, 0));
    const auto frames = bus.written();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].frame.id, 0x210u);
    EXPECT_EQ(frameBytes(frames[0].frame), (std::vector<uint8_t>{0xBC, 0x3A, 0x12, 0, 0, 0, 0, 0}));
    EXPECT_EQ(frames[1].frame.id, 0x310u);
    EXPECT_EQ(frameBytes(frames[1].frame), (std::vector<uint8_t>{0x45, 0x03, 0xFF, 0, 0, 0, 0, 0}));
}

TEST(eKeypadTexts, revisionCodes)
{
    const struct {
        uint32_t value;
        const char* text;
    } cases[] = {
        {bytesHighFirst('V', '1', '.', '2'), "V1.2"},
        {bytesHighFirst('0', '1', '.', '3'), "3.10"},
        {0, "????"},
        {bytesHighFirst('V', '-', ' ', '_'), "V? _"},
        {bytesHighFirst('a', 0x7F, 'Z', '9'), "9Z?a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatRevisionCode(c.value), c.text);
    }
}

TEST(eKeypadTexts, displayNames)
{
    const struct {
        const char* modelId;
        int variant;
        const char* name;
    } cases[] = {
        {"PKP2600", kdKeypadSevenColour, "keypad 6x2 RGB"},
        {"PKP2600", kdKeypadThreeColour, "keypad 6x2 RG"},
        {"PKP-2600", kdKeypadSevenColour, "keypad RGB"},
        {"PKP35", kdKeypadThreeColour, "keypad 5x3 RG"},
        {"PKP3", kdKeypadThreeColour, "keypad RG"},
        {"PKP3a", kdKeypadThreeColour, "keypad RG"},
        {"XKP2600", kdKeypadThreeColour, "keypad RG"},
        {"", kdKeypadSevenColour, "keypad RGB"},
    };
    eKDTestBus bus;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modelId);
        eKDKeypad k(*bus.communication);
        k.modelId = c.modelId;
        k.colourVariant = c.variant;
        EXPECT_EQ(k.getDisplayName(), c.name);
    }
}

TEST_F(eKeypadBus, textReadsKeepOnlyTextCharacters)
{
    eSimCanopenKeypad& pad = add(threeColourPad(0x16));
    const struct {
        const char* what;
        std::string stored;
        const char* text;
    } cases[] = {
        {"expedited", "AB1", "AB1"},
        {"one segment", "Key-Pad 7", "KeyPad 7"},
        {"two segments", "abcdefghijklmn", "abcdefghijklmn"},
        {"longer than two segments", "abcdefghijklmnopqrstuvwxyz", "abcdefghijklmn"},
        {"control bytes", std::string("a\x01\xff.b", 5), "a.b"},
    };
    bus.communication->setFilter(0x596, 0x596);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pad.setText(0x1008, c.stored);
        wxString text = "old";
        EXPECT_TRUE(list.readRegister3(0x16, 0x1008, "Device Name", text));
        EXPECT_EQ(text, c.text);
    }
    wxString text = "old";
    pad.remove(0x1008, 0);
    EXPECT_FALSE(list.readRegister3(0x16, 0x1008, "Device Name", text));  // aborted
    EXPECT_EQ(text, "");
    uint32_t value = 7;
    EXPECT_FALSE(list.readRegister1(0x16, 0x1008, 0, "Device Name", value));
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(list.readRegister1(0x16, 0x1018, 1, "Vendor", value));
    EXPECT_EQ(value, keypadVendorThreeColour);
}
