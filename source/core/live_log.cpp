/*
 * Takes each batch of log records from the communication object, keeps the packets in a deque,
 * feeds the sample store and writes a gzip file behind them. saved is the index of the first item
 * not yet written to the open file and must not pass items.size(), so code that removes items has
 * to adjust it. autosaveLog opens a file, flushAutosave feeds it and closeAutosaveStream ends it,
 * which needs the waiting items still in place. Failures are reported through writeAutosave, and
 * the status pane shows the current state.
 */
#include "core/live_log.h"

#include "core/comm_thread.h"
#include "core/communication.h"
#include "core/current_device.h"
#include "core/log/log_file_header.h"
#include "core/log_file.h"
#include "foundation/atomic_file.h"
#include "foundation/configuration.h"
#include "foundation/trace.h"
#include "platform/folders.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <cstddef>
#include <cstring>

// processLogFrames passes a whole record to the store as raw bytes, so the struct must have no
// padding: 2 bytes of size and 2048 of data.
static_assert(offsetof(eLogRecord, data) == 2 && sizeof(eLogRecord) == 2050,
              "a record is its size field followed by the packet");

// One gzip stream written under the file's own name: what was flushed before a crash is a log
// that Open lists and reads, not a hidden temporary file.
class eAutosaveFile {
public:
    explicit eAutosaveFile(const wxString& target) : path(target), gzip(writer)
    {
        // The compressor is tested first; if it is not ready, no file is opened.
        good = gzip.isReady() && writer.openInPlace(target);
    }
    eAutosaveFile(const eAutosaveFile&) = delete;
    eAutosaveFile& operator=(const eAutosaveFile&) = delete;

    // good is sticky: after one failed write or flush, later calls do nothing and return false.
    bool write(const void* bytes, size_t count) { return good && (good = gzip.write(bytes, count)); }
    // The compressor has to hand over its pending bytes before the writer itself is flushed.
    bool flush() { return good && (good = gzip.flush()) && (good = writer.flush()); }
    // Ends the stream and closes the file; what reached the disk is kept.
    bool finish()
    {
        const bool ended = good && gzip.finish();
        if (!writer.isOpen())
            return false;
        // The commit runs even when the gzip stream could not be ended, but the result is true
        // only when both worked.
        return writer.commit(true) == eSaveResult::ok && ended;
    }
    bool isGood() const { return good; }
    const wxString path;

private:
    // Must stay declared before gzip, which is built from it: members are constructed in the order
    // of their declaration.
    eAtomicFileWriter writer;
    eGzipWriter gzip;
    bool good = false;
};

eLiveLog::eLiveLog(eCommunication& communication, eLogStore& store) : comm(communication), logStore(store)
{
    localNow = [] { return wxDateTime::Now(); };
    autosaveEnabled = [] { return theConfiguration.getOption(1) != 0; };
    // Asked when a file is opened, not here, so each file goes to the folder that belongs to the
    // device at that time.
    deviceDirectory = [this] { return currentDeviceDirectory(comm); };
}

// At program end the open autosave file is closed and named, not abandoned.
eLiveLog::~eLiveLog() { closeAutosaveStream(); }

void eLiveLog::attach()
{
    comm.setLogRecordSink([this](std::vector<eLogRecord>& records) { processLogFrames(records); });
}

// Each item adds its length plus 18 to total, so a packet of 100 bytes counts 118. evictOne and
// recordNamesSnapshot take off the same amount.
void eLiveLog::appendItem(const uint8_t* packet, uint16_t length)
{
    items.emplace_back(packet, packet + length);
    total += uint64_t(length) + 18;
    if (length > 0 && packet[0] == 0xE9)
        ++namesSnapshots;
}

// From names, data, data the first data item goes; from names, names, data the older snapshot
// goes, because a newer one directly follows it.
void eLiveLog::evictOne()
{
    auto isNames = [](const std::vector<uint8_t>& i) { return !i.empty() && i[0] == 0xE9; };
    // A leading names snapshot stays while a data item follows it.
    const size_t victim = items.size() >= 2 && isNames(items[0]) && !isNames(items[1]) ? 1 : 0;
    total -= uint64_t(items[victim].size()) + 18;
    if (isNames(items[victim]))
        --namesSnapshots;
    items.erase(items.begin() + std::ptrdiff_t(victim));
    // The items behind the removed one move down by one, and the index has to move with them.
    if (saved > 0)
        --saved;
}

