#pragma once
// The two compact devices of the simulated bench (tools/sim_bench), also used by tests that
// need the bench's devices:
// - "Gauge" (big-endian descriptor, identity 01 .. 78): an enumeration, a counted structure
//   array of 4, a text, scaled values; channel set 0 with slot 0 at 0x180 + offset 1 (three
//   frames 0x181-0x183: Motorola and Intel values, a signed bit field, an enumeration, a u32
//   whose raw value times 3 passes 2^32, an array of two channel structures), slot 1 extended
//   at 0x18FF1500 (Intel, a nibble-swapped value), slot 2 multiplexed at 0x290 (two frames);
//   receives on 0x2A0 (class 0x50); channel set 1 with one channel on slot 0.
// - "Switchbox" (little-endian descriptor, identity 02 .. 79): a CAN identifier role, a scaled
//   signed value, a text; slot 0 at 0x3A0 (two frames: Intel and Motorola, a signed 10-bit
//   field, a u32 times 1000, an enumeration).
// - "Logger" (big-endian, identity 03 .. 7A): upgradable in package mode (architecture 0x81,
//   verification block of 16 bytes, pages of 256 in its bootloader), FW 1.5 until upgraded to
//   53.2; tools "Calibrate" (3 steps, about 1.5 s) and "Self test" (1 step); slot 0 at 0x1C0.
//   benchLoggerFirmware is the package file for it.
#include <cstdint>
#include <vector>

class eSimCompactDevice;
class eSimUpgradableDevice;

void describeBenchGauge(eSimCompactDevice& device);
void describeBenchSwitchbox(eSimCompactDevice& device);
void describeBenchLogger(eSimUpgradableDevice& device);
// The firmware file of the logger ("Logger" 53.2, architecture 0x81, program 2.0 or newer):
// a ".package" file's bytes.
std::vector<uint8_t> benchLoggerFirmware();
