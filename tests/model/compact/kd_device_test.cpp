// The compact device model: reading from a simulated device, variable access, arrays,
// copies by name and identity texts.
#include "model/compact/kd_device.h"
#include "support/compact/kd_descriptor_builder.h"
#include "support/compact/kd_test_bus.h"
#include "support/compact/sim_compact_device.h"
#include "support/scripted_prompt.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A device whose descriptor has been received and checked, without a bus.
std::unique_ptr<eKDDevice> deviceWith(const std::vector<uint8_t>& descriptor)
{
    auto d = std::make_unique<eKDDevice>();
    std::memcpy(d->descriptor.data(), descriptor.data(), descriptor.size());
    d->descriptorLength = int(descriptor.size());
    wxString error;
    EXPECT_TRUE(d->checkDescriptor(error)) << error;
    return d;
}

const eKDVariableEntry& variable(const eKDDescriptor& d, const char* name)
{
    for (unsigned i = 0; i < d.header->variableCount; ++i)
        if (d.variables[i].nameText() == name)
            return d.variables[i];
    ADD_FAILURE() << "no variable " << name;
    return d.variables[0];
}

class eDeviceOnBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        bus.attach(sim);
        sim.descriptor = kdSampleDescriptor(false).build();
        sim.variables = kdDefaultImage(sim.descriptor);
        ASSERT_EQ(sim.variables.size(), 52u);
        sim.setTypeName("KVQ16");
        sim.setComment("garage");
    }
    // Enumerates, confirms and reads the one device as the main window does.
    bool readDevice(eKDDevice& d, wxString& error)
    {
        std::vector<eKDFrame> replies;
        bus.protocol.enumerateDevices(replies);
        if (replies.size() != 1)
            return false;
        eKDIdentityRecord record;
        if (!bus.protocol.readDeviceInfo(record, replies[0], error))
            return false;
        d.setIdentity(record);
        if (!bus.protocol.sendSetDevice(d, error, 500))
            return false;
        return d.readFromDevice(bus.protocol, error);
    }

    eKDTestBus bus;
    eSimCompactDevice sim;
};

} // namespace

TEST_F(eDeviceOnBus, readingReachesTheOkayState)
{
    eKDDevice d;
    wxString error;
    ASSERT_TRUE(readDevice(d, error)) << error;
    EXPECT_EQ(d.state, kdStateOkay);
    EXPECT_EQ(d.statusText, "okay");
    EXPECT_EQ(d.typeName, "KVQ16");
    EXPECT_EQ(d.comment, "garage");
    EXPECT_EQ(d.getSerialNumberText(), "1234-5678");
    EXPECT_EQ(d.getFirmwareText(), "FW 1.5");
    EXPECT_EQ(d.descriptorLength, int(sim.descriptor.size()));
    EXPECT_TRUE(std::equal(sim.descriptor.begin(), sim.descriptor.end(), d.rawDescriptor.begin()));
    EXPECT_TRUE(std::equal(sim.variables.begin(), sim.variables.end(), d.variableImage.begin()));
    EXPECT_EQ(d.updateAddress, "https://www.zentravol.example/files/devices/KVQ16/");
    EXPECT_EQ(d.updateServerLabel, "www.zentravol.example server");
    eKDDescriptor parsed;
    d.parseDescriptor(parsed);
    // Big-endian image: the u16 "Base id" default 0x500 is stored as 05 00.
    EXPECT_EQ(d.variableImage[14], 0x05);
    EXPECT_EQ(d.getVariableValue(variable(parsed, "Base id"), 0), 0x500);
    EXPECT_EQ(d.getVariableValue(variable(parsed, "Offset"), 0), -5);
    // Descriptor, variables and the info block were each asked for once, after one selection.
    std::vector<int> codes;
    for (const eSimRequest& r : sim.requests)
        codes.push_back(r.code);
    EXPECT_EQ(codes, (std::vector<int>{KD_BUF_DEVICE_INFO, KD_BUF_DESCRIPTOR, KD_BUF_VARIABLES}));
}

TEST_F(eDeviceOnBus, aShortImageIsPaddedWithZeros)
{
    eKDDescriptorBuilder b;
    b.littleEndian(true).variablesSize(13);
    b.add(eKDVar::u8("a", 12));
    sim.descriptor = b.build();
    sim.variables = std::vector<uint8_t>(13, 0x11);
    eKDDevice d;
    std::memset(d.variableImage.data(), 0x77, 32);
    wxString error;
    ASSERT_TRUE(readDevice(d, error)) << error;
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(d.variableImage[i], 0x11) << i;
    for (int i = 13; i < 16; ++i)
        EXPECT_EQ(d.variableImage[i], 0) << i;
    EXPECT_EQ(d.variableImage[16], 0x77);
}

