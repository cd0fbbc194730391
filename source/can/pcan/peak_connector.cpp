#include "can/pcan/peak_connector.h"

#include "can/buffer_frames.h"
#include "foundation/trace.h"
#include "platform/clock.h"

#include <wx/log.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

struct eStatusName {
    TPCANStatus mask;
    const char* name;
};

// Printed for every mask that shares a bit with the status, so composite masks also print
// for their single bits.
const eStatusName statusNames[] = {
    {0x1, "PCAN_ERROR_XMTFULL"},
    {0x2, "PCAN_ERROR_OVERRUN"},
    {0x4, "PCAN_ERROR_BUSLIGHT"},
    {0x8, "PCAN_ERROR_BUSHEAVY"},
    {0x40000, "PCAN_ERROR_BUSPASSIVE"},
    {0x10, "PCAN_ERROR_BUSOFF"},
    {0x20, "PCAN_ERROR_QRCVEMPTY"},
    {0x80, "PCAN_ERROR_QXMTFULL"},
    {0x100, "PCAN_ERROR_REGTEST"},
    {0x200, "PCAN_ERROR_NODRIVER"},
    {0x400, "PCAN_ERROR_HWINUSE"},
    {0x800, "PCAN_ERROR_NETINUSE"},
    {0x1400, "PCAN_ERROR_ILLHW"},
    {0x1800, "PCAN_ERROR_ILLNET"},
    {0x1C00, "PCAN_ERROR_ILLCLIENT"},
    {0x2000, "PCAN_ERROR_RESOURCE"},
    {0x4000, "PCAN_ERROR_ILLPARAMTYPE"},
    {0x8000, "PCAN_ERROR_ILLPARAMVAL"},
    {0x10000, "PCAN_ERROR_UNKNOWN"},
    {0x20000, "PCAN_ERROR_ILLDATA"},
    {0x2000000, "PCAN_ERROR_CAUTION"},
    {0x4000000, "PCAN_ERROR_INITIALIZE"},
    {0x8000000, "PCAN_ERROR_ILLOPERATION"},
};

void traceError(TPCANStatus status, const char* operation)
{
    char head[96];
    std::snprintf(head, sizeof head, "%s: 0x%08X: ", operation, unsigned(status));
    std::string line = head;
    for (const eStatusName& n : statusNames) {
        if (status & n.mask) {
            line += n.name;
            line += ' ';
        }
    }
    line += '\n';
    tracePrintf("%s", line.c_str());
}

void traceBusState(TPCANStatus status)
{
    switch (status) {
    case pcanErrorOverrun: tracePrintf("[PCAN: OVERRUN]\n"); break;
    case pcanErrorBusLight: tracePrintf("[PCAN: BUSLIGHT]\n"); break;
    case pcanErrorBusHeavy: tracePrintf("[PCAN: BUSHEAVY]\n"); break;
    case pcanErrorBusOff: tracePrintf("[PCAN: BUSOFF]\n"); break;
    default: tracePrintf("[PCAN: STATUS=0x%02X]\n", unsigned(status)); break;
    }
}

uint64_t elapsedMs(uint64_t since) { return clockNowMs() - since; }

} // namespace

TPCANBaudrate PeakConnector::bitRateCode(int speedCode)
{
    switch (speedCode) {
    case canSpeed500k: return pcanBaud500K;
    case canSpeed250k: return pcanBaud250K;
    case canSpeed125k: return pcanBaud125K;
    default: return pcanBaud1M;
    }
}

int PeakConnector::loadDLL()
{
    wxLogStatus("Loading PCAN BASIC library");
    tracePrintf("Initializing PCAN:\n");
    channel = pcanUsbBus1;
    opened = false;

    const struct {
        TPCANHandle handle;
        const char* name;
    } candidates[] = {{pcanUsbBus1, "USBBUS1"}, {pcanLanBus1, "LANBUS1"}};
    bool found = false;
    for (const auto& c : candidates) {
        uint32_t condition = 0;
        TPCANStatus status = binding.getValue(c.handle, pcanChannelCondition, &condition, sizeof condition);
        int available = status == pcanErrorOk && (condition & pcanChannelAvailable) ? 1 : 0;
        tracePrintf("   availability(%s): status=0x%X, isAvailable=%i\n", c.name, unsigned(status), available);
        if (available && !found) {
            channel = c.handle;
            found = true;
        }
    }

    TPCANStatus status = binding.initialize(channel, bitRate, 0, 0, 0);
    if (status != pcanErrorOk) {
        traceError(status, "pcan.Initialize");
        // Only a channel held elsewhere counts as "in use"; anything else did not open.
        return (status & pcanErrorInitialize) ? loadAdapterBusy : loadNoAdapter;
    }

    uint8_t autoReset = 1;
    status = binding.setValue(channel, pcanBusOffAutoReset, &autoReset, 1);
    if (status != pcanErrorOk) {
        traceError(status, "pcan.SetValue");
        // The channel was initialised by us: release it, or the next open finds it in use.
        binding.uninitialize(channel);
        return loadNoAdapter;
    }

    opened = true;
    return loadOpened;
}

void PeakConnector::uninitialize()
{
    if (!opened)
        return;
    TPCANStatus status = binding.uninitialize(channel);
    if (status != pcanErrorOk)
        traceError(status, "pcan.Uninitialize");
    opened = false;
}

void PeakConnector::setListenOnly(bool on)
{
    uint8_t flag = on ? 1 : 0;
    TPCANStatus status = binding.setValue(channel, pcanListenOnly, &flag, 1);
    if (status != pcanErrorOk)
        traceError(status, "pcan.SetValue");
}

