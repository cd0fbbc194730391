#include "can/kvaser/kvaser_connector.h"

#include "can/buffer_frames.h"
#include "foundation/trace.h"
#include "platform/clock.h"

#include <wx/log.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// One Kvaser channel at a time in the whole program.
CanHandle kvaserChannel = -1;

const char* const statusNames[] = {
    "canOK",
    "canERR_PARAM",
    "canERR_NOMSG",
    "canERR_NOTFOUND",
    "canERR_NOMEM",
    "canERR_NOCHANNELS",
    "canERR_INTERRUPTED",
    "canERR_TIMEOUT",
    "canERR_NOTINITIALIZED",
    "canERR_NOHANDLES",
    "canERR_INVHANDLE",
    "canERR_INIFILE",
    "canERR_DRIVER",
    "canERR_TXBUFOFL",
    "canERR_RESERVED_1",
    "canERR_HARDWARE",
    "canERR_DYNALOAD",
    "canERR_DYNALIB",
    "canERR_DYNAINIT",
    "canERR_NOT_SUPPORTED",
    "canERR_RESERVED_5",
    "canERR_RESERVED_6",
    "canERR_RESERVED_2",
    "canERR_DRIVERLOAD",
    "canERR_DRIVERFAILED",
    "canERR_NOCONFIGMGR",
    "canERR_NOCARD",
    "canERR_RESERVED_7",
    "canERR_REGISTRY",
    "canERR_LICENSE",
    "canERR_INTERNAL",
    "canERR_NO_ACCESS",
    "canERR_NOT_IMPLEMENTED",
    "canERR_DEVICE_FILE",
    "canERR_HOST_FILE",
    "canERR_DISK",
    "canERR_CRC",
    "canERR_CONFIG",
    "canERR_MEMO_FAIL",
    "canERR_SCRIPT_FAIL",
    "canERR_SCRIPT_WRONG_VERSION",
    "canERR__RESERVED",
};
static_assert(std::size(statusNames) == 42);

constexpr unsigned basicFlags = canMsgRemote | canMsgStandard | canMsgExtended | canMsgWakeUp;
constexpr unsigned overrunFlags = canMsgHardwareOverrun | canMsgSoftwareOverrun;

// Standard identifiers go out as given with the standard flag; an identifier word marked
// extended goes out as its 29 bits with the extended flag.
long wireIdentifier(uint32_t identifier)
{
    return long((identifier & canExtendedFlag) ? identifier & canIdentifierMask : identifier);
}
unsigned wireFlags(uint32_t identifier) { return (identifier & canExtendedFlag) ? canMsgExtended : canMsgStandard; }

uint64_t elapsedMs(uint64_t since) { return clockNowMs() - since; }

} // namespace

const char* KvaserConnector::statusName(canStatus status)
{
    if (status > 0 || status < -41)
        return "NotRecognizedStatus";
    return statusNames[-status];
}

uint32_t KvaserConnector::acceptanceMask(uint32_t from, uint32_t to)
{
    uint32_t mask = 0xFFFFFFFFu;
    for (int i = 0; i < 32 && (from & mask) != (to & mask); ++i)
        mask <<= 1;
    return mask;
}

long KvaserConnector::bitRateConstant(int speedCode)
{
    switch (speedCode) {
    case canSpeed500k: return canBitRate500K;
    case canSpeed250k: return canBitRate250K;
    case canSpeed125k: return canBitRate125K;
    default: return canBitRate1M;
    }
}

