#pragma once
// KORALINK: the library that drives the Koralink USB-to-CAN adapter over its serial port.
// The thirteen functions below are the only symbols the shared library exports.
#include <cstdint>
#include <cwchar>

#if defined(__GNUC__)
#define KORALINK_API extern "C" __attribute__((visibility("default")))
#else
#define KORALINK_API extern "C"
#endif

// One CAN frame as it crosses the library boundary: 16 bytes, little-endian.
#pragma pack(push, 1)
struct KoralinkCanMessage {
    uint32_t id;      // 11- or 29-bit identifier, no flag bits
    uint8_t extended; // non-zero: 29-bit identifier
    uint8_t remote;   // non-zero: remote frame
    uint8_t dlc;      // data length 0..8
    uint8_t data[8];
    uint8_t pad;
};
#pragma pack(pop)
static_assert(sizeof(KoralinkCanMessage) == 16, "KoralinkCanMessage crosses the library boundary as 16 bytes");

enum : int {
    KORALINK_STAT_OK = 0,
    KORALINK_STAT_ERROR = 1,
    KORALINK_STAT_NOT_SUPP_FW_VER = 2,
    KORALINK_STAT_NOT_INITIALIZED = 3,
    KORALINK_STAT_DLL_LOAD_ERROR = 4,
    KORALINK_STAT_WRONG_API_VER = 5,
    KORALINK_STAT_PARAM_OUT_OF_RANGE = 6,
    KORALINK_STAT_WRONG_CS = 16,
    KORALINK_STAT_DEV_NOT_FOUND = 17,
    KORALINK_STAT_CREATE_FILE_ERR = 18,
    KORALINK_STAT_SET_COMM_ERR = 19,
    KORALINK_STAT_GET_STATE_ERR = 20,
    KORALINK_STAT_SET_STATE_ERR = 21,
    KORALINK_STAT_SET_TIMEOUTS_ERR = 22,
    KORALINK_STAT_DRIVER_ERR = 23,
    KORALINK_STAT_SERIAL_PORT_ERR = 31,
    KORALINK_STAT_RX_EMPTY = 32,
    KORALINK_STAT_XFER_ERR = 33,
    KORALINK_STAT_GET_VER_ERR = 224,
    KORALINK_STAT_START_BL_ERR = 232,
    KORALINK_STAT_UPD_FILE_OPEN_ERR = 240,
    KORALINK_STAT_UPD_WRONG_FILE_ERR = 241,
    KORALINK_STAT_UPD_FILE_READ_ERR = 242,
    KORALINK_STAT_UPD_NO_ACK_ERR = 243,
};

constexpr int KORALINK_API_VERSION = 1510;

// Adapter speed codes.
enum : int {
    KORALINK_SPEED_NONE = 0,
    KORALINK_SPEED_125K = 4,
    KORALINK_SPEED_250K = 7,
    KORALINK_SPEED_500K = 10,
    KORALINK_SPEED_1M = 14,
};

// Parameter ids.
enum : unsigned {
    KORALINK_PARAM_SILENT = 1,
    KORALINK_PARAM_ERRORS_AND_TIMESTAMPS = 2,
    KORALINK_PARAM_DEVICE_BUFF_NEW_STRATEGY = 224,
};

typedef void (*KoralinkProgressFunction)(int percent, int userValue);

KORALINK_API int KORALINK_createLogFile(const wchar_t* path);
KORALINK_API int KORALINK_initialize(int speedCode, int apiVersion);
KORALINK_API int KORALINK_uninitialize();
KORALINK_API int KORALINK_getVersion(uint8_t* mode, uint8_t* bootloaderVersion, uint8_t* firmwareVersion);
KORALINK_API int KORALINK_setSpeed(int speedCode);
KORALINK_API int KORALINK_setParameter(unsigned parameterId, int value);
KORALINK_API int KORALINK_getParameter(int parameterId, int* value);
KORALINK_API int KORALINK_flush();
KORALINK_API int KORALINK_read(KoralinkCanMessage* message, uint32_t* timeStamp, uint8_t* errorByte);
KORALINK_API int KORALINK_write(const KoralinkCanMessage* message);
KORALINK_API int KORALINK_waitWriteFinish(int polls);
KORALINK_API int KORALINK_startBootloader();
KORALINK_API int KORALINK_updateSoftware(const wchar_t* path, KoralinkProgressFunction progress, int userValue);
