// A libKORALINK.so that exports twelve of the thirteen functions (KORALINK_updateSoftware is
// missing), so that the program's binding must stay unbound. Every function counts its
// calls; fake_koralink_calls() tells the test how many were made, which must be none.
#include <cstdint>

namespace {
int calls = 0;
}

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_EXPORT int fake_koralink_calls() { return calls; }

FAKE_EXPORT int KORALINK_createLogFile(const wchar_t*) { return ++calls, 0; }
FAKE_EXPORT int KORALINK_initialize(int, int) { return ++calls, 0; }
FAKE_EXPORT int KORALINK_uninitialize() { return ++calls, 0; }
FAKE_EXPORT int KORALINK_getVersion(uint8_t*, uint8_t*, uint8_t*) { return ++calls, 0; }
FAKE_EXPORT int KORALINK_setSpeed(int) { return ++calls, 0; }
FAKE_EXPORT int KORALINK_setParameter(unsigned, int) { return ++calls, 0; }
FAKE_EXPORT int KORALINK_getParameter(int, int*) { return ++calls, 0; }
FAKE_EXPORT int KORALINK_flush() { return ++calls, 0; }
FAKE_EXPORT int KORALINK_read(void*, uint32_t*, uint8_t*) { return ++calls, 0; }
FAKE_EXPORT int KORALINK_write(const void*) { return ++calls, 0; }
FAKE_EXPORT int KORALINK_waitWriteFinish(int) { return ++calls, 0; }
FAKE_EXPORT int KORALINK_startBootloader() { return ++calls, 0; }
