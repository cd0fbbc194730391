/*
 * Keeps the latest frames in a bounded queue and writes them as text or CSV lines, either all at
 * once on request or continuously through a writer thread. In direct mode addFrame formats the
 * line, handOver appends it to a shared block under the mutex, and writerLoop takes the block and
 * writes it unlocked. The writer shows no messages: it leaves results that the next addFrame or
 * drain collects, and a write failure then closes the trace. The thread starts only after
 * openDirect has set up the file and state, and closeDirect joins it before committing the file.
 */
#include "compact/kd_trace_recorder.h"

#include "model/compact/kd_device_commands.h"

#include "foundation/atomic_file.h"
#include "foundation/configuration.h"
#include "foundation/dialog_folder.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/thread_name.h"
#include "foundation/trace.h"
#include "foundation/ui_utilities.h"
#include "platform/clock.h"

#include <wx/confbase.h>
#include <wx/datetime.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/uilocale.h>

#include <algorithm>
#include <charconv>

namespace {

// The constructor reads both keys with default 0, so renaming one would drop the user's stored
// choice.
const char* const traceExtensionKey = "traceExtension";
const char* const traceSaveMethodKey = "traceSaveMethod";

// Offsets repeat after 10,000,000,000,000 microseconds (the width of the offset column).
constexpr uint64_t offsetModulus = 10000000000000ull;

char* putHexByte(char* p, uint8_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    *p++ = digits[value >> 4];
    *p++ = digits[value & 15];
    return p;
}

// "%0*X" of the value.
char* putHex(char* p, uint32_t value, int width)
{
    static const char digits[] = "0123456789ABCDEF";
    // Fills from the right, one nibble per position; digits beyond the width are dropped, so
    // callers mask the value or choose a wide enough field.
    for (int i = width - 1; i >= 0; --i)
        p[i] = digits[(value >> (4 * (width - 1 - i))) & 15];
    return p + width;
}

// "%X" of the value.
char* putHexPlain(char* p, uint32_t value)
{
    // Starting at one digit makes 0 print as "0". For 0x1A3 the width grows to 3 and stops because
    // the value shifted by 12 is 0. The limit of 8 also prevents a shift by 32, which is undefined
    // for a 32-bit value.
    int width = 1;
    while (width < 8 && (value >> (4 * width)) != 0)
        ++width;
    return putHex(p, value, width);
}

// The offset in milliseconds with one decimal, as "%.1f" prints it in the C locale.
char* putMilliseconds(char* p, char* end, uint64_t microseconds)
{
    // 1234567 microseconds become 1234.567 and print as "1234.6".
    const double ms = double(microseconds % offsetModulus) / 1000.0;
    return std::to_chars(p, end, ms, std::chars_format::fixed, 1).ptr;
}

char* putUnsigned(char* p, char* end, uint64_t value)
{
    return std::to_chars(p, end, value).ptr;
}

char userDecimalPoint()
{
    const wxString point = wxUILocale::GetCurrent().GetInfo(wxLOCALE_DECIMAL_POINT, wxLOCALE_CAT_NUMBER);
    // The CSV writer replaces the point in place, one byte for one byte, so a separator that is
    // longer or not ASCII falls back to '.'.
    return (point.length() == 1 && point[0] < 128) ? char(point[0]) : '.';
}

void showError(const wxString& message)
{
    showMessageBox(message, wxOK | wxICON_ERROR);
}

} // namespace

eKDTraceRecorder::eKDTraceRecorder()
{
    // The numbers are the values stored in the configuration; the code below compares them with 1
    // for CSV and for direct mode.
    extensionChoices = {{"*.trace", 0}, {"*.csv", 1}};
    saveMethodChoices = {{"Buffered", 0}, {"Direct", 1}};
    wxConfigBase& config = theConfiguration.regConfig();
    extension = int(config.ReadLong(traceExtensionKey, 0));
    saveMethod = int(config.ReadLong(traceSaveMethodKey, 0));
}

eKDTraceRecorder::~eKDTraceRecorder()
{
    frames.clear();
    // Without this a running writer thread would still be joinable at destruction, and std::thread
    // ends the program in that case.
    closeDirect();
}

