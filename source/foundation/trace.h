#pragma once
// Trace lines, warnings, the stopwatch and whole-file read/save.
// Trace calls may come from any thread; warning boxes are shown on the GUI thread.
#include <wx/string.h>

#include <cstdint>
#include <cstdio>

class wxWindow;

#define KESTREL_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

constexpr int traceBufferSize = 4096;

void tracePrintf(const char* format, ...) KESTREL_PRINTF(1, 2);
// Narrow format, wide output ("%ls" takes wide strings, "%s" narrow ones as in printf).
void tracePrintfWide(const char* format, ...);
void reportWarning(const char* format, ...) KESTREL_PRINTF(1, 2);
void reportWarningW(const wchar_t* format, ...);

// While one lives on the GUI thread, that thread's warning boxes are collected and shown as
// one box when the outermost batch ends (a file with many bad entries asks for one OK).
class eWarningBatch {
public:
    eWarningBatch();
    ~eWarningBatch();
    eWarningBatch(const eWarningBatch&) = delete;
    eWarningBatch& operator=(const eWarningBatch&) = delete;

private:
    bool outermost = false;
};

// Closes the open trace file; opens path ("wt+") when not null. The opening thread owns the
// file: while it is open, lines of other threads go only to the debugger output.
void openTraceFile(const char* path);
// True when a line written to the current (or last closed) trace file was cut at the buffer
// size or a write failed; cleared by the next open.
bool traceFileFailed();
bool traceFileOpen();

void setTraceMuted(bool muted);
bool isTraceMuted();

void startAppStopwatch();
double secondsSinceAppStart();
uint64_t stopwatchNow();
double stopwatchSeconds(uint64_t since);

struct eFileBuffer {
    unsigned char* data = nullptr;  // owned by the caller, released with delete[]
    int32_t size = 0;
};

// Size of an open stream; leaves it at its start. -1 when the stream cannot be measured.
long getFileSize(FILE* file);

// Reads a whole file into a new buffer with spareBytes of room after the data. On failure
// (cannot open, not a regular file, short read) the warning names the file and the result
// has size 0 and spare + 1 bytes.
eFileBuffer readWholeFile(const char* path, int spareBytes);

// Reads into a caller buffer; the byte count, or -1 after an error box.
int readWholeFileW(const wxString& path, void* buffer, unsigned bufferSize, wxWindow* parent);

// Saves through a temporary file in the same folder renamed over the target, so that a
// failed save keeps the old file. False after an error box.
bool saveWholeFile(const wxString& path, const void* data, size_t count, wxWindow* parent);
