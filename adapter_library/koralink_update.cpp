// Restarting the adapter into its bootloader and writing a firmware or bootloader image to it.
#include "koralink_library.h"

#include "update_file.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <ctime>

namespace {

void sleepMs(int ms)
{
    timespec ts{ms / 1000, long(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

constexpr int reconnectAttempts = 3;
constexpr int pageAckAttempts = 400;
constexpr int endAckAttempts = 500;
constexpr int updatePollMs = 5;

} // namespace

namespace koralink {

// Up to three attempts, a second apart, at 1 Mbit/s.
int KoralinkLibrary::reconnect()
{
    int status = KORALINK_STAT_ERROR;
    for (int attempt = 0; attempt < reconnectAttempts; ++attempt) {
        sleepMs(1000);
        status = initialize(KORALINK_SPEED_1M, KORALINK_API_VERSION);
        if (status == KORALINK_STAT_OK)
            break;
    }
    return status;
}

// 0 when a reply with the command and no payload came; otherwise 243 when the last attempt
// took another reply, 1 when it found nothing.
int KoralinkLibrary::waitUpdateAck(uint8_t command, int attempts, bool firstAtOnce)
{
    bool lastWasWrong = false;
    for (int attempt = 0; attempt < attempts + (firstAtOnce ? 1 : 0); ++attempt) {
        if (attempt > 0 || !firstAtOnce)
            sleepMs(updatePollMs);
        AdapterMessage reply;
        if (!port.popReply(reply)) {
            lastWasWrong = false;
            continue;
        }
        if (reply.command == command && reply.length == 0)
            return KORALINK_STAT_OK;
        lastWasWrong = true;
    }
    return lastWasWrong ? KORALINK_STAT_UPD_NO_ACK_ERR : KORALINK_STAT_ERROR;
}

int KoralinkLibrary::startBootloader()
{
    if (!initialised)
        return KORALINK_STAT_NOT_INITIALIZED;
    uint8_t adapterMode = 0;
    if (queryVersion(&adapterMode, nullptr, nullptr) == KORALINK_STAT_OK) {
        if (adapterMode == 'B')
            return KORALINK_STAT_OK;
        send(adapterCmdBootloader);
        sleepMs(50);
        uninitialize();
    }
    const int status = reconnect();
    if (status != KORALINK_STAT_OK)
        return status;
    if (queryVersion(&adapterMode, nullptr, nullptr) != KORALINK_STAT_OK)
        return KORALINK_STAT_GET_VER_ERR;
    return adapterMode == 'B' ? KORALINK_STAT_OK : KORALINK_STAT_ERROR;
}

int KoralinkLibrary::updateSoftware(const wchar_t* path, KoralinkProgressFunction progress, int userValue)
{
    if (!initialised)
        return KORALINK_STAT_NOT_INITIALIZED;
    eUpdateFile file;
    const int fileStatus = readUpdateFile(narrowFromWide(path), file);
    if (fileStatus != KORALINK_STAT_OK)
        return fileStatus;

    const int bootloaderStatus = startBootloader();
    if (bootloaderStatus != KORALINK_STAT_OK)
        return bootloaderStatus;

    const size_t length = file.image.size();
    const uint8_t firstCommand = file.kind == 'F' ? 0x80 : 0x70;
    size_t offset = 0;
    for (size_t page = 0; offset < length; ++page) {
        if (progress)
            progress(int(offset * 100 / length), userValue);
        const uint8_t command = uint8_t(firstCommand + page);
        const size_t pageEnd = std::min(length, offset + updatePageBytes);
        AdapterMessage message;
        message.command = command;
        while (offset < pageEnd) {
            message.length = uint8_t(std::min(maxMessagePayload, pageEnd - offset));
            std::memcpy(message.data, file.image.data() + offset, message.length);
            port.queueMessage(message);
            offset += message.length;
        }
        message.length = 0;
        port.queueMessage(message);
        const int ack = waitUpdateAck(command, pageAckAttempts, true);
        if (ack != KORALINK_STAT_OK)
            return ack;
    }

    const uint32_t n = uint32_t(length);
    const uint8_t end[12] = {uint8_t(file.kind), file.version[0], file.version[1], file.version[2],
                             uint8_t(n >> 24),   uint8_t(n >> 16),   uint8_t(n >> 8),    uint8_t(n),
                             uint8_t(file.value >> 24), uint8_t(file.value >> 16), uint8_t(file.value >> 8),
                             uint8_t(file.value)};
    send(adapterCmdUpdateEnd, end, sizeof end);
    if (waitUpdateAck(adapterCmdUpdateEnd, endAckAttempts, false) != KORALINK_STAT_OK)
        return KORALINK_STAT_ERROR;

    uninitialize();
    return reconnect();
}

} // namespace koralink
