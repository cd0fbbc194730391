// A stand-in for PEAK's PCAN-Basic with the same file name and exported functions, so that
// the PEAK connector is tested through its real dlopen path. It behaves like a PCAN-Basic
// installation with scripted channels: channel conditions, initialisation, a receive queue
// of frames and bus states, the bus status, forced results, and a record of every call
// (CAN_Read is counted and CAN_GetStatus left out: they are polled).
//
// Declarations here are written independently of the connector's, after PEAK's published
// record layouts, so that a mistake in one does not hide in the other.
// Built with FAKE_LACKING it omits CAN_GetErrorText.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace {

struct Message {
    uint32_t id;
    uint8_t type;
    uint8_t len;
    uint8_t data[8];
};

struct TimeStamp {
    uint32_t millis;
    uint16_t overflow;
    uint16_t micros;
};

constexpr uint32_t errIllHw = 0x1400;
constexpr uint32_t errQueueEmpty = 0x20;
constexpr uint32_t errInitialize = 0x4000000;
constexpr uint32_t errIllParamType = 0x4000;

struct Channel {
    uint32_t condition = 1;  // 1 available, 2 occupied by another application
    bool initialized = false;
    uint16_t bitRate = 0;
};

struct Event {
    uint32_t status = 0;
    Message message{};
    TimeStamp timeStamp{};
    int repeat = 1;  // -1: for ever
};

struct Forced {
    uint32_t status = 0;
    int times = 0;  // -1: for ever
};

std::mutex mutex;
std::map<uint16_t, Channel> channels;
std::deque<Event> events;
std::map<std::string, Forced> forced;
uint32_t busStatus = 0;
std::string calls;
std::string callsCopy;
int reads = 0;

void record(const char* format, ...) __attribute__((format(printf, 1, 2)));
void record(const char* format, ...)
{
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    calls += line;
    calls += '\n';
}

std::string bytes(const uint8_t* data, unsigned count)
{
    std::string s;
    char b[4];
    for (unsigned i = 0; i < count; ++i) {
        std::snprintf(b, sizeof b, i ? " %02X" : "%02X", data[i]);
        s += b;
    }
    return s;
}

bool takeForced(const char* function, uint32_t* status)
{
    auto it = forced.find(function);
    if (it == forced.end() || it->second.times == 0)
        return false;
    *status = it->second.status;
    if (it->second.times > 0)
        --it->second.times;
    return true;
}

Channel* initializedChannel(uint16_t handle)
{
    auto it = channels.find(handle);
    return it != channels.end() && it->second.initialized ? &it->second : nullptr;
}

} // namespace