TEST_F(eDeviceOnBus, failuresLeaveStateAndStatus)
{
    struct eCase {
        const char* name;
        std::function<void(eSimCompactDevice&)> setUp;
        int state;
        const char* status;
        const char* error;
    };
    const eCase cases[] = {
        {"no descriptor",
         [](eSimCompactDevice& s) {
             s.handlers[KD_BUF_DESCRIPTOR] = [](const eSimRequest&) { return eSimReply::none(); };
         },
         kdStateDescriptorFailed, "failed to read descriptor", "processGetBuffer(0xF1): receive header failed"},
        {"wrong magic", [](eSimCompactDevice& s) { s.descriptor[0] = 'K'; }, kdStateWrongDescriptor,
         "wrong descriptor", "Wrong descriptor magic 0x4B ('K')"},
        {"one byte too many", [](eSimCompactDevice& s) { s.descriptor.push_back(0); }, kdStateWrongDescriptor,
         "wrong descriptor", "wrong descriptor"},
        {"newer program", [](eSimCompactDevice& s) { s.descriptor[2] = 2, s.descriptor[3] = 6; }, kdStateNewerProgram,
         "Kestrel Desk v2.6+ required.", "Kestrel Desk v2.6+ required."},
        {"no variables",
         [](eSimCompactDevice& s) {
             s.handlers[KD_BUF_VARIABLES] = [](const eSimRequest&) { return eSimReply::ack(ACK_CRC_OK_RESULT_NO); };
         },
         kdStateVariablesFailed, "failed to read variables", "processGetBuffer(0xF2): receive buffer failed"},
        {"wrong variables", [](eSimCompactDevice& s) { s.variables.resize(51); }, kdStateWrongVariables,
         "wrong variables", "wrong variables"},
        {"no firmware", [](eSimCompactDevice& s) { s.descriptor = eKDDescriptorBuilder().shortForm(64); },
         kdStateNoFirmware, "No firmware in the device - please Upgrade", ""},
    };
    for (const eCase& c : cases) {
        SCOPED_TRACE(c.name);
        sim.handlers.clear();
        sim.descriptor = kdSampleDescriptor(false).build();
        sim.variables = kdDefaultImage(sim.descriptor);
        c.setUp(sim);
        eKDDevice d;
        wxString error;
        const bool ok = readDevice(d, error);
        EXPECT_EQ(ok, c.state == kdStateNoFirmware);
        EXPECT_EQ(d.state, c.state);
        EXPECT_EQ(d.statusText, c.status);
        EXPECT_TRUE(error.StartsWith(c.error)) << error;
        bus.clock.clock.advanceMs(600);
        bus.adapter.flush();
    }
}