int KvaserConnector::loadDLL()
{
    wxLogStatus("Loading KVASER library");
    opened = true;
    binding.unloadLibrary();
    binding.initializeLibrary();
    kvaserChannel = binding.openChannel(0, canOpenExclusive);
    if (kvaserChannel < 0) {
        const canStatus status = kvaserChannel;
        tracePrintf("kvaser.Initialize, canOpenChannel, %s (%i)\n", statusName(status), status);
        opened = false;
        return status == canErrNoChannels ? loadAdapterBusy : loadNoAdapter;
    }

    canStatus status = binding.setBusOutputControl(kvaserChannel, listenOnly ? canDriverSilent : canDriverNormal);
    if (status < 0) {
        tracePrintf("kvaser.Initialize, setBusOutputControl, %s (%i)\n", statusName(status), status);
        opened = false;
    }
    if (opened) {
        status = binding.setBusParams(kvaserChannel, bitRate, 0, 0, 1, 1, 0);
        if (status < 0) {
            tracePrintf("kvaser.Initialize, setParameters, %s (%i)\n", statusName(status), status);
            opened = false;
        }
    }
    if (opened) {
        status = binding.busOn(kvaserChannel);
        if (status < 0) {
            tracePrintf("kvaser.Initialize, canBusOn, %s (%i)\n", statusName(status), status);
            opened = false;
        }
    }
    if (opened)
        return loadOpened;
    binding.busOff(kvaserChannel);
    binding.close(kvaserChannel);
    return loadNoAdapter;
}

void KvaserConnector::uninitialize()
{
    if (!opened)
        return;
    binding.busOff(kvaserChannel);
    binding.close(kvaserChannel);
    opened = false;
}

void KvaserConnector::setListenOnly(bool on)
{
    listenOnly = on;
    if (!opened)
        return;
    const canStatus status = binding.setBusOutputControl(kvaserChannel, on ? canDriverSilent : canDriverNormal);
    if (status < 0)
        tracePrintf("kvaser.setListenOnly, setBusOutputControl, %s (%i)\n", statusName(status), status);
}

void KvaserConnector::setSpeed(int speedCode)
{
    bitRate = bitRateConstant(speedCode);
    if (!opened)
        return;
    const canStatus status = binding.setBusParams(kvaserChannel, bitRate, 0, 0, 1, 1, 0);
    if (status < 0)
        tracePrintf("kvaser.setSpeed: canSetBusParams, %s (%i)\n", statusName(status), status);
}

bool KvaserConnector::writeFrame(const char* operation, uint32_t identifier, uint8_t length, const uint8_t* bytes)
{
    uint8_t message[8] = {};
    if (bytes)
        std::memcpy(message, bytes, std::min<size_t>(length, sizeof message));
    const long id = wireIdentifier(identifier);
    const unsigned flags = wireFlags(identifier);
    canStatus status = binding.write(kvaserChannel, id, message, length, flags);
    if (status == canErrTransmitBufferOverflow) {
        // The transmit queue is full: let it drain, then try this frame once more.
        const canStatus waited = binding.writeSync(kvaserChannel, 2000);
        if (waited < 0) {
            tracePrintf("%s, %s (%i)\n", operation, statusName(waited), waited);
            return false;
        }
        status = binding.write(kvaserChannel, id, message, length, flags);
    }
    if (status < 0) {
        tracePrintf("%s, %s (%i)\n", operation, statusName(status), status);
        errorFlag = true;
        return false;
    }
    return true;
}

bool KvaserConnector::writeBuffer(uint32_t identifier, const uint8_t* data, unsigned length, bool incrementId)
{
    return sendBufferAsFrames(identifier, data, length, incrementId,
                              [this](uint32_t id, uint8_t frameLength, const uint8_t* bytes) {
                                  return writeFrame("kvaser.writeBuffer", id, frameLength, bytes);
                              });
}

bool KvaserConnector::writeCommand(int code)
{
    uint8_t message[8] = {uint8_t(code & 0xFF), 0, 0, 0};
    const canStatus status = binding.writeWait(kvaserChannel, 0x012, message, 4, canMsgStandard, 500);
    if (status < 0) {
        if (status != canErrHardware)
            tracePrintf("kvaser.writeCommand, %s (%i)\n", statusName(status), status);
        errorFlag = true;
        return false;
    }
    return true;
}

bool KvaserConnector::writeDataN(uint32_t identifier, uint8_t length, uint8_t b0, uint8_t b1, uint8_t b2,
                                 uint8_t b3, uint8_t b4, uint8_t b5, uint8_t b6, uint8_t b7)
{
    const uint8_t bytes[8] = {b0, b1, b2, b3, b4, b5, b6, b7};
    return writeSingleFrame(identifier, length, bytes, false);
}

