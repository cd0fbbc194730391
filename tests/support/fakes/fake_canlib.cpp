// A stand-in for Kvaser's CANlib with the same file name and exported functions, so that
// the Kvaser connector is tested through its real dlopen path. It behaves like CANlib with
// a scripted set of channels: channels present or held by another program, exclusive opens
// with handles, bus on/off, a receive queue of frames (with flags and millisecond times),
// forced results, and a record of every call (canRead is counted, not recorded: it is
// polled). Typed as the Linux library is: int handles, `long` identifiers and bit rates,
// `unsigned long` times.
// Built with FAKE_LACKING it omits canFlushTransmitQueue.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace {

// All negative, so canOpenChannel can return either an error or a handle, which is 0 or more.
constexpr int errNoMsg = -2;
constexpr int errNotFound = -3;
constexpr int errNoChannels = -5;
constexpr int errNotInitialized = -8;
constexpr int errInvHandle = -10;

// Bus state belongs to the handle, not the channel: two handles on one channel go on and off the
// bus separately.
struct Handle {
    int channel = 0;
    bool busOn = false;
};

// One entry of the receive queue. With a nonzero status, canRead returns just that status and
// ignores the other fields.
struct Frame {
    int status = 0;
    long id = 0;
    uint8_t data[8] = {};
    unsigned dlc = 0;
    unsigned flags = 0;
    unsigned long time = 0;
    int repeat = 1;  // -1: for ever
};

// A used-up entry stays in the map with times 0, which takeForced treats like no entry.
struct Forced {
    int status = 0;
    int times = 0;  // -1: for ever
};

// Guards all the state below. Each exported function locks it on entry and the helpers here rely
// on that; a helper that locked it again would deadlock, as std::mutex is not recursive.
std::mutex mutex;
bool libraryInitialized = false;
int channelCount = 0;
bool heldElsewhere = false;
std::map<int, Handle> handles;
// Numbers are not reused after a close, so a stale handle is refused instead of reaching a newer
// one. Only fakeCanlibReset starts again at 0.
int nextHandle = 0;
// One queue for all handles: a frame read or flushed through one is gone for the others.
std::deque<Frame> frames;
std::map<std::string, Forced> forced;
std::string calls;
std::string callsCopy;
int reads = 0;

// The attribute lets the compiler check the arguments from the third on against the format in the
// second.
void record(int result, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Adds one line per call, with the result only when it is not 0, such as "canOpenChannel(2, 0x8)
// -> -3". Arguments longer than 255 characters are cut.
void record(int result, const char* format, ...)
{
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    calls += line;
    if (result != 0) {
        char r[24];
        std::snprintf(r, sizeof r, " -> %d", result);
        calls += r;
    }
    calls += '\n';
}

// At most eight bytes in hex, separated by spaces: 0x01 and 0xAB give "01 AB", and a count of 0
// gives an empty string.
std::string bytes(const void* data, unsigned count)
{
    std::string s;
    char b[4];
    for (unsigned i = 0; i < count && i < 8; ++i) {
        std::snprintf(b, sizeof b, i ? " %02X" : "%02X", static_cast<const uint8_t*>(data)[i]);
        s += b;
    }
    return s;
}

// Returns true and sets status when a scripted result applies, and uses up one of its times. With
// times 2, two calls get it and the third runs normally; a negative count is never reduced. On
// false, status is left unset.
bool takeForced(const char* function, int* status)
{
    auto it = forced.find(function);
    if (it == forced.end() || it->second.times == 0)
        return false;
    *status = it->second.status;
    if (it->second.times > 0)
        --it->second.times;
    return true;
}

// The pointer leads into the map and is valid only until that handle is erased.
Handle* find(int handle)
{
    auto it = handles.find(handle);
    return it == handles.end() ? nullptr : &it->second;
}

// The common path of calls on a handle: forced result, else invalid handle, else 0.
int handleCall(const char* function, int handle)
{
    int status;
    if (takeForced(function, &status))
        return status;
    return find(handle) ? 0 : errInvHandle;
}

} // namespace

