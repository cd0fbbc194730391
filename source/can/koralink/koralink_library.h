#pragma once
// KORALINK bound at run time, so that the program starts and works with the other adapters
// when the library is missing. While it is missing, or lacks any of its thirteen entry
// points, every wrapper answers 4 (KORALINK_STAT_DLL_LOAD_ERROR) without calling anything and
// clears the outputs it was given.
#include <wx/string.h>

#include <cstdint>
#include <cwchar>

// The frame record, status codes, speed and parameter codes are the library's own.
#include "koralink.h"

class KoralinkLibrary {
public:
    KoralinkLibrary() = default;
    ~KoralinkLibrary();
    KoralinkLibrary(const KoralinkLibrary&) = delete;
    KoralinkLibrary& operator=(const KoralinkLibrary&) = delete;

    // Loads "<program folder>/libKORALINK.so", else "libKORALINK.so" through the system's
    // search, and resolves the thirteen names. A missing or incomplete library is silent.
    void load();
    // The same from an explicit folder first (tests).
    void load(const wxString& folder);
    // When bound: KORALINK_uninitialize; then frees the module.
    void unload();
    bool isBound() const { return bound; }

    int initialize(int speedCode, int apiVersion);
    int uninitialize();
    int createLogFile(const wchar_t* path);
    int getVersion(uint8_t* mode, uint8_t* bootloaderVersion, uint8_t* firmwareVersion);
    int setSpeed(int speedCode);
    int setParameter(unsigned parameterId, int value);
    int getParameter(int parameterId, int* value);
    int flush();
    int read(KoralinkCanMessage* message, uint32_t* timeStamp, uint8_t* errorByte);
    int write(const KoralinkCanMessage* message);
    int waitWriteFinish(int polls);
    int startBootloader();
    int updateSoftware(const wchar_t* path, KoralinkProgressFunction progress, int userValue);

private:
    using InitializeFn = int (*)(int, int);
    using VoidFn = int (*)();
    using PathFn = int (*)(const wchar_t*);
    using VersionFn = int (*)(uint8_t*, uint8_t*, uint8_t*);
    using IntFn = int (*)(int);
    using SetParameterFn = int (*)(unsigned, int);
    using GetParameterFn = int (*)(int, int*);
    using ReadFn = int (*)(KoralinkCanMessage*, uint32_t*, uint8_t*);
    using WriteFn = int (*)(const KoralinkCanMessage*);
    using UpdateFn = int (*)(const wchar_t*, KoralinkProgressFunction, int);

    void clear();
    bool resolve();

    void* module = nullptr;
    InitializeFn koralinkInitialize = nullptr;
    VoidFn koralinkUninitialize = nullptr;
    PathFn koralinkCreateLogFile = nullptr;
    VersionFn koralinkGetVersion = nullptr;
    IntFn koralinkSetSpeed = nullptr;
    SetParameterFn koralinkSetParameter = nullptr;
    GetParameterFn koralinkGetParameter = nullptr;
    VoidFn koralinkFlush = nullptr;
    ReadFn koralinkRead = nullptr;
    WriteFn koralinkWrite = nullptr;
    IntFn koralinkWaitWriteFinish = nullptr;
    VoidFn koralinkStartBootloader = nullptr;
    UpdateFn koralinkUpdateSoftware = nullptr;
    bool bound = false;
};

// The name of a status code, for traces.
const char* getKoralinkStatusName(int status);
// "<operation>: <status name>\n" to the trace.
void traceKoralinkStatus(int status, const char* operation);
