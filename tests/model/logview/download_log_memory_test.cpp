// Log downloads from a device's own memory against the simulated log memory: the directory
// listing, the frame scan, plain and compressed downloads (the file checked by gzip, the log
// file peer and the loader), their errors, the command's checks and the erase.
#include "model/logview/download_directory.h"
#include "model/logview/download_frame_scan.h"
#include "model/logview/download_log_memory.h"
#include "core/live_log.h"
#include "core/log_file.h"
#include "core/log/log_packet_maker.h"
#include "core/log/log_store_samples.h"
#include "support/core/full_device_rig.h"
#include "support/core/sim_log_memory.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <wx/msgdlg.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string peer() { return eTestEnv::python() + " " + eTestEnv::sourceDir() + "/tests/peers/log_file_peer.py"; }

// The session's clock is fixed to this day, so the listing's "today" and its dates without a year
// do not depend on when the test runs.
const wxDateTime today(15, wxDateTime::Jun, 2024, 12, 0, 0);

// Sample packet n padded to size bytes: channel 5 at 500 Hz (7k + n), channel 9 at 50 Hz (n).
std::vector<uint8_t> samplePacket(int n, size_t size)
{
    eTestRange fast{5, 0, 1, {}};
    // The bytes wrap at 256, and the expected samples in the transfer test are masked with 0xFF to
    // match: n = 299, k = 19 gives 432, stored as 176.
    for (int k = 0; k < 20; ++k)
        fast.data.push_back(uint8_t(7 * k + n));
    eTestRange slow{9, 4, 1, {uint8_t(n)}};
    std::vector<uint8_t> record = makeSampleRecord({fast, slow}, uint8_t(n % 25), {}, size);
    // The first two bytes of the record are not part of the packet in flash. What remains is size
    // bytes long, which makeLog relies on when it adds up the log's length.
    return std::vector<uint8_t>(record.begin() + 2, record.end());
}

// The header holds the unpadded length, high byte first, while the returned bytes are filled up to
// a multiple of 8. A length of 20 gives 24 bytes and 30 gives 32, the two sums makeLog starts
// from.
std::vector<uint8_t> blob(uint8_t kind, uint16_t length)
{
    std::vector<uint8_t> b = {kind, 0, uint8_t(length >> 8), uint8_t(length), 0, 25, 0x01, 0xD6};
    for (int i = 8; i < length; ++i)
        b.push_back(uint8_t(i * 3));
    while (b.size() % 8)
        b.push_back(0);
    return b;
}

// A log of the base and name blobs and sample packets of 1000 bytes, the last one sized so
// that the log ends endInPage bytes into a page.
std::vector<std::vector<uint8_t>> makeLog(int packets, uint32_t endInPage)
{
    std::vector<std::vector<uint8_t>> log = {blob(0xEB, 20), blob(0xE9, 30)};
    uint64_t total = 24 + 32;
    for (int n = 0; n + 1 < packets; ++n) {
        log.push_back(samplePacket(n, 1000));
        total += 1000;
    }
    // The last packet has at least 40 bytes, and the rest is what brings the end to endInPage. For
    // 300 packets and 200: total is 299056, (299056 + 40) % 512 is 88, 200 - 88 = 112, so last is
    // 152 and the log's 299208 bytes end 200 into a page. The added 512 * 4 keeps the unsigned
    // subtraction from going below zero.
    const uint64_t last = 40 + (endInPage + 512 * 4 - (total + 40) % 512) % 512;
    log.push_back(samplePacket(packets - 1, last));
    return log;
}