extern "C" {

// ---- CANlib --------------------------------------------------------------------------

void canInitializeLibrary()
{
    std::lock_guard<std::mutex> lock(mutex);
    record(0, "canInitializeLibrary()");
    libraryInitialized = true;
}

int canUnloadLibrary()
{
    std::lock_guard<std::mutex> lock(mutex);
    int status = 0;
    // A forced result, whatever its value, skips the unloading: handles stay open and the library
    // stays initialized.
    if (!takeForced("canUnloadLibrary", &status)) {
        handles.clear();
        libraryInitialized = false;
    }
    record(status, "canUnloadLibrary()");
    return status;
}

int canOpenChannel(int channel, int flags)
{
    std::lock_guard<std::mutex> lock(mutex);
    int result;
    if (!takeForced("canOpenChannel", &result)) {
        bool openHere = false;
        for (auto& h : handles)
            openHere = openHere || h.second.channel == channel;
        // The order decides which error is seen: before initialization every channel gives -8, and
        // only then is the range checked. With two channels, channel 2 gives -3. Flag 0x8 refuses
        // a channel that already has a handle here; without the flag a second open succeeds.
        if (!libraryInitialized)
            result = errNotInitialized;
        else if (channel < 0 || channel >= channelCount)
            result = errNotFound;
        else if (heldElsewhere || ((flags & 0x8) && openHere))
            result = errNoChannels;
        else {
            result = nextHandle++;
            handles[result].channel = channel;
        }
    }
    // A handle is recorded as 0, or a successful open would show its number as if it were an
    // error.
    record(result < 0 ? result : 0, "canOpenChannel(%d, 0x%X)", channel, flags);
    return result;
}

int canSetBusOutputControl(int handle, unsigned driverType)
{
    std::lock_guard<std::mutex> lock(mutex);
    int status = handleCall("canSetBusOutputControl", handle);
    // As in the other calls on a handle, the handle's number is left out of the record, so
    // expected lines do not depend on the order of opens.
    record(status, "canSetBusOutputControl(%u)", driverType);
    return status;
}

int canSetBusParams(int handle, long frequency, unsigned tseg1, unsigned tseg2, unsigned sjw, unsigned samples,
                    unsigned syncMode)
{
    std::lock_guard<std::mutex> lock(mutex);
    int status = handleCall("canSetBusParams", handle);
    record(status, "canSetBusParams(%ld, %u, %u, %u, %u, %u)", frequency, tseg1, tseg2, sjw, samples, syncMode);
    return status;
}

int canBusOn(int handle)
{
    std::lock_guard<std::mutex> lock(mutex);
    int status = handleCall("canBusOn", handle);
    if (status == 0)
        find(handle)->busOn = true;
    record(status, "canBusOn()");
    return status;
}

int canBusOff(int handle)
{
    std::lock_guard<std::mutex> lock(mutex);
    int status = handleCall("canBusOff", handle);
    if (status == 0)
        find(handle)->busOn = false;
    record(status, "canBusOff()");
    return status;
}

int canClose(int handle)
{
    std::lock_guard<std::mutex> lock(mutex);
    int status = handleCall("canClose", handle);
    if (status == 0)
        handles.erase(handle);
    record(status, "canClose()");
    return status;
}

int canRead(int handle, long* id, void* message, unsigned* dlc, unsigned* flags, unsigned long* time)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Counted before any check, so polls that fail or find nothing count too.
    ++reads;
    int status;
    if (takeForced("canRead", &status))
        return status;
    Handle* h = find(handle);
    if (!h)
        return errInvHandle;
    // A read off the bus leaves the queue alone; the frames are still there after canBusOn.
    if (!h->busOn || frames.empty())
        return errNoMsg;
    // Copied first, because the entry may be popped before its fields are used.
    Frame f = frames.front();
    // A repeat of 3 serves three reads and is then removed. An entry with -1 stays in front, so
    // entries queued behind it are not reached until a flush or reset.
    if (frames.front().repeat > 0 && --frames.front().repeat == 0)
        frames.pop_front();
    // A status entry uses up its repeat like a frame, but leaves the caller's output variables
    // untouched.
    if (f.status != 0)
        return f.status;
    *id = f.id;
    // The copy stops at eight bytes while dlc is reported as queued: a dlc of 15 copies 8 and
    // reports 15. With a smaller dlc the rest of the caller's buffer keeps its content.
    std::memcpy(message, f.data, f.dlc < 8 ? f.dlc : 8);
    *dlc = f.dlc;
    *flags = f.flags;
    *time = f.time;
    return 0;
}

int canWrite(int handle, long id, void* message, unsigned dlc, unsigned flags)
{
    std::lock_guard<std::mutex> lock(mutex);
    int status = handleCall("canWrite", handle);
    // The record is the only trace of a sent frame; nothing is looped back into the receive queue.
    record(status, "canWrite(0x%lX, %u, 0x%X, %s)", id, dlc, flags, bytes(message, dlc).c_str());
    return status;
}

