#pragma once
// The full front end's communication thread and timer.
//
// eCommThread polls the connected device's live log one frame group at a time and hands each
// group to the GUI thread as a record. It owns the two locks every user of the adapter goes
// through: the adapter lock (held by the thread for each poll, by the GUI thread around every
// exchange with a device, by the deferred sender while it sends) and the record lock (guards
// the record array). Order: adapter lock before record lock, never the reverse; neither nests.
//
// eCommTimer reconnects while no device answers, moves the records into the log store and
// refreshes the connection panes.
#include "core/checked_mutex.h"

#include <wx/thread.h>
#include <wx/timer.h>

#include <atomic>
#include <cstdint>
#include <vector>

class eCommunication;

// One frame group of the live log: the byte count 8 x (1 + data frames), then the header
// frame and the data frames.
struct eLogRecord {
    uint16_t byteCount = 0;
    uint8_t data[2048] = {};
};

class eCommThread : public wxThread {
public:
    explicit eCommThread(eCommunication& communication);

    // One turn of the loop: a poll while a device streams, else a 1 ms pause.
    void runCycle();
    // Moves the records collected so far to the caller (under the record lock).
    void takeRecords(std::vector<eLogRecord>& out);
    // Frees the record array (under the record lock).
    void clearLogStreamData();
    size_t recordCount();

    void requestExit() { exitRequested = true; }
    bool isExitRequested() const { return exitRequested; }

    eCheckedMutex adapterLock{"adapter lock"};
    eCheckedMutex recordLock{"record lock"};

    std::atomic<uint8_t> previousStamp{255};  // 255: none yet
    std::atomic<bool> deviceServicesFlag{false};
    std::atomic<bool> streamingEnabled{false};
    std::atomic<bool> streamAllowed{true};
    std::atomic<int> smallestFrameCount{7777777};
    std::atomic<int> largestFrameCount{-7777777};
    // Polls that failed in a row.
    int failuresInARow() const { return failures; }

protected:
    ExitCode Entry() override;

private:
    void poll(uint8_t* area);

    eCommunication& comm;
    std::atomic<bool> exitRequested{false};
    std::atomic<int> failures{0};
    std::vector<eLogRecord> records;  // guarded by recordLock
};

class eCommTimer : public wxTimer {
public:
    explicit eCommTimer(eCommunication& communication);

    void Notify() override;
    // The reconnection attempt: enumerate and, when a device answers, run the checks after
    // connecting. True when a device was found and checked.
    bool tryConnect();
    // Period of the last Start (the period the timer runs with), 0 before the first.
    int lastPeriod() const { return period; }
    bool Start(int milliseconds = -1, bool oneShot = wxTIMER_CONTINUOUS) override;

private:
    eCommunication& comm;
    int period = 0;
    static std::atomic<bool> inTick;
};
