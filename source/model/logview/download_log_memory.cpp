/*
 * Copies logs from a device's memory into gzip files, lists its directory and erases it.
 * runLogMemoryDownload frames the work: it stops the live stream, enters receive mode, lists the
 * directory and runs the dialog, then leaves the mode and restarts the stream. readDirectory fills
 * the slots and rows, and downloadLogFile takes its sector range from those slots. Sector data
 * goes from eCompressedBlockReader into a buffer, through eLogFrameScanner and on to eGzipWriter.
 * readDirectory and the two mode calls expect the lock to be held, while downloadLogFile and
 * eraseAll take it themselves.
 */
#include "model/logview/download_log_memory.h"

#include "model/logview/download_frame_scan.h"
#include "core/communication.h"
#include "core/compressed_block_reader.h"
#include "core/current_device.h"
#include "core/live_log.h"
#include "core/log/log_file_header.h"
#include "core/log_file.h"
#include "core/log_memory_exchange.h"
#include "core/transport.h"
#include "foundation/atomic_file.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "platform/clock.h"
#include "platform/folders.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/defs.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Mask for bit 1 of the connection's flags; without that bit runLogMemoryDownload refuses the
// command.
constexpr uint8_t logMemoryDeviceFlag = 0x02;

void notice(const wxString& text, long icon, wxWindow* parent)
{
    thePrompt().messageBox(text, productTitle, wxOK | icon, parent);
}

// The first free name: the stem itself, then "_2", "_3" ... so that no log replaces another.
wxString freeLogPath(const wxString& folder, const wxString& stem)
{
    wxString path = eFolders::join(folder, stem + logFileExtension);
    // With the stem's own file and its "_2" file present, the loop ends on "_3".
    for (int n = 2; wxFileName::FileExists(path) && n < 10000; ++n)
        path = eFolders::join(folder, wxString::Format("%s_%d%s", stem, n, logFileExtension));
    return path;
}

} // namespace

// The lambdas keep this session's address and the two references, so the session must stay where
// it was built and the communication and transport must outlive it.
eLogMemorySession::eLogMemorySession(eCommunication& c, eTransport& t) : comm(c), transport(t)
{
    lock = [this] { comm.lock(); };
    unlock = [this] { comm.unlock(); };
    enableStream = [](bool on) { theLiveLog().enableLogStream(on); };
    streamLost = [] { return theLiveLog().isLogStreamLost(); };
    markStreamLost = [] { theLiveLog().flagLogStreamLost(); };
    deviceFolder = [this] { return currentDeviceDirectory(comm); };
    now = [] { return wxDateTime::Now(); };
}

bool eLogMemorySession::isConnected() const { return comm.isConnected(); }

bool eLogMemorySession::hasLogMemory() const { return (comm.flags & logMemoryDeviceFlag) != 0; }

bool eLogMemorySession::enterReceiveMode() { return eLogMemoryExchange(transport).enterReceiveMode(); }

bool eLogMemorySession::leaveReceiveMode() { return eLogMemoryExchange(transport).leaveReceiveMode(); }

// An unset streamLost counts as a stream that is still there; lock and unlock have no such
// fallback and must be set.
bool eLogMemorySession::mustAbort() const { return !comm.isConnected() || (streamLost && streamLost()); }

uint32_t eLogMemorySession::readDirectory()
{
    eLogMemoryExchange exchange(transport);
    tracePrintf("%s", logSeparatorLine.utf8_str().data());
    // Emptied before the wait, so a timeout or a failed read leaves an empty list instead of the
    // previous one.
    rows = eLogListing();
    const uint64_t start = clockNowMs();
    uint32_t status = 0;
    for (;;) {
        uint32_t answer = 0;
        if (exchange.readStatus(answer)) {
            status = answer;
            tracePrintf("error_sync=%i\n", int(status));
            if (status == logMemoryStatusReady)
                break;
        }
        // Tested after the poll, so the device is asked at least once even with a zero timeout.
        // The result is the last status that arrived, or 0 if none did.
        if (clockNowMs() - start >= readyTimeoutMs)
            return status;
        clockSleepMs(1);
    }
    uint8_t bytes[logDirectoryBytes];
    // The status is already "ready" here, so after a failed read the caller still gets ready and
    // goes on with an empty list.
    if (!exchange.readDirectory(bytes)) {
        notice("Unable to read the log directory of the device.", wxICON_EXCLAMATION, parent);
        return status;
    }
    slots = parseLogDirectory(bytes);
    rows = listLogDirectory(slots, now ? now() : wxDateTime::Now());
    tracePrintf("%s", rows.trace.utf8_str().data());
    return status;
}

