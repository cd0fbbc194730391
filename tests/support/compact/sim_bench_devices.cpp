#include "support/compact/sim_bench_devices.h"

#include "support/compact/kd_descriptor_builder.h"
#include "support/compact/sim_compact_device.h"
#include "support/compact/sim_upgradable_device.h"
#include "support/core/firmware_file_builder.h"

#include <deque>

void describeBenchGauge(eSimCompactDevice& device)
{
    device.setTypeName("Gauge");
    device.setComment("bench left");
    eKDDescriptorBuilder b;
    const int onOff = b.addValueTextList({{0, "Off"}, {1, "On"}, {2, "Auto"}});
    const int pages = b.addValueTextList({{0, "first"}, {1, "second"}});
    const int point = b.addStruct(4);
    b.addMember(point, eKDVar::u16("Position", 0));
    b.addMember(point, eKDVar::u16("Value", 2).scaled(1, 10, 1));
    b.add(eKDVar::u8("Mode", 0).limits(0, 2).enumeration(onOff));
    b.add(eKDVar::u8("Points used", 1).limits(0, 4));
    b.add(eKDVar::structArray("Points", 2, point, 4));
    b.add(eKDVar::text("Label", 18, 12));
    b.add(eKDVar::u16("Temperature limit", 30).scaled(1, 10, 1).limits(0, 1500));
    b.heading("CAN");
    b.add(eKDVar::u8("Channel set", 32).withRole(0x10).limits(0, 1));
    b.add(eKDVar::u16("Frame id", 34).withRole(0x20).limits(0, 0x7FF).withDefault(0x180));
    b.add(eKDVar::u8("Frame offset", 36).withRole(0x30).limits(0, 15).withDefault(1));
    b.add(eKDVar::u32("Status id", 40).withRole(0x21).withDefault(0x38FF1500));
    b.add(eKDVar::u16("Page id", 44).withRole(0x22).limits(0, 0x7FF).withDefault(0x290));
    b.add(eKDVar::u8("Page base", 46).withRole(0x42).limits(0, 10));
    b.add(eKDVar::u16("Command id", 48).withRole(0x53).limits(0, 0x7FF).withDefault(0x2A0));
    b.variablesSize(52);

    const int current = b.addChannelStruct(1);
    b.addChannelMember(current, eKDChan::u8("Current\nA", 0, 0).when(255));
    // Channel set 0, slot 0: frames 0x181-0x183.
    b.addChannel(eKDChan::u16("Speed\nkm/h", 0, 0).scaled(1, 10, 0, 1).when(255));
    b.addChannel(eKDChan::s8("Temp\n\xC2\xB0" "C", 2, 0).scaled(1, 1, -40, 0).when(255));
    b.addChannel(eKDChan::u8("Flags", 3, 0).bits(3, 2).when(255));
    b.addChannel(eKDChan::s8("Level", 4, 0).bits(4, 4).when(255));
    b.addChannel(eKDChan::u8("Mode", 5, 0).enumeration(onOff).when(255));
    b.addChannel(eKDChan::u32("Energy\nWh", 8, 0).scaled(3, 1, 0, 0).when(255));
    b.addChannel(eKDChan::u32("Volt\nV", 12, 0).littleEndian().scaled(1, 50013, 0, 3).when(255));
    b.addChannel(eKDChan::s16("Pressure\nbar", 16, 0).littleEndian().scaled(5, 3, -40, 2).when(255));
    b.addChannel(eKDChan::structArray("Out", 20, current, 2, 1));
    // Slot 1, extended.
    b.addChannel(eKDChan::u16("Count", 0, 1).littleEndian().when(255));
    b.addChannel(eKDChan::u16("Nibbles", 2, 1).littleEndian(true).when(255));
    b.addChannel(eKDChan::s32("Torque\nNm", 4, 1).littleEndian().scaled(1, 100, 0, 2).when(255));
    // Slot 2, multiplexed: the page number first in each frame.
    b.addChannel(eKDChan::u8("Page", 0, 2).compound().enumeration(pages).when(255));
    b.addChannel(eKDChan::u16("A", 1, 2).scaled(2, 1, -100, 0).when(255));
    b.addChannel(eKDChan::u8("Page", 8, 2).compound().enumeration(pages).when(255));
    b.addChannel(eKDChan::s16("B", 9, 2).littleEndian().when(255));
    b.addChannel(eKDChan::s8("C", 11, 2).bits(5, 1).when(255));
    b.channelGroupEnd();
    // Channel set 1.
    b.addChannel(eKDChan::u8("Alt\n%", 0, 0).when(255));
    device.descriptor = b.build();
    device.variables = kdDefaultImage(device.descriptor);
}

