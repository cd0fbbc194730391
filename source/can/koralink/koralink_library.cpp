#include "can/koralink/koralink_library.h"

#include "foundation/trace.h"
#include "platform/folders.h"

#include <cstring>

#include <dlfcn.h>

namespace {

const char* const libraryFileName = "libKORALINK.so";

template <typename Fn>
Fn lookUp(void* module, const char* name)
{
    return reinterpret_cast<Fn>(dlsym(module, name));
}

} // namespace

KoralinkLibrary::~KoralinkLibrary() { unload(); }

void KoralinkLibrary::clear()
{
    koralinkInitialize = nullptr;
    koralinkUninitialize = nullptr;
    koralinkCreateLogFile = nullptr;
    koralinkGetVersion = nullptr;
    koralinkSetSpeed = nullptr;
    koralinkSetParameter = nullptr;
    koralinkGetParameter = nullptr;
    koralinkFlush = nullptr;
    koralinkRead = nullptr;
    koralinkWrite = nullptr;
    koralinkWaitWriteFinish = nullptr;
    koralinkStartBootloader = nullptr;
    koralinkUpdateSoftware = nullptr;
    bound = false;
}

void KoralinkLibrary::load() { load(eFolders::programFolder()); }

void KoralinkLibrary::load(const wxString& folder)
{
    unload();
    // The copy beside the program first, then the system's usual search.
    if (!folder.empty())
        module = dlopen(eFolders::join(folder, libraryFileName).utf8_str().data(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        module = dlopen(libraryFileName, RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return;
    bound = resolve();
    if (!bound)
        clear();  // stays loaded, but no entry point is ever called
}

bool KoralinkLibrary::resolve()
{
    koralinkInitialize = lookUp<InitializeFn>(module, "KORALINK_initialize");
    koralinkUninitialize = lookUp<VoidFn>(module, "KORALINK_uninitialize");
    koralinkCreateLogFile = lookUp<PathFn>(module, "KORALINK_createLogFile");
    koralinkGetVersion = lookUp<VersionFn>(module, "KORALINK_getVersion");
    koralinkSetSpeed = lookUp<IntFn>(module, "KORALINK_setSpeed");
    koralinkSetParameter = lookUp<SetParameterFn>(module, "KORALINK_setParameter");
    koralinkGetParameter = lookUp<GetParameterFn>(module, "KORALINK_getParameter");
    koralinkFlush = lookUp<VoidFn>(module, "KORALINK_flush");
    koralinkRead = lookUp<ReadFn>(module, "KORALINK_read");
    koralinkWrite = lookUp<WriteFn>(module, "KORALINK_write");
    koralinkWaitWriteFinish = lookUp<IntFn>(module, "KORALINK_waitWriteFinish");
    koralinkStartBootloader = lookUp<VoidFn>(module, "KORALINK_startBootloader");
    koralinkUpdateSoftware = lookUp<UpdateFn>(module, "KORALINK_updateSoftware");
    return koralinkInitialize && koralinkUninitialize && koralinkCreateLogFile && koralinkGetVersion &&
           koralinkSetSpeed && koralinkSetParameter && koralinkGetParameter && koralinkFlush && koralinkRead &&
           koralinkWrite && koralinkWaitWriteFinish && koralinkStartBootloader && koralinkUpdateSoftware;
}

void KoralinkLibrary::unload()
{
    if (bound)
        koralinkUninitialize();
    clear();
    if (module)
        dlclose(module);
    module = nullptr;
}

int KoralinkLibrary::initialize(int speedCode, int apiVersion)
{
    return bound ? koralinkInitialize(speedCode, apiVersion) : KORALINK_STAT_DLL_LOAD_ERROR;
}

int KoralinkLibrary::uninitialize() { return bound ? koralinkUninitialize() : KORALINK_STAT_DLL_LOAD_ERROR; }

int KoralinkLibrary::createLogFile(const wchar_t* path)
{
    return bound ? koralinkCreateLogFile(path) : KORALINK_STAT_DLL_LOAD_ERROR;
}

int KoralinkLibrary::getVersion(uint8_t* mode, uint8_t* bootloaderVersion, uint8_t* firmwareVersion)
{
    if (bound)
        return koralinkGetVersion(mode, bootloaderVersion, firmwareVersion);
    if (mode)
        *mode = 0;
    if (bootloaderVersion)
        std::memset(bootloaderVersion, 0, 3);
    if (firmwareVersion)
        std::memset(firmwareVersion, 0, 3);
    return KORALINK_STAT_DLL_LOAD_ERROR;
}

int KoralinkLibrary::setSpeed(int speedCode)
{
    return bound ? koralinkSetSpeed(speedCode) : KORALINK_STAT_DLL_LOAD_ERROR;
}

int KoralinkLibrary::setParameter(unsigned parameterId, int value)
{
    return bound ? koralinkSetParameter(parameterId, value) : KORALINK_STAT_DLL_LOAD_ERROR;
}

int KoralinkLibrary::getParameter(int parameterId, int* value)
{
    if (bound)
        return koralinkGetParameter(parameterId, value);
    if (value)
        *value = 0;
    return KORALINK_STAT_DLL_LOAD_ERROR;
}

int KoralinkLibrary::flush() { return bound ? koralinkFlush() : KORALINK_STAT_DLL_LOAD_ERROR; }

int KoralinkLibrary::read(KoralinkCanMessage* message, uint32_t* timeStamp, uint8_t* errorByte)
{
    if (bound)
        return koralinkRead(message, timeStamp, errorByte);
    if (message)
        std::memset(message, 0, sizeof(*message));
    if (timeStamp)
        *timeStamp = 0;
    if (errorByte)
        *errorByte = 0;
    return KORALINK_STAT_DLL_LOAD_ERROR;
}

int KoralinkLibrary::write(const KoralinkCanMessage* message)
{
    return bound ? koralinkWrite(message) : KORALINK_STAT_DLL_LOAD_ERROR;
}

int KoralinkLibrary::waitWriteFinish(int polls)
{
    return bound ? koralinkWaitWriteFinish(polls) : KORALINK_STAT_DLL_LOAD_ERROR;
}

int KoralinkLibrary::startBootloader() { return bound ? koralinkStartBootloader() : KORALINK_STAT_DLL_LOAD_ERROR; }

int KoralinkLibrary::updateSoftware(const wchar_t* path, KoralinkProgressFunction progress, int userValue)
{
    return bound ? koralinkUpdateSoftware(path, progress, userValue) : KORALINK_STAT_DLL_LOAD_ERROR;
}

const char* getKoralinkStatusName(int status)
{
    switch (status) {
    case 0: return "KORALINK_STAT_OK";
    case 1: return "KORALINK_STAT_ERROR";
    case 2: return "KORALINK_STAT_NOT_SUPP_FW_VER";
    case 3: return "KORALINK_STAT_NOT_INITIALIZED";
    case 4: return "KORALINK_STAT_DLL_LOAD_ERROR";
    case 5: return "KORALINK_STAT_WRONG_API_VER";
    case 6: return "KORALINK_STAT_PARAM_OUT_OF_RANGE";
    case 16: return "KORALINK_STAT_WRONG_CS";
    case 17: return "KORALINK_STAT_DEV_NOT_FOUND";
    case 18: return "KORALINK_STAT_CREATE_FILE_ERR";
    case 19: return "KORALINK_STAT_SET_COMM_ERR";
    case 20: return "KORALINK_STAT_GET_STATE_ERR";
    case 21: return "KORALINK_STAT_SET_STATE_ERR";
    case 22: return "KORALINK_STAT_SET_TIMEOUTS_ERR";
    case 23: return "KORALINK_STAT_DRIVER_ERR";
    case 31: return "KORALINK_STAT_SERIAL_PORT_ERR";
    case 32: return "KORALINK_STAT_RX_EMPTY";
    case 33: return "KORALINK_STAT_XFER_ERR";
    case 224: return "KORALINK_STAT_GET_VER_ERR";
    case 232: return "KORALINK_STAT_START_BL_ERR";
    case 240: return "KORALINK_STAT_UPD_FILE_OPEN_ERR";
    case 241: return "KORALINK_STAT_UPD_WRONG_FILE_ERR";
    case 242: return "KORALINK_STAT_UPD_FILE_READ_ERR";
    case 243: return "KORALINK_STAT_UPD_NO_ACK_ERR";
    default: return "KORALINK_STAT_NOT_RECOGNIZED";
    }
}

void traceKoralinkStatus(int status, const char* operation)
{
    tracePrintf("%s: %s\n", operation, getKoralinkStatusName(status));
}