TEST_F(eDeviceOnBus, customUpdateAddress)
{
    const struct {
        const char* url;
        int extra;  // reply longer than the room, or a failed read (-1)
        bool ok;
        const char* address;
        const char* label;
    } cases[] = {
        {"http://files.example.org/kd", 0, true, "http://files.example.org/kd/", "files.example.org server"},
        {"https://x.example/path/", 0, true, "https://x.example/path/", "https: server"},
        {"\0", 0, true, "", ""},
        {"http://a/", 600, false, "", "Update URL too long"},
        {"http://a/", -1, false, "", "Update URL too long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        eKDDescriptorBuilder b = kdSampleDescriptor(true);
        b.customUrl();
        sim.descriptor = b.build();
        sim.variables = kdDefaultImage(sim.descriptor);
        sim.customUrl.assign(c.url, c.url + std::max<size_t>(1, strlen(c.url)));
        sim.customUrl.push_back(0);
        sim.handlers.clear();
        if (c.extra > 0)
            sim.customUrl.resize(size_t(c.extra));
        if (c.extra < 0)
            sim.handlers[KD_BUF_CUSTOM_URL] = [](const eSimRequest&) { return eSimReply::none(); };
        eKDDevice d;
        wxString error;
        EXPECT_EQ(readDevice(d, error), c.ok) << error;
        EXPECT_EQ(d.state, kdStateOkay);
        if (c.ok) {
            EXPECT_EQ(d.updateAddress, c.address);
            EXPECT_EQ(d.updateServerLabel, c.label);
        } else {
            EXPECT_EQ(d.statusText, c.label);
        }
        bus.clock.clock.advanceMs(600);
        bus.adapter.flush();
    }
}

TEST_F(eDeviceOnBus, writingVariablesSendsTheImage)
{
    eKDDevice d;
    wxString error;
    ASSERT_TRUE(readDevice(d, error)) << error;
    eKDDescriptor parsed;
    d.parseDescriptor(parsed);
    d.setVariableValue(variable(parsed, "Node"), 7, 0);
    d.setVariableText(variable(parsed, "Name"), "pump", 0);
    bus.bus.clearLog();
    sim.requests.clear();
    ASSERT_TRUE(d.writeVariables(bus.protocol, error)) << error;
    // One header and ceil(52 / 8) = 7 body frames; the device checked the CRC and took the image.
    size_t headers = 0, bodies = 0;
    for (const eBusLogEntry& e : bus.written())
        (e.frame.id == kdRequestId ? headers : bodies) += 1;
    EXPECT_EQ(headers, 1u);
    EXPECT_EQ(bodies, 7u);
    ASSERT_EQ(sim.requests.size(), 1u);
    EXPECT_EQ(sim.requests[0].code, KD_BUF_WRITE_VARIABLES);
    EXPECT_TRUE(sim.requests[0].crcOk);
    EXPECT_EQ(sim.variables.size(), 52u);
    EXPECT_EQ(sim.variables[12], 7);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(sim.variables.data()), 4), "pump");

    // A corrupted body frame: the device answers ACK_CRC_WRONG, which is a failure.
    bus.bus.addFault(eBusFault::corruptNth(2, 3, 0x10, bus.adapter.name(), kdBodyId));
    EXPECT_FALSE(d.writeVariables(bus.protocol, error));
    EXPECT_EQ(error, "ack failed: 3");
    EXPECT_FALSE(sim.requests.back().crcOk);
}

TEST_F(eDeviceOnBus, anOfflineDeviceIsNotRead)
{
    eKDDevice d;
    d.online = false;
    wxString error;
    EXPECT_TRUE(d.readFromDevice(bus.protocol, error));
    EXPECT_TRUE(bus.written().empty());
    EXPECT_EQ(d.getSerialNumberText(), "FILE");
}

TEST(KDDeviceVariables, byteOrderOfStoredValues)
{
    for (bool little : {false, true}) {
        SCOPED_TRACE(little);
        eKDDescriptorBuilder b;
        b.littleEndian(little).variablesSize(12);
        b.add(eKDVar::u16("w", 0)).add(eKDVar::u32("d", 2)).add(eKDVar::s16("s", 6)).add(eKDVar::s32("l", 8));
        auto d = deviceWith(b.build());
        eKDDescriptor p;
        d->parseDescriptor(p);
        d->setVariableValue(variable(p, "w"), 0x1234, 0);
        d->setVariableValue(variable(p, "d"), 0x11223344, 0);
        d->setVariableValue(variable(p, "s"), -2, 0);
        d->setVariableValue(variable(p, "l"), -70000, 0);
        const std::vector<uint8_t> image(d->variableImage.begin(), d->variableImage.begin() + 12);
        const std::vector<uint8_t> expected =
            little ? std::vector<uint8_t>{0x34, 0x12, 0x44, 0x33, 0x22, 0x11, 0xFE, 0xFF, 0x90, 0xEE, 0xFE, 0xFF}
                   : std::vector<uint8_t>{0x12, 0x34, 0x11, 0x22, 0x33, 0x44, 0xFF, 0xFE, 0xFF, 0xFE, 0xEE, 0x90};
        EXPECT_EQ(image, expected);
        EXPECT_EQ(d->getVariableValue(variable(p, "w"), 0), 0x1234);
        EXPECT_EQ(d->getVariableValue(variable(p, "d"), 0), 0x11223344);
        EXPECT_EQ(d->getVariableValue(variable(p, "s"), 0), -2);
        EXPECT_EQ(d->getVariableValue(variable(p, "l"), 0), -70000);
    }
}

