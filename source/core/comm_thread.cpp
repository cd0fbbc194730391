#include "core/comm_thread.h"
#include "core/reply_wait.h"

#include "core/communication.h"
#include "core/enum_listener.h"
#include "foundation/thread_name.h"
#include "foundation/trace.h"
#include "foundation/ui_utilities.h"
#include "platform/clock.h"

#include <wx/colour.h>

#include <algorithm>
#include <cstring>

// ---- the thread ----------------------------------------------------------------------------

eCommThread::eCommThread(eCommunication& communication) : wxThread(wxTHREAD_JOINABLE), comm(communication) {}

wxThread::ExitCode eCommThread::Entry()
{
    setThreadName("commThread");
    // TestDestroy is where a paused thread waits.
    while (!exitRequested && !TestDestroy())
        runCycle();
    return nullptr;
}

void eCommThread::runCycle()
{
    if (streamingEnabled && streamAllowed && comm.isConnected()) {
        uint8_t area[4096] = {};
        clockSleepMs(5);
        {
            eCheckedLock adapter(adapterLock);
            // The connected-device state is written under this lock; a connector is closed
            // or switched under it only after the connected state was cleared. The stream may
            // have been switched off while this thread waited for the lock.
            if (!(comm.flags & 1) && streamingEnabled && streamAllowed && comm.isConnected())
                poll(area);
        }
        if (failures > 10)
            comm.setLogStreamLost(true);
    } else {
        failures = 0;
        clockSleepMs(1);
    }
}

void eCommThread::poll(uint8_t* area)
{
    UsbInterface* adapter = comm.activeConnector();
    if (!adapter || !adapter->writeCommand(2)) {
        clockSleepMs(1);
        ++failures;
        return;
    }
    int got = 0;
    if (!comm.read(area, 1, false, 60, &got, nullptr, nullptr, nullptr) || got != 1) {
        tracePrintf("ERROR: Log receive frame timeout\n");
        ++failures;
        return;
    }
    failures = 0;
    if (std::all_of(area, area + 8, [](uint8_t b) { return b == 0; }))
        return;
    if (area[0] != 0xE8) {
        tracePrintf("ERROR: Bad log frame magic (0x%02X)\n", area[0]);
        return;
    }
    const int n = area[1];
    const uint8_t stamp = area[2] & 0x1F;
    const uint8_t previous = previousStamp;
    if (previous != 255 && ((int(stamp) - int(previous)) % 25 + 25) % 25 != 1) {
        char picture[26];
        std::memset(picture, '.', 25);
        picture[25] = 0;
        if (stamp < 25 && previous < 25)
            for (int k = (previous + 1) % 25; k != stamp; k = (k + 1) % 25)
                picture[k] = 'o';
        tracePrintf("WARNING: Missing log frame: %s - prevTimeStamp=%i, timeStamp=%i\n", picture, int(previous),
                    int(stamp));
    }
    previousStamp = stamp;
    int frames = 0;
    if (n > 0)
        comm.read(area + 8, n, false, 50, &frames, nullptr, nullptr, nullptr);
    if (n + 1 < smallestFrameCount)
        smallestFrameCount = n + 1;
    if (n + 1 > largestFrameCount)
        largestFrameCount = n + 1;
    if (frames != n)
        return;  // the group is dropped, the poll still counts as good
    comm.demixLogFrames(area + 8, n);
    eCheckedLock guard(recordLock);
    eLogRecord record;
    record.byteCount = uint16_t(8 * (n + 1));
    std::memcpy(record.data, area, record.byteCount);
    records.push_back(record);
}

void eCommThread::takeRecords(std::vector<eLogRecord>& out)
{
    eCheckedLock guard(recordLock);
    // The whole queue in one swap; the thread goes on with an empty array.
    if (out.empty())
        out.swap(records);
    else
        out.insert(out.end(), records.begin(), records.end());
    records.clear();
}

void eCommThread::clearLogStreamData()
{
    eCheckedLock guard(recordLock);
    records.clear();
    records.shrink_to_fit();
}

size_t eCommThread::recordCount()
{
    eCheckedLock guard(recordLock);
    return records.size();
}

// ---- the timer -----------------------------------------------------------------------------

std::atomic<bool> eCommTimer::inTick{false};

eCommTimer::eCommTimer(eCommunication& communication) : comm(communication) {}

bool eCommTimer::Start(int milliseconds, bool oneShot)
{
    if (milliseconds > 0)
        period = milliseconds;
    return wxTimer::Start(milliseconds, oneShot);
}