extern "C" {

// ---- PCAN-Basic ----------------------------------------------------------------------

uint32_t CAN_Initialize(uint16_t channel, uint16_t bitRate, uint8_t hwType, uint32_t ioPort, uint16_t interrupt)
{
    std::lock_guard<std::mutex> lock(mutex);
    record("CAN_Initialize(0x%X, 0x%04X, %u, %u, %u)", channel, bitRate, hwType, ioPort, interrupt);
    uint32_t status;
    if (takeForced("CAN_Initialize", &status))
        return status;
    auto it = channels.find(channel);
    if (it == channels.end())
        return errIllHw;
    if (it->second.condition != 1 || it->second.initialized)
        return errInitialize;
    it->second.initialized = true;
    it->second.bitRate = bitRate;
    return 0;
}

uint32_t CAN_Uninitialize(uint16_t channel)
{
    std::lock_guard<std::mutex> lock(mutex);
    record("CAN_Uninitialize(0x%X)", channel);
    uint32_t status;
    if (takeForced("CAN_Uninitialize", &status))
        return status;
    Channel* c = initializedChannel(channel);
    if (!c)
        return errInitialize;
    c->initialized = false;
    return 0;
}

uint32_t CAN_Reset(uint16_t channel)
{
    std::lock_guard<std::mutex> lock(mutex);
    record("CAN_Reset(0x%X)", channel);
    uint32_t status;
    if (takeForced("CAN_Reset", &status))
        return status;
    if (!initializedChannel(channel))
        return errInitialize;
    events.clear();
    return 0;
}

uint32_t CAN_GetStatus(uint16_t channel)
{
    std::lock_guard<std::mutex> lock(mutex);
    uint32_t status;
    if (takeForced("CAN_GetStatus", &status))
        return status;
    if (!initializedChannel(channel))
        return errInitialize;
    return busStatus;
}

uint32_t CAN_Read(uint16_t channel, Message* message, TimeStamp* timeStamp)
{
    std::lock_guard<std::mutex> lock(mutex);
    ++reads;
    uint32_t status;
    if (takeForced("CAN_Read", &status))
        return status;
    if (!initializedChannel(channel))
        return errInitialize;
    if (events.empty())
        return errQueueEmpty;
    Event e = events.front();
    if (events.front().repeat > 0 && --events.front().repeat == 0)
        events.pop_front();
    if (e.status != 0)
        return e.status;
    if (message)
        *message = e.message;
    if (timeStamp)
        *timeStamp = e.timeStamp;
    return 0;
}

uint32_t CAN_Write(uint16_t channel, Message* message)
{
    std::lock_guard<std::mutex> lock(mutex);
    record("CAN_Write(0x%X, id=0x%X, type=%u, len=%u, data=%s)", channel, message->id, message->type, message->len,
           bytes(message->data, 8).c_str());
    uint32_t status;
    if (takeForced("CAN_Write", &status))
        return status;
    if (!initializedChannel(channel))
        return errInitialize;
    return 0;
}

uint32_t CAN_FilterMessages(uint16_t channel, uint32_t fromId, uint32_t toId, uint8_t mode)
{
    std::lock_guard<std::mutex> lock(mutex);
    record("CAN_FilterMessages(0x%X, 0x%X, 0x%X, %u)", channel, fromId, toId, mode);
    uint32_t status;
    if (takeForced("CAN_FilterMessages", &status))
        return status;
    if (!initializedChannel(channel))
        return errInitialize;
    return 0;
}

uint32_t CAN_GetValue(uint16_t channel, uint8_t parameter, void* buffer, uint32_t length)
{
    std::lock_guard<std::mutex> lock(mutex);
    record("CAN_GetValue(0x%X, %u, %u)", channel, parameter, length);
    uint32_t status;
    if (takeForced("CAN_GetValue", &status))
        return status;
    if (parameter != 13 || length < 4)
        return errIllParamType;
    // Channel condition: 0 unavailable, 1 available, 2 occupied.
    auto it = channels.find(channel);
    uint32_t condition = it == channels.end() ? 0 : it->second.condition;
    std::memcpy(buffer, &condition, 4);
    return 0;
}

uint32_t CAN_SetValue(uint16_t channel, uint8_t parameter, void* buffer, uint32_t length)
{
    std::lock_guard<std::mutex> lock(mutex);
    record("CAN_SetValue(0x%X, %u, %u, %s)", channel, parameter, length,
           bytes(static_cast<const uint8_t*>(buffer), length < 8 ? length : 8).c_str());
    uint32_t status;
    if (takeForced("CAN_SetValue", &status))
        return status;
    // Listen-only may be set before initialisation; the bus-off auto-reset needs it.
    if (parameter != 8 && !initializedChannel(channel))
        return errInitialize;
    return 0;
}

#ifndef FAKE_LACKING
uint32_t CAN_GetErrorText(uint32_t error, uint16_t language, char* buffer)
{
    std::lock_guard<std::mutex> lock(mutex);
    record("CAN_GetErrorText(0x%X, %u)", error, language);
    if (buffer)
        std::strcpy(buffer, "fake");
    return 0;
}
#endif

// ---- Script and record ---------------------------------------------------------------

void fakePcanReset()
{
    std::lock_guard<std::mutex> lock(mutex);
    channels.clear();
    events.clear();
    forced.clear();
    busStatus = 0;
    calls.clear();
    reads = 0;
}

// condition: 1 available, 2 occupied by another application.
void fakePcanAddChannel(uint16_t channel, uint32_t condition)
{
    std::lock_guard<std::mutex> lock(mutex);
    channels[channel].condition = condition;
}

// The next `times` calls of the function (-1: all) return status.
void fakePcanForceResult(const char* function, uint32_t status, int times)
{
    std::lock_guard<std::mutex> lock(mutex);
    forced[function] = Forced{status, times};
}

void fakePcanSetBusStatus(uint32_t status)
{
    std::lock_guard<std::mutex> lock(mutex);
    busStatus = status;
}

void fakePcanQueueFrame(uint32_t id, uint8_t type, uint8_t length, const uint8_t* data, uint32_t millis,
                        uint16_t overflow, uint16_t micros, int repeat)
{
    std::lock_guard<std::mutex> lock(mutex);
    Event e;
    e.message.id = id;
    e.message.type = type;
    e.message.len = length;
    if (data)
        std::memcpy(e.message.data, data, 8);
    e.timeStamp = TimeStamp{millis, overflow, micros};
    e.repeat = repeat;
    events.push_back(e);
}

void fakePcanQueueStatus(uint32_t status, int repeat)
{
    std::lock_guard<std::mutex> lock(mutex);
    Event e;
    e.status = status;
    e.repeat = repeat;
    events.push_back(e);
}

// Every recorded call, one line each; valid until the next call of this function.
const char* fakePcanCalls()
{
    std::lock_guard<std::mutex> lock(mutex);
    callsCopy = calls;
    return callsCopy.c_str();
}

int fakePcanReadCount()
{
    std::lock_guard<std::mutex> lock(mutex);
    return reads;
}

int fakePcanChannelInitialized(uint16_t channel)
{
    std::lock_guard<std::mutex> lock(mutex);
    return initializedChannel(channel) ? 1 : 0;
}

uint16_t fakePcanChannelBitRate(uint16_t channel)
{
    std::lock_guard<std::mutex> lock(mutex);
    Channel* c = initializedChannel(channel);
    return c ? c->bitRate : 0;
}

} // extern "C"