TEST(KDDeviceVariables, clamping)
{
    struct eCase {
        const char* name;
        uint8_t type;
        int32_t lo, hi, written, stored;
    };
    const eCase cases[] = {
        {"u8 above", kdTypeU8, 0, 255, 300, 255},
        {"u8 within", kdTypeU8, 10, 20, 15, 15},
        {"u8 below", kdTypeU8, 10, 20, 3, 10},
        {"u8 enum ignores limits", kdTypeU8 | kdTypeEnumBit, 10, 20, 300, 255},
        {"u8 enum keeps a value", kdTypeU8 | kdTypeEnumBit, 10, 20, 5, 5},
        {"s8 below", kdTypeS8, -10, 10, -100, -10},
        {"s8 enum", kdTypeS8 | kdTypeEnumBit, 0, 1, -200, -128},
        {"u16 above", kdTypeU16, 0, 1000, 5000, 1000},
        {"u16 enum", kdTypeU16 | kdTypeEnumBit, 0, 1, 70000, 65535},
        {"s16 enum", kdTypeS16 | kdTypeEnumBit, 0, 1, -40000, -32768},
        {"s16 limits", kdTypeS16, -100, 100, -101, -100},
        {"u32 unsigned compare", kdTypeU32, 0, 100000, -1, 100000},
        {"s32 limits", kdTypeS32, -5, 5, 6, 5},
        {"s32 enum stored as is", kdTypeS32 | kdTypeEnumBit, 0, 1, -70000, -70000},
        {"bool", kdTypeBool, 0, 1, 42, 1},
        {"bool zero", kdTypeBool, 0, 1, 0, 0},
    };
    for (const eCase& c : cases) {
        SCOPED_TRACE(c.name);
        eKDDescriptorBuilder b;
        b.littleEndian(true).variablesSize(4);
        b.add(eKDVar::number("v", 0, c.type, c.lo, c.hi));
        auto d = deviceWith(b.build());
        eKDDescriptor p;
        d->parseDescriptor(p);
        d->setVariableValue(p.variables[0], c.written, 0);
        EXPECT_EQ(d->getVariableValue(p.variables[0], 0), c.stored);
    }
}

TEST(KDDeviceVariables, typedSettersTextsAndValues)
{
    auto d = deviceWith(kdSampleDescriptor(true).build());
    eKDDescriptor p;
    d->parseDescriptor(p);
    const eKDVariableEntry& name = variable(p, "Name");
    d->setVariableText(name, "a long name that is cut", 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(d->variableImage.data()), 12), "a long name ");
    EXPECT_EQ(d->readVariableText(name, 0), "a long name ");
    d->setVariableText(name, wxString::FromUTF8("caf\xC3\xA9"), 0);
    EXPECT_EQ(d->variableImage[3], 0xE9);  // one byte per character
    EXPECT_EQ(d->variableImage[4], 0);
    EXPECT_EQ(d->readVariableText(name, 0), wxString::FromUTF8("caf\xC3\xA9"));

    // Text values go only into text variables, numbers only into number variables.
    eKDVariableValue text{true, "xy", 0}, number{false, "", 9};
    d->writeVariableValue(variable(p, "Node"), text, 0);
    EXPECT_EQ(d->variableImage[12], 0);
    d->writeVariableValue(variable(p, "Node"), number, 0);
    EXPECT_EQ(d->variableImage[12], 9);
    d->writeVariableValue(name, number, 0);
    EXPECT_EQ(d->readVariableText(name, 0), wxString::FromUTF8("caf\xC3\xA9"));
    d->writeVariableValue(name, text, 0);
    EXPECT_EQ(d->readVariableText(name, 0), "xy");
    EXPECT_TRUE(d->readVariableAsValue(name, 0).isText);
    EXPECT_EQ(d->readVariableAsValue(variable(p, "Node"), 0).number, 9);

    d->setVariableU8(variable(p, "Node"), 200, 0);  // clamped like any write
    EXPECT_EQ(d->variableImage[12], 10);
    d->setVariableRawByte(variable(p, "Node"), 0x1FF, 0);  // raw: no clamping
    EXPECT_EQ(d->variableImage[12], 0xFF);
    d->setVariableS16(variable(p, "Offset"), -300, 0);
    EXPECT_EQ(d->getVariableValue(variable(p, "Offset"), 0), -100);
    d->setVariableU32(variable(p, "Big"), 0xFFFFFFF0u, 0);
    EXPECT_EQ(uint32_t(d->getVariableValue(variable(p, "Big"), 0)), 0xFFFFFFF0u);
}