// The whole batch is handled before a clear request is served, so its packets still belong to the
// log that is being cleared.
void eLiveLog::processLogFrames(std::vector<eLogRecord>& records)
{
    for (eLogRecord& r : records) {
        // Switched off: the file ends with what came while it was on.
        const bool autosaveOn = autosaveEnabled && autosaveEnabled();
        if (!autosaveOn && file)
            closeAutosaveStream();
        // A size beyond the data array is cut to it before anything is copied, and is written back
        // because the store gets the whole record.
        const uint16_t length = std::min<uint16_t>(r.byteCount, uint16_t(sizeof r.data));
        r.byteCount = length;
        int missed = 0;
        if (length >= 8 && r.data[0] == 0xE8) {
            const int stamp = r.data[2] & 0x1F;
            // Stamps from 0 to 24 wrap around: 23 followed by 1 gives (1 - 23 + 25) % 25 = 3, so
            // two frames were lost. A previousStamp of -1 means there is nothing to compare with.
            if (previousStamp >= 0 && stamp < 25 && previousStamp < 25) {
                const int gap = (stamp - previousStamp + 25) % 25;
                if (gap > 1)
                    missed = gap - 1;  // frames the stream lost: their time passed all the same
            }
            previousStamp = stamp;
        }
        if (logRunning) {
            // Snapshots come on top of the limit, so they do not take the place of data items.
            const size_t limit = historyLimit + size_t(namesSnapshots);
            appendItem(r.data, length);
            while (items.size() > limit)
                evictOne();
            logStore.addPacket(reinterpret_cast<const uint8_t*>(&r), sizeof r, missed);
            logStore.trimHistory(historySeconds);
            if (packetStored)
                packetStored();
        }
        if (autosaveOn) {
            if (!file) {
                autosaveLog();
                // The new file begins with the items already in memory, not just with the current
                // packet.
                saved = 0;
            }
            flushAutosave();
        } else {
            setIndicator(wxColour(128, 128, 128));
        }
    }
    if (clearRequested) {
        // The file is ended before the items are freed, because closing writes those still
        // waiting.
        if (file) {
            flushAutosave();
            closeAutosaveStream();
        }
        freeLogItems();
        logStore.clear();
        clearRequested = false;
        // The next stamp then has no predecessor, and no lost frames are counted across the clear.
        previousStamp = -1;
        recordNamesSnapshot();
    }
    if (intakeDone)
        intakeDone();
}

// While connected only the request is noted; processLogFrames carries it out after its next batch.
// The connection test and the direct clearing run under the same lock.
void eLiveLog::clearLogBuffer()
{
    comm.lock();
    if (comm.isConnected()) {
        clearRequested = true;
    } else {
        if (eCommThread* thread = comm.commThread())
            thread->clearLogStreamData();
        freeLogItems();
        logStore.clear();
        clearRequested = false;
        previousStamp = -1;
    }
    comm.unlock();
}

void eLiveLog::freeLogItems()
{
    items.clear();
    total = 0;
    namesSnapshots = 0;
    saved = 0;
}

// Does nothing while the store lists files. A snapshot that directly follows another replaces it,
// and saved is pulled back so that the replacement still gets written.
void eLiveLog::recordNamesSnapshot()
{
    if (!logStore.files().empty())
        return;
    if (!items.empty() && !items.back().empty() && items.back()[0] == 0xE9) {
        total -= uint64_t(items.back().size()) + 18;
        --namesSnapshots;
        items.pop_back();
        saved = std::min(saved, items.size());
    }
    const std::vector<uint8_t> names = namesSnapshot ? namesSnapshot() : std::vector<uint8_t>();
    // The upper bound is the range of the 16-bit length that appendItem takes.
    if (names.empty() || names.size() > 0xFFFF)
        return;
    appendItem(names.data(), uint16_t(names.size()));
    // In order with the items before it, so the file never holds it twice.
    if (file) {
        for (; saved < items.size(); ++saved, ++writtenToFile)
            writeAutosave(items[saved].data(), items[saved].size());
        // A count of 0 writes nothing; the call only looks at the state of the file and reports a
        // failed one.
        if (!file->flush())
            writeAutosave(nullptr, 0);
    }
    if (namesTaken)
        namesTaken();
}

wxString eLiveLog::autosavePath() const { return file ? file->path : wxString(); }