void eKDTraceRecorder::addFrame(uint32_t id, const uint8_t* data, uint8_t length, bool remote, bool received,
                                uint64_t time)
{
    // A full queue gives up its oldest frame, so a buffered save holds the most recent frames.
    if (frames.size() >= maxFrames)
        frames.pop_front();
    eKDTraceFrame& frame = frames.emplace_back();
    frame.id = id;
    frame.length = length;
    frame.remote = remote ? 1 : 0;
    frame.received = received ? 1 : 0;
    // At most eight bytes are copied, while the length is kept as given: a length of 12 stores 8
    // bytes and still shows 12 in the length column.
    if (data)
        std::copy(data, data + (length > 8 ? 8 : length), frame.data);
    frame.time = time;

    if (!file)
        return;
    // Results are collected before the new line is formatted, because a reported write failure
    // closes the file here.
    collectWriterOutcome();
    if (!file)
        return;  // the writer failed: the trace was stopped
    if (!started) {
        startTime = time;
        started = true;
    }
    // A copy takes the offset from the trace start, so the queued frame keeps its absolute time.
    eKDTraceFrame line = frame;
    // A frame stamped before the first one (sent frames are timed apart) is at the start.
    line.time = time >= startTime ? time - startTime : 0;
    char text[maxLineLength];
    const size_t textLength = extension == 1 ? putCsvLine(line, lineNumber, decimalPoint, text)
                                             : putTextLine(line, lineNumber, text);
    ++lineNumber;
    // The text column for the number is six wide, so 999999 is followed by 0. CSV has no fixed
    // width and counts on.
    if (extension != 1 && lineNumber >= 1000000)
        lineNumber = 0;

    bool flush = false;
    const uint64_t now = clockNowMs();
    // One flush at most is outstanding. The first line of a trace asks for one, and later ones
    // wait until more than flushIntervalMs has passed since the last successful request.
    if (!flushRequested && (!flushedOnce || now - lastFlush > flushIntervalMs)) {
        flush = true;
        flushRequested = true;
        flushRequestTime = now;
    }
    handOver(text, textLength, flush);
}

void eKDTraceRecorder::handOver(const char* text, size_t length, bool flush)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Only the change from idle to busy needs a wake-up: with work already waiting, the writer
    // checks its condition again before it sleeps, and a held writer is woken by holdWriter.
    const bool wasIdle = pending.empty() && !pendingFlush;
    pending.append(text, length);
    pendingFlush = pendingFlush || flush;
    if (wasIdle)
        wake.notify_one();
}

void eKDTraceRecorder::writerLoop()
{
    setThreadName("traceWriter");
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        wake.wait(lock, [&] { return stopWriter || (!held && (!pending.empty() || pendingFlush)); });
        // Work is tested before stopWriter, so a stop request still lets the remaining lines reach
        // the file. If the writer were held at that moment it would leave them, which is why
        // closeDirect clears held first.
        if (!held && (!pending.empty() || pendingFlush)) {
            std::string chunk;
            // Swapping takes the whole block in constant time and leaves an empty one for new
            // lines.
            chunk.swap(pending);
            const bool flush = pendingFlush;
            pendingFlush = false;
            writing = true;
            // The disk is used without the lock, so a slow write does not block addFrame. The
            // writing flag tells drain that the block is still on its way although pending is
            // empty.
            lock.unlock();
            bool ok = chunk.empty() || file->write(chunk.data(), chunk.size());
            bool flushed = flush && ok && file->flush();
            lock.lock();
            writing = false;
            if (pending.empty()) {  // the written block's memory takes the next lines
                chunk.clear();
                pending.swap(chunk);
            }
            if (!ok)
                writeFailed = true;
            if (flush) {
                if (flushed)
                    ++flushesDone;
                else
                    ++flushesFailed;
                outcomePending = true;
            }
            if (!ok)
                outcomePending = true;
            // Lines may have arrived during the write; drain is released only when those are gone
            // too.
            if (pending.empty() && !pendingFlush)
                idle.notify_all();
            continue;
        }
        if (stopWriter)
            break;
    }
    idle.notify_all();
}

void eKDTraceRecorder::collectWriterOutcome()
{
    // The atomic flag spares the mutex in the usual case where the writer has nothing to report.
    if (!outcomePending.load(std::memory_order_acquire))
        return;
    unsigned done, failedFlushes;
    bool failed;
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = flushesDone;
        failedFlushes = flushesFailed;
        failed = writeFailed;
        flushesDone = flushesFailed = 0;
        outcomePending = false;
    }
    if (done) {
        tracePrintf("Direct trace: tactical flush\n");
        // The interval counts from the time of the request, not from when the writer finished it.
        lastFlush = flushRequestTime;
        flushedOnce = true;
        flushRequested = false;
    } else if (failedFlushes) {
        flushRequested = false;  // tried again with the next frame
    }
    if (failed && !failureReported) {
        // Set before closeDirect, which would otherwise show the same message itself. The path is
        // copied first because closeDirect clears it.
        failureReported = true;
        const wxString path = directFilePath;
        closeDirect();
        showError(wxString::Format("Cannot write to file '%s'.", path));
    }
}