TEST(KDDeviceVariables, unsupportedTypesAreReportedAndReadAsZero)
{
    eKDDescriptorBuilder b;
    b.littleEndian(true).variablesSize(4);
    b.add(eKDVar::number("odd", 0, 12, 0, 1));
    auto d = deviceWith(b.build());
    eKDDescriptor p;
    d->parseDescriptor(p);
    d->variableImage[0] = 5;
    testPrompt().clear();
    EXPECT_EQ(d->getVariableValue(p.variables[0], 0), 0);
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "Plain type 12 not supported for variable odd.");
    d->setVariableValue(p.variables[0], 3, 0);
    EXPECT_EQ(testPrompt().last().message, "Plain type 12 not supported.");
    EXPECT_EQ(d->variableImage[0], 5);
}

TEST(KDDeviceVariables, offsetsWrapInsideTheImage)
{
    eKDDescriptorBuilder b;
    b.littleEndian(false).variablesSize(4);
    b.add(eKDVar::u32("v", 0));
    auto d = deviceWith(b.build());
    eKDDescriptor p;
    d->parseDescriptor(p);
    d->setVariableValue(p.variables[0], 0x01020304, 0xFFFE);
    EXPECT_EQ(d->variableImage[0xFFFE], 1);
    EXPECT_EQ(d->variableImage[0xFFFF], 2);
    EXPECT_EQ(d->variableImage[0], 3);
    EXPECT_EQ(d->variableImage[1], 4);
    EXPECT_EQ(d->getVariableValue(p.variables[0], 0xFFFE), 0x01020304);
}

TEST(KDDeviceVariables, defaultsReachStructArrayElements)
{
    auto d = deviceWith(kdSampleDescriptor(false).build());
    std::memset(d->variableImage.data(), 0xEE, 52);
    d->applyDefaults();
    const std::vector<uint8_t> image(d->variableImage.begin(), d->variableImage.begin() + 52);
    std::vector<uint8_t> expected(52, 0xEE);
    std::fill(expected.begin(), expected.begin() + 12, 0);  // text: cleared
    expected[12] = 5;
    expected[14] = 0x05, expected[15] = 0x00;
    expected[16] = 0;
    expected[17] = 0;
    expected[18] = 0xFF, expected[19] = 0xFB;
    expected[20] = 0x00, expected[21] = 0x01, expected[22] = 0x86, expected[23] = 0xA0;
    expected[24] = 1;
    expected[25] = 1;
    for (int e = 0; e < 4; ++e) {
        expected[28 + 4 * e] = 1;          // Mode
        expected[28 + 4 * e + 2] = 0x00;   // Current 100, big-endian
        expected[28 + 4 * e + 3] = 100;
    }
    expected[44] = 0xFD;
    expected[48] = expected[49] = expected[50] = expected[51] = 0;
    EXPECT_EQ(image, expected);
}