void eCommTimer::Notify()
{
    // While the GUI thread's wait for a reply lets events through, the exchange is not over.
    if (comm.isBusy() || inTick || !comm.isFullFrontEnd() || replyWaitPumping())
        return;
    inTick = true;
    bool skipToRefresh = comm.serviceLostPort();
    // Tried again at the pace of the search for devices, not of the polling.
    if (skipToRefresh && period < 500)
        Start(500, wxTIMER_CONTINUOUS);
    bool logProcessed = false;
    if (!skipToRefresh && comm.isAdapterLost()) {
        if (!comm.arePromptsEnabled())
            skipToRefresh = true;
        else
            comm.handleAdapterLost();  // asks only while the main window is active
    }
    if (!skipToRefresh) {
        if (!comm.isConnected()) {
            tryConnect();
        } else if (comm.isLogStreamLost()) {
            comm.updateConnectionStatus(false);
            if (comm.commThread())
                comm.commThread()->streamingEnabled = false;
        } else if (!comm.isPaused()) {
            comm.drainLogRecords();
            // The bus-state refresh below then runs the alarm banners' per-tick check.
            logProcessed = true;
        }
    }
    comm.refreshBusStatePane(logProcessed);
    inTick = false;
}

bool eCommTimer::tryConnect()
{
    if (!comm.isAdapterOpen())
        return false;
    Stop();
    if (comm.activeConnector())
        comm.activeConnector()->flush();
    clockSleepMs(10);
    // A stream lost on an earlier connection would fail every packet of this one, the start-up
    // connection included.
    comm.setLogStreamLost(false);
    comm.setDevicesFound(comm.enumAllDevices(true));
    bool result;
    if (comm.areDevicesFound() && comm.arePromptsEnabled()) {
        comm.afterConnect(this, true);
        result = true;
    } else {
        comm.updateConnectionStatus(false);
        Start(500, wxTIMER_CONTINUOUS);
        result = false;
    }
    notifyEnumListener(result);
    return result;
}

// ---- the communication object's share --------------------------------------------------------

void eCommunication::lock()
{
    if (!thread)
        return;
    if (thread->adapterLock.heldByMe()) {
        ++lockDepth;
        return;
    }
    thread->adapterLock.lock();
    lockDepth = 1;
}

void eCommunication::unlock()
{
    wxString crcMessage;
    if (thread && thread->adapterLock.heldByMe()) {
        if (--lockDepth > 0)
            return;
        lockDepth = 0;
        // Taken while still guarded; a message found on another thread waits for the GUI thread.
        if (wxThread::IsMain())
            crcMessage.swap(pendingCrcMessage);
        thread->adapterLock.unlock();
    }
    // A CRC failure met under the lock is shown only now, so the thread is not held up.
    if (!crcMessage.empty())
        showMessageBox(crcMessage, wxOK | wxICON_WARNING);
}

bool eCommunication::establishConnection()
{
    if (!isFullFrontEnd() || !thread || !timer)
        return false;
    const uint64_t started = clockNowNs();
    timer->tryConnect();
    tracePrintf("establishConnection took %i ms\n", int((clockNowNs() - started + 999999) / 1000000));
    startCommThread();
    timer->Start(100, wxTIMER_CONTINUOUS);
    return connected;
}

bool eCommunication::startCommThread()
{
    if (!thread || threadStarted)
        return threadStarted;
    // The system thread is made only now: one made and never run could not be ended.
    if (thread->Create() == wxTHREAD_NO_ERROR && thread->Run() == wxTHREAD_NO_ERROR)
        threadStarted = true;
    return threadStarted;
}

void eCommunication::stopCommThread()
{
    if (!thread || !threadStarted)
        return;
    thread->requestExit();
    if (thread->IsPaused())
        thread->Resume();
    thread->Wait();
    threadStarted = false;
}

bool eCommunication::afterConnect(eCommTimer* commTimer, bool compare)
{
    if (connectChecks)
        return connectChecks(commTimer, compare);
    // Without checks installed (the full front end installs its own), every device found is
    // taken as connected.
    if (commTimer)
        commTimer->Stop();
    updateConnectionStatus(true);
    if (thread) {
        thread->previousStamp = 255;
        thread->streamingEnabled = true;
    }
    if (commTimer)
        commTimer->Start(50, wxTIMER_CONTINUOUS);
    return true;
}

void eCommunication::drainLogRecords()
{
    if (!thread)
        return;
    std::vector<eLogRecord> drained;
    thread->takeRecords(drained);
    // Also without records: a clear asked for while connected is carried out at a tick.
    if (logRecordSink)
        logRecordSink(drained);
}

void eCommunication::refreshBusStatePane(bool logProcessed)
{
    // A port that hung up has no bus state to tell.
    const bool portLost = active == &koralink && koralink.isPortLost();
    if (!statusTick) {
        // No diagnostics installed (no main frame): the adapter's bus state text alone.
        if (view && active && !portLost) {
            const wxString text = active->getCANbusStatusText();
            view->setPane(2, text, text == "OK" ? wxColour(255, 255, 255) : wxColour(255, 0, 0), wxColour(0, 0, 0));
        }
        return;
    }
    if (adapterOpen && active && !portLost) {
        const wxString text = active->getCANbusStatusText();
        statusTick(&text, logProcessed);
    } else {
        statusTick(nullptr, logProcessed);
    }
}