std::vector<uint8_t> joined(const std::vector<std::vector<uint8_t>>& packets)
{
    std::vector<uint8_t> out;
    for (const auto& p : packets)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Only plain message boxes count. Progress updates and the erase question, whose kind is
// "labelled", are left out, so the last entry is the outcome shown to the user.
std::vector<wxString> promptMessages()
{
    std::vector<wxString> m;
    for (const ePromptRecord& r : testPrompt().records())
        if (r.kind == "message")
            m.push_back(r.message);
    return m;
}

// Joins a simulated device, its log memory and a session whose hooks only count or record. The
// tests write packets into the flash, describe them in a directory slot, run the session and then
// look at the files, the messages and the counters.
class LogMemoryDownload : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = eTestEnv::freshFolder("logmemory");
        // Set before connecting; without a log memory flag the download command refuses to start,
        // as the command cases show.
        rig.device.deviceFlags = 0x02;
        ASSERT_TRUE(rig.connect());
        rig.comm.setConnected(true);
        // The hooks only count, so a lockDepth of 0 after a call proves that locks and unlocks
        // came in equal number on that path, the failing ones included.
        session.lock = [this] { ++lockDepth; };
        session.unlock = [this] { --lockDepth; };
        session.enableStream = [this](bool on) { streamOn = on; };
        session.streamLost = [] { return false; };
        session.markStreamLost = [this] { ++streamLostMarks; };
        session.deviceFolder = [this] { return wxString(folder); };
        session.now = [] { return today; };
    }
    std::vector<wxString> messages() const { return promptMessages(); }
    wxString lastMessage() const
    {
        const auto m = messages();
        // Without a message the result is an empty string, so a comparison fails with a readable
        // text instead of reading past an empty vector.
        return m.empty() ? wxString() : m.back();
    }
    // Puts a log into the flash at start and its slot into the directory; the end sector.
    uint32_t storeLog(int slot, uint32_t start, const std::vector<std::vector<uint8_t>>& log, uint16_t seconds = 125)
    {
        const uint64_t bytes = memory.writePackets(start, log);
        eSimLogMemory::eSlot s;
        s.start = start;
        // The end sector is inclusive, hence the - 1: a log that fills its sector exactly still
        // ends there. With start 7 and 299208 bytes, 299207 / 131072 is 2 and the end is 9. The
        // log must not be empty, or the subtraction wraps.
        s.end = start + uint32_t((bytes - 1) / eSimLogMemory::sectorBytes);
        s.seconds = seconds;
        memory.setSlot(slot, s);
        return s.end;
    }
    std::string unzipped(const wxString& path)
    {
        const std::string out = folder + "/unzipped.bin";
        // The output file is the same for every call and is overwritten; the content is returned,
        // so a caller may unzip again.
        EXPECT_EQ(eTestEnv::run("gzip -dc '" + std::string(path.utf8_str()) + "' > '" + out + "'"), 0);
        return eTestEnv::readFile(out);
    }
    // One log of one sector in slot 0, listed.
    void listOneLog()
    {
        eSimLogMemory::eSlot s;
        s.start = 1, s.end = 1;
        memory.setSlot(0, s);
        session.readDirectory();
        ASSERT_EQ(session.listing().rows.size(), 1u);
    }
    // The directory is read again for each download, because the tests change slots just before
    // it. The lock is released before the transfer begins, so any depth left over afterwards comes
    // from downloadLogFile.
    wxString download(int slot, bool compressed)
    {
        session.lock();
        session.readDirectory();
        session.unlock();
        return session.downloadLogFile(slot, compressed);
    }

    std::string folder;
    eFullDeviceRig rig;
    // The memory and the session are built from parts of rig, so rig has to stay declared ahead of
    // them: members are constructed in this order and destroyed in reverse.
    eSimLogMemory memory{rig.device, rig.bus};
    eLogMemorySession session{rig.comm, rig.transport};
    int lockDepth = 0;
    bool streamOn = true;
    int streamLostMarks = 0;
};

// ---- directory ---------------------------------------------------------------------------

struct eSlotCase {
    const char* name;
    // Runs on a directory that was just cleared and sets only the slots the case needs.
    std::function<void(eSimLogMemory&)> fill;
    std::vector<std::vector<std::string>> rows;  // ID, File, Date, Length, Size, Flags, Z
    // Pieces of text that must turn up in the trace, for slots that are left out of the rows.
    std::vector<std::string> traced;
};

