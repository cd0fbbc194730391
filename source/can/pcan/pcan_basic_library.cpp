#include "can/pcan/pcan_basic_library.h"

#include <dlfcn.h>

namespace {

template <typename Fn>
Fn lookUp(void* module, const char* name)
{
    return reinterpret_cast<Fn>(dlsym(module, name));
}

} // namespace

PcanBasicLibrary::PcanBasicLibrary() { load(); }

PcanBasicLibrary::~PcanBasicLibrary() { unload(); }

void PcanBasicLibrary::load()
{
    unload();
    // By name only: the system's library search (LD_LIBRARY_PATH, ld.so.conf) decides.
    module = dlopen("libpcanbasic.so", RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return;
    canInitialize = lookUp<InitializeFn>(module, "CAN_Initialize");
    canUninitialize = lookUp<ChannelFn>(module, "CAN_Uninitialize");
    canReset = lookUp<ChannelFn>(module, "CAN_Reset");
    canGetStatus = lookUp<ChannelFn>(module, "CAN_GetStatus");
    canRead = lookUp<ReadFn>(module, "CAN_Read");
    canWrite = lookUp<WriteFn>(module, "CAN_Write");
    canFilterMessages = lookUp<FilterFn>(module, "CAN_FilterMessages");
    canGetValue = lookUp<ValueFn>(module, "CAN_GetValue");
    canSetValue = lookUp<ValueFn>(module, "CAN_SetValue");
    canGetErrorText = lookUp<ErrorTextFn>(module, "CAN_GetErrorText");
    bound = canInitialize && canUninitialize && canReset && canGetStatus && canRead && canWrite &&
            canFilterMessages && canGetValue && canSetValue && canGetErrorText;
    if (!bound)
        unload();
}

void PcanBasicLibrary::unload()
{
    if (module)
        dlclose(module);
    module = nullptr;
    canInitialize = nullptr;
    canUninitialize = nullptr;
    canReset = nullptr;
    canGetStatus = nullptr;
    canRead = nullptr;
    canWrite = nullptr;
    canFilterMessages = nullptr;
    canGetValue = nullptr;
    canSetValue = nullptr;
    canGetErrorText = nullptr;
    bound = false;
}

TPCANStatus PcanBasicLibrary::initialize(TPCANHandle channel, TPCANBaudrate bitRate, TPCANType hardwareType,
                                         uint32_t ioPort, uint16_t interrupt)
{
    return bound ? canInitialize(channel, bitRate, hardwareType, ioPort, interrupt) : pcanErrorUnknown;
}

TPCANStatus PcanBasicLibrary::uninitialize(TPCANHandle channel)
{
    return bound ? canUninitialize(channel) : pcanErrorUnknown;
}

TPCANStatus PcanBasicLibrary::reset(TPCANHandle channel) { return bound ? canReset(channel) : pcanErrorUnknown; }

TPCANStatus PcanBasicLibrary::getStatus(TPCANHandle channel)
{
    return bound ? canGetStatus(channel) : pcanErrorUnknown;
}

TPCANStatus PcanBasicLibrary::read(TPCANHandle channel, TPCANMsg* message, TPCANTimestamp* timeStamp)
{
    return bound ? canRead(channel, message, timeStamp) : pcanErrorUnknown;
}

TPCANStatus PcanBasicLibrary::write(TPCANHandle channel, TPCANMsg* message)
{
    return bound ? canWrite(channel, message) : pcanErrorUnknown;
}

TPCANStatus PcanBasicLibrary::filterMessages(TPCANHandle channel, uint32_t fromId, uint32_t toId, TPCANMode mode)
{
    return bound ? canFilterMessages(channel, fromId, toId, mode) : pcanErrorUnknown;
}

TPCANStatus PcanBasicLibrary::getValue(TPCANHandle channel, TPCANParameter parameter, void* buffer,
                                       uint32_t bufferLength)
{
    return bound ? canGetValue(channel, parameter, buffer, bufferLength) : pcanErrorUnknown;
}

TPCANStatus PcanBasicLibrary::setValue(TPCANHandle channel, TPCANParameter parameter, void* buffer,
                                       uint32_t bufferLength)
{
    return bound ? canSetValue(channel, parameter, buffer, bufferLength) : pcanErrorUnknown;
}

TPCANStatus PcanBasicLibrary::getErrorText(TPCANStatus error, uint16_t language, char* buffer)
{
    return bound ? canGetErrorText(error, language, buffer) : pcanErrorUnknown;
}
