#pragma once
// The live log intake of the full front end. Each tick of the communication timer drains the
// thread's records and hands them here (processLogFrames is the drain's sink): every packet is
// kept among the live log's items (the raw packets log files are written from), stored in the
// sample store, the store trimmed to its history, and, with automatic saving on, appended to
// a gzip file under the current device's "LogAutosave" folder, a new one every 450,000 items.
// GUI thread only, except that clearLogBuffer takes the adapter lock and the record lock.
#include "core/log/log_store.h"

#include <wx/colour.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class eCommunication;
struct eLogRecord;
class eAutosaveFile;

class eLiveLog {
public:
    eLiveLog(eCommunication& communication, eLogStore& store);
    ~eLiveLog();
    eLiveLog(const eLiveLog&) = delete;
    eLiveLog& operator=(const eLiveLog&) = delete;

    // Makes processLogFrames the communication object's drain sink.
    void attach();

    // One timer tick's records (taken from the thread in one swap under the record lock).
    void processLogFrames(std::vector<eLogRecord>& records);
    // At once while no device is connected; otherwise at the next tick.
    void clearLogBuffer();
    void recordNamesSnapshot();
    // Opens a new autosave file and writes its head; false when it cannot be made.
    bool autosaveLog();
    void flushAutosave();
    void closeAutosaveStream();
    void freeLogItems();
    // A packet read from a log file, kept like a recorded one.
    void addLoadedItem(const uint8_t* packet, uint16_t length) { appendItem(packet, length); }

    bool isLogStreamLost() const;
    void flagLogStreamLost();
    void enableLogStream(bool allowed);

    // The live recording flag (the log viewer's start and stop).
    bool logRunning = false;

    // Live-log items: each packet's bytes (without the record's size field).
    size_t itemCount() const { return items.size(); }
    const std::vector<uint8_t>& item(size_t i) const { return items[i]; }
    uint64_t totalBytes() const { return total; }
    int namesSnapshotCount() const { return namesSnapshots; }
    size_t savedIndex() const { return saved; }
    bool isAutosaveOpen() const { return file != nullptr; }
    // The name the open autosave file gets when it is closed.
    wxString autosavePath() const;

    // Seams: limits, clock, snapshot sources, the autosave option and the folder.
    size_t historyLimit = 450000;
    size_t rolloverCount = 450000;
    int historySeconds = logLiveHistorySeconds;
    std::function<wxDateTime()> localNow;
    std::function<std::vector<uint8_t>()> namesSnapshot;  // the memory map's names buffer, padded
    std::function<void()> namesTaken;                     // clears the names-changed flag
    std::function<std::vector<uint8_t>()> baseSnapshot;   // the log map's base buffer, padded
    std::function<bool()> autosaveEnabled;
    // After each packet stored while the log runs: the status bar's device panes.
    std::function<void()> packetStored;
    // At the end of every intake tick: the main frame's element usage pane.
    std::function<void()> intakeDone;
    std::function<wxString()> deviceDirectory;

private:
    void appendItem(const uint8_t* packet, uint16_t length);
    void evictOne();
    bool writeAutosave(const void* bytes, size_t count);
    void setIndicator(const wxColour& colour);
    void clearNow();

    eCommunication& comm;
    eLogStore& logStore;
    std::deque<std::vector<uint8_t>> items;
    uint64_t total = 0;
    int namesSnapshots = 0;
    bool clearRequested = false;
    size_t saved = 0;
    size_t writtenToFile = 0;
    std::unique_ptr<eAutosaveFile> file;
    bool failureReported = false;
    int previousStamp = -1;
};

// The program's live log, on theCommunication and theLogStore.
eLiveLog& theLiveLog();

// Status pane of the autosave indicator.
constexpr int autosavePaneIndex = 13;