wxString eLogMemorySession::downloadLogFile(int slotIndex, bool compressed)
{
    if (slotIndex < 0 || slotIndex >= logDirectorySlots || !slots[size_t(slotIndex)].isValid())
        return wxString();
    const eLogDirectorySlot slot = slots[size_t(slotIndex)];
    const wxString folder = eFolders::join(deviceFolder ? deviceFolder() : wxString("Default"), "Logs");
    {
        // Keeps wxWidgets from showing its own message for a folder error; a folder that can't be
        // used shows up when the file is opened below.
        wxLogNull quiet;
        eFolders::ensureFolder(folder);
    }
    const wxString path = freeLogPath(folder, logFileStem(slot));
    eAtomicFileWriter file;
    if (!file.openInPlace(path)) {
        notice(wxString::Format("Failed to write to file '%s'.", path), wxICON_EXCLAMATION, parent);
        return wxString();
    }
    eGzipWriter gzip(file);
    uint8_t header[logFileHeaderBytes];
    makeLogFileHeader(header, logRecordCountOpen, uint16_t(comm.firmwareVersion));
    bool writeOk = gzip.write(header, sizeof header);
    uint64_t bytesWritten = 0;
    // Counts the log bytes without the file header. writeOk can only go from true to false here,
    // so one failed write, the header's included, makes each later call report failure.
    eLogFrameScanner scanner([&](const uint8_t* bytes, uint32_t count) {
        bytesWritten += count;
        return writeOk = gzip.write(bytes, count) && writeOk;
    });

    const uint32_t sectors = slot.sectorCount();
    std::unique_ptr<eIProgress> progress =
        thePrompt().progress("Downloading Log File", "Downloading...", int(sectors),
                             promptProgressAppModal | promptProgressAutoHide | promptProgressCanAbort | promptProgressRemainingTime, parent);
    eCompressedBlockReader reader(comm, transport);
    reader.setCompressed(compressed);
    const uint64_t startNs = clockNowNs();
    std::vector<uint8_t> buffer(eLogFrameScanner::sectorBytes);
    wxString error;
    bool cancelled = false;
    // From here to the unlock below the function leaves the loop only by break, so that the lock
    // is released on every outcome.
    lock();
    for (uint32_t sector = slot.startSector;; ++sector) {
        tracePrintf("\t--- reading zubsector %i\n", int(sector));
        bool pagesOk = reader.startSector(sector);
        if (progress && !progress->update(int(sector - slot.startSector)))
            cancelled = true;
        // Pages are numbered through the whole memory: sector 3 starts at page 3 * 256 = 768.
        // Sectors below logSectorLimit keep this product within 32 bits.
        for (uint32_t p = 0; pagesOk && p < eLogFrameScanner::sectorPages; ++p)
            pagesOk = reader.readBlock(buffer.data() + p * eLogFrameScanner::pageBytes,
                                       sector * eLogFrameScanner::sectorPages + p);
        // Comes before the first break, so a cancelled or failed sector has its transfer ended
        // too. A cancelled sector is not scanned, and nothing of it reaches the file.
        reader.finishTransfer();
        if (cancelled)
            break;
        if (!pagesOk) {
            if (compressed && markStreamLost)
                markStreamLost();
            error = "Device disconnected.";
            break;
        }
        // What remains after this sector, at 256 * 512 bytes = 128 KB each: in sector 7 of a log
        // ending at 10 that is 384 KB.
        const uint32_t kbLeft = (slot.endSector - sector) * 128;
        const eLogFrameScanner::eResult r = scanner.scanSector(buffer.data());
        // The end-of-data word is the normal end in the last sector; in an earlier one the log is
        // reported as truncated.
        if (r == eLogFrameScanner::eResult::endOfData) {
            if (sector != slot.endSector)
                error = wxString::Format("Log Imported, but truncated (%i KB left).", int(kbLeft));
            break;
        }
        if (r == eLogFrameScanner::eResult::badMagic) {
            error = wxString::Format("Log Imported with errors.\n\nFound frame with invalid magic: 0x%08X (%i KB left).",
                                     scanner.badWord(), int(kbLeft));
            break;
        }
        if (r == eLogFrameScanner::eResult::badSize) {
            error = wxString::Format("Log Imported with errors.\n\nFound frame with invalid size: 0x%08X (%i KB left).",
                                     scanner.badWord(), int(kbLeft));
            break;
        }
        if (r == eLogFrameScanner::eResult::writeFailed || !writeOk) {
            error = wxString::Format("Failed to write to file '%s'.", path);
            break;
        }
        // A log whose frames fill its last sector has no end-of-data word there and ends here
        // without an error.
        if (sector == slot.endSector)
            break;
    }
    unlock();
    progress.reset();
    // The gzip stream has to be finished before the file under it is committed. writeOk is asked
    // again because a log that starts with the end-of-data word writes no page, so a failed header
    // write would not have shown in the loop.
    const bool finished = gzip.finish() && writeOk;
    const bool closed = file.commit(true) == eSaveResult::ok;
    if (error.empty() && !(finished && closed))
        error = wxString::Format("Failed to write to file '%s'.", path);

    const double seconds = double(clockNowNs() - startNs) / 1e9;
    // Rounded up, so 61.2 seconds read "1 min 02 sec"; the rate below uses the unrounded time.
    const int wholeSeconds = int(std::ceil(seconds));
    const double kb = double(bytesWritten) / 1024.0;
    wxString result = wxString::Format(
        "\n\nfile#%i: transfer: %i min %02i sec  (%.1f kB, %6.1f kB/s) --- logging %i min %02i sec", slotIndex,
        wholeSeconds / 60, wholeSeconds % 60, kb, seconds > 0 ? kb / seconds : 0.0, int(slot.seconds / 60),
        int(slot.seconds % 60));
    result += "\n" + reader.getStatisticsText(seconds);
    // A failure to finish the file keeps its own text even when the user cancelled.
    if (error.empty() && cancelled)
        error = "Download cancelled: the log file is incomplete.";
    if (error.empty()) {
        notice("OKAY" + result, wxICON_INFORMATION, parent);
        return path;
    }
    // The address is the scan's offset from the log's first byte, not a place in device memory;
    // after a bad frame it is where that frame starts.
    notice(error + result +
               wxString::Format("\n\npacket: #%i\npage: #%i\naddress: 0x%X", int(scanner.framesScanned()),
                                int(scanner.pagesWritten()), unsigned(scanner.bytesScanned())),
           wxICON_EXCLAMATION, parent);
    return wxString();
}

