#pragma once
// The bench's full-front-end device (sim_bench --full): "Bench device", firmware 84.5, the
// layout check value of the shipped definition of configuration version 84, in factory state
// until a whole configuration has arrived (or configured from the start), its owner's
// copyright and contact in buffer 49, a bootloader that takes the bench's own firmware.
#include "support/core/sim_bootloader.h"
#include "support/core/sim_full_device.h"

#include <cstdint>
#include <memory>
#include <vector>

constexpr uint16_t benchLayoutCheckValue = 0xA9BD;

// The firmware the bench ships with and the newer one it can be upgraded to, in tenths.
constexpr uint16_t benchFirmwareTenths = 845;
constexpr uint16_t benchNewerFirmwareTenths = 846;

void describeBenchFullDevice(eSimFullDevice& device);
// The areas of a whole configuration as an upload writes them: the variables (item 97 from
// address 0), the tables area from its used size (item 94), the names block (item 9A), and
// the user texture bank of display devices (items AC, AD; read back by buffer 4C).
struct eBenchConfigurationAreas {
    std::vector<uint8_t> variables;
    std::vector<uint8_t> tables;
    std::vector<uint8_t> names;
    std::vector<uint8_t> textures;
};
// A device that holds a configuration already: not in factory state, the areas kept as if a
// whole upload had written them (a device that was given blank areas reads back blank tables).
void configureBenchFullDevice(eSimFullDevice& device, const eBenchConfigurationAreas& areas = {});
// The bench's program image of a version (tenths): 4 KB that begin with
// "KESTREL bench firmware NN.N", then a pattern.
std::vector<uint8_t> benchFirmwareImage(uint16_t tenths);
// The firmware file (".bin") of that image: format 2, architecture 2, any device type,
// program 2.0 or newer.
std::vector<uint8_t> benchFirmwareFile(uint16_t tenths);
// The version a program flash names when it holds the bench's image, 0 otherwise.
uint16_t benchFirmwareVersionOf(const std::vector<uint8_t>& text);
// The bootloader runs what the upgrade wrote: the version its image names.
void bootBenchFirmware(eSimBootloader& bootloader);
// Keeps what a whole upload wrote (tables by item 94, names by item 9A, variables by item
// 97) and answers the reads of buffer codes 40, 41 and 43 from it. Item 9C exchanges two
// adjacent runs of the variables (offset, first and second length, 16 bits each); item AE
// (one byte) is the dashboard page being edited.
void keepBenchConfiguration(eSimFullDevice& device);
// Service data: buffer 48 answers the output calibration block of the rule below (688 bytes)
// and item A7 replaces its 16 records (its 8 identity bytes kept beside); item B0 sets one of
// the four display meters. Output n (1-16): a1 = 4352 + n, b1 = n, a2 = 5000, b2 = -n,
// adcRef = 2000 + n; its point k: x = (100n + k) x 1024, y = (10n + k) x 1024; reference
// voltages 0, 4, 12 and 24 V in 1/65536.
struct eBenchService {
    std::vector<uint8_t> calibration;
    std::vector<uint8_t> calibrationIdentity;
    uint32_t meters[4] = {};
    unsigned meterWrites = 0;
};
std::vector<uint8_t> benchCalibrationBlock();
std::shared_ptr<eBenchService> keepBenchService(eSimFullDevice& device);
// Password (flag bit 5): item A9 accepted only with this block. Key (flag bit 6): item B1 only
// with that one. An empty block leaves that protection off. An accepted password starts the
// mixing of buffer replies with streamValue.
void protectBenchFullDevice(eSimFullDevice& device, const std::vector<uint8_t>& passwordBlock,
                            const std::vector<uint8_t>& keyBlock, uint64_t streamValue = 0);