void eKDTraceRecorder::drain()
{
    if (!file)
        return;
    {
        std::unique_lock<std::mutex> lock(mutex);
        // A held writer makes no progress, so waiting for it would never end; drain then returns
        // with lines still pending.
        idle.wait(lock, [&] { return held || (pending.empty() && !pendingFlush && !writing); });
    }
    collectWriterOutcome();
}

void eKDTraceRecorder::holdWriter(bool hold)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        held = hold;
    }
    wake.notify_all();
}

void eKDTraceRecorder::closeDirect()
{
    if (!file)
        return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A held writer would leave the pending lines unwritten when told to stop.
        held = false;
        stopWriter = true;
    }
    wake.notify_all();
    // From here on no other thread touches the file, so it can be committed and released.
    writer.join();
    bool failed;
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopWriter = false;
        failed = writeFailed;
        // The shared state is reset so that the next trace does not inherit an old failure or
        // flush result.
        writeFailed = false;
        pending.clear();
        pendingFlush = false;
        flushesDone = flushesFailed = 0;
        outcomePending = false;
    }
    // What reached the disk is kept, also after a write error.
    const eSaveResult result = file->commit(true);
    file.reset();
    const wxString path = directFilePath;
    directFilePath.clear();
    // failureReported limits a trace to one error message, whether the failure shows up while
    // recording or only at the commit.
    if ((failed || result != eSaveResult::ok) && !failureReported) {
        failureReported = true;
        showError(wxString::Format("Cannot write to file '%s'.", path));
    }
}

bool eKDTraceRecorder::isDirectOpen() const
{
    return file != nullptr;
}

bool eKDTraceRecorder::openDirect(const wxString& path)
{
    // A trace still running is finished first, since there is one file and one writer thread.
    closeDirect();
    auto opened = std::make_unique<eAtomicFileWriter>();
    if (!opened->openInPlace(path)) {
        showError(wxString::Format("Cannot open file '%s' for writing.", path));
        return false;
    }
    file = std::move(opened);
    directFilePath = path;
    frames.clear();
    startTime = 0;
    started = false;
    lineNumber = 0;
    lastFlush = 0;
    flushedOnce = false;
    flushRequested = false;
    failureReported = false;
    // Read once per trace, so all lines of a file use the same separator.
    decimalPoint = userDecimalPoint();
    // No lock is needed because the thread does not exist yet. It finds the header already pending
    // when it starts, which puts it ahead of the lines.
    pending = formatHeader(extension == 1, wxDateTime::Now().Format("%Y-%m-%d %H:%M:%S"));
    writer = std::thread(&eKDTraceRecorder::writerLoop, this);
    return true;
}

wxString numberedTracePath(const wxString& basePath, uint64_t number)
{
    wxFileName name(basePath);
    // The number goes before the extension: "run.trace" with 2 becomes "run_2.trace".
    name.SetName(name.GetName() + wxString::Format("_%llu", static_cast<unsigned long long>(number)));
    return name.GetFullPath();
}

void eKDTraceRecorder::newTrace()
{
    frames.clear();
    if (saveMethod == 1 && file) {
        closeDirect();
        ++fileNumber;
        // The number is added to the path the user chose, not to the previous name, so the files
        // run _1, _2 and not _1_2. If opening fails, tracing stays stopped.
        openDirect(numberedTracePath(basePath, fileNumber));
    }
}

