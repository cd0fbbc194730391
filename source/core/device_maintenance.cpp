#include "core/device_maintenance.h"

#include "core/comm_thread.h"
#include "core/communication.h"
#include "core/device_access.h"
#include "core/device_record.h"
#include "core/packet_buffer.h"
#include "core/transport.h"
#include "foundation/blowfish.h"
#include "platform/clock.h"

#include <cstring>
#include <memory>

bool sendRebootItem(eTransport& transport)
{
    auto packet = std::make_unique<ePacketBuffer>();
    packet->beginItem(0x08);
    packet->addU8(1);
    packet->endItem();
    return transport.sendPacket(*packet, 0);
}

bool sendDeviceClock(eTransport& transport, const eDeviceClock& when)
{
    auto packet = std::make_unique<ePacketBuffer>();
    packet->beginItem(0xA3);
    packet->addU16(when.year);
    const uint8_t fields[] = {when.month, when.day, when.hour, when.minute, when.second,
                              uint8_t(when.millisecond / 100)};
    packet->addBytes(fields, sizeof fields);
    packet->endItem();
    return transport.sendPacketLocked(*packet, 0);
}

bool connectDevice(eCommunication& comm, int timeoutMs)
{
    eDeviceRecord* record = comm.currentDeviceRecord();
    if (!record)
        return false;
    const uint64_t until = clockNowNs() + uint64_t(timeoutMs) * 1000000u;
    do {
        if (comm.sendSelect(*record, 100))
            return true;
    } while (clockNowNs() < until);
    return false;
}

bool programKeyPhrase(eCommunication& comm, eTransport& transport, const eBlowfishContext& context)
{
    auto copy = std::make_unique<eBlowfishContext>(context);
    copy->blowfish_isEncrypted = true;
    const bool ok = sendDeviceCipherContext(comm, transport, *copy);
    std::memset(copy.get(), 0, sizeof(eBlowfishContext));
    return ok;
}

bool rebootAndReconnect(eCommunication& comm, eTransport& transport, uint64_t restartMs)
{
    if (eCommThread* thread = comm.commThread())
        thread->streamingEnabled = false;
    comm.lock();
    sendRebootItem(transport);
    clockSleepMs(restartMs);
    bool answered = connectDevice(comm, 1000);
    if (answered)
        answered = checkKeyQuietly(comm, transport);
    comm.unlock();
    return answered;
}