// Engine trigger scope: item AA starts a capture, which stays busy over the next busyPolls
// polls of buffer 4B (reply 00 01 then the progress big-endian, 60 per poll, so past 1024 at
// the end; 00 00 once done); buffer 4A answers at most the first blockBytes of the capture. The capture: a 36-1 wheel at 3000 rpm (code 0, the gap record first), one
// cam pulse a turn (code 1) and per turn an IGN1 and an INJ2 event, 512 records. Item B4
// payloads are kept as they came.
struct eBenchScope {
    std::vector<uint8_t> capture;
    size_t blockBytes = 4096;
    int busyPolls = 20;
    int polls = 0;       // 4B polls since the last start
    int starts = 0;      // AA items taken
    int blockReads = 0;  // 4A requests answered
    std::vector<std::vector<uint8_t>> simulationItems;
};
std::vector<uint8_t> benchScopeCapture();
std::shared_ptr<eBenchScope> keepBenchScope(eSimFullDevice& device);
// User texture bank: item AC (32-bit big-endian offset, then the chunk) writes the chunk at its
// offset of the bank area (0x40578 bytes; a chunk past it is refused and counted); item AD
// checks what arrived: magic 7D, 30 slots, length 376 + the compressed length (32-bit at 12),
// the CRC at 4 (MODBUS over the length with bytes 4-5 taken as zero). A sound bank becomes
// the accepted one.
struct eBenchTextureBank {
    std::vector<uint8_t> area = std::vector<uint8_t>(0x40578, 0);
    std::vector<uint32_t> chunkOffsets;  // every item AC, in order
    std::vector<size_t> chunkLengths;
    int refusedChunks = 0;
    int ends = 0;        // AD items
    int badEnds = 0;     // of those, banks that failed the check
    std::vector<uint8_t> accepted;  // the bank as of the last sound AD
};
std::shared_ptr<eBenchTextureBank> keepBenchTextureBank(eSimFullDevice& device);
// The bank describeBenchFullDevice keeps for that device (null for another device).
std::shared_ptr<eBenchTextureBank> benchTextureBankOf(const eSimFullDevice& device);
// The load on the first output pin O1: about 1 A at 12 V, and the device's handling of the
// output that drives it, as its firmware does. The first output record in use (variables from
// 9412, 32 bytes each: group 255 = unused at +0, big-endian 0.1 A maximum +8, minimum +10 and
// inrush +12, inrush time +14 and retry period +16 in 10 ms, pin +24, retry count +27) that names
// pin 1 switches the load on when it appears and at every restart (item 7 after item 6):
// inside its inrush time the inrush limit holds, after it the load above the maximum trips
// (off), below the minimum it reads under current (still on). A trip switches on again after
// each retry period, for half the inrush time, as often as the retry count allows (255: without
// end; no period: never). In every sample packet the device then reports, one sample a frame: 16 + e the
// output's value (1 on, 2 tripped), 32 + e its active flag, 544-547 the pin masks (active,
// fault, overcurrent, shutdown; bit 0 is O1), 548 the current, 564 the peak current and 580 the
// voltage of O1 (0.01 A, 0.01 V), 622 + e its status (0 off, 1 active, 2 under current, 3 over
// current) and 638 + e its current (0.01 A), e being the record's index. describeBenchFullDevice
// sets the device's logValue and beforeLogPacket for it; a test's own logValue replaces the values.
struct eBenchLoad {
    enum class eState { off, active, underCurrent, overCurrent };
    double amperes = 1.0;
    double volts = 12.0;
    // As of the last sample packet.
    eState state = eState::off;
    int record = -1;  // the output record driving O1, -1: none
    int retries = 0;  // since the last switch-on by the project

    // The device's decision at a time of its clock, from its variables.
    void evaluate(const std::vector<uint8_t>& variables, uint64_t nowUs);
    // Item 7 (the project runs again) and item 6 (an upload begins: the outputs stay off).
    void restart(uint64_t nowUs);
    void startUpload() { uploading = true; }
    // The reported raw value of a channel number; false for numbers the load does not report.
    bool reported(uint16_t number, uint32_t& value) const;

private:
    bool wired = false;
    bool uploading = false;
    bool restartPending = false;
    uint64_t restartUs = 0;
    bool tripped = false;
    uint64_t onUs = 0;
    uint64_t inrushUs = 0;
    uint64_t tripUs = 0;
    uint64_t lastUs = 0;
};
std::shared_ptr<eBenchLoad> keepBenchLoad(eSimFullDevice& device);
// The load describeBenchFullDevice keeps for that device (null for another device).
std::shared_ptr<eBenchLoad> benchLoadOf(const eSimFullDevice& device);