int canWriteSync(int handle, unsigned long timeout)
{
    std::lock_guard<std::mutex> lock(mutex);
    int status = handleCall("canWriteSync", handle);
    record(status, "canWriteSync(%lu)", timeout);
    return status;
}

int canWriteWait(int handle, long id, void* message, unsigned dlc, unsigned flags, unsigned long timeout)
{
    std::lock_guard<std::mutex> lock(mutex);
    int status = handleCall("canWriteWait", handle);
    record(status, "canWriteWait(0x%lX, %u, 0x%X, %s, %lu)", id, dlc, flags, bytes(message, dlc).c_str(), timeout);
    return status;
}

int canFlushReceiveQueue(int handle)
{
    std::lock_guard<std::mutex> lock(mutex);
    int status = handleCall("canFlushReceiveQueue", handle);
    if (status == 0)
        frames.clear();
    record(status, "canFlushReceiveQueue()");
    return status;
}

#ifndef FAKE_LACKING
int canFlushTransmitQueue(int handle)
{
    std::lock_guard<std::mutex> lock(mutex);
    int status = handleCall("canFlushTransmitQueue", handle);
    record(status, "canFlushTransmitQueue()");
    return status;
}
#endif

int canSetAcceptanceFilter(int handle, unsigned code, unsigned mask, int isExtended)
{
    std::lock_guard<std::mutex> lock(mutex);
    int status = handleCall("canSetAcceptanceFilter", handle);
    record(status, "canSetAcceptanceFilter(0x%X, 0x%08X, %d)", code, mask, isExtended);
    return status;
}

// ---- Script and record ---------------------------------------------------------------

void fakeCanlibReset()
{
    // callsCopy is left alone, so text already handed out by fakeCanlibCalls stays valid across a
    // reset.
    std::lock_guard<std::mutex> lock(mutex);
    libraryInitialized = false;
    channelCount = 0;
    heldElsewhere = false;
    handles.clear();
    nextHandle = 0;
    frames.clear();
    forced.clear();
    calls.clear();
    reads = 0;
}

// count channels present; held: channel 0 is open in another program.
void fakeCanlibSetChannels(int count, int held)
{
    std::lock_guard<std::mutex> lock(mutex);
    channelCount = count;
    heldElsewhere = held != 0;
}

// The next `times` calls of the function (-1: all) return status.
void fakeCanlibForceResult(const char* function, int status, int times)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Replaces any earlier script for that function, and times 0 cancels it. The name must match
    // the string the function passes to takeForced; others are stored but have no effect.
    forced[function] = Forced{status, times};
}

void fakeCanlibQueueFrame(long id, const uint8_t* data, unsigned dlc, unsigned flags, unsigned long time, int repeat)
{
    std::lock_guard<std::mutex> lock(mutex);
    Frame f;
    f.id = id;
    // Always reads eight bytes, whatever dlc is, so the caller must supply that many. Null leaves
    // the data all zero.
    if (data)
        std::memcpy(f.data, data, 8);
    f.dlc = dlc;
    f.flags = flags;
    f.time = time;
    f.repeat = repeat;
    frames.push_back(f);
}

// A poll that answers a status instead of a frame.
void fakeCanlibQueueStatus(int status, int repeat)
{
    std::lock_guard<std::mutex> lock(mutex);
    Frame f;
    // Must not be 0, or canRead would deliver the entry as a frame with id 0 and no data.
    f.status = status;
    f.repeat = repeat;
    frames.push_back(f);
}

const char* fakeCanlibCalls()
{
    std::lock_guard<std::mutex> lock(mutex);
    // The copy keeps the returned pointer valid while later calls extend the record. The next
    // fakeCanlibCalls overwrites it, so callers must take the text before that.
    callsCopy = calls;
    return callsCopy.c_str();
}

int fakeCanlibReadCount()
{
    std::lock_guard<std::mutex> lock(mutex);
    return reads;
}

// 1 when a handle of ours is open and on the bus.
int fakeCanlibBusOn()
{
    std::lock_guard<std::mutex> lock(mutex);
    for (auto& h : handles)
        if (h.second.busOn)
            return 1;
    return 0;
}

int fakeCanlibOpenHandles()
{
    std::lock_guard<std::mutex> lock(mutex);
    // Counts handles not yet closed; a successful canUnloadLibrary also brings it to 0.
    return int(handles.size());
}

} // extern "C"
