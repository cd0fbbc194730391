#pragma once
// The compact front end's buffer protocol on CAN identifiers 50-53: a request is one header
// frame on 50 (0xE2, sequence, CRC-16/MODBUS, buffer code, big-endian length) with its body
// zero-padded in 8-byte frames on 51; the selected device answers on 52/53 with one reply
// frame, for data replies followed by the body. Beside it: enumeration, setDevice and the
// unfinalize frame. Every exchange blocks on the GUI thread until its reply or time-out.
#include <wx/string.h>

#include <array>
#include <cstdint>
#include <vector>

class eCommunication;
class eKDDevice;

constexpr uint32_t kdRequestId = 50;
constexpr uint32_t kdBodyId = 51;
constexpr uint32_t kdReplyId = 52;
constexpr uint32_t kdReplyId2 = 53;
constexpr uint8_t kdPacketMagic = 0xE2;
constexpr uint8_t kdEnumerationReplyMagic = 0xA0;
constexpr uint8_t kdSetDeviceMagic = 0xF0;

// Reply codes (byte 5 of a reply frame).
constexpr uint8_t ACK_CRC_OK = 2;
constexpr uint8_t ACK_CRC_WRONG = 3;
constexpr uint8_t ACK_CRC_OK_RESULT_NO = 5;
constexpr uint8_t KD_REPLY_DATA = 0x92;

// Buffer codes.
constexpr uint8_t KD_BUF_GOTO_BOOTLOADER = 0xF0;
constexpr uint8_t KD_BUF_DESCRIPTOR = 0xF1;
constexpr uint8_t KD_BUF_VARIABLES = 0xF2;
constexpr uint8_t KD_BUF_DEVICE_INFO = 0xF3;
constexpr uint8_t KD_BUF_WRITE_VARIABLES = 0xF4;
constexpr uint8_t KD_BUF_WRITE_DEVICE_INFO = 0xF5;
constexpr uint8_t KD_BUF_VERIFY_FIRMWARE = 0xF8;
constexpr uint8_t KD_BUF_CUSTOM_URL = 0xF9;
constexpr uint8_t KD_BUF_TOOL_START = 0xFA;
constexpr uint8_t KD_BUF_TOOL_STATUS = 0xFB;
constexpr uint8_t KD_BUF_TOOL_CANCEL = 0xFC;
constexpr uint8_t KD_BUF_FIRMWARE_PAGE = 0x90;
constexpr uint8_t KD_BUF_FIRMWARE_DONE = 0x01;

constexpr size_t kdBufferRoom = 65536;
constexpr size_t kdDeviceInfoSize = 32;
constexpr size_t kdCustomUrlRoom = 512;

using eKDFrame = std::array<uint8_t, 8>;

// The 32-byte information block: user comment, type name, lowest accepted firmware major.
struct eKDDeviceInfoBlock {
    uint8_t comment[20];
    uint8_t typeName[11];
    uint8_t lowestFirmwareMajor;
};
static_assert(sizeof(eKDDeviceInfoBlock) == 32);

// What readDeviceInfo gathers about one enumerated device.
struct eKDIdentityRecord {
    uint8_t setDeviceFrame[8];
    uint8_t versionFrame[8];
    eKDDeviceInfoBlock info;
};
static_assert(sizeof(eKDIdentityRecord) == 48);

// Name of a reply code: "ACK_CRC_OK", ... or "0x%02X".
wxString kdReplyName(uint8_t code);

// Broadcasts on the request identifier: a bit rate the devices store permanently (they
// compare the key first), and the release of the device chosen by the last set-device frame.
bool kdSendPermanentBitRate(eCommunication& comm, int kbps);
bool kdSendRelease(eCommunication& comm);

class eKDBufferProtocol {
public:
    explicit eKDBufferProtocol(eCommunication& communication);

    bool sendPacket(uint8_t code, const uint8_t* data, uint16_t length, wxString& error);
    bool sendSetBuffer(uint8_t code, const uint8_t* data, uint16_t length, wxString& error,
                       const wxString& refusedText);
    int processGetBuffer(uint8_t code, uint8_t* destination, uint32_t capacity, int timeoutMs, wxString& error);
    int getBuffer(uint8_t code, uint8_t* destination, uint32_t capacity, int timeoutMs, wxString& error);
    bool sendSetDevice(eKDDevice& device, wxString& error, int timeoutMs);
    bool gotoBootloader(eKDDevice& device, wxString& error);
    uint16_t enumerateDevices(std::vector<eKDFrame>& replies);
    bool readDeviceInfo(eKDIdentityRecord& record, const eKDFrame& enumerationReply, wxString& error);

    // The sequence number of the next header frame (1..255; 0 is never sent).
    uint8_t sequence = 1;

private:
    // One 8-byte frame within the time-out; false when none came.
    bool readFrame(uint8_t frame[8], int timeoutMs);
    // Frames still queued from an exchange that timed out: never the answer to the next request.
    void dropStaleReplies();
    bool writeSetDevice(const uint8_t frame[8]);

    eCommunication& comm;
    std::vector<uint8_t> buffer;  // pads outgoing and collects incoming bodies
};