void eKDTraceRecorder::startStopSave(wxWindow* parent)
{
    // During a direct trace the same button means stop, so no file dialog appears.
    if (file) {
        closeDirect();
        return;
    }
    const wxDateTime now = wxDateTime::Now();
    // wxDateTime counts months from 0, hence the added 1.
    const wxString defaultName = wxString::Format("%d%02d%02d_%02d%02d", now.GetYear(), int(now.GetMonth()) + 1,
                                                  int(now.GetDay()), int(now.GetHour()), int(now.GetMinute()));
    // The configured format comes first in the list.
    const wxString wildcard =
        extension == 1 ? "CSV files|*.csv|Trace files|*.trace" : "Trace files|*.trace|CSV files|*.csv";
    const wxString path = kdPathWithExtension(thePrompt().fileDialog("Save trace file", eDialogFolder::current(),
                                                                     defaultName, wildcard,
                                                                     wxFD_SAVE | wxFD_OVERWRITE_PROMPT, parent),
                                              wildcard);
    if (path.empty())
        return;
    eDialogFolder::follow(path);
    if (saveMethod == 1) {
        fileNumber = 0;
        basePath = path;
        openDirect(path);
    } else {
        saveBuffered(path);
    }
}

bool eKDTraceRecorder::saveBuffered(const wxString& path)
{
    eAtomicFileWriter out;
    if (!out.open(path)) {
        showError(wxString::Format("Cannot open file '%s' for writing.", path));
        return false;
    }
    // This changes the stored frames themselves, so a later save sees the adjusted times as well.
    clampSentTimes();
    const bool csv = extension == 1;
    const char point = userDecimalPoint();
    std::string block = formatHeader(csv, wxDateTime::Now().Format("%Y-%m-%d %H:%M:%S"));
    uint64_t n = 1;
    bool ok = true;
    for (const eKDTraceFrame& frame : frames) {
        char line[maxLineLength];
        block.append(line, csv ? putCsvLine(frame, n, point, line) : putTextLine(frame, n, line));
        ++n;
        // Lines are gathered into blocks of at least 65536 bytes to keep the number of writes low.
        // The block is emptied even after a failed write, so memory does not grow while the loop
        // runs out.
        if (block.size() >= 1 << 16) {
            ok = ok && out.write(block.data(), block.size());
            block.clear();
        }
    }
    ok = ok && out.write(block.data(), block.size());
    if (!ok || out.commit() != eSaveResult::ok) {
        showError(wxString::Format("Cannot write to file '%s'.", path));
        return false;
    }
    return true;
}

// Sent frames carry times from another source than received ones, so each run of them is pressed
// between its received neighbours. With received frames at 100 and 200, sent times 90 and 250
// between them become 100 and 200. A run at the start has lower limit 0, and one at the end has no
// upper limit.
void eKDTraceRecorder::clampSentTimes()
{
    const size_t n = frames.size();
    size_t i = 0;
    uint64_t lower = 0;  // time of the received frame before the run
    while (i < n) {
        if (frames[i].received) {
            lower = frames[i].time;
            ++i;
            continue;
        }
        size_t end = i;
        while (end < n && !frames[end].received)
            ++end;
        const bool bounded = end < n;
        const uint64_t upper = bounded ? frames[end].time : 0;
        for (size_t k = i; k < end; ++k) {
            if (frames[k].time < lower)
                frames[k].time = lower;
            else if (bounded && frames[k].time > upper)
                frames[k].time = upper;
        }
        i = end;
    }
}

void eKDTraceRecorder::setExtension(int value)
{
    changeSetting(extension, traceExtensionKey, value);
}

void eKDTraceRecorder::setSaveMethod(int value)
{
    changeSetting(saveMethod, traceSaveMethodKey, value);
}

void eKDTraceRecorder::changeSetting(int& setting, const char* key, int value)
{
    // Closed before the setting changes, so that one file never mixes two formats.
    closeDirect();
    setting = value;
    wxConfigBase& config = theConfiguration.regConfig();
    config.Write(key, long(value));
    config.Flush();
}

wxString eKDTraceRecorder::saveButtonLabel() const
{
    if (saveMethod != 1)
        return "&Save trace";
    return file ? "&Stop trace" : "&Start trace";
}

wxString eKDTraceRecorder::newButtonLabel() const
{
    return saveMethod == 1 ? "&New trace" : "&Clear trace";
}

bool eKDTraceRecorder::isNewButtonEnabled() const
{
    // In direct mode a new trace needs a running one to follow; in buffered mode the button just
    // clears the queue.
    return saveMethod != 1 || file != nullptr;
}

std::string eKDTraceRecorder::formatTextLine(const eKDTraceFrame& frame, uint64_t lineNumber)
{
    char buffer[maxLineLength];
    return std::string(buffer, putTextLine(frame, lineNumber, buffer));
}

std::string eKDTraceRecorder::formatCsvLine(const eKDTraceFrame& frame, uint64_t lineNumber, char decimalPoint)
{
    char buffer[maxLineLength];
    return std::string(buffer, putCsvLine(frame, lineNumber, decimalPoint, buffer));
}

