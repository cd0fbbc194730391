#pragma once
// The CAN trace recorder of the compact main window. Every frame read or sent goes into a ring
// of the last 999,999 frames ("Buffered": saved on demand) and, while a "Direct" trace is
// running, into an open file. Direct lines are formatted on the caller's thread and written
// by the writer thread "traceWriter", so the GUI thread never waits for the disk; the direct
// file is written in place, so it can be watched while it grows. Files are ".trace" text or ";"-separated values, as the
// extension setting says. GUI thread only, except the writer.
#include <wx/string.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class wxWindow;
class eAtomicFileWriter;

// The path "&New trace" continues in: the number goes before the file name's own extension.
wxString numberedTracePath(const wxString& basePath, uint64_t number);

struct eKDTraceFrame {
    uint32_t id = 0;       // bit 29 = extended
    uint8_t length = 0;    // data length code; codes above 8 carry 8 bytes
    uint8_t remote = 0;
    uint8_t received = 0;  // 1 = "Rx", 0 = sent by this program ("Tx")
    uint8_t data[8] = {};
    uint64_t time = 0;     // microseconds
};

class eKDTraceRecorder {
public:
    static constexpr size_t maxFrames = 999999;
    static constexpr uint64_t flushIntervalMs = 5000;

    eKDTraceRecorder();
    ~eKDTraceRecorder();
    eKDTraceRecorder(const eKDTraceRecorder&) = delete;
    eKDTraceRecorder& operator=(const eKDTraceRecorder&) = delete;

    std::vector<std::pair<wxString, int>> extensionChoices;   // ("*.trace", 0), ("*.csv", 1)
    std::vector<std::pair<wxString, int>> saveMethodChoices;  // ("Buffered", 0), ("Direct", 1)
    int getExtension() const { return extension; }
    int getSaveMethod() const { return saveMethod; }

    // data holds the frame's bytes (as many as the length carries, at most 8).
    void addFrame(uint32_t id, const uint8_t* data, uint8_t length, bool remote, bool received, uint64_t time);
    // "&Clear trace" / "&New trace".
    void newTrace();
    // "&Save trace" / "&Start trace" / "&Stop trace".
    void startStopSave(wxWindow* parent);
    // Opens a direct trace file; false (after the message) when it cannot be opened.
    bool openDirect(const wxString& path);
    // Writes the queued frames to the file; false (after the message) on failure.
    bool saveBuffered(const wxString& path);
    // Moves the times of sent frames into the interval of the received frames around them.
    void clampSentTimes();

    void setExtension(int value);
    void setSaveMethod(int value);

    wxString saveButtonLabel() const;
    wxString newButtonLabel() const;
    bool isNewButtonEnabled() const;
    bool isDirectOpen() const;
    // The path of the open direct trace.
    wxString directPath() const { return directFilePath; }

    const std::deque<eKDTraceFrame>& queuedFrames() const { return frames; }

    // Waits until the writer has written every line handed over; reports its outcome.
    void drain();
    // Test hook: a held writer takes no lines until released.
    void holdWriter(bool hold);

    // The longest line either format writes, with room to spare.
    static constexpr size_t maxLineLength = 128;
    static std::string formatTextLine(const eKDTraceFrame& frame, uint64_t lineNumber);
    // decimalPoint: the user's decimal separator.
    static std::string formatCsvLine(const eKDTraceFrame& frame, uint64_t lineNumber, char decimalPoint);
    // The header of a new file, opened at the given local time.
    static std::string formatHeader(bool csv, const wxString& localTime);

private:
    void closeDirect();
    // A setting change stops a direct trace and is stored at once.
    void changeSetting(int& setting, const char* key, int value);
    void writerLoop();
    void collectWriterOutcome();
    void handOver(const char* text, size_t length, bool flush);
    static size_t putTextLine(const eKDTraceFrame& frame, uint64_t lineNumber, char* buffer);
    static size_t putCsvLine(const eKDTraceFrame& frame, uint64_t lineNumber, char decimalPoint, char* buffer);

    std::deque<eKDTraceFrame> frames;
    int extension = 0;
    int saveMethod = 0;
    wxString basePath;
    wxString directFilePath;
    uint64_t fileNumber = 0;
    uint64_t lineNumber = 0;
    uint64_t startTime = 0;
    bool started = false;      // startTime holds the first frame's time
    uint64_t lastFlush = 0;    // milliseconds
    uint64_t flushRequestTime = 0;
    bool flushedOnce = false;
    bool flushRequested = false;
    char decimalPoint = '.';

    // Shared with the writer thread.
    std::unique_ptr<eAtomicFileWriter> file;
    std::thread writer;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::string pending;
    bool pendingFlush = false;
    bool writing = false;
    bool stopWriter = false;
    bool held = false;
    bool writeFailed = false;
    unsigned flushesDone = 0;
    unsigned flushesFailed = 0;
    bool failureReported = false;
    std::atomic<bool> outcomePending{false};  // the writer has something for collectWriterOutcome
};