void describeBenchSwitchbox(eSimCompactDevice& device)
{
    device.setTypeName("Switchbox");
    device.setComment("bench right");
    device.identityBytes[6] = 0x79;
    device.identityBytes[0] = 0x02;
    eKDDescriptorBuilder b;
    b.littleEndian(true);
    const int states = b.addValueTextList({{0, "Open"}, {1, "Closed"}, {-1, "Fault"}});
    b.add(eKDVar::u16("Base id", 0).withRole(0x20).limits(0, 0x7FF).withDefault(0x3A0));
    b.add(eKDVar::s16("Offset", 2).scaled(3, 2, 1).limits(-1000, 1000));
    b.add(eKDVar::text("Name", 4, 8));
    b.variablesSize(12);
    b.addChannel(eKDChan::s16("Current\nA", 0, 0).littleEndian().scaled(1, 100, 0, 2).when(255));
    b.addChannel(eKDChan::s8("State", 2, 0).enumeration(states).when(255));
    b.addChannel(eKDChan::s16("Ratio", 4, 0).bits(10, 3).when(255));
    b.addChannel(eKDChan::u32("Raw\nmA", 8, 0).scaled(1000, 1, 0, 0).when(255));
    b.addChannel(eKDChan::u16("Load\n%", 12, 0).littleEndian().scaled(1, 50012, 20, 2).when(255));
    device.descriptor = b.build();
    device.variables = kdDefaultImage(device.descriptor);
}

void describeBenchLogger(eSimUpgradableDevice& device)
{
    device.setTypeName("Logger");
    device.setComment("bench logger");
    device.identityBytes[0] = 0x03;
    device.identityBytes[6] = 0x7A;
    eKDDescriptorBuilder b;
    b.upgradable().architecture(0x81).verificationBlockSize(16);
    b.add(eKDVar::u8("Sample rate", 0).limits(1, 100).withDefault(10));
    b.add(eKDVar::u16("Threshold", 2).scaled(1, 10, 1).limits(0, 1000).withDefault(250));
    b.add(eKDVar::u16("Frame id", 4).withRole(0x20).limits(0, 0x7FF).withDefault(0x1C0));
    b.variablesSize(8);
    b.addChannel(eKDChan::u16("Samples", 0, 0).when(255));
    b.addChannel(eKDChan::u16("Level\n%", 2, 0).scaled(1, 10, 0, 1).when(255));
    b.addTool("Calibrate", 3, 255, {"Measuring", "Adjusting", "Done"});
    b.addTool("Self test", 1, 255, {"Passed"});
    device.descriptor = b.build();
    device.variables = kdDefaultImage(device.descriptor);
    device.pageSize = 256;
    // Tools, polled every 10 ms: each step takes half a second.
    std::deque<std::vector<uint8_t>> calibrate;
    for (uint8_t step = 0; step < 3; ++step)
        for (int poll = 0; poll < 50; ++poll)
            calibrate.push_back({0x00, uint8_t(step == 0 ? 1 : 2), step});
    calibrate.push_back({0x01, 3, 3});
    device.toolScript[0] = calibrate;
    device.toolScript[1] = {{0x00, 0, 0}, {0x01, 1, 1}};
}

std::vector<uint8_t> benchLoggerFirmware()
{
    eFirmwareFileBuilder file;
    file.architecture = 0x81;
    file.requiredProgramMajor = 2;
    file.requiredProgramMinor = 0;
    file.firmwareVersion = 532;
    file.deviceType = 1;
    file.setDeviceName("Logger");
    file.image = eFirmwareFileBuilder::pattern(16 * 256);
    return file.build();
}
