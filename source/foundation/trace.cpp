#include "foundation/trace.h"

#include "foundation/atomic_file.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "platform/clock.h"
#include "platform/debug_output.h"

#include <wx/app.h>
#include <wx/defs.h>
#include <wx/thread.h>

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

std::mutex traceMutex;
FILE* traceFile = nullptr;
std::thread::id traceOwner;
bool traceFailed = false;
std::atomic<bool> traceMuted{false};
std::atomic<uint64_t> appStartTicks{0};

std::string toUtf8(const wchar_t* text)
{
    wxString s(text);
    const wxScopedCharBuffer utf8 = s.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

// Text-mode output: every line feed is stored as CR LF, as the trace files always were.
bool writeTextMode(const char* text, FILE* file)
{
    const char* p = text;
    while (*p) {
        const char* lf = std::strchr(p, '\n');
        size_t n = lf ? size_t(lf - p) : std::strlen(p);
        if (n && std::fwrite(p, 1, n, file) != n)
            return false;
        if (!lf)
            break;
        if (std::fwrite("\r\n", 1, 2, file) != 2)
            return false;
        p = lf + 1;
    }
    return true;
}

// Writes one whole text to the trace file when the calling thread owns it, under the lock,
// so that lines of different threads never mix.
void writeToTraceFile(const char* prefix, const char* text, bool cut)
{
    std::lock_guard<std::mutex> lock(traceMutex);
    if (!traceFile || traceOwner != std::this_thread::get_id())
        return;
    if (prefix && !writeTextMode(prefix, traceFile))
        traceFailed = true;
    if (!writeTextMode(text, traceFile))
        traceFailed = true;
    if (cut)
        traceFailed = true;
}

// Windows wide formats take wide strings for "%s" and narrow ones for "%hs"; glibc takes
// narrow ones for "%s". Rewrite the conversions so callers can use the Windows meaning.
template <typename Char>
void adaptWideFormat(const Char* in, wchar_t* out, size_t outSize)
{
    size_t o = 0;
    auto put = [&](wchar_t c) {
        if (o + 1 < outSize)
            out[o++] = c;
    };
    for (size_t i = 0; in[i] && o + 1 < outSize; ++i) {
        // Narrow formats are widened byte by byte, sign-extended as the formats are ASCII.
        wchar_t c = sizeof(Char) == 1 ? wchar_t(static_cast<signed char>(in[i])) : wchar_t(in[i]);
        put(c);
        if (c != L'%')
            continue;
        ++i;
        if (!in[i])
            break;
        if (in[i] == '%') {
            put(L'%');
            continue;
        }
        // flags, width, precision
        while (in[i] && std::strchr("-+ #0123456789.*", char(in[i])) && in[i] < 128) {
            put(wchar_t(in[i]));
            ++i;
        }
        if (!in[i])
            break;
        if (in[i] == 'h' && (in[i + 1] == 's' || in[i + 1] == 'c')) {
            put(wchar_t(in[i + 1]));
            ++i;
            continue;
        }
        if (in[i] == 's' || in[i] == 'c') {
            put(L'l');
            put(wchar_t(in[i]));
            continue;
        }
        put(wchar_t(in[i]));
    }
    out[o] = 0;
}

// The GUI thread's collected warnings while a batch lives (null otherwise); read and written
// by the GUI thread only.
std::vector<wxString>* warningBatch = nullptr;

void showWarningBox(const wxString& text)
{
    if (wxThread::IsMain() && warningBatch) {
        warningBatch->push_back(text);
        return;
    }
    wxAppConsole* app = wxAppConsole::GetInstance();
    if (app && !wxThread::IsMain()) {
        // Boxes belong on the GUI thread: post it there.
        wxString copy = text;
        app->CallAfter([copy] { thePrompt().messageBox(copy, "WARNING", wxOK | wxCENTRE, nullptr); });
        return;
    }
    thePrompt().messageBox(text, "WARNING", wxOK | wxCENTRE, nullptr);
}

void traceOffThreadWarning(const char* text)
{
    if (wxThread::IsMain())
        return;
    std::string line = std::string("WARNING: ") + text;
    debugOutput(line.c_str());
}

} // namespace

void tracePrintf(const char* format, ...)
{
    if (traceMuted.load(std::memory_order_relaxed))
        return;
    char buffer[traceBufferSize];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0)
        buffer[0] = 0;
    writeToTraceFile(nullptr, buffer, n >= int(sizeof buffer));
    debugOutput(buffer);
}

void tracePrintfWide(const char* format, ...)
{
    if (traceMuted.load(std::memory_order_relaxed))
        return;
    wchar_t wideFormat[traceBufferSize];
    adaptWideFormat(format, wideFormat, traceBufferSize);
    wchar_t buffer[traceBufferSize];
    va_list args;
    va_start(args, format);
    int n = std::vswprintf(buffer, traceBufferSize, wideFormat, args);
    va_end(args);
    buffer[traceBufferSize - 1] = 0;
    if (n < 0 && std::wcslen(buffer) == 0)
        buffer[0] = 0;
    writeToTraceFile(nullptr, toUtf8(buffer).c_str(), n < 0);
    debugOutputWide(buffer);
}

void reportWarning(const char* format, ...)
{
    if (traceMuted.load(std::memory_order_relaxed))
        return;
    char buffer[traceBufferSize];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0)
        buffer[0] = 0;
    writeToTraceFile("WARNING: ", buffer, n >= int(sizeof buffer));
    traceOffThreadWarning(buffer);
    showWarningBox(wxString(buffer, wxConvISO8859_1));
}