void eLogMemorySession::eraseAll()
{
    // OK carries "Erase All"; Cancel stays the default.
    wxArrayString labels;
    labels.Add("Erase All");
    labels.Add(wxString());
    labels.Add("Cancel");
    const int answer = thePrompt().labelledMessage(
        "eraseAllLogs", "All logs stored in Internal Memory of your Device will be lost.", productTitle,
        wxOK | wxCANCEL | wxICON_EXCLAMATION, labels, wxCANCEL, parent);
    if (answer != wxOK)
        return;
    lock();
    // Asked again under the lock, since the device may have gone while the question was open.
    if (comm.isConnected()) {
        eLogMemoryExchange exchange(transport);
        exchange.eraseAll();
        std::unique_ptr<eIProgress> progress = thePrompt().progress(
            "Erasing All Log Files...", "In progress...", logEraseProgressEnd, promptProgressAppModal | promptProgressAutoHide, parent);
        const uint64_t start = clockNowMs();
        bool timedOut = false;
        for (;;) {
            uint16_t done = 0;
            // A poll without an answer ends the wait just as the finished value does, and shows no
            // message of its own.
            if (!exchange.readEraseProgress(done) || done == logEraseFinished)
                break;
            // Capped so that a larger value from the device can't pass the end of the bar.
            if (progress)
                progress->update(std::min<int>(done, logEraseProgressEnd));
            if (clockNowMs() - start >= eraseTimeoutMs) {
                timedOut = true;
                break;
            }
            clockSleepMs(1);
        }
        progress.reset();
        if (timedOut)
            notice("The device did not finish erasing its log memory in time.", wxICON_EXCLAMATION, parent);
        // Runs while the lock is still held, as readDirectory needs, and also after a timeout, so
        // the list is what the device reports now.
        readDirectory();
    }
    unlock();
}

void runLogMemoryDownload(eLogMemorySession& s, const std::function<int(wxString& path)>& runDialog,
                          const std::function<bool(const wxString& path, wxString& error)>& open)
{
    if (!s.isConnected()) {
        notice("KVQ not connected.", wxICON_EXCLAMATION, s.parent);
        return;
    }
    if (!s.hasLogMemory()) {
        notice("Log To Internal Memory functionality requires KVQ-16DL hardware.", wxICON_EXCLAMATION, s.parent);
        return;
    }
    s.lock();
    s.enableStream(false);
    s.enterReceiveMode();
    const uint32_t status = s.readDirectory();
    // Released while the dialog runs, because downloadLogFile and eraseAll take the lock
    // themselves.
    s.unlock();
    int code = wxID_CANCEL;
    wxString path;
    // A device that is not ready skips only the dialog; leaving the mode and restarting the stream
    // below still happen.
    if (status != logMemoryStatusReady)
        notice("Unable to enter Receive Log Mode.\n" + logMemoryStatusText(status), wxICON_EXCLAMATION, s.parent);
    else
        code = runDialog(path);
    s.lock();
    s.leaveReceiveMode();
    s.enableStream(true);
    s.unlock();
    // The file is opened only after the device is back in normal operation, and only if the dialog
    // ended with wxID_OPEN and gave a path.
    if (code != wxID_OPEN || path.empty())
        return;
    wxString error;
    if (!open(path, error))
        thePrompt().messageBox(error, productTitle, wxOK | wxICON_ERROR, s.parent);
}