TEST(KDDeviceVariables, arrayOperations)
{
    auto d = deviceWith(kdSampleDescriptor(true).build());
    d->applyDefaults();
    eKDDescriptor p;
    d->parseDescriptor(p);
    const eKDVariableEntry& used = variable(p, "Outputs used");
    const eKDVariableEntry& array = variable(p, "Output");
    const eKDVariableEntry& mode = p.variables[0];
    auto modeOf = [&](int e) { return d->getVariableValue(mode, uint16_t(28 + 4 * e)); };
    auto setMode = [&](int e, int v) { d->setVariableValue(mode, v, uint16_t(28 + 4 * e)); };

    EXPECT_EQ(d->getArrayUsedCount(used, array, 0), 1);
    for (int e = 0; e < 4; ++e)
        setMode(e, e);
    EXPECT_TRUE(d->appendArrayElement(p, array, used, 0));
    EXPECT_EQ(d->getArrayUsedCount(used, array, 0), 2);
    EXPECT_EQ(modeOf(1), 1);  // zeroed and defaulted (Mode default 1)
    setMode(1, 2);
    EXPECT_TRUE(d->appendArrayElement(p, array, used, 0));
    EXPECT_TRUE(d->appendArrayElement(p, array, used, 0));
    EXPECT_FALSE(d->appendArrayElement(p, array, used, 0));  // full
    EXPECT_EQ(d->getArrayUsedCount(used, array, 0), 4);

    // Deleting element 0 with 3 of 4 used: 1-3 move down, 3 is defaulted, 2 remain.
    d->setVariableValue(used, 3, 0);
    for (int e = 0; e < 4; ++e)
        setMode(e, e);
    d->setVariableValue(p.variables[1], 7, uint16_t(28 + 4 * 3));  // Current of element 3
    EXPECT_TRUE(d->deleteArrayElement(p, array, used, 0, 0));
    EXPECT_EQ(d->getArrayUsedCount(used, array, 0), 2);
    EXPECT_EQ(modeOf(0), 1);
    EXPECT_EQ(modeOf(1), 2);
    EXPECT_EQ(modeOf(2), 3);
    EXPECT_EQ(d->getVariableValue(p.variables[1], 28 + 4 * 2), 7);
    EXPECT_EQ(modeOf(3), 1);
    EXPECT_EQ(d->getVariableValue(p.variables[1], 28 + 4 * 3), 100);

    // Insert at 1: 1.. move up, element 1 fresh; with keepCopy a duplicate of its old content.
    for (int e = 0; e < 4; ++e)
        setMode(e, e);
    EXPECT_TRUE(d->insertArrayElement(p, array, used, 0, 1, false));
    EXPECT_EQ(d->getArrayUsedCount(used, array, 0), 3);
    EXPECT_EQ(modeOf(0), 0);
    EXPECT_EQ(modeOf(1), 1);
    EXPECT_EQ(modeOf(2), 1);
    EXPECT_EQ(modeOf(3), 2);
    setMode(1, 3);
    EXPECT_TRUE(d->insertArrayElement(p, array, used, 0, 1, true));
    EXPECT_EQ(modeOf(1), 3);
    EXPECT_EQ(modeOf(2), 3);
    EXPECT_FALSE(d->insertArrayElement(p, array, used, 0, 0, false));  // full

    EXPECT_TRUE(d->swapArrayElements(p, array, used, 0, 0));
    EXPECT_EQ(modeOf(0), 3);
    EXPECT_EQ(modeOf(1), 0);
    EXPECT_FALSE(d->swapArrayElements(p, array, used, 0, 3));  // no element 4

    EXPECT_TRUE(d->removeLastArrayElement(array, used, 0));
    EXPECT_EQ(d->getArrayUsedCount(used, array, 0), 3);
    d->setVariableValue(used, 0, 0);
    EXPECT_FALSE(d->removeLastArrayElement(array, used, 0));
    EXPECT_FALSE(d->deleteArrayElement(p, array, used, 0, 0));
    EXPECT_FALSE(d->swapArrayElements(p, array, used, 0, 0));
}

TEST(KDDeviceVariables, copyValuesByNameMatchesNameRoleAndSection)
{
    // Source: "Mode" under "Outputs" and another "Mode" under "Other"; a struct array.
    eKDDescriptorBuilder sb;
    sb.littleEndian(true).variablesSize(24);
    const int ss = sb.addStruct(4);
    sb.addMember(ss, eKDVar::u8("x", 0));
    sb.addMember(ss, eKDVar::u16("y", 2).limits(0, 5000));
    sb.add(eKDVar::u8("Before", 0));
    sb.heading("Outputs");
    sb.add(eKDVar::u8("Mode", 1));
    sb.add(eKDVar::u8("Role", 2).withRole(0x30));
    sb.add(eKDVar::text("Label", 3, 5));
    sb.add(eKDVar::structArray("Items", 8, ss, 3));
    sb.heading("Other");
    sb.add(eKDVar::u8("Mode", 20));
    sb.add(eKDVar::u8("Level", 21));
    auto source = deviceWith(sb.build());
    source->online = false;
    eKDDescriptor sp;
    source->parseDescriptor(sp);
    source->variableImage[0] = 9;     // Before: in the first section, not copied
    source->variableImage[1] = 3;     // Outputs.Mode
    source->variableImage[2] = 4;     // Role with role 0x30
    std::memcpy(source->variableImage.data() + 3, "hello", 5);
    for (int e = 0; e < 3; ++e) {
        source->variableImage[8 + 4 * e] = uint8_t(10 + e);
        source->variableImage[8 + 4 * e + 2] = uint8_t(0x10 * (e + 1));  // y little-endian low byte
    }
    source->variableImage[20] = 200;  // Other.Mode
    source->variableImage[21] = 250;  // Level: above this device's limit

    // Target: lower-case "mode" in its Outputs section, Role with another role, a bigger struct
    // array of two elements, Level under Other with limits 0..100, big-endian.
    eKDDescriptorBuilder tb;
    tb.littleEndian(false).variablesSize(32);
    const int ts = tb.addStruct(6);
    tb.addMember(ts, eKDVar::u16("Y", 0).limits(0, 5000));
    tb.addMember(ts, eKDVar::u8("X", 2));
    tb.addMember(ts, eKDVar::u8("z", 3).withDefault(8));
    tb.add(eKDVar::u8("Before", 0).withDefault(1));
    tb.heading("outputs");
    tb.add(eKDVar::u8("mode", 1).withDefault(77));
    tb.add(eKDVar::u8("Role", 2).withRole(0x31).withDefault(66));
    tb.add(eKDVar::text("Label", 3, 3));
    tb.add(eKDVar::structArray("Items", 8, ts, 2));
    tb.heading("  ");  // blank: changes nothing
    tb.add(eKDVar::u8("Extra", 20).withDefault(55));
    tb.heading("Other");
    tb.add(eKDVar::u8("Level", 21).limits(0, 100));
    auto target = deviceWith(tb.build());
    eKDDescriptor tp;
    target->parseDescriptor(tp);
    target->copyValuesByName(*source);

    const uint8_t* t = target->variableImage.data();
    EXPECT_EQ(t[0], 9);    // the first section runs up to the source's first named heading
    EXPECT_EQ(t[1], 3);    // mode from Outputs, not from Other
    EXPECT_EQ(t[2], 66);   // other role: default
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(t + 3), 3), "hel");
    EXPECT_EQ(t[8], 0x00);  // Items[0].Y = 0x0010, big-endian
    EXPECT_EQ(t[9], 0x10);
    EXPECT_EQ(t[10], 10);   // Items[0].X
    EXPECT_EQ(t[11], 8);    // z: default
    EXPECT_EQ(t[14], 0x00);
    EXPECT_EQ(t[15], 0x20);
    EXPECT_EQ(t[16], 11);
    EXPECT_EQ(t[20], 55);   // Extra: no match, default
    EXPECT_EQ(t[21], 100);  // Level clamped to this device's limits
}

