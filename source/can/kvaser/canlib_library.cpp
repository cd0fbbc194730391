#include "can/kvaser/canlib_library.h"

#include <dlfcn.h>

namespace {

template <typename Fn>
Fn lookUp(void* module, const char* name)
{
    return reinterpret_cast<Fn>(dlsym(module, name));
}

} // namespace

CanlibLibrary::CanlibLibrary() { load(); }

CanlibLibrary::~CanlibLibrary() { unload(); }

void CanlibLibrary::load()
{
    unload();
    // By name only: the system's library search (LD_LIBRARY_PATH, ld.so.conf) decides.
    module = dlopen("libcanlib.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return;
    canInitializeLibrary = lookUp<VoidFn>(module, "canInitializeLibrary");
    canUnloadLibrary = lookUp<StatusFn>(module, "canUnloadLibrary");
    canOpenChannel = lookUp<OpenFn>(module, "canOpenChannel");
    canSetBusOutputControl = lookUp<OutputFn>(module, "canSetBusOutputControl");
    canSetBusParams = lookUp<ParamsFn>(module, "canSetBusParams");
    canBusOn = lookUp<HandleFn>(module, "canBusOn");
    canBusOff = lookUp<HandleFn>(module, "canBusOff");
    canClose = lookUp<HandleFn>(module, "canClose");
    canRead = lookUp<ReadFn>(module, "canRead");
    canWrite = lookUp<WriteFn>(module, "canWrite");
    canWriteSync = lookUp<SyncFn>(module, "canWriteSync");
    canWriteWait = lookUp<WriteWaitFn>(module, "canWriteWait");
    canFlushReceiveQueue = lookUp<HandleFn>(module, "canFlushReceiveQueue");
    canFlushTransmitQueue = lookUp<HandleFn>(module, "canFlushTransmitQueue");
    canSetAcceptanceFilter = lookUp<FilterFn>(module, "canSetAcceptanceFilter");
    bound = canInitializeLibrary && canUnloadLibrary && canOpenChannel && canSetBusOutputControl &&
            canSetBusParams && canBusOn && canBusOff && canClose && canRead && canWrite && canWriteSync &&
            canWriteWait && canFlushReceiveQueue && canFlushTransmitQueue && canSetAcceptanceFilter;
    if (!bound)
        unload();
}

void CanlibLibrary::unload()
{
    if (module)
        dlclose(module);
    module = nullptr;
    canInitializeLibrary = nullptr;
    canUnloadLibrary = nullptr;
    canOpenChannel = nullptr;
    canSetBusOutputControl = nullptr;
    canSetBusParams = nullptr;
    canBusOn = nullptr;
    canBusOff = nullptr;
    canClose = nullptr;
    canRead = nullptr;
    canWrite = nullptr;
    canWriteSync = nullptr;
    canWriteWait = nullptr;
    canFlushReceiveQueue = nullptr;
    canFlushTransmitQueue = nullptr;
    canSetAcceptanceFilter = nullptr;
    bound = false;
}

void CanlibLibrary::initializeLibrary()
{
    if (bound)
        canInitializeLibrary();
}

canStatus CanlibLibrary::unloadLibrary() { return bound ? canUnloadLibrary() : canErrDynaLoad; }

CanHandle CanlibLibrary::openChannel(int channel, int flags)
{
    return bound ? canOpenChannel(channel, flags) : canErrDynaLoad;
}

canStatus CanlibLibrary::setBusOutputControl(CanHandle handle, unsigned driverType)
{
    return bound ? canSetBusOutputControl(handle, driverType) : canErrDynaLoad;
}

canStatus CanlibLibrary::setBusParams(CanHandle handle, long frequency, unsigned tseg1, unsigned tseg2, unsigned sjw,
                                      unsigned samples, unsigned syncMode)
{
    return bound ? canSetBusParams(handle, frequency, tseg1, tseg2, sjw, samples, syncMode) : canErrDynaLoad;
}

canStatus CanlibLibrary::busOn(CanHandle handle) { return bound ? canBusOn(handle) : canErrDynaLoad; }

canStatus CanlibLibrary::busOff(CanHandle handle) { return bound ? canBusOff(handle) : canErrDynaLoad; }

canStatus CanlibLibrary::close(CanHandle handle) { return bound ? canClose(handle) : canErrDynaLoad; }

canStatus CanlibLibrary::read(CanHandle handle, long* id, void* message, unsigned* dlc, unsigned* flags,
                              unsigned long* time)
{
    return bound ? canRead(handle, id, message, dlc, flags, time) : canErrDynaLoad;
}

canStatus CanlibLibrary::write(CanHandle handle, long id, void* message, unsigned dlc, unsigned flags)
{
    return bound ? canWrite(handle, id, message, dlc, flags) : canErrDynaLoad;
}

canStatus CanlibLibrary::writeSync(CanHandle handle, unsigned long timeoutMs)
{
    return bound ? canWriteSync(handle, timeoutMs) : canErrDynaLoad;
}

canStatus CanlibLibrary::writeWait(CanHandle handle, long id, void* message, unsigned dlc, unsigned flags,
                                   unsigned long timeoutMs)
{
    return bound ? canWriteWait(handle, id, message, dlc, flags, timeoutMs) : canErrDynaLoad;
}

canStatus CanlibLibrary::flushReceiveQueue(CanHandle handle)
{
    return bound ? canFlushReceiveQueue(handle) : canErrDynaLoad;
}

canStatus CanlibLibrary::flushTransmitQueue(CanHandle handle)
{
    return bound ? canFlushTransmitQueue(handle) : canErrDynaLoad;
}

canStatus CanlibLibrary::setAcceptanceFilter(CanHandle handle, unsigned code, unsigned mask, int isExtended)
{
    return bound ? canSetAcceptanceFilter(handle, code, mask, isExtended) : canErrDynaLoad;
}