bool KvaserConnector::writeSingleFrame(uint32_t identifier, uint8_t length, const uint8_t* data, bool remote)
{
    uint8_t message[8] = {};
    if (!remote)
        std::memcpy(message, data, 8);
    const canStatus status = binding.writeWait(kvaserChannel, wireIdentifier(identifier), message, length,
                                               wireFlags(identifier) | (remote ? canMsgRtr : 0u), 500);
    if (status < 0) {
        if (status != canErrHardware)
            tracePrintf("kvaser.writeDataN, %s (%i)\n", statusName(status), status);
        errorFlag = true;
        return false;
    }
    return true;
}

bool KvaserConnector::read(uint8_t* data, int maxFrames, bool acceptAnyLength, int timeoutMs, int* framesRead,
                           uint32_t* identifiers, eCanFrameInfo* infos, int16_t* errorFlagOut)
{
    int count = 0;
    bool errorFrameSeen = false;
    bool complete = maxFrames <= 0;
    const uint64_t timeout = timeoutMs > 0 ? uint64_t(timeoutMs) : 0;
    uint64_t start = clockNowMs();

    while (!complete) {
        long id = 0;
        uint8_t message[64] = {};  // room for more than a classic frame, whatever the driver writes
        unsigned dlc = 0;
        unsigned flags = 0;
        unsigned long time = 0;
        const canStatus status = binding.read(kvaserChannel, &id, message, &dlc, &flags, &time);

        bool pending = status == canOk;
        if (pending) {
            if (time < lastTime)
                ++wrapCounter;
            lastTime = time;
            if (flags & canMsgErrorFrame) {
                errorFrameSeen = true;
                errorFlag = true;
            }
            if (flags & overrunFlags) {
                tracePrintf("[KVASER: OVERRUN: frame #%i]\n", count);
                flags &= ~overrunFlags;
            }
            if (flags & ~basicFlags)
                pending = false;
        }
        if (!pending) {
            if (elapsedMs(start) >= timeout)
                break;
            clockSleepMs(1);
            continue;
        }

        const uint32_t identifier = uint32_t(id) & canIdentifierMask;
        if (identifier < filterFrom || identifier > filterTo || (!acceptAnyLength && dlc != 8)) {
            // Dropped frames do not restart the time-out, and a bus full of them cannot
            // hold the read beyond it either.
            if (elapsedMs(start) >= timeout)
                break;
            continue;
        }

        const uint8_t length = uint8_t(std::min(dlc, 8u));
        storeReceivedFrame(data, identifiers, infos, count, identifier, flags & canMsgExtended, message, length,
                           ((uint64_t(wrapCounter) << 32) + uint64_t(time)) * 1000u, flags & canMsgRemote);
        ++count;
        if (count >= maxFrames) {
            complete = true;
            break;
        }
        start = clockNowMs();
    }

    if (framesRead)
        *framesRead = count;
    if (errorFlagOut)
        *errorFlagOut = errorFrameSeen ? 1 : 0;
    return complete;
}

void KvaserConnector::flush()
{
    if (opened) {
        binding.flushReceiveQueue(kvaserChannel);
        binding.flushTransmitQueue(kvaserChannel);
    }
    clockSleepMs(1);
}

wxString KvaserConnector::getCANbusStatusText()
{
    const bool error = errorFlag;
    errorFlag = false;
    return error ? "Error" : "OK";
}

void KvaserConnector::setFilter(uint32_t from, uint32_t to)
{
    filterFrom = from;
    filterTo = to & 0x7FFFFFFFu;
    if (!opened)
        return;
    const canStatus status = binding.setAcceptanceFilter(kvaserChannel, from, acceptanceMask(from, filterTo), 0);
    if (status < 0)
        tracePrintf("canSetAcceptanceFilter() FAILED, %s (%i)\n", statusName(status), status);
}