TEST(KDDeviceIdentity, texts)
{
    struct eCase {
        uint8_t identity[8];
        int bootloader, firmware;
        const char *firmwareText, *serial, *revision;
    };
    const eCase cases[] = {
        {{0xF0, 0x01, 0x02, 0x00, 0x12, 0x34, 0x56, 0x78}, 3, 15, "FW 1.5", "1234-5678", "B2"},
        {{0xF0, 0x1A, 0x00, 0x00, 0x12, 0x3A, 0x56, 0x78}, 3, 26000, "FW 260.0", "", "XA"},
        {{0xF0, 0x36, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}, 3, 25999, "FW 2599.9", "0000-0000", "YC1"},
        {{0xF0, 0x3F, 0x07, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 3, 0, "BL3", "EMPTY", "N/A"},
        {{0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 0, 26012, "FW 260.12", "0000-0000", "A"},
        // 40-bit serial 4000000003 (check value 3): 000-4000-00003
        {{0xF0, 0x00, 0x00, 0x00, 0xEE, 0x6B, 0x28, 0x03}, 1, 532, "FW 53.2", "", "A"},
        {{0xF0, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}, 1, 1, "FW 0.1", "", "A"},
    };
    for (const eCase& c : cases) {
        SCOPED_TRACE(c.firmwareText);
        eKDIdentityRecord r{};
        std::memcpy(r.setDeviceFrame, c.identity, 8);
        r.versionFrame[1] = uint8_t(c.bootloader);
        r.versionFrame[2] = uint8_t(c.firmware >> 8);
        r.versionFrame[3] = uint8_t(c.firmware);
        eKDDevice d;
        d.setIdentity(r);
        EXPECT_EQ(d.getFirmwareText(), c.firmwareText);
        EXPECT_EQ(d.getSerialNumberText(), c.serial);
        EXPECT_EQ(d.getHardwareRevisionText(), c.revision);
    }
}

TEST(KDDeviceIdentity, fortyBitSerialNumbers)
{
    // Identity bytes 3-7 hold the number, most significant byte first; only a number whose
    // weighted digit sum ends in 3 has a text.
    const struct {
        uint8_t bytes[5];
        const char* text;
    } cases[] = {
        {{0x01, 0x00, 0x00, 0x00, 0x05}, "004-2949-67301"},  // 4294967301: 16 + 3 x 29 = 103
        {{0x01, 0x00, 0x00, 0x00, 0x00}, ""},                // 4294967296: check value 4
        {{0x01, 0x00, 0x00, 0x00, 0x06}, ""},                // 4294967302: check value 4
        {{0x17, 0x48, 0x76, 0xE8, 0x00}, "100-0000-00000"},  // 100000000000: 0 + 3 x 1 = 3
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        eKDIdentityRecord r{};
        r.setDeviceFrame[0] = 0xF0;
        std::memcpy(r.setDeviceFrame + 3, c.bytes, 5);
        eKDDevice dev;
        dev.setIdentity(r);
        EXPECT_EQ(dev.getSerialNumberText(), c.text);
    }
    eKDIdentityRecord big{};
    big.setDeviceFrame[3] = 0xE8;  // above 999,999,999,999
    big.setDeviceFrame[4] = 0xD4;
    big.setDeviceFrame[5] = 0xA5;
    big.setDeviceFrame[6] = 0x10;
    big.setDeviceFrame[7] = 0x00;
    eKDDevice dev;
    dev.setIdentity(big);
    EXPECT_EQ(dev.getSerialNumberText(), "");
}

TEST(KDDeviceIdentity, typeNameFromTheInfoBlockOrTheTypeCode)
{
    eKDIdentityRecord r{};
    const uint8_t id[8] = {0xF0, 0, 0, 0, 0x12, 0x01, 0x56, 0x78};
    std::memcpy(r.setDeviceFrame, id, 8);
    std::memcpy(r.info.typeName, "\xCBVQ16\0\0\0\0\0\0", 11);  // bit 7 is cleared
    r.info.lowestFirmwareMajor = 4;
    eKDDevice d;
    d.setIdentity(r);
    EXPECT_EQ(d.typeName, "KVQ16");
    EXPECT_EQ(d.info.lowestFirmwareMajor, 4);

    std::memset(r.info.typeName, 0xFF, 11);
    d.setIdentity(r);
    EXPECT_EQ(d.typeName, kdDeviceTypeName(0x01));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(d.info.typeName)).substr(0, 5), "KVQ16");
    EXPECT_EQ(d.info.lowestFirmwareMajor, 0);

    r.setDeviceFrame[3] = 1;  // no type code
    std::memset(r.info.typeName, 0, 11);
    d.setIdentity(r);
    EXPECT_EQ(d.typeName, "unknown");
    EXPECT_EQ(d.info.typeName[0], 0);

    d.setComment(wxString::FromUTF8("K\xC3\xBC" "che"));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(d.info.comment), 6), "K\xC3\xBC" "che");
    EXPECT_EQ(d.info.comment[6], 0);
}