TEST_F(LogMemoryDownload, DirectoryListsTheUsedSlotOfEachPairNewestFirst)
{
    using S = eSimLogMemory::eSlot;
    // Slots 2n and 2n + 1 form a pair that yields at most one row. Sizes count whole sectors of
    // 128 KB with both ends included, so 10..11 is 256 KB and 2200..2300 is 101 * 128 = 12928 KB.
    // IDs run from the oldest listed log, while the rows start with the newest.
    const eSlotCase cases[] = {
        {"empty directory", [](eSimLogMemory&) {}, {}, {}},
        {"valid even slot wins over an invalid odd one",
         [](eSimLogMemory& m) {
             // Slot 5 is the later range but is not closed, so slot 4 stands for the pair. The
             // default date lies in the clock's year and is shown without it.
             S even;
             even.start = 10, even.end = 11, even.seconds = 65;
             m.setSlot(4, even);
             S odd = even;
             odd.start = 12, odd.end = 13, odd.closed = false;
             m.setSlot(5, odd);
         },
         {{"1", "#4", "5 Mar   " "  9:07", "1:05", "256 KB", "  ", "10..11"}},
         {}},
        {"only the odd slot valid",
         [](eSimLogMemory& m) {
             // With the even slot not closed, the odd one is taken. Its year differs from the
             // clock's, which brings the full date, and 3599 seconds show as 59:59.
             S even;
             even.start = 3, even.end = 3, even.closed = false;
             m.setSlot(6, even);
             S odd;
             odd.start = 20, odd.end = 22, odd.year = 2023, odd.month = 11, odd.day = 2, odd.hour = 14, odd.minute = 30;
             odd.flagO = true;
             odd.seconds = 3599;
             m.setSlot(7, odd);
         },
         {{"1", "#7", "2023/11/02 14:30", "59:59", "384 KB", "O ", "20..22"}},
         {}},
        {"newest first; overwritten logs only traced; today",
         [](eSimLogMemory& m) {
             // Slot 0 starts 2205 sectors before the newest end, 2305, and is only traced. Slot 2
             // starts 105 before it and stays in the list. The overwritten log gets no ID, so slot
             // 2 is number 1.
             S old;
             old.start = 100, old.end = 101;
             m.setSlot(0, old);
             S middle;
             middle.start = 2200, middle.end = 2300, middle.flagE = true;
             m.setSlot(2, middle);
             S newest;
             newest.start = 2301, newest.end = 2305, newest.month = 6, newest.day = 15, newest.hour = 10,
             newest.minute = 5;
             m.setSlot(8, newest);
         },
         {{"2", "#8", "today  10:05", "0:00", "640 KB", "  ", "2301..2305"},
          {"1", "#2", "5 Mar   " "  9:07", "0:00", "12928 KB", " E", "2200..2300"}},
         {"LogFile#0: overwritten\n"}},
        {"an invalid pair is traced, an end before the start or an overlong range is invalid",
         [](eSimLogMemory& m) {
             // Three ways to be invalid: 50..40 runs backwards, 0..2048 spans 2049 sectors, and
             // the last one is only two sectors long but ends at a number that needs more than 24
             // bits. The one good slot between them must still be listed.
             S broken;
             broken.start = 50, broken.end = 40;
             m.setSlot(10, broken);
             S longRange;
             longRange.start = 0, longRange.end = 2048;
             m.setSlot(12, longRange);
             S fine;
             fine.start = 60, fine.end = 60;
             m.setSlot(14, fine);
             S far;
             far.start = 0x00FFFFFF, far.end = 0x01000000;
             m.setSlot(16, far);
         },
         {{"1", "#14", "5 Mar   " "  9:07", "0:00", "128 KB", "  ", "60..60"}},
         {"LogFile#10: INVALID\n", "LogFile#12: INVALID\n", "LogFile#16: INVALID\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        memory.clearDirectory();
        c.fill(memory);
        eTraceCapture trace;
        // The result is 1 for an empty directory and for one with invalid pairs too; neither
        // counts as a failed read.
        EXPECT_EQ(session.readDirectory(), 1u);
        const eLogListing& l = session.listing();
        ASSERT_EQ(l.rows.size(), c.rows.size());
        for (size_t r = 0; r < c.rows.size(); ++r)
            for (int col = 0; col < 7; ++col)
                EXPECT_EQ(std::string(l.rows[r].cells[colId + col].utf8_str()), c.rows[r][size_t(col)])
                    << "row " << r << " column " << col;
        for (const std::string& t : c.traced)
            EXPECT_NE(trace.text().find(t), std::string::npos) << t;
        size_t listed = 0;
        // The space before the # matters: listed logs are traced as "LogFile #", while the invalid
        // and overwritten ones are written as "LogFile#" and are not counted here.
        for (size_t at = 0; (at = trace.text().find("LogFile #", at)) != std::string::npos; ++at)
            ++listed;
        EXPECT_EQ(listed, c.rows.size());
    }
}

TEST_F(LogMemoryDownload, RowItemDataIsTheSlotAndTheTraceNamesEachListedLog)
{
    eSimLogMemory::eSlot s;
    s.start = 30, s.end = 31, s.seconds = 61;
    memory.setSlot(9, s);
    eTraceCapture trace;
    session.readDirectory();
    ASSERT_EQ(session.listing().rows.size(), 1u);
    // The row carries the directory slot, 9, not its ID or position, since downloadLogFile takes a
    // slot number.
    EXPECT_EQ(session.listing().rows[0].slot, 9);
    // The year sits in the low bits of the last word, 0x07E8 being 2024; both flags are off here
    // and add nothing to it.
    EXPECT_NE(trace.text().find("LogFile #  9 sz=  30, ez=  31, size=   256 KB, len= 1:01, o_e_yyyyy=0x07E8\n"),
              std::string::npos);
    EXPECT_NE(trace.text().find(std::string(102, '=') + "\n"), std::string::npos);
    EXPECT_NE(trace.text().find("error_sync=1\n"), std::string::npos);
}

TEST_F(LogMemoryDownload, FailedDirectoryRequestShowsAnErrorAndListsNothing)
{
    // A row is listed first, so the empty listing after the failure shows that old rows are
    // dropped rather than left standing.
    listOneLog();
    memory.failDirectory = true;
    session.readDirectory();
    EXPECT_TRUE(session.listing().rows.empty());
    EXPECT_EQ(lastMessage(), "Unable to read the log directory of the device.");
}

TEST(LogMemoryStatus, ErrorFlagsListTheirLines)
{
    // The flags are read from the high byte: 0x0300 holds 0x01 and 0x02 and gives two lines. In
    // 0x0900 the bit 0x08 has no text of its own, so it is named by its number after the known
    // lines. With no flag at all the hint about the connection is returned.
    EXPECT_EQ(logMemoryStatusText(0x0300), "  - (HARDWARE_NOT_FOUND)\n  - (FLASH_ERASE_FAILED)\n");
    EXPECT_EQ(logMemoryStatusText(0x0900), "  - (HARDWARE_NOT_FOUND)\nUnknown error code: 0x08.");
    EXPECT_EQ(logMemoryStatusText(0x0400), "  - (INPUT_OVERFLOW)\n");
    EXPECT_EQ(logMemoryStatusText(0), "Make sure you are connected to device with Internal Memory.");
}

// ---- frame scan --------------------------------------------------------------------------

TEST(LogFrameScan, FramesAcrossPageAndSectorEndsAndTheEndWord)
{
    // A blob of 10,240 bytes crossing the first sector's end, then a sample frame; end word 16
    // bytes into a page of the second sector.
    std::vector<uint8_t> flash(2 * 131072, 0xFF);
    std::vector<uint8_t> data;
    // 126976 bytes make 124 frames of 1024, which leaves 4096 bytes of the first sector for the
    // blob to start in. The second byte of a sample frame gives its length as (value + 1) * 8, so
    // 127 means 1024 and 1 means 16.
    const size_t fillTo = 131072 - 4096;
    while (data.size() < fillTo) {
        // The frames are filled with their own number, so a page that is lost, doubled or out of
        // order shows up in the final comparison.
        std::vector<uint8_t> f(1024, uint8_t(data.size() / 1024));
        f[0] = 0xE8;
        f[1] = 127;
        data.insert(data.end(), f.begin(), f.end());
    }
    std::vector<uint8_t> big(10240, 0x33);
    // The length 0x2800 is 10240. The blob ends 6144 bytes into the second sector, the small frame
    // at 6160, and 6160 % 512 is 16. The 0xFF bytes left in flash act as the end word.
    big[0] = 0xE9, big[1] = 0, big[2] = 0x28, big[3] = 0x00;
    data.insert(data.end(), big.begin(), big.end());
    std::vector<uint8_t> small(16, 0x44);
    small[0] = 0xE8, small[1] = 1;
    data.insert(data.end(), small.begin(), small.end());
    std::copy(data.begin(), data.end(), flash.begin());
    std::vector<uint8_t> out;
    eLogFrameScanner scanner([&](const uint8_t* b, uint32_t n) {
        out.insert(out.end(), b, b + n);
        return true;
    });
    EXPECT_EQ(scanner.scanSector(flash.data()), eLogFrameScanner::eResult::sectorDone);
    // The whole first sector has been passed on although the blob in it is unfinished. The scanner
    // must therefore keep its place inside a frame from one scanSector call to the next, and the
    // sectors have to come in order.
    EXPECT_EQ(out.size(), 131072u);
    EXPECT_EQ(scanner.scanSector(flash.data() + 131072), eLogFrameScanner::eResult::endOfData);
    EXPECT_EQ(out, data);
    EXPECT_EQ(scanner.framesScanned(), 124u + 2u);
    EXPECT_EQ(scanner.bytesScanned(), data.size());
}

TEST(LogFrameScan, BrokenFramesStopTheScan)
{
    // The bad frame's first four bytes, read high byte first, are expected back from badWord. A
    // second byte of 0x80 stands for (128 + 1) * 8 = 1032 bytes, just over the limit, and 0x2801
    // is 10241.
    struct eCase {
        const char* name;
        std::vector<uint8_t> frame;
        eLogFrameScanner::eResult result;
        uint32_t word;
    };
    const eCase cases[] = {
        {"unknown kind", {0x12, 0x34, 0x56, 0x78}, eLogFrameScanner::eResult::badMagic, 0x12345678},
        {"sample frame over 1024 bytes", {0xE8, 0x80, 0, 0}, eLogFrameScanner::eResult::badSize, 0xE8800000},
        {"blob over 10240 bytes", {0xEB, 0, 0x28, 0x01}, eLogFrameScanner::eResult::badSize, 0xEB002801},
        {"blob of no length", {0xE9, 0, 0, 0}, eLogFrameScanner::eResult::badSize, 0xE9000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> sector(131072, 0xFF);
        // A valid frame of (0 + 1) * 8 = 8 bytes comes first, so the count of 1 shows that the
        // scan went past it and stopped at the next one.
        const uint8_t first[8] = {0xE8, 0, 1, 2, 3, 4, 5, 6};
        std::copy(first, first + 8, sector.begin());
        std::copy(c.frame.begin(), c.frame.end(), sector.begin() + 8);
        size_t written = 0;
        eLogFrameScanner scanner([&](const uint8_t*, uint32_t n) {
            written += n;
            return true;
        });
        EXPECT_EQ(scanner.scanSector(sector.data()), c.result);
        EXPECT_EQ(scanner.badWord(), c.word);
        EXPECT_EQ(scanner.framesScanned(), 1u);
        // The error lies in the first page, and nothing of a page that was not completed reaches
        // the writer.
        EXPECT_EQ(written, 0u);
    }
}

// ---- downloads ---------------------------------------------------------------------------

class LogMemoryTransfer : public LogMemoryDownload, public ::testing::WithParamInterface<bool> {};

TEST_P(LogMemoryTransfer, FileHoldsEveryFrameUpToTheEndWordAndLoadsToTheSamples)
{
    const bool compressed = GetParam();
    const int packets = 300;
    // Ending 200 bytes into a page tests the cut: the device sends whole pages, and the file must
    // stop at the end word.
    const auto log = makeLog(packets, 200);
    const std::vector<uint8_t> bytes = joined(log);
    ASSERT_EQ(bytes.size() % 512, 200u);
    const uint32_t end = storeLog(3, 7, log);
    ASSERT_EQ(end, 9u);
    rig.bus.clearLog();
    const wxString path = download(3, compressed);
    ASSERT_FALSE(path.empty()) << lastMessage();
    EXPECT_EQ(path, wxString(folder + "/Logs/20240305_0907_00.kvqlog"));
    EXPECT_TRUE(lastMessage().StartsWith("OKAY\n\nfile#3: transfer: ")) << lastMessage();
    EXPECT_NE(lastMessage().Find("--- logging 2 min 05 sec\ncompression: "), wxNOT_FOUND) << lastMessage();
    EXPECT_EQ(lockDepth, 0);
    if (compressed) {
        // All three sectors are fetched in full, 256 units each, though the log fills only part of
        // the last one. The two counters prove that the requested kind of transfer was used and
        // the other one not at all.
        EXPECT_EQ(memory.blocksSent, 3 * 256);
        EXPECT_EQ(memory.pagesSent, 0);
    } else {
        EXPECT_EQ(memory.pagesSent, 3 * 256);
        EXPECT_EQ(memory.blocksSent, 0);
    }

    const std::string p(path.utf8_str());
    EXPECT_EQ(eTestEnv::run("gzip -t '" + p + "'"), 0);
    const std::string file = unzipped(path);
    // The file is 128 bytes of header and then the log's own bytes. The check must be fatal,
    // because std::mismatch below reads as many bytes from body as there are in bytes.
    ASSERT_EQ(file.size(), 128 + bytes.size());
    EXPECT_EQ(file.substr(0, 4), std::string("\xEF\x65\x6D\x6C"));
    EXPECT_EQ(file.substr(8, 4), std::string("\xFF\xFF\xFF\xFF"));
    const std::vector<uint8_t> body(file.begin() + 128, file.end());
    const auto differ = std::mismatch(bytes.begin(), bytes.end(), body.begin());
    EXPECT_EQ(differ.first - bytes.begin(), std::ptrdiff_t(bytes.size())) << "the pages, then 200 bytes";

    std::string lines;
    ASSERT_EQ(eTestEnv::run(peer() + " --lines '" + p + "'", &lines), 0) << lines;
    size_t peerPackets = 0;
    // Counts the peer's packet lines. The two blobs at the start of the log are not among them, so
    // the number equals the sample packets alone.
    for (size_t at = 0; (at = lines.find("\npacket ", at)) != std::string::npos; ++at)
        ++peerPackets;
    EXPECT_EQ(peerPackets, size_t(packets));
    EXPECT_NE(lines.find("skipped 0\ntruncated 0"), std::string::npos) << lines.substr(lines.size() - 60);

    // The file is loaded into a store of its own, so the samples found there can only come from
    // this download.
    eLogStore store;
    eLiveLog live{theCommunication, store};
    eLogFileContext context{store, live, [] { return uint16_t(453); }, [] { return wxString("https://maker.test/"); }};
    wxString error;
    ASSERT_TRUE(loadLogFile(path, error, false, context)) << error;
    std::vector<int> fast, slow;
    // Rebuilds what samplePacket wrote: 20 values per packet for channel 5 and one for channel 9,
    // 6000 and 300 in all, cut to 8 bits.
    for (int n = 0; n < packets; ++n) {
        for (int k = 0; k < 20; ++k)
            fast.push_back((7 * k + n) & 0xFF);
        slow.push_back(n & 0xFF);
    }
    EXPECT_EQ(storedSamples(store, 5), fast);
    EXPECT_EQ(storedSamples(store, 9), slow);
}

INSTANTIATE_TEST_SUITE_P(PlainAndCompressed, LogMemoryTransfer, ::testing::Bool());

TEST_F(LogMemoryDownload, SameStartSecondGetsANumberedName)
{
    storeLog(0, 2, makeLog(20, 64));
    eSimLogMemory::eSlot again;
    // The second log lies in its own sector, but its slot has the same default date and time, so
    // both downloads ask for the same file name and the later one gets the _2.
    again.start = 3, again.end = 3;
    memory.writePackets(3, makeLog(20, 64));
    memory.setSlot(2, again);
    const wxString first = download(0, false);
    const wxString second = download(2, false);
    EXPECT_EQ(first, wxString(folder + "/Logs/20240305_0907_00.kvqlog"));
    EXPECT_EQ(second, wxString(folder + "/Logs/20240305_0907_00_2.kvqlog"));
    EXPECT_TRUE(wxFileExists(first));
    messages();
}

struct eFaultCase {
    const char* name;
    std::function<void(eSimLogMemory&, uint32_t start)> fault;
    bool compressed;
    std::string error;  // the message's start
    int streamLostMarks;
};

TEST_F(LogMemoryDownload, BrokenOrLostDataEndsWithItsErrorAndKeepsThePartialFile)
{
    // The log fills sectors s to s + 4. Its packets start at 56 + n * 1000, so the one at 131056
    // crosses the first sector's end and the next begins at 132056, inside s + 1. An end word or a
    // bad magic there leaves three sectors, 384 KB, unread. The size fault hits the first sample
    // packet, at 56: 0xF0 means 241 * 8 = 1928 bytes. Pages are numbered through the flash, 256 to
    // a sector.
    const eFaultCase cases[] = {
        {"end word before the end sector",
         [](eSimLogMemory& m, uint32_t s) { m.writeFlash(s + 1, 0, std::vector<uint8_t>(131072 * 3, 0xFF)); }, false,
         "Log Imported, but truncated (384 KB left).\n\nfile#1: transfer: ", 0},
        {"bad magic in the second sector",
         [](eSimLogMemory& m, uint32_t s) {
             // The first frame that starts in sector s + 1.
             m.writeFlash(s, 132 * 1000 + 56, {0x55, 0x66, 0x77, 0x88});
         },
         false, "Log Imported with errors.\n\nFound frame with invalid magic: 0x55667788 (384 KB left).", 0},
        {"bad size", [](eSimLogMemory& m, uint32_t s) { m.writeFlash(s, 56, {0xE8, 0xF0}); }, true,
         "Log Imported with errors.\n\nFound frame with invalid size: 0xE8F0", 0},
        {"plain page lost", [](eSimLogMemory& m, uint32_t s) { m.failPage = int64_t(s + 1) * 256 + 7; }, false,
         "Device disconnected.\n\nfile#1: ", 0},
        {"compressed block lost", [](eSimLogMemory& m, uint32_t s) { m.failPage = int64_t(s) * 256 + 100; }, true,
         "Device disconnected.\n\nfile#1: ", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        memory.clearDirectory();
        const uint32_t start = 40;
        // Erases the area first, so neither the last case's damage nor old data behind the log can
        // take the place of the end word.
        memory.writeFlash(start, 0, std::vector<uint8_t>(131072 * 5, 0xFF));
        const uint32_t end = storeLog(1, start, makeLog(600, 128));
        ASSERT_EQ(end, start + 4);
        memory.failPage = -1;
        // The fault comes after the log is stored, since storing would write over it, and after
        // failPage is reset, since some faults set it.
        c.fault(memory, start);
        testPrompt().clear();
        streamLostMarks = 0;
        const wxString path = download(1, c.compressed);
        // Only the lost compressed block marks the stream as lost; a lost plain page ends with the
        // same message but no mark.
        EXPECT_EQ(streamLostMarks, c.streamLostMarks);
        EXPECT_TRUE(path.empty());
        EXPECT_TRUE(lastMessage().StartsWith(c.error)) << lastMessage();
        EXPECT_NE(lastMessage().Find("\n\npacket: #"), wxNOT_FOUND);
        EXPECT_EQ(lockDepth, 0);
        // A file left under this name would make the next case write to a numbered one.
        wxRemoveFile(folder + "/Logs/20240305_0907_00.kvqlog");
    }
}

TEST_F(LogMemoryDownload, CancelledDownloadIsReportedIncomplete)
{
    storeLog(1, 4, makeLog(600, 128));
    testPrompt().cancelProgressAfter(2);
    const wxString path = download(1, false);
    EXPECT_TRUE(path.empty());
    EXPECT_TRUE(lastMessage().StartsWith("Download cancelled: the log file is incomplete.")) << lastMessage();
    EXPECT_EQ(memory.pagesSent, 3 * 256) << "the third sector is read when Cancel comes, and not scanned";
    // The two sectors already scanned stay in the file in full, and the third adds nothing to it.
    // The partial file remains on disk even though the returned path is empty.
    EXPECT_EQ(unzipped(folder + "/Logs/20240305_0907_00.kvqlog").size(), 128u + 2 * 131072u);
    EXPECT_EQ(lockDepth, 0);
}

// ---- the command -------------------------------------------------------------------------

struct eCommandCase {
    const char* name;
    std::function<void(eFullDeviceRig&, eSimLogMemory&)> setup;
    std::string message;  // empty: the dialog runs
    bool modeEntered;
    // Lower bound for the simulated time the command takes. Failing to enter the mode takes 5000
    // ms, also when the status already shows an error flag.
    uint64_t minimumMs;
};

TEST(LogMemoryCommand, ChecksEntersTheModeAndAlwaysLeavesIt)
{
    const eCommandCase cases[] = {
        {"not connected", [](eFullDeviceRig& r, eSimLogMemory&) { r.comm.setConnected(false); }, "KVQ not connected.",
         false, 0},
        {"no log memory", [](eFullDeviceRig& r, eSimLogMemory&) { r.comm.flags = 0; },
         "Log To Internal Memory functionality requires KVQ-16DL hardware.", false, 0},
        {"hardware not found, erase failed", [](eFullDeviceRig&, eSimLogMemory& m) { m.status = 0x0300; },
         "Unable to enter Receive Log Mode.\n  - (HARDWARE_NOT_FOUND)\n  - (FLASH_ERASE_FAILED)\n", true, 5000},
        {"an unknown flag", [](eFullDeviceRig&, eSimLogMemory& m) { m.status = 0x0900; },
         "Unable to enter Receive Log Mode.\n  - (HARDWARE_NOT_FOUND)\nUnknown error code: 0x08.", true, 5000},
        {"never ready", [](eFullDeviceRig&, eSimLogMemory& m) { m.status = 0; },
         "Unable to enter Receive Log Mode.\nMake sure you are connected to device with Internal Memory.", true, 5000},
        {"ready after a while", [](eFullDeviceRig&, eSimLogMemory& m) { m.notReadyPolls = 50; }, "", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own device and session, because the setups change the connection, the
        // flags and the status for good.
        eFullDeviceRig local;
        local.device.deviceFlags = 0x02;
        ASSERT_TRUE(local.connect());
        local.comm.setConnected(true);
        eSimLogMemory mem(local.device, local.bus);
        eLogMemorySession s(local.comm, local.transport);
        int depth = 0;
        bool on = true;
        std::vector<bool> streamCalls;
        s.lock = [&] { ++depth; };
        s.unlock = [&] { --depth; };
        s.enableStream = [&](bool v) {
            on = v;
            streamCalls.push_back(v);
        };
        // Runs after connecting, so a case can take away what a normal connection has set up.
        c.setup(local, mem);
        testPrompt().clear();
        auto messages = promptMessages;
        int dialogs = 0;
        const uint64_t startMs = local.nowMs();
        runLogMemoryDownload(
            s,
            [&](wxString&) {
                ++dialogs;
                EXPECT_FALSE(on) << "the stream stays off while the dialog runs";
                return int(wxID_OK);
            },
            [](const wxString&, wxString&) { return true; });
        EXPECT_GE(local.nowMs() - startMs, c.minimumMs);
        // The upper bound catches waits that go on too long, and in the last case it limits the 50
        // polls that are not ready to less than 500 ms.
        EXPECT_LT(local.nowMs() - startMs, c.minimumMs + 500);
        EXPECT_EQ(depth, 0);
        EXPECT_TRUE(on);
        if (c.message.empty()) {
            EXPECT_EQ(dialogs, 1);
            EXPECT_TRUE(messages().empty());
        } else {
            EXPECT_EQ(dialogs, 0);
            ASSERT_EQ(messages().size(), 1u);
            EXPECT_EQ(std::string(messages()[0].utf8_str()), c.message);
            EXPECT_EQ(testPrompt().last().caption, "Zentravol Kestrel Desk");
            EXPECT_EQ(testPrompt().last().style, long(wxOK | wxICON_EXCLAMATION));
        }
        if (c.modeEntered) {
            // Both commands are expected even where entering failed: the mode is left on every
            // path that tried to enter it, and the stream goes off once and back on once.
            EXPECT_EQ(mem.commands, (std::vector<uint8_t>{0x9F, 0xA0}));
            EXPECT_EQ(local.device.appliedPayloads.back(), (std::vector<uint8_t>{0xA0, 0x00, 0x00}));
            EXPECT_EQ(streamCalls, (std::vector<bool>{false, true}));
        } else {
            // Both early refusals come before any command is sent and before the stream is
            // touched.
            EXPECT_TRUE(mem.commands.empty());
            EXPECT_TRUE(streamCalls.empty());
        }
    }
}

TEST_F(LogMemoryDownload, OpenLoadsTheChosenFileAndShowsTheLoaderError)
{
    wxString opened;
    // The dialog hands back a path together with wxID_OPEN, and only then is the loader called.
    // Its error text is shown unchanged, with the error icon instead of the exclamation mark.
    runLogMemoryDownload(
        session,
        [](wxString& path) {
            path = "/some/where.kvqlog";
            return int(wxID_OPEN);
        },
        [&](const wxString& path, wxString& error) {
            opened = path;
            error = "Corrupted file (5)";
            return false;
        });
    EXPECT_EQ(opened, "/some/where.kvqlog");
    EXPECT_EQ(lastMessage(), "Corrupted file (5)");
    EXPECT_EQ(testPrompt().last().style, long(wxOK | wxICON_ERROR));
    EXPECT_EQ(memory.commands, (std::vector<uint8_t>{0x9F, 0xA0})) << "the mode is left before the file loads";
}

// ---- erase -------------------------------------------------------------------------------

TEST_F(LogMemoryDownload, EraseAsksWithCancelAsDefaultAndFollowsTheProgress)
{
    // One row is listed at the start, so the empty listing at the end can only come from a new
    // read after the erase.
    listOneLog();

    testPrompt().pushButton(wxCANCEL);
    session.eraseAll();
    const ePromptRecord asked = testPrompt().last();
    EXPECT_EQ(asked.kind, "labelled");
    EXPECT_EQ(asked.message, "All logs stored in Internal Memory of your Device will be lost.");
    EXPECT_EQ(asked.defaultButton, wxCANCEL);
    ASSERT_EQ(asked.choices.size(), 3u);
    EXPECT_EQ(asked.choices[0], "Erase All");
    EXPECT_EQ(asked.choices[2], "Cancel");
    EXPECT_NE(asked.style & wxICON_EXCLAMATION, 0);
    // Cancel sends nothing at all to the device.
    EXPECT_TRUE(memory.commands.empty());

    testPrompt().pushButton(wxOK);
    // Sets how far the simulated erase moves between two readings, which fixes the progress values
    // expected below.
    memory.eraseStep = 100;
    session.eraseAll();
    EXPECT_EQ(memory.commands, (std::vector<uint8_t>{0xA1}));
    std::vector<int> values;
    for (const auto& u : testPrompt().progressUpdates())
        values.push_back(u.first);
    EXPECT_EQ(values, (std::vector<int>{100, 200, 300, 400, 500}));
    EXPECT_TRUE(session.listing().rows.empty()) << "the directory is read again";
    EXPECT_EQ(lockDepth, 0);
}

TEST_F(LogMemoryDownload, EndlessEraseEndsAtItsTimeOut)
{
    memory.endlessErase = true;
    // Shortened from the session's own value. The time is measured on the rig's simulated clock,
    // and the wait has to end within 500 ms after the limit with the lock released.
    session.eraseTimeoutMs = 2000;
    testPrompt().pushButton(wxOK);
    const uint64_t startMs = rig.nowMs();
    session.eraseAll();
    EXPECT_GE(rig.nowMs() - startMs, 2000u);
    EXPECT_LT(rig.nowMs() - startMs, 2500u);
    EXPECT_EQ(lastMessage(), "The device did not finish erasing its log memory in time.");
    EXPECT_EQ(lockDepth, 0);
}

} // namespace
