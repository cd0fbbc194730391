#pragma once
// A simulated device of the full front end on the simulated bus, written from the wire
// protocol with its own numbers (no product headers):
//  - enumeration: request 0E E3 00 04 on 0x012 -> two responses (Ax.., Bx..); a confirm pair
//    (Cx.., Dx..) matching both -> the 64-byte identity block in 8 frames;
//  - select pair (Fx.., 9x..) -> the one-frame select reply; any other pair deselects;
//  - packets (header E3 | channel << 2 on 0x012, the rest on 0x013) checked by CRC-16 and
//    acknowledged E3 .. seqA result; a retry (same sequence numbers) is acknowledged and not
//    applied again;
//  - buffer requests E0 seqA seqB code arg1 arg2 -> reply header E2 .. CRC seqA .. length and
//    the data frames;
//  - log polls 02 00 00 00 -> a group header E8 n stamp (0-24) and n data frames;
//  - compressed block stream started by packet item A4, ended by A5;
//  - item 9D (byte 1, 16-bit big-endian selection) starts a frame capture, 9E ends it: while
//    it runs every log packet carries capture records as blob entries.
// Later codes: onItem (packet items) and onBuffer (buffer codes) add handlers.
// Knobs: the bus faults on its frames (drop, duplicate, reorder, corrupt, delay), goSilent,
// reboot.
#include "support/simulated_bus.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class eSimFullDevice : public eSimNode {
public:
    explicit eSimFullDevice(std::string name = "fulldev", uint8_t addressNibble = 3);

    // ---- identity ----
    uint8_t responseA[8];
    uint8_t responseB[8];
    uint8_t identity[64];
    void setName(const std::string& name);           // 32 bytes, 0xFF filled
    void setSerialBcd(uint32_t eightDigitsBcd);      // S0 = 0, S1-S4 = BCD
    void setIdentifiers(uint64_t first, uint64_t second);  // little-endian into bytes 0-7, 8-15
    // Bytes 16-23 (state, flags, firmware, bootloader, CRC) taken from the select reply's
    // fields at each enumeration, as a device reports itself; off: as the test set them.
    bool identityFollowsState = false;

    // ---- select reply ----
    uint16_t firmware = 192;  // major x 10 + minor
    uint8_t deviceState = 0;
    uint8_t deviceFlags = 0;
    uint8_t variantBits = 0;
    uint8_t bootloader = 7;
    uint16_t firmwareCrc = 0xBEEF;
    bool selected = false;

    // ---- memory ----
    std::vector<uint8_t> config;  // written by item 97
    // Item 97's runs into config, as the device's own handler of it applies them.
    void writeConfig(const uint8_t* data, size_t length);
    int dashboardPage = -1;       // the page item AE selected last (where a handler keeps it)
    std::vector<uint8_t> memory;  // read by buffer code 46 and the compressed stream
    // Plain buffer codes: data at argument 1 x unit, argument 2 bytes.
    void setBuffer(uint8_t code, std::vector<uint8_t> bytes, uint32_t unit = 1);

    // ---- hooks for further codes ----
    using eItemHandler = std::function<void(const uint8_t* data, size_t length)>;
    using eBufferHandler = std::function<bool(uint16_t argument1, uint16_t argument2, std::vector<uint8_t>& reply)>;
    void onItem(uint8_t code, eItemHandler handler) { itemHandlers[code] = std::move(handler); }
    void onBuffer(uint8_t code, eBufferHandler handler) { bufferHandlers[code] = std::move(handler); }
    // An item as a packet carrying it would apply it (no packet, no acknowledgement).
    void takeItem(uint8_t code, const uint8_t* data, size_t length);
    // The acknowledgement result of a packet from its payload (unset: ackResult).
    std::function<uint8_t(const uint8_t* payload, size_t length)> verdict;
    // Items below 90 carry no length: their data size, for the codes the device knows.
    std::map<uint8_t, size_t> shortItemSizes;
    // Other 4-byte frames on 0x012 (commands) of the selected device.
    std::function<void(const uint8_t* data)> onCommand;

    // ---- what happened ----
    int packetsSeen = 0;       // complete packets received
    int packetsApplied = 0;
    int retriesAcknowledged = 0;
    int crcErrors = 0;
    int requestsAnswered = 0;
    std::vector<std::vector<uint8_t>> appliedPayloads;  // payload of every applied packet
    std::vector<uint32_t> groupsSent;                   // counter of every log group sent
    int enumerations = 0;

    // ---- log stream ----
    bool streaming = true;
    int framesPerGroup = 2;
    int skipStampsOnce = 0;  // the next group jumps over this many stamps
    uint8_t nextStamp = 0;

    // ---- log stream as item 150 asked (sim_full_device_log.cpp) ----
    // With requests, each poll answers a sample packet of the base condition's ranges (split
    // at 512, never reaching 511 or 1023; 5 Hz ranges in one frame of five, 1 Hz in one of 25,
    // by their order); every value follows logWave. Without, the counter groups above.
    struct eLogRequest {
        uint16_t first;
        uint16_t word;  // a frequency code per condition, the base one in the low 4 bits
        uint16_t count;
    };
    std::vector<eLogRequest> logRequests;
    // The same requests as buffer code 0x42 reads them back: ranges of 6 big-endian bytes from
    // 0, the group words big-endian from 768.
    std::vector<uint8_t> logRequestBlock = std::vector<uint8_t>(1024, 0);
    uint16_t logLimit128 = 512;  // the device's numbering: 128-bit values from 512, 32-bit from
    uint16_t logLimit32 = 512;   // logLimit128, 16-bit from logLimit32
    uint32_t logFrame = 0;       // frames made since the request, lost ones included
    int logBlobEvery = 0;        // a BLOB item (type 7, bytes B1 B2 B3) in every n-th frame
    bool logOversizeOnce = false;  // the next packet is padded to 1,032 bytes
    std::vector<std::vector<uint8_t>> logPacketsSent;
    // The value that starts at a channel number, at a tick (2 ms) of the device's time.
    static uint32_t logWave(uint16_t number, uint32_t tick);
    // When set, the values of the stream instead of logWave (a test's own curves).
    std::function<uint32_t(uint16_t number, uint32_t tick)> logValue;
    void takeLogRequests(const uint8_t* data, size_t length);
    // The bench's standing requests, as if item 150 had asked them: channels 0-2 and 8-9 at
    // 25 Hz (3-7 are the program's own statistics) and 600 (16-bit) at 500 Hz, so that a
    // program that asks for nothing yet gets a live log.
    void standBenchLog();
    // A packet per this many microseconds of bus time at most (a poll between them is answered
    // with the empty group, as a device whose next frame is not done yet); 0: one every poll.
    uint64_t logPeriodUs = 0;
    uint64_t nextLogUs = 0;
    std::vector<uint8_t> makeLogPacket(uint32_t frame) const;
    // The device's own reports: ranges it streams in every sample packet beside the requests,
    // one sample a frame (code 4), values as any others; numbers a request covers stay the
    // request's. The packet's ranges then go in number order.
    std::vector<eLogRequest> reportRanges;
    // Called with the bus time before each sample packet is made (the device's clock).
    std::function<void(uint64_t timeUs)> beforeLogPacket;
    // The bus time now, for handlers that keep time of their own.
    uint64_t busTimeUs() const { return nowUs(); }

    // ---- frame capture (items 9D, 9E) ----
    // Selection bits 4-11: the message object; with 0x8000 every row of it, without only
    // the row in bits 0-3. Each packet then carries one record per row: a blob entry
    // (header 0x2D, kind 0x0C) of 12 bytes: row, length << 4, 8 data bytes, the row's frame
    // counter big-endian.
    struct eCaptureFrame {
        uint8_t row = 0;
        uint8_t length = 8;
        uint8_t data[8] = {};
    };
    bool capturing = false;
    uint16_t captureSelection = 0;
    int captureRows = 8;  // the rows of the captured object
    // The frames the bus carries for the object, from the test; unset: every row, length 8,
    // data counting up with the row's counter.
    std::function<std::vector<eCaptureFrame>(uint32_t packet)> captureScript;
    // Raw records put into each packet instead (broken ones among them), when not empty.
    std::vector<std::vector<uint8_t>> captureRawRecords;
    uint32_t capturePackets = 0;  // packets with records since the last request
    void appendCaptureRecords(std::vector<uint8_t>& packet);

    // ---- compressed blocks ----
    int compressedBlocksPerStart = 4;

    // ---- knobs ----
    uint8_t ackResult = 2;
    // After an accepted password: buffer reply data bytes XORed with this value (byte 0 with
    // its top byte); a select clears it.
    uint64_t streamMix = 0;
    uint64_t replyDelayUs = 0;
    void goSilent(bool on) { silent = on; }
    // Restarts: silent for downUs, then unselected with its sequence memory cleared.
    void reboot(uint64_t downUs);
    void dropNth(int nth, int64_t identifier = -1);
    void duplicateNth(int nth, int64_t identifier = -1);
    void reorderNth(int nth, int64_t identifier = -1);
    void corruptNth(int nth, int byteIndex, uint8_t mask, int64_t identifier = -1);
    void delayNth(int nth, uint64_t us, int64_t identifier = -1);
    // Packets counted by their sequence numbers (a retry is the same packet): the n-th is
    // answered "CRC failed" at every attempt, or never answered.
    int refusePacketNth = 0;
    int dropPacketNth = 0;
    int distinctPackets = 0;

    static constexpr uint32_t replyId = 0x014;
    // CRC-16 of the protocol (reflected 0xA001, start FFFF), the device's own.
    static uint16_t crc16(const uint8_t* data, size_t length, uint16_t start = 0xFFFF);

    void onFrame(const eSimFrame& frame, uint64_t timeUs) override;
    // A buffer reply (header E2, CRC, sequence A, length, data frames), for handlers of codes
    // that stream replies of their own.
    void sendBufferReply(uint8_t sequenceA, const std::vector<uint8_t>& data);

private:
    void reply(const uint8_t* bytes);
    void replyFrames(const std::vector<uint8_t>& bytes);
    void handlePacket();
    void applyItems(const uint8_t* payload, size_t length);
    void answerBuffer(const uint8_t* request);
    void sendLogGroup(uint64_t timeUs);
    void sendCompressedBlock(uint32_t block, bool firstOfSector);
    bool matches(const uint8_t* frame, const uint8_t* mine) const;

    std::map<uint8_t, eItemHandler> itemHandlers;
    std::map<uint8_t, eBufferHandler> bufferHandlers;
    bool silent = false;
    bool rebooting = false;
    bool haveConfirmA = false;
    bool haveSelectA = false;
    uint8_t pendingA[8] = {};
    std::vector<uint8_t> assembly;
    size_t assemblyLength = 0;
    bool assembling = false;
    bool haveLastPacket = false;
    bool haveSeenPacket = false;
    uint8_t seenSeqA = 0;
    uint8_t seenSeqB = 0;
    uint8_t lastSeqA = 0;
    uint8_t lastSeqB = 0;
    uint32_t groupCounter = 0;
    uint32_t streamGeneration = 0;
};
