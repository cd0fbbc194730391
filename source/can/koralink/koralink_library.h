#pragma once
// KORALINK bound at run time, so that the program starts and works with the other adapters
// when the library is missing. While it is missing, or lacks any of its thirteen entry
// points, every wrapper answers 4 (KORALINK_STAT_DLL_LOAD_ERROR) without calling anything and
// clears the outputs it was given. The declarations are our own.
#include <wx/string.h>

#include <cstdint>
#include <cwchar>

// One CAN frame as it crosses the library boundary: 16 bytes, little-endian.
#pragma pack(push, 1)
struct KoralinkCanMessage {
    uint32_t id;       // 11- or 29-bit identifier, no flag bits
    uint8_t extended;  // non-zero: 29-bit identifier
    uint8_t remote;    // non-zero: remote frame
    uint8_t dlc;       // data length 0..8
    uint8_t data[8];
    uint8_t pad;
};
#pragma pack(pop)
static_assert(sizeof(KoralinkCanMessage) == 16, "KoralinkCanMessage crosses the library boundary as 16 bytes");

// Status codes of the library that the program looks at.
enum : int {
    koralinkStatOk = 0,
    koralinkStatNotInitialized = 3,
    koralinkStatDllLoadError = 4,
    koralinkStatWrongApiVersion = 5,
    koralinkStatCreateFileError = 18,
    koralinkStatDriverError = 23,
    koralinkStatRxEmpty = 32,
    koralinkStatTransferError = 33,
    koralinkStatUpdateFileOpenError = 240,
    koralinkStatUpdateWrongFileError = 241,
    koralinkStatUpdateFileReadError = 242,
};

constexpr int koralinkApiVersion = 1510;
constexpr unsigned koralinkParameterSilent = 1;

using KoralinkProgressFunction = void (*)(int percent, int userValue);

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
