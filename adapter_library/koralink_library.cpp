#include "koralink_library.h"

#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

void sleepMs(int ms)
{
    timespec ts{ms / 1000, long(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

constexpr int replyPolls = 200;

int statusOfFailedStep(const std::string& step)
{
    if (step == "CreateFile")
        return KORALINK_STAT_CREATE_FILE_ERR;
    if (step == "SetupComm")
        return KORALINK_STAT_SET_COMM_ERR;
    if (step == "GetCommState")
        return KORALINK_STAT_GET_STATE_ERR;
    if (step == "SetCommState")
        return KORALINK_STAT_SET_STATE_ERR;
    if (step == "SetCommTimeouts")
        return KORALINK_STAT_SET_TIMEOUTS_ERR;
    return KORALINK_STAT_SERIAL_PORT_ERR;
}

} // namespace

namespace koralink {

KoralinkLibrary::KoralinkLibrary() : discovery(log) {}

KoralinkLibrary::~KoralinkLibrary()
{
    // Unloading closes the port like uninitialising, without the log line.
    port.close();
}

const char* KoralinkLibrary::statusName(int status)
{
    switch (status) {
    case KORALINK_STAT_OK: return "KORALINK_STAT_OK";
    case KORALINK_STAT_ERROR: return "KORALINK_STAT_ERROR";
    case KORALINK_STAT_NOT_SUPP_FW_VER: return "KORALINK_STAT_NOT_SUPP_FW_VER";
    case KORALINK_STAT_NOT_INITIALIZED: return "KORALINK_STAT_NOT_INITIALIZED";
    case KORALINK_STAT_DLL_LOAD_ERROR: return "KORALINK_STAT_DLL_LOAD_ERROR";
    case KORALINK_STAT_WRONG_API_VER: return "KORALINK_STAT_WRONG_API_VER";
    case KORALINK_STAT_PARAM_OUT_OF_RANGE: return "KORALINK_STAT_PARAM_OUT_OF_RANGE";
    case KORALINK_STAT_WRONG_CS: return "KORALINK_STAT_WRONG_CS";
    case KORALINK_STAT_DEV_NOT_FOUND: return "KORALINK_STAT_DEV_NOT_FOUND";
    case KORALINK_STAT_CREATE_FILE_ERR: return "KORALINK_STAT_CREATE_FILE_ERR";
    case KORALINK_STAT_SET_COMM_ERR: return "KORALINK_STAT_SET_COMM_ERR";
    case KORALINK_STAT_GET_STATE_ERR: return "KORALINK_STAT_GET_STATE_ERR";
    case KORALINK_STAT_SET_STATE_ERR: return "KORALINK_STAT_SET_STATE_ERR";
    case KORALINK_STAT_SET_TIMEOUTS_ERR: return "KORALINK_STAT_SET_TIMEOUTS_ERR";
    case KORALINK_STAT_DRIVER_ERR: return "KORALINK_STAT_DRIVER_ERR";
    case KORALINK_STAT_SERIAL_PORT_ERR: return "KORALINK_STAT_SERIAL_PORT_ERR";
    case KORALINK_STAT_RX_EMPTY: return "KORALINK_STAT_RX_EMPTY";
    case KORALINK_STAT_XFER_ERR: return "KORALINK_STAT_XFER_ERR";
    case KORALINK_STAT_GET_VER_ERR: return "KORALINK_STAT_GET_VER_ERR";
    case KORALINK_STAT_START_BL_ERR: return "KORALINK_STAT_START_BL_ERR";
    case KORALINK_STAT_UPD_FILE_OPEN_ERR: return "KORALINK_STAT_UPD_FILE_OPEN_ERR";
    case KORALINK_STAT_UPD_WRONG_FILE_ERR: return "KORALINK_STAT_UPD_WRONG_FILE_ERR";
    case KORALINK_STAT_UPD_FILE_READ_ERR: return "KORALINK_STAT_UPD_FILE_READ_ERR";
    case KORALINK_STAT_UPD_NO_ACK_ERR: return "KORALINK_STAT_UPD_NO_ACK_ERR";
    default: return "KORALINK_STAT_NOT_RECOGNIZED";
    }
}

const char* KoralinkLibrary::speedName(int speedCode)
{
    switch (speedCode) {
    case KORALINK_SPEED_NONE: return "None";
    case KORALINK_SPEED_125K: return "125kbps";
    case KORALINK_SPEED_250K: return "250kbps";
    case KORALINK_SPEED_500K: return "500kbps";
    case KORALINK_SPEED_1M: return "1Mbps";
    default: return "Not Recognized";
    }
}

const char* KoralinkLibrary::parameterName(unsigned parameterId)
{
    switch (parameterId) {
    case KORALINK_PARAM_SILENT: return "Silent";
    case KORALINK_PARAM_ERRORS_AND_TIMESTAMPS: return "ErrorsAndTimestamps";
    case KORALINK_PARAM_DEVICE_BUFF_NEW_STRATEGY: return "DeviceBuffNewStrategy";
    default: return "Not Recognized";
    }
}

bool KoralinkLibrary::oldFirmware() const
{
    return mode == 'F' && firmware[0] == 0 && firmware[1] < 7;
}

void KoralinkLibrary::send(uint8_t command, const uint8_t* payload, uint8_t length)
{
    AdapterMessage message;
    message.command = command;
    message.length = length;
    if (length)
        std::memcpy(message.data, payload, length);
    port.queueMessage(message);
}

bool KoralinkLibrary::waitReply(uint8_t command, uint8_t length, int polls, AdapterMessage* reply)
{
    for (int poll = 0; poll < polls; ++poll) {
        if (poll > 0)
            sleepMs(1);
        AdapterMessage message;
        if (!port.popReply(message))
            continue;
        if (message.command == command && message.length == length) {
            if (reply)
                *reply = message;
            return true;
        }
    }
    return false;
}

int KoralinkLibrary::createLogFile(const wchar_t* path)
{
    log.close();
    const std::string narrow = narrowFromWide(path);
    if (!log.open(narrow))
        return KORALINK_STAT_ERROR;
    logPath = narrow;
    log.printf("*************************");
    log.printf("*** APPLICATION START ***");
    log.printf("*************************\n");
    return KORALINK_STAT_OK;
}

void KoralinkLibrary::closePort()
{
    const size_t discarded = port.close();
    if (discarded)
        log.printf("Output discarded at close: %zu bytes", discarded);
    port.clearRxQueue();
    port.clearReplyQueue();
}

int KoralinkLibrary::initialize(int speedCode, int apiVersion)
{
    if (apiVersion != KORALINK_API_VERSION)
        return KORALINK_STAT_WRONG_API_VER;
    log.startClock();
    if (!logPath.empty() && !log.isOpen())
        log.open(logPath);
    log.printf("*** Initialize ***");
    log.printf("CAN Speed: %s", speedName(speedCode));
    log.printf("Silent mode: %i", silent ? 1 : 0);

    // Called while initialised: the old port and worker go first.
    if (port.isOpen() || initialised) {
        closePort();
        initialised = false;
    }
    port.reset();
    std::memset(bootloader, 0, sizeof(bootloader));
    std::memset(firmware, 0, sizeof(firmware));
    mode = 'F';

    int status = KORALINK_STAT_OK;
    bool logStatus = false;
    discovery.findAdapterPortName();
    const std::string portName = discovery.matchAdapterDevice();
    if (portName.empty()) {
        log.printf("Init error: %s", statusName(KORALINK_STAT_DEV_NOT_FOUND));
        status = KORALINK_STAT_DEV_NOT_FOUND;
    } else {
        log.printf("Device port name: %s", portName.c_str());
        if (!discovery.driverOk()) {
            status = KORALINK_STAT_DRIVER_ERR;
        } else if (!port.open(portName)) {
            status = statusOfFailedStep(port.getFailedStep());
            log.printf("Init error: %s [%s]", statusName(status), port.getErrorText().c_str());
        } else {
            port.waitStarted();
            // The pacing follows the mode byte as reported: one that is neither 'B' nor 'F' is
            // driven with the newest pacing, not with the mode kept from before.
            uint8_t reportedMode = 0;
            const int versionStatus = queryVersion(&reportedMode, nullptr, nullptr);
            port.selectProtocol(char(reportedMode), bootloader, firmware);
            if (versionStatus != KORALINK_STAT_OK) {
                status = KORALINK_STAT_GET_VER_ERR;
                logStatus = true;
            } else {
                setParameterExchange(KORALINK_PARAM_DEVICE_BUFF_NEW_STRATEGY, 1, false);
                if (!oldFirmware()) {
                    const uint8_t payload[5] = {KORALINK_PARAM_ERRORS_AND_TIMESTAMPS, 0, 0, 0, 1};
                    send(adapterCmdParameter, payload, 5);
                    waitReply(adapterCmdAck, 0, replyPolls);
                }
                setParameterExchange(KORALINK_PARAM_SILENT, silent ? 1 : 0, false);
                status = setSpeedExchange(speedCode, false);
                if (status == KORALINK_STAT_OK) {
                    initialised = true;
                    currentSpeed = speedCode;
                    log.printf("*** Init: OK ***\n");
                    return KORALINK_STAT_OK;
                }
                logStatus = true;
            }
        }
    }
    if (logStatus)
        log.printf("Init error: %s", statusName(status));
    log.printf("*** Init: FAIL ***\n");
    uninitialize();
    return status;
}

int KoralinkLibrary::uninitialize()
{
    closePort();
    std::memset(bootloader, 0, sizeof(bootloader));
    std::memset(firmware, 0, sizeof(firmware));
    initialised = false;
    mode = 'F';
    currentSpeed = 0;
    log.printf("*** Uninit ***\n");
    log.close();
    return KORALINK_STAT_OK;
}

int KoralinkLibrary::queryVersion(uint8_t* modeOut, uint8_t* bootloaderOut, uint8_t* firmwareOut)
{
    send(adapterCmdVersion);
    AdapterMessage reply;
    if (!waitReply(adapterCmdVersion, 7, replyPolls, &reply))
        return KORALINK_STAT_GET_VER_ERR;
    std::memcpy(bootloader, reply.data + 1, 3);
    std::memcpy(firmware, reply.data + 4, 3);
    if (reply.data[0] == 'B' || reply.data[0] == 'F')
        mode = char(reply.data[0]);
    if (modeOut)
        *modeOut = reply.data[0];
    if (bootloaderOut)
        std::memcpy(bootloaderOut, bootloader, 3);
    if (firmwareOut)
        std::memcpy(firmwareOut, firmware, 3);
    return KORALINK_STAT_OK;
}

int KoralinkLibrary::getVersion(uint8_t* modeOut, uint8_t* bootloaderOut, uint8_t* firmwareOut)
{
    if (modeOut)
        *modeOut = 0;
    if (bootloaderOut)
        std::memset(bootloaderOut, 0, 3);
    if (firmwareOut)
        std::memset(firmwareOut, 0, 3);
    if (!initialised)
        return KORALINK_STAT_NOT_INITIALIZED;
    return queryVersion(modeOut, bootloaderOut, firmwareOut);
}

int KoralinkLibrary::setParameterExchange(unsigned parameterId, int value, bool testInitialised)
{
    if (testInitialised && !initialised)
        return KORALINK_STAT_OK;
    if (oldFirmware())
        return KORALINK_STAT_NOT_SUPP_FW_VER;
    const uint8_t id = uint8_t(parameterId);
    if (id == KORALINK_PARAM_DEVICE_BUFF_NEW_STRATEGY && mode == 'F' && firmware[0] < 15)
        return KORALINK_STAT_NOT_SUPP_FW_VER;
    if (id == KORALINK_PARAM_SILENT)
        silent = value != 0;
    const uint32_t v = uint32_t(value);
    const uint8_t payload[5] = {id, uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    send(adapterCmdParameter, payload, 5);
    return waitReply(adapterCmdAck, 0, replyPolls) ? KORALINK_STAT_OK : KORALINK_STAT_NOT_SUPP_FW_VER;
}

int KoralinkLibrary::setParameter(unsigned parameterId, int value)
{
    log.printf("*** Set Parameter ***");
    log.printf("Param name: %s", parameterName(parameterId & 0xFF));
    log.printf("Param value: %i", value);
    // The library keeps its own parameters to itself.
    if (parameterId >= KORALINK_PARAM_DEVICE_BUFF_NEW_STRATEGY)
        return KORALINK_STAT_NOT_SUPP_FW_VER;
    const int status = setParameterExchange(parameterId, value, true);
    log.printf(status == KORALINK_STAT_OK ? "*** Set Parameter: OK ***\n" : "*** Set Parameter: FAIL ***\n");
    return status;
}

int KoralinkLibrary::getParameter(int parameterId, int* value)
{
    if (value)
        *value = 0;
    if (!initialised)
        return KORALINK_STAT_NOT_INITIALIZED;
    if (oldFirmware())
        return KORALINK_STAT_NOT_SUPP_FW_VER;
    const uint8_t id = uint8_t(parameterId);
    send(adapterCmdParameter, &id, 1);
    AdapterMessage reply;
    if (!waitReply(adapterCmdParameter, 5, replyPolls, &reply))
        return KORALINK_STAT_ERROR;
    const uint32_t v = (uint32_t(reply.data[1]) << 24) | (uint32_t(reply.data[2]) << 16) |
                       (uint32_t(reply.data[3]) << 8) | uint32_t(reply.data[4]);
    if (value)
        *value = v != 0 ? 1 : 0;
    return KORALINK_STAT_OK;
}

void KoralinkLibrary::flushQueues()
{
    log.printf("*** Flush ***");
    port.clearRxQueue();
    port.clearReplyQueue();
    port.clearTxBuffers();
    send(adapterCmdFlush);
}

int KoralinkLibrary::flush()
{
    if (!initialised)
        return KORALINK_STAT_NOT_INITIALIZED;
    flushQueues();
    return KORALINK_STAT_OK;
}

int KoralinkLibrary::setSpeedExchange(int speedCode, bool testInitialised)
{
    if (testInitialised && !initialised)
        return KORALINK_STAT_NOT_INITIALIZED;
    if (speedCode != KORALINK_SPEED_125K && speedCode != KORALINK_SPEED_250K && speedCode != KORALINK_SPEED_500K &&
        speedCode != KORALINK_SPEED_1M)
        return KORALINK_STAT_WRONG_CS;
    if (initialised)
        flushQueues();
    const uint8_t code = uint8_t(speedCode);
    send(adapterCmdSetSpeed, &code, 1);
    int status = KORALINK_STAT_OK;
    if (oldFirmware() || mode == 'B')
        sleepMs(10);
    else if (!waitReply(adapterCmdAck, 0, replyPolls))
        status = KORALINK_STAT_ERROR;
    if (initialised)
        flushQueues();
    currentSpeed = status == KORALINK_STAT_OK ? speedCode : 0;
    return status;
}

int KoralinkLibrary::setSpeed(int speedCode)
{
    log.printf("*** Set Speed ***");
    log.printf("Current Speed: %s", speedName(currentSpeed));
    log.printf("New Speed: %s", speedName(speedCode));
    const int status = setSpeedExchange(speedCode, true);
    log.printf(status == KORALINK_STAT_OK ? "*** Set Speed: OK ***\n" : "*** Set Speed: FAIL ***\n");
    return status;
}

int KoralinkLibrary::read(KoralinkCanMessage* message, uint32_t* timeStamp, uint8_t* errorByte)
{
    if (message)
        std::memset(message, 0, sizeof(*message));
    if (timeStamp)
        *timeStamp = 0;
    if (errorByte)
        *errorByte = 0;
    if (!initialised)
        return KORALINK_STAT_NOT_INITIALIZED;
    eRxFrameRecord record;
    if (!port.popRxFrame(record))
        return KORALINK_STAT_RX_EMPTY;
    if (message)
        *message = record.message;
    if (timeStamp)
        *timeStamp = record.timeStamp;
    if (record.errorByte != 0) {
        if (errorByte)
            *errorByte = record.errorByte;
        return KORALINK_STAT_XFER_ERR;
    }
    return KORALINK_STAT_OK;
}

int KoralinkLibrary::write(const KoralinkCanMessage* message)
{
    if (!initialised)
        return KORALINK_STAT_NOT_INITIALIZED;
    if (!message || message->dlc > 8)
        return KORALINK_STAT_PARAM_OUT_OF_RANGE;
    // A lost port takes nothing: the sender learns it as from waitWriteFinish.
    if (port.isLost())
        return KORALINK_STAT_ERROR;
    uint8_t frame[maxFrameBytes];
    const size_t n = encodeCanFrame(*message, frame);
    port.queueTx(frame, n);
    return KORALINK_STAT_OK;
}

int KoralinkLibrary::waitWriteFinish(int polls)
{
    if (!initialised)
        return KORALINK_STAT_NOT_INITIALIZED;
    if (oldFirmware())
        return KORALINK_STAT_NOT_SUPP_FW_VER;
    send(adapterCmdWriteFinished);
    return waitReply(adapterCmdAck, 0, polls) ? KORALINK_STAT_OK : KORALINK_STAT_ERROR;
}

} // namespace koralink