size_t eKDTraceRecorder::putTextLine(const eKDTraceFrame& frame, uint64_t lineNumber, char* buffer)
{
    char* const end = buffer + maxLineLength;
    // "%6u:%12.1f  %s     ": number and offset right-aligned in their columns.
    char number[24];
    char* numberEnd = putUnsigned(number, number + sizeof number, lineNumber);
    char offset[32];
    char* offsetEnd = putMilliseconds(offset, offset + sizeof offset, frame.time);
    char* p = buffer;
    for (long pad = 6 - (numberEnd - number); pad > 0; --pad)
        *p++ = ' ';
    p = std::copy(number, numberEnd, p);
    *p++ = ':';
    for (long pad = 12 - (offsetEnd - offset); pad > 0; --pad)
        *p++ = ' ';
    p = std::copy(offset, offsetEnd, p);
    p = std::copy_n("  ", 2, p);
    p = std::copy_n(frame.received ? "Rx" : "Tx", 2, p);
    p = std::copy_n("     ", 5, p);
    // This bit marks an extended identifier, printed with eight digits from its 29 bits. A
    // standard one gets five spaces and three digits, so both fill eight columns.
    if (frame.id & 0x20000000u) {
        p = putHex(p, frame.id & 0x1FFFFFFFu, 8);
    } else {
        p = std::copy_n("     ", 5, p);
        p = putHex(p, frame.id & 0x7FFu, 3);
    }
    p = std::copy_n("  ", 2, p);
    p = putUnsigned(p, end, frame.length);
    p = std::copy_n("  ", 2, p);
    if (frame.remote) {
        p = std::copy_n("RTR", 3, p);
    } else {
        const unsigned n = frame.length > 8 ? 8u : frame.length;
        for (unsigned i = 0; i < n; ++i) {
            if (i)
                *p++ = ' ';
            p = putHexByte(p, frame.data[i]);
        }
    }
    p = std::copy_n("\r\n", 2, p);
    return size_t(p - buffer);
}

size_t eKDTraceRecorder::putCsvLine(const eKDTraceFrame& frame, uint64_t lineNumber, char decimalPoint,
                                    char* buffer)
{
    char* const end = buffer + maxLineLength;
    char* p = putUnsigned(buffer, end, lineNumber);
    *p++ = ';';
    char* offset = p;
    p = putMilliseconds(p, end, frame.time);
    // Only the offset is touched. Fields are separated by ';', so a decimal comma does not split
    // the column.
    std::replace(offset, p, '.', decimalPoint);
    *p++ = ';';
    p = std::copy_n(frame.received ? "Rx" : "Tx", 2, p);
    *p++ = ';';
    p = putHexPlain(p, frame.id);
    *p++ = ';';
    p = putUnsigned(p, end, frame.length);
    if (frame.remote) {
        // The eight semicolons match the eight data columns, with "RTR" in the first.
        p = std::copy_n(";RTR;;;;;;;", 11, p);
    } else {
        const unsigned n = frame.length > 8 ? 8u : frame.length;
        // Missing bytes still get their separator, so each row has the 13 columns of the header.
        for (unsigned i = 0; i < 8; ++i) {
            *p++ = ';';
            if (i < n)
                p = putHexByte(p, frame.data[i]);
        }
    }
    p = std::copy_n("\r\n", 2, p);
    return size_t(p - buffer);
}

std::string eKDTraceRecorder::formatHeader(bool csv, const wxString& localTime)
{
    const std::string version =
        wxString::Format("ZENTRAVOL Kestrel Desk v%i.%i", programVersionMajor, programVersionMinor).ToStdString();
    // The leading ';' marks the lines that are not frames; the CSV column titles go without it.
    std::string text = ";\r\n;Start time: " + std::string(localTime.utf8_str()) + "\r\n;Program:    " + version +
                       "\r\n;\r\n";
    if (csv)
        text += "Number;Offset[ms];Type;ID(hex);DLC;Data0(hex);Data1(hex);Data2(hex);Data3(hex);Data4(hex);"
                "Data5(hex);Data6(hex);Data7(hex)\r\n";
    else
        text += ";Number  Offset[ms]  Type   ID (hex) DLC    Data bytes (hex)\r\n"
                ";------  ----------  -----  --------  -  -----------------------\r\n";
    return text;
}