void PeakConnector::setSpeed(int speedCode)
{
    bitRate = bitRateCode(speedCode);
    if (!opened)
        return;
    // PCAN-Basic takes the bit rate only at initialisation: reopen the channel.
    uninitialize();
    binding.reset(channel);
    loadDLL();
}

bool PeakConnector::writeSingleFrame(uint32_t identifier, uint8_t length, const uint8_t* data, bool remote)
{
    return writeFrame(identifier, length, remote ? nullptr : data, remote);
}

bool PeakConnector::writeFrame(uint32_t identifier, uint8_t length, const uint8_t* bytes, bool remote)
{
    TPCANMsg message{};
    if (identifier & canExtendedFlag) {
        message.MSGTYPE = pcanMessageExtended;
        message.ID = identifier & canIdentifierMask;
    } else {
        message.MSGTYPE = pcanMessageStandard;
        message.ID = identifier & 0x7FFu;
    }
    if (remote)
        message.MSGTYPE |= pcanMessageRtr;
    message.LEN = length;
    if (bytes)
        std::memcpy(message.DATA, bytes, std::min<size_t>(length, sizeof message.DATA));
    TPCANStatus status = binding.write(channel, &message);
    if (status != pcanErrorOk) {
        traceError(status, "pcan.Write");
        return false;
    }
    return true;
}

bool PeakConnector::writeBuffer(uint32_t identifier, const uint8_t* data, unsigned length, bool incrementId)
{
    return sendBufferAsFrames(identifier, data, length, incrementId,
                              [this](uint32_t id, uint8_t frameLength, const uint8_t* bytes) {
                                  return writeFrame(id, frameLength, bytes);
                              });
}

bool PeakConnector::writeCommand(int code)
{
    const uint8_t bytes[4] = {uint8_t(code & 0xFF), 0, 0, 0};
    return writeFrame(0x012, 4, bytes);
}

bool PeakConnector::writeDataN(uint32_t identifier, uint8_t length, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3,
                               uint8_t b4, uint8_t b5, uint8_t b6, uint8_t b7)
{
    const uint8_t bytes[8] = {b0, b1, b2, b3, b4, b5, b6, b7};
    return writeFrame(identifier, length, bytes);
}

bool PeakConnector::read(uint8_t* data, int maxFrames, bool acceptAnyLength, int timeoutMs, int* framesRead,
                         uint32_t* identifiers, eCanFrameInfo* infos, int16_t* errorFlag)
{
    int count = 0;
    bool error = false;
    bool complete = maxFrames <= 0;
    const uint64_t timeout = timeoutMs > 0 ? uint64_t(timeoutMs) : 0;
    uint64_t start = clockNowMs();

    while (!complete) {
        TPCANMsg message{};
        TPCANTimestamp timeStamp{};
        const TPCANStatus status = binding.read(channel, &message, &timeStamp);

        if (status & pcanBusStates) {
            // Reported, then skipped; a state that persists (bus off) must not keep the read
            // going past its time-out, so it counts as an empty poll.
            error = true;
            traceBusState(status);
            if (elapsedMs(start) >= timeout)
                break;
            clockSleepMs(1);
            continue;
        }
        if (status == pcanErrorQueueReceiveEmpty) {
            if (elapsedMs(start) >= timeout)
                break;
            clockSleepMs(1);
            continue;
        }
        if (status != pcanErrorOk) {
            traceError(status, "pcan.Read");
            error = true;
            break;
        }

        const uint32_t id = message.ID & canIdentifierMask;
        const uint8_t length = std::min<uint8_t>(message.LEN, 8);
        if (id < filterFrom || id > filterTo || (!acceptAnyLength && message.LEN != 8)) {
            // Dropped frames do not restart the time-out, and a bus full of them cannot
            // hold the read beyond it either.
            if (elapsedMs(start) >= timeout)
                break;
            continue;
        }

        const uint64_t millis = uint64_t(timeStamp.millis) + (uint64_t(timeStamp.millis_overflow) << 32);
        storeReceivedFrame(data, identifiers, infos, count, id, message.MSGTYPE & pcanMessageExtended, message.DATA,
                           length, millis * 1000u + timeStamp.micros, message.MSGTYPE & pcanMessageRtr);
        ++count;
        if (count >= maxFrames) {
            complete = true;
            break;
        }
        start = clockNowMs();
    }

    if (framesRead)
        *framesRead = count;
    if (errorFlag)
        *errorFlag = error ? 1 : 0;
    return complete;
}

void PeakConnector::flush()
{
    if (opened)
        binding.reset(channel);
    clockSleepMs(1);
}

wxString PeakConnector::getCANbusStatusText()
{
    const TPCANStatus status = binding.getStatus(channel);
    if ((status & pcanErrorIllHardware) == pcanErrorIllHardware)
        return "unplugged";
    if (status & pcanErrorInitialize)
        return "conflict";
    if (status & pcanErrorBusOff)
        return "bus off";
    if (status & pcanErrorBusHeavy)
        return "bus heavy";
    if (status & pcanErrorBusLight)
        return "bus light";
    return "OK";
}

wxString PeakConnector::getName() { return channel == pcanLanBus1 ? "PCAN-LAN" : "PCAN-USB"; }

void PeakConnector::setFilter(uint32_t from, uint32_t to)
{
    filterFrom = from;
    filterTo = to;
    TPCANStatus status = binding.filterMessages(channel, from, to, pcanModeStandard);
    if (status != pcanErrorOk)
        traceError(status, "pcan.FilterMessages");
}