void reportWarningW(const wchar_t* format, ...)
{
    if (traceMuted.load(std::memory_order_relaxed))
        return;
    wchar_t wideFormat[traceBufferSize];
    adaptWideFormat(format, wideFormat, traceBufferSize);
    wchar_t buffer[traceBufferSize];
    va_list args;
    va_start(args, format);
    int n = std::vswprintf(buffer, traceBufferSize, wideFormat, args);
    va_end(args);
    buffer[traceBufferSize - 1] = 0;
    std::string utf8 = toUtf8(buffer);
    writeToTraceFile("WARNING: ", utf8.c_str(), n < 0);
    traceOffThreadWarning(utf8.c_str());
    showWarningBox(wxString(buffer));
}

eWarningBatch::eWarningBatch()
{
    if (!wxThread::IsMain() || warningBatch)
        return;
    warningBatch = new std::vector<wxString>;
    outermost = true;
}

eWarningBatch::~eWarningBatch()
{
    if (!outermost)
        return;
    std::unique_ptr<std::vector<wxString>> collected(warningBatch);
    warningBatch = nullptr;
    if (collected->empty())
        return;
    // A box stays readable: the first lines, then how many more the trace holds.
    constexpr size_t shownLines = 20;
    wxString text;
    for (size_t i = 0; i < collected->size() && i < shownLines; ++i) {
        if (!text.empty() && !text.EndsWith("\n"))
            text += "\n";
        text += (*collected)[i];
    }
    if (collected->size() > shownLines) {
        if (!text.EndsWith("\n"))
            text += "\n";
        text += wxString::Format("... and %u more (see the trace)", unsigned(collected->size() - shownLines));
    }
    showWarningBox(text);
}

void openTraceFile(const char* path)
{
    FILE* opened = nullptr;
    if (path) {
        opened = std::fopen(path, "w+");
    }
    {
        std::lock_guard<std::mutex> lock(traceMutex);
        if (traceFile) {
            if (std::fclose(traceFile) != 0)
                traceFailed = true;
            traceFile = nullptr;
        }
        if (!path)
            return;
        traceFailed = false;
        traceFile = opened;
        traceOwner = std::this_thread::get_id();
    }
    if (!opened)
        reportWarning("ERROR: Could not create file '%s'.\n", path);
}

bool traceFileFailed()
{
    std::lock_guard<std::mutex> lock(traceMutex);
    return traceFailed;
}

bool traceFileOpen()
{
    std::lock_guard<std::mutex> lock(traceMutex);
    return traceFile != nullptr;
}

void setTraceMuted(bool muted) { traceMuted.store(muted); }
bool isTraceMuted() { return traceMuted.load(); }

void startAppStopwatch() { appStartTicks.store(stopwatchNow()); }
double secondsSinceAppStart() { return stopwatchSeconds(appStartTicks.load()); }
uint64_t stopwatchNow() { return theClock().nowNs(); }
double stopwatchSeconds(uint64_t since) { return double(stopwatchNow() - since) / 1e9; }

long getFileSize(FILE* file)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    return size;
}

namespace {

// Opens a regular file for reading; null for anything else.
FILE* openRegular(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return nullptr;
    struct stat st{};
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        return nullptr;
    }
    return f;
}

void errorBox(const wxString& message, wxWindow* parent)
{
    thePrompt().messageBox(message, productTitle, wxOK | wxCENTRE | wxICON_ERROR, parent);
}

} // namespace

eFileBuffer readWholeFile(const char* path, int spareBytes)
{
    if (spareBytes < 0)
        spareBytes = 0;
    eFileBuffer result;
    FILE* f = openRegular(path);
    if (!f) {
        reportWarning("File '%s' could not be opened.", path);
        result.data = new unsigned char[size_t(spareBytes) + 1];
        return result;
    }
    long length = getFileSize(f);
    if (length < 0 || length > 0x7FFFFFFF - spareBytes) {
        std::fclose(f);
        reportWarning("File '%s' could not be read.", path);
        result.data = new unsigned char[size_t(spareBytes) + 1];
        return result;
    }
    result.data = new unsigned char[size_t(length) + size_t(spareBytes) + 1];
    size_t got = length > 0 ? std::fread(result.data, 1, size_t(length), f) : 0;
    std::fclose(f);
    if (got != size_t(length)) {
        reportWarning("File '%s' could not be read.", path);
        result.size = 0;
        return result;
    }
    result.size = int32_t(length);
    return result;
}

int readWholeFileW(const wxString& path, void* buffer, unsigned bufferSize, wxWindow* parent)
{
    FILE* f = openRegular(pathToNative(path));
    if (!f) {
        errorBox(wxString::Format("File '%s' could not be opened.", path), parent);
        return -1;
    }
    long length = getFileSize(f);
    if (length < 0) {
        std::fclose(f);
        errorBox(wxString::Format("File '%s' could not be read.", path), parent);
        return -1;
    }
    if (static_cast<unsigned long>(length) > bufferSize) {
        std::fclose(f);
        errorBox(wxString::Format("File '%s' too big (size: %i, max: %i).", path, int(length), int(bufferSize)),
                 parent);
        return -1;
    }
    size_t got = length > 0 ? std::fread(buffer, 1, size_t(length), f) : 0;
    std::fclose(f);
    if (got != size_t(length)) {
        errorBox(wxString::Format("File '%s' could not be read.", path), parent);
        return -1;
    }
    return int(got);
}

bool saveWholeFile(const wxString& path, const void* data, size_t count, wxWindow* parent)
{
    switch (saveFileAtomically(path, data, count)) {
    case eSaveResult::ok:
        return true;
    case eSaveResult::cannotCreate:
        errorBox(wxString::Format("File '%s' could not be created.", path), parent);
        return false;
    case eSaveResult::writeFailed:
    case eSaveResult::renameFailed:
        break;
    }
    errorBox(wxString::Format("File '%s' could not be saved.", path), parent);
    return false;
}
