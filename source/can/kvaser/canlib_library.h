#pragma once
// Kvaser's CANlib, bound at run time. The declarations are our own, typed as the Linux
// library types them (int handles and statuses, `long` identifiers and bit rates,
// `unsigned long` times, which are 64-bit here). While the library is missing or lacks
// one of the fifteen calls every call answers canErrDynaLoad and calls nothing.
#include <cstdint>

using canStatus = int;
using CanHandle = int;

constexpr canStatus canOk = 0;
constexpr canStatus canErrNoMessage = -2;
constexpr canStatus canErrNoChannels = -5;
constexpr canStatus canErrTransmitBufferOverflow = -13;
constexpr canStatus canErrHardware = -15;
constexpr canStatus canErrDynaLoad = -16;

constexpr int canOpenExclusive = 0x0008;
constexpr unsigned canDriverSilent = 1;
constexpr unsigned canDriverNormal = 4;

constexpr long canBitRate1M = -1;
constexpr long canBitRate500K = -2;
constexpr long canBitRate250K = -3;
constexpr long canBitRate125K = -4;

constexpr unsigned canMsgRemote = 0x1;
constexpr unsigned canMsgRtr = 0x1;
constexpr unsigned canMsgStandard = 0x2;
constexpr unsigned canMsgExtended = 0x4;
constexpr unsigned canMsgWakeUp = 0x8;
constexpr unsigned canMsgErrorFrame = 0x20;
constexpr unsigned canMsgHardwareOverrun = 0x200;
constexpr unsigned canMsgSoftwareOverrun = 0x400;

class CanlibLibrary {
public:
    CanlibLibrary();
    ~CanlibLibrary();
    CanlibLibrary(const CanlibLibrary&) = delete;
    CanlibLibrary& operator=(const CanlibLibrary&) = delete;

    // Loads "libcanlib.so.1" by name and looks up the fifteen calls; a missing library or
    // call leaves the binding unbound, silently.
    void load();
    void unload();
    bool isBound() const { return bound; }

    void initializeLibrary();
    canStatus unloadLibrary();
    CanHandle openChannel(int channel, int flags);
    canStatus setBusOutputControl(CanHandle handle, unsigned driverType);
    canStatus setBusParams(CanHandle handle, long frequency, unsigned tseg1, unsigned tseg2, unsigned sjw,
                           unsigned samples, unsigned syncMode);
    canStatus busOn(CanHandle handle);
    canStatus busOff(CanHandle handle);
    canStatus close(CanHandle handle);
    canStatus read(CanHandle handle, long* id, void* message, unsigned* dlc, unsigned* flags, unsigned long* time);
    canStatus write(CanHandle handle, long id, void* message, unsigned dlc, unsigned flags);
    canStatus writeSync(CanHandle handle, unsigned long timeoutMs);
    canStatus writeWait(CanHandle handle, long id, void* message, unsigned dlc, unsigned flags,
                        unsigned long timeoutMs);
    canStatus flushReceiveQueue(CanHandle handle);
    canStatus flushTransmitQueue(CanHandle handle);
    canStatus setAcceptanceFilter(CanHandle handle, unsigned code, unsigned mask, int isExtended);

private:
    using VoidFn = void (*)();
    using StatusFn = canStatus (*)();
    using OpenFn = CanHandle (*)(int, int);
    using HandleFn = canStatus (*)(CanHandle);
    using OutputFn = canStatus (*)(CanHandle, unsigned);
    using ParamsFn = canStatus (*)(CanHandle, long, unsigned, unsigned, unsigned, unsigned, unsigned);
    using ReadFn = canStatus (*)(CanHandle, long*, void*, unsigned*, unsigned*, unsigned long*);
    using WriteFn = canStatus (*)(CanHandle, long, void*, unsigned, unsigned);
    using SyncFn = canStatus (*)(CanHandle, unsigned long);
    using WriteWaitFn = canStatus (*)(CanHandle, long, void*, unsigned, unsigned, unsigned long);
    using FilterFn = canStatus (*)(CanHandle, unsigned, unsigned, int);

    void* module = nullptr;
    VoidFn canInitializeLibrary = nullptr;
    StatusFn canUnloadLibrary = nullptr;
    OpenFn canOpenChannel = nullptr;
    OutputFn canSetBusOutputControl = nullptr;
    ParamsFn canSetBusParams = nullptr;
    HandleFn canBusOn = nullptr;
    HandleFn canBusOff = nullptr;
    HandleFn canClose = nullptr;
    ReadFn canRead = nullptr;
    WriteFn canWrite = nullptr;
    SyncFn canWriteSync = nullptr;
    WriteWaitFn canWriteWait = nullptr;
    HandleFn canFlushReceiveQueue = nullptr;
    HandleFn canFlushTransmitQueue = nullptr;
    FilterFn canSetAcceptanceFilter = nullptr;
    bool bound = false;
};
