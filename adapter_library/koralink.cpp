// The exported functions: thin entries into the one library object.
#include "koralink.h"

#include "koralink_library.h"

namespace {
koralink::KoralinkLibrary theLibrary;
}

KORALINK_API int KORALINK_createLogFile(const wchar_t* path)
{
    return theLibrary.createLogFile(path);
}

KORALINK_API int KORALINK_initialize(int speedCode, int apiVersion)
{
    return theLibrary.initialize(speedCode, apiVersion);
}

KORALINK_API int KORALINK_uninitialize()
{
    return theLibrary.uninitialize();
}

KORALINK_API int KORALINK_getVersion(uint8_t* mode, uint8_t* bootloaderVersion, uint8_t* firmwareVersion)
{
    return theLibrary.getVersion(mode, bootloaderVersion, firmwareVersion);
}

KORALINK_API int KORALINK_setSpeed(int speedCode)
{
    return theLibrary.setSpeed(speedCode);
}

KORALINK_API int KORALINK_setParameter(unsigned parameterId, int value)
{
    return theLibrary.setParameter(parameterId, value);
}

KORALINK_API int KORALINK_getParameter(int parameterId, int* value)
{
    return theLibrary.getParameter(parameterId, value);
}

KORALINK_API int KORALINK_flush()
{
    return theLibrary.flush();
}

KORALINK_API int KORALINK_read(KoralinkCanMessage* message, uint32_t* timeStamp, uint8_t* errorByte)
{
    return theLibrary.read(message, timeStamp, errorByte);
}

KORALINK_API int KORALINK_write(const KoralinkCanMessage* message)
{
    return theLibrary.write(message);
}

KORALINK_API int KORALINK_waitWriteFinish(int polls)
{
    return theLibrary.waitWriteFinish(polls);
}

KORALINK_API int KORALINK_startBootloader()
{
    return theLibrary.startBootloader();
}

KORALINK_API int KORALINK_updateSoftware(const wchar_t* path, KoralinkProgressFunction progress, int userValue)
{
    return theLibrary.updateSoftware(path, progress, userValue);
}