// Leaves saved alone: after a rollover the new file goes on with the next item, while
// processLogFrames sets it to 0 itself for a first file.
bool eLiveLog::autosaveLog()
{
    const wxString folder = eFolders::join(deviceDirectory ? deviceDirectory() : wxString("Default"), "LogAutosave");
    {
        wxLogNull quiet;  // a folder that cannot be made shows as the failed indicator
        eFolders::ensureFolder(folder);
    }
    const wxDateTime t = localNow ? localNow() : wxDateTime::Now();
    // GetMonth counts January as 0, hence the + 1. If the name is taken, the loop below tries the
    // endings '_2', '_3' and so on up to '_999'.
    const wxString stamp = wxString::Format("%d%02d%02d_%02d%02d_%02d", t.GetYear(), int(t.GetMonth()) + 1,
                                            t.GetDay(), t.GetHour(), t.GetMinute(), t.GetSecond());
    // A second file in the same second must not replace the first when it is named.
    wxString path = eFolders::join(folder, stamp + logFileExtension);
    for (int n = 2; wxFileName::FileExists(path) && n < 1000; ++n)
        path = eFolders::join(folder, wxString::Format("%s_%d%s", stamp, n, logFileExtension));
    file = std::make_unique<eAutosaveFile>(path);
    writtenToFile = 0;
    failureReported = false;
    uint8_t header[logFileHeaderBytes];
    makeLogFileHeader(header, logRecordCountOpen, uint16_t(comm.firmwareVersion));
    // Header, base snapshot and names snapshot go in first, in this order, ahead of the items.
    writeAutosave(header, sizeof header);
    const std::vector<uint8_t> base = baseSnapshot ? baseSnapshot() : std::vector<uint8_t>();
    writeAutosave(base.data(), base.size());
    const std::vector<uint8_t> names = namesSnapshot ? namesSnapshot() : std::vector<uint8_t>();
    writeAutosave(names.data(), names.size());
    return file->isGood();
}

// Only the first failure of a file is traced and shown; autosaveLog arms the report again for the
// next file.
bool eLiveLog::writeAutosave(const void* bytes, size_t count)
{
    if (file && (count == 0 || file->write(bytes, count)) && file->isGood())
        return true;
    if (!failureReported) {
        failureReported = true;
        const wxString path = file ? file->path : wxString();
        tracePrintf("ERROR: autosave of the log to %s failed\n", path.utf8_str().data());
        reportWarning("The log could not be saved automatically to %s.", path.utf8_str().data());
    }
    return false;
}

// Waits until five items are pending: with saved at 10, 14 items change only the pane, while 15
// get the five written. White means waiting, green written and red failed.
void eLiveLog::flushAutosave()
{
    if (!file)
        return;
    if (items.size() - saved < 5) {
        setIndicator(file->isGood() ? *wxWHITE : *wxRED);
        return;
    }
    for (; saved < items.size(); ++saved) {
        // Tested before each item, so one batch can run from a full file into the next.
        if (writtenToFile >= rolloverCount) {
            if (!file->finish())
                writeAutosave(nullptr, 0);
            autosaveLog();
        }
        writeAutosave(items[saved].data(), items[saved].size());
        ++writtenToFile;
    }
    if (!file->flush())
        writeAutosave(nullptr, 0);
    setIndicator(file->isGood() ? *wxGREEN : *wxRED);
}

void eLiveLog::closeAutosaveStream()
{
    if (!file)
        return;
    // What is not written yet goes in before the stream ends.
    for (; saved < items.size(); ++saved, ++writtenToFile)
        writeAutosave(items[saved].data(), items[saved].size());
    if (!file->finish())
        writeAutosave(nullptr, 0);
    file.reset();
    // The index counts for an open file only; the next one starts again at the first item.
    saved = 0;
    writtenToFile = 0;
}

void eLiveLog::setIndicator(const wxColour& colour)
{
    if (eIConnectionView* view = comm.connectionView())
        view->setPane(autosavePaneIndex, wxString(), colour, *wxBLACK);
}

// Without a thread the answer is false, whatever the flag says.
bool eLiveLog::isLogStreamLost() const { return comm.commThread() && comm.isLogStreamLost(); }

void eLiveLog::flagLogStreamLost()
{
    if (comm.commThread())
        comm.setLogStreamLost(true);
}

void eLiveLog::enableLogStream(bool allowed)
{
    if (eCommThread* thread = comm.commThread())
        thread->streamAllowed = allowed;
}

eLiveLog& theLiveLog()
{
    // Built at the first call and destroyed at program end, where the destructor ends a file that
    // is still open.
    static eLiveLog live(theCommunication, theLogStore);
    return live;
}