TEST_F(eDeviceOnBus, twoDevicesAreReadOneAfterTheOther)
{
    eSimCompactDevice second("kd2");
    second.identityBytes[6] = 0x99;
    second.setTypeName("ZDX");
    eKDDescriptorBuilder b;
    b.littleEndian(true).variablesSize(4);
    b.add(eKDVar::u32("Only", 0).withDefault(7));
    second.descriptor = b.build();
    second.variables = {7, 0, 0, 0};
    bus.attach(second);

    std::vector<eKDFrame> replies;
    bus.protocol.enumerateDevices(replies);
    ASSERT_EQ(replies.size(), 2u);
    std::vector<std::unique_ptr<eKDDevice>> devices;
    for (const eKDFrame& reply : replies) {
        eKDIdentityRecord record;
        wxString error;
        ASSERT_TRUE(bus.protocol.readDeviceInfo(record, reply, error)) << error;
        auto d = std::make_unique<eKDDevice>();
        d->setIdentity(record);
        ASSERT_TRUE(bus.protocol.sendSetDevice(*d, error, 500)) << error;
        EXPECT_TRUE(d->readFromDevice(bus.protocol, error)) << error;
        devices.push_back(std::move(d));
    }
    std::sort(devices.begin(), devices.end(),
              [](const auto& a, const auto& c) { return eKDDevice::compareByTypeName(*a, *c); });
    EXPECT_EQ(devices[0]->typeName, "KVQ16");
    EXPECT_EQ(devices[1]->typeName, "ZDX");
    EXPECT_EQ(devices[0]->descriptorLength, int(sim.descriptor.size()));
    EXPECT_EQ(devices[1]->descriptorLength, int(second.descriptor.size()));
    EXPECT_EQ(devices[1]->variableImage[0], 7);
    for (const auto& d : devices)
        EXPECT_EQ(d->state, kdStateOkay);
    // Each device answered only its own requests.
    EXPECT_EQ(sim.requests.size(), 3u);
    EXPECT_EQ(second.requests.size(), 3u);
}
