/*
 * Loads log files into the sample store and the live log's items, and writes those items back out
 * as one gzip file. Raw bytes pass through fill into an output buffer, read hands them on, and
 * bytes returned by unread come first again; start has to run before the first read. readLog
 * checks the header, cuts the stream into packets, finds its footing again after stray bytes, and
 * stops once the load outgrows a budget tied to the file's size. Loading and saving share the
 * items, so both depend on the same packet layout.
 */
#include "core/log_file.h"

#include "core/communication.h"
#include "core/live_log.h"
#include "core/log/log_segment_sink.h"
#include "core/log/log_file_header.h"
#include "foundation/atomic_file.h"
#include "foundation/configuration.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "foundation/ui_utilities.h"

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/progdlg.h>

#include <chrono>
#include <cstring>

namespace {

// Serves twice: start takes a file without these bytes for gzip, and acceptHeader then demands
// them at the front of the unpacked data.
constexpr uint8_t logMagic[4] = {0xEF, 0x65, 0x6D, 0x6C};
constexpr int64_t ticksPerTenMinutes = 300000;
// A blob is read while its version (bytes 6-7) is at most the program's own.
constexpr unsigned blobVersionLimit = logClientVersionTenths;
constexpr size_t chunkBytes = 256 * 1024;
constexpr uint64_t logLoadCostPerMegabyte = uint64_t(256) << 20;

// Big-endian, unlike the little-endian size in front of a record: the bytes 0x01 0x2C give 300.
uint16_t big16(const uint8_t* b) { return uint16_t(b[0] << 8 | b[1]); }

} // namespace

namespace {
// Not owned, and null until a sink is set, so readLog tests it before each use.
eILogSegmentSink* segmentSink = nullptr;
}

void setLogSegmentSink(eILogSegmentSink* sink) { segmentSink = sink; }
eILogSegmentSink* logSegmentSink() { return segmentSink; }

// ---- the byte source ---------------------------------------------------------------------------

eLogByteSource::eLogByteSource(std::FILE* f) : file(f)
{
    // The length is found by seeking to the end and back. If that fails it stays 0, which readLog
    // takes as 0 percent progress and as the smallest memory budget.
    if (file && std::fseek(file, 0, SEEK_END) == 0) {
        const long end = std::ftell(file);
        rawLength = end > 0 ? uint64_t(end) : 0;
        std::fseek(file, 0, SEEK_SET);
    }
}

// The bytes are borrowed, not copied: they have to outlive the source.
eLogByteSource::eLogByteSource(const uint8_t* data, size_t size) : memory(data), rawLength(size) {}

eLogByteSource::~eLogByteSource()
{
    // Only a stream that inflateInit2 set up may be ended. The FILE stays the caller's to close;
    // loadLogFile has already closed it when this runs, so nothing here may touch it.
    if (zlibReady)
        inflateEnd(&zs);
}

// Returns fewer bytes than asked at the end of the data. rawPosition counts bytes as stored,
// before unpacking, so it can be set against length() for the progress.
size_t eLogByteSource::rawRead(uint8_t* out, size_t count)
{
    size_t got = 0;
    if (file) {
        got = std::fread(out, 1, count, file);
    } else if (memory) {
        got = size_t(std::min<uint64_t>(count, rawLength - rawPosition));
        std::memcpy(out, memory + rawPosition, got);
    }
    rawPosition += got;
    return got;
}

bool eLogByteSource::start()
{
    uint8_t head[4];
    if (rawRead(head, 4) != 4)
        return false;
    // Whatever lacks the magic counts as compressed. A file that is neither plain nor gzip still
    // passes here and fails at the first read, which readLog reports as "Corrupted file (2)".
    compressed = std::memcmp(head, logMagic, 4) != 0;
    input.resize(chunkBytes);
    output.resize(chunkBytes);
    if (compressed) {
        // 15 is the largest window, and the added 16 makes zlib accept the gzip wrapper only.
        zlibReady = inflateInit2(&zs, 15 + 16) == Z_OK;
        if (!zlibReady)
            return false;
        // The source is not rewound, so the four bytes already read become the first input of
        // inflate; without them the gzip header would be cut off.
        std::memcpy(input.data(), head, 4);
        zs.next_in = input.data();
        zs.avail_in = 4;
    } else {
        // Plain data needs the four bytes back too: they lie in output as unread bytes 0 to 3, and
        // the first read returns them.
        std::memcpy(output.data(), head, 4);
        outEnd = 4;
    }
    return true;
}

// More bytes into output; false when none come.
bool eLogByteSource::fill()
{
    if (streamBroken)
        return false;
    // Discards the buffer, so callers come here only when outPos has reached outEnd.
    outPos = outEnd = 0;
    if (!compressed) {
        outEnd = rawRead(output.data(), output.size());
        return outEnd != 0;
    }
    // One inflate call may use up input and yield nothing, for instance while it is still inside
    // the gzip header, so the loop runs until there is output or the input ends.
    while (outEnd == 0) {
        if (zs.avail_in == 0) {
            const size_t got = rawRead(input.data(), input.size());
            if (got == 0)
                return false;
            zs.next_in = input.data();
            zs.avail_in = uInt(got);
        }
        zs.next_out = output.data();
        zs.avail_out = uInt(output.size());
        const int rc = inflate(&zs, Z_NO_FLUSH);
        outEnd = output.size() - zs.avail_out;
        if (rc == Z_STREAM_END) {
            // A further member (concatenated gzip files) goes on; anything else ends here.
            if (inflateReset(&zs) != Z_OK)
                streamBroken = true;
        } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
            // What was unpacked before the error is still handed out; the next call then returns
            // false.
            streamBroken = true;
            return outEnd != 0;
        }
    }
    return true;
}

// On false, part of the bytes may already be copied and consumed. A caller that must know how many
// came reads them one at a time, as takePacket does.
bool eLogByteSource::read(void* out, size_t count)
{
    auto* to = static_cast<uint8_t*>(out);
    while (count > 0 && !back.empty()) {
        *to++ = back.back();
        back.pop_back();
        --count;
        ++taken;
    }
    while (count > 0) {
        if (outPos == outEnd && !fill())
            return false;
        const size_t n = std::min(count, outEnd - outPos);
        std::memcpy(to, output.data() + outPos, n);
        outPos += n;
        to += n;
        count -= n;
        taken += n;
    }
    return true;
}

void eLogByteSource::unread(const uint8_t* bytes, size_t count)
{
    // Pushed in reverse because read takes from the end of back: unread of A B C stores C B A and
    // gives A B C again. A later unread comes out before an earlier one, so nested look-aheads
    // must be given back last read first.
    for (size_t i = count; i > 0; --i)
        back.push_back(bytes[i - 1]);
    taken -= count;
}

// The start byte itself is not consumed. Returned bytes are searched before the buffered ones, to
// keep the stream's order.
uint64_t eLogByteSource::skipUntil(bool (*isStart)(uint8_t), uint64_t limit)
{
    uint64_t skipped = 0;
    while (skipped < limit && !back.empty() && !isStart(back.back())) {
        back.pop_back();
        ++skipped;
    }
    // Something left in back means that a start byte or the limit was reached there, so the
    // buffered bytes must not be searched.
    if (!back.empty()) {
        taken += skipped;
        return skipped;
    }
    while (skipped < limit) {
        if (outPos == outEnd && !fill())
            break;
        const size_t n = size_t(std::min<uint64_t>(outEnd - outPos, limit - skipped));
        const uint8_t* from = output.data() + outPos;
        size_t k = 0;
        while (k < n && !isStart(from[k]))
            ++k;
        outPos += k;
        skipped += k;
        // k stops short of n only at a start byte; otherwise the next piece is searched, or the
        // limit ends the loop.
        if (k < n)
            break;
    }
    taken += skipped;
    return skipped;
}

// ---- headers -----------------------------------------------------------------------------------

namespace {

// The header's refusals, with the texts of the reader; true when the file may be read on.
bool acceptHeader(const uint8_t* header, wxString& error, bool refuseNewer = true)
{
    if (std::memcmp(header, logMagic, 4) != 0) {
        tracePrintf("Wrong magic=0x%X, break\n", unsigned(header[0] | header[1] << 8 | header[2] << 16) |
                                                      unsigned(header[3]) << 24);
        error = "Corrupted file (3)";
        return false;
    }
    // Byte 4 is the format. 2 and 3 are read; a higher one is refused further down, and only if
    // refuseNewer is set.
    if (header[4] < 2) {
        tracePrintf("Wrong versionFormat=%i, break\n", int(header[4]));
        error = "Corrupted file (4)";
        return false;
    }
    if (header[5] != 2) {
        tracePrintf("Log from different platform: %i\n", int(header[5]));
        error = "Log from different platform";
        return false;
    }
    if (refuseNewer && header[4] > 3) {
        tracePrintf("Newer versionFormat=%i, break\n", int(header[4]));
        // The version is held in tenths: 57 is shown as 5.7.
        const unsigned needed = big16(header + 6);
        error = wxString::Format("Requires KestrelDesk version %s to open.",
                                 wxString::Format("%d.%d", int(needed / 10), int(needed % 10)));
        return false;
    }
    return true;
}

} // namespace


bool checkLogFileHeader(uint8_t header[logFileHeaderBytes], eLogByteSource& in)
{
    std::memset(header, 0, logFileHeaderBytes);
    if (!in.read(header, logFileHeaderBytes)) {
        tracePrintf("Read header failure, break\n");
        return false;
    }
    wxString unused;
    // A newer format passes here, though readLog would refuse the same file. The text is dropped
    // because the callers get only a yes or no.
    return acceptHeader(header, unused, false);
}

bool readLogFileHeader(uint8_t header[logFileHeaderBytes], uint64_t& size, const wxString& path)
{
    size = 0;
    std::memset(header, 0, logFileHeaderBytes);
    std::FILE* f = std::fopen(pathToNative(path).c_str(), "rb");
    if (!f)
        return false;
    bool ok;
    {
        // The size is set before the header is checked, so it holds even for a file that is
        // refused.
        eLogByteSource in(f);
        size = in.length();
        ok = in.start() && checkLogFileHeader(header, in);
    }
    std::fclose(f);
    return ok;
}

int64_t logAppendStartTick(int32_t tickCount)
{
    // Always moves up, even from an exact multiple: 0 and 299999 give 300000, and 300000 gives
    // 600000. The sum is made in 64 bits because a tick count near INT32_MAX would overflow in 32.
    return (int64_t(tickCount) + ticksPerTenMinutes) / ticksPerTenMinutes * ticksPerTenMinutes;
}

// ---- reading -----------------------------------------------------------------------------------

namespace {

wxString defaultMakerAddress()
{
    // An entry that is blank after trimming counts as not set and gives the built-in address.
    wxString address = theConfiguration.regConfig().Read("makerServer", makerWebAddress);
    address.Trim(true).Trim(false);
    return address.empty() ? makerWebAddress : address;
}

} // namespace

// Each return of false comes before addFileRecord, so a refused file leaves no record in the
// store. From there on the result is true, and damage, a file cut short or a spent budget is told
// in message boxes while the packets read so far stay.
bool readLog(eLogByteSource& in, const wxString& path, wxString& error, bool append, eLogFileContext& context)
{
    uint8_t header[logFileHeaderBytes];
    if (!in.read(header, sizeof header)) {
        tracePrintf("Read header failure, break\n");
        error = "Corrupted file (2)";
        return false;
    }
    if (!acceptHeader(header, error))
        return false;
    // Byte 16 counts units of 16 bytes between the header and the first packet: 2 means 32 bytes
    // to pass over.
    for (int unit = 0; unit < header[16]; ++unit) {
        uint8_t skipped[16];
        if (!in.read(skipped, sizeof skipped)) {
            tracePrintf("Read reservedArea failure, break\n");
            error = "Corrupted file (5)";
            return false;
        }
    }

    eLogStore& store = context.store;
    eLiveLog& live = context.live;
    // Loading ends live recording, with or without a graph log open.
    live.logRunning = false;
    int64_t start = 0;
    if (append) {
        start = logAppendStartTick(store.tickCount);
        // start goes into the 32-bit tickCount below, so it must fit, with two frames of ticks to
        // spare.
        if (start > INT32_MAX - 2 * logTicksPerFrame) {
            error = "The log is full.";
            return false;
        }
    }
    store.addFileRecord(path, header, append);
    if (append) {
        store.tickCount = int32_t(start);
    } else {
        // Without append the old items go, since the new file replaces them. With append they
        // stay, and a later save writes the packets of both files.
        live.freeLogItems();
        if (segmentSink)
            segmentSink->clearSegments();
        // Read after addFileRecord, so the start is the tick the store stands at once the new file
        // is recorded.
        start = store.tickCount;
    }

    std::unique_ptr<eIProgress> progress =
        thePrompt().progress(productTitle, "Loading log...", 100, wxPD_APP_MODAL | wxPD_AUTO_HIDE, theMainFrame);
    int shownPercent = -1;
    // What the file may cost: its samples and records in memory, and the bytes passed over,
    // at most 256 MB per megabyte of file. A valid log of any ratio loads whole below it; a
    // small file that unpacks to gigabytes stops there.
    const uint64_t fileMegabytes = std::max<uint64_t>(1, (in.length() + (uint64_t(1) << 20) - 1) >> 20);
    // The size is rounded up to whole megabytes, at least one: a 300 KB file may cost 256 MB, a
    // 2.5 MB file 768 MB.
    const uint64_t costLimit = fileMegabytes * logLoadCostPerMegabyte;
    // Baselines, so that only this file's growth counts. They are taken after freeLogItems: if the
    // item total fell below itemsBefore later, the unsigned subtraction in cost would wrap to a
    // huge value.
    const int64_t storeBefore = logStoreBytesInUse();
    const uint64_t itemsBefore = live.totalBytes();
    const uint64_t ownBefore = store.ownChannelSamplesDropped();
    uint64_t strayBytes = 0;
    const auto cost = [&] {
        const int64_t grown = logStoreBytesInUse() - storeBefore;
        return uint64_t(std::max<int64_t>(grown, 0)) + (live.totalBytes() - itemsBefore) + strayBytes;
    };
    // Captures nothing, which lets it convert to the plain function pointer skipUntil takes.
    const auto isPacketStart = [](uint8_t b) { return b == 0xE8 || b == 0xE9 || b == 0xEB; };
    // Bytes that begin no packet: passed over up to the next byte that may begin one.
    const auto resync = [&](const uint8_t* rest, size_t restBytes) {
        // rest is all that was read except the first byte, so the search goes on one byte after
        // the false start and a real packet inside it is not lost.
        in.unread(rest, restBytes);
        const uint64_t spent = cost();
        // The 1 is the false start's own byte. A skip that uses up the whole remaining budget thus
        // ends one above costLimit, and the next check in the packet loop stops the load.
        strayBytes += 1 + in.skipUntil(isPacketStart, spent < costLimit ? costLimit - spent : 0);
    };
    // Whether a sample packet the store takes begins at `at` of the bytes, followed by the start
    // of another packet or by the end of the file (ended: no bytes follow those given).
    const auto chainsAt = [&](const std::vector<uint8_t>& bytes, size_t at, bool ended) {
        if (at + 8 > bytes.size() || bytes[at] != 0xE8)
            return false;
        // Byte 1 holds the number of 8-byte units less one: 0 means 8 bytes, 255 means 2048.
        const size_t length = (size_t(bytes[at + 1]) + 1) * 8;
        // A packet that ends exactly with the given bytes counts only at the end of the file;
        // otherwise what follows it is unknown.
        if (at + length > bytes.size() || (at + length == bytes.size() && !ended))
            return false;
        // checkPacket wants a record, so the two size bytes are put in front, low byte first.
        std::vector<uint8_t> candidate(length + 2);
        candidate[0] = uint8_t(length);
        candidate[1] = uint8_t(length >> 8);
        std::memcpy(candidate.data() + 2, bytes.data() + at, length);
        return store.checkPacket(candidate.data(), candidate.size()) &&
               (at + length == bytes.size() || isPacketStart(bytes[at + length]));
    };
    // A packet counts when the next packet (or the end) follows it, or when no packet that does
    // begins inside it (stray bytes may follow a packet, too). After stray bytes, a sample
    // packet the store refuses never counts.
    const auto takePacket = [&](const std::vector<uint8_t>& record, bool samples) {
        if (samples && !store.checkPacket(record.data(), record.size()))
            return false;
        uint8_t next = 0;
        // Nothing follows: the packet ends the file and is taken.
        if (!in.read(&next, 1))
            return true;
        in.unread(&next, 1);
        if (isPacketStart(next))
            return true;
        std::vector<uint8_t> bytes(record.begin() + 2, record.end());
        const size_t own = bytes.size();
        // Room for the longest sample packet, 2048 bytes, beginning at the last byte of this one,
        // and for the byte after it that must start another packet.
        bytes.resize(own + 2048 + 8);
        size_t ahead = 0;
        while (ahead < 2048 + 8 && in.read(bytes.data() + own + ahead, 1))
            ++ahead;
        const bool ended = ahead < 2048 + 8;
        bytes.resize(own + ahead);
        // All of the look-ahead goes back, so the stream stands right behind the packet again
        // whatever the answer is.
        in.unread(bytes.data() + own, ahead);
        if (ahead == 0 || isPacketStart(bytes[own]))
            return true;
        // A stray 0xE9 with a chance length of 64 could swallow a genuine 16-byte sample packet at
        // offset 8. Finding that packet, with another start behind it, unmasks the outer one.
        for (size_t at = 1; at < own; ++at)
            if (chainsAt(bytes, at, ended))
                return false;
        return true;
    };
    // Set from the first stray byte until a packet is accepted again. Only that acceptance sets
    // corrupted, so stray bytes at the very end of the file are traced but raise no message.
    bool skipping = false;
    bool corrupted = false;
    bool endsInsidePacket = false;
    bool overCost = false;
    std::vector<uint8_t> record;
    for (;;) {
        const uint64_t length = in.length();
        const int percent = length ? int(std::min<uint64_t>(in.position(), length) * 100 / length) : 0;
        if (percent != shownPercent && progress) {
            shownPercent = percent;
            progress->update(percent);
        }
        // Tested once per packet, so the last packet taken may carry the cost somewhat over the
        // limit.
        if (cost() > costLimit) {
            tracePrintf("Log beyond %llu bytes in memory, break\n", (unsigned long long)costLimit);
            overCost = true;
            break;
        }
        // No packet is shorter than 8 bytes, so a shorter remainder ends the loop without a
        // message.
        uint8_t head[8];
        if (!in.read(head, sizeof head)) {
            tracePrintf("Read packet header failure, break\n");
            break;
        }
        uint32_t packetBytes = 0;
        if (head[0] == 0xE8) {
            packetBytes = (uint32_t(head[1]) + 1) * 8;
        } else if (head[0] == 0xE9 || head[0] == 0xEB) {
            const unsigned version = big16(head + 6);
            const uint32_t declared = big16(head + 2);
            // A length that cannot hold the blob's own 8 bytes, or that rounds past a record's
            // 16-bit size, is no packet; among stray bytes, neither is a blob of a newer version.
            if (declared < 8 || declared > 0xFFF8 || (skipping && version > blobVersionLimit)) {
                resync(head + 1, 7);
                skipping = true;
                continue;
            }
            if (version > blobVersionLimit) {
                // Outside stray bytes a newer blob is taken as genuine: loading stops here, and
                // the packets before it stay loaded.
                const wxString address = context.makerAddress ? context.makerAddress() : defaultMakerAddress();
                thePrompt().messageBox(
                    wxString::Format("To open this log file you need KestrelDesk version %u.%u or later.\n"
                                     "Download latest software version from ",
                                     version / 10, version % 10) +
                        address,
                    productTitle, wxOK | wxICON_WARNING, theMainFrame);
                break;
            }
            // Blobs are stored padded to 8 bytes: a declared 13 occupies 16. With at most 0xFFF8
            // declared, the rounded size still fits the record's 16 bits.
            packetBytes = (declared + 7) & ~7u;
        } else {
            resync(head + 1, 7);
            skipping = true;
            continue;
        }
        // The record is the size in two bytes, then the packet: the head lands at offset 2 and the
        // body at 10. A packet of 8 bytes has no body, and the read of 0 bytes succeeds.
        record.resize(size_t(packetBytes) + 2);
        record[0] = uint8_t(packetBytes);
        record[1] = uint8_t(packetBytes >> 8);
        std::memcpy(record.data() + 2, head, 8);
        if (!in.read(record.data() + 10, packetBytes - 8)) {
            tracePrintf("Read packet body failure, break\n");
            // After stray bytes this was no packet either, only more of them.
            endsInsidePacket = !skipping;
            break;
        }
        // A false start (among stray bytes, or stray bytes that look like a packet) was one
        // more stray byte.
        if (!takePacket(record, skipping && head[0] == 0xE8)) {
            // Offset 3 passes over the two size bytes, which never came from the file, and the
            // packet's first byte, which is given up as stray.
            resync(record.data() + 3, packetBytes - 1);
            skipping = true;
            continue;
        }
        if (skipping) {
            corrupted = true;
            skipping = false;
        }
        // Items hold the packet without the size bytes, which is the form saveLogFile writes.
        live.addLoadedItem(record.data() + 2, uint16_t(packetBytes));
        // A packet the store refuses stays among the items but adds no samples.
        if (!store.checkPacket(record.data(), record.size()))
            corrupted = true;
        else
            store.addPacket(record.data(), record.size());
    }
    store.resetChannelMap();
    // The range begins at start, so with append the ticks of earlier files lie outside it.
    store.buildLaps(int32_t(start), store.tickCount);
    if (segmentSink) {
        segmentSink->addLogSegment(int32_t(start), append);
        segmentSink->setLiveRecording(false);
    }
    invalidateChannelReports();
    // The modal progress window has to go before the messages below appear.
    if (progress)
        progress.reset();
    if (strayBytes)
        tracePrintf("Skipped %llu bytes that begin no packet\n", (unsigned long long)strayBytes);
    if (const uint64_t own = store.ownChannelSamplesDropped() - ownBefore)
        tracePrintf("Dropped %llu samples of the program's statistics channels; the records keep them\n",
                    (unsigned long long)own);
    if (corrupted) {
        wxString text = "Corrupted data has been found in this file.\n";
        if (strayBytes)
            text += wxString::Format("Bytes that begin no packet were skipped: %llu.", (unsigned long long)strayBytes);
        thePrompt().messageBox(text, productTitle, wxOK | wxICON_WARNING, theMainFrame);
    }
    if (overCost)
        thePrompt().messageBox(
            wxString::Format("The file unpacks to more than %llu MB in memory: it is no log of its size. The "
                             "packets before that point were loaded.",
                             (unsigned long long)(costLimit >> 20)),
            productTitle, wxOK | wxICON_WARNING, theMainFrame);
    if (endsInsidePacket)
        thePrompt().messageBox("The file ends inside a packet: it is truncated. The packets before it were loaded.",
                               productTitle, wxOK | wxICON_WARNING, theMainFrame);
    return true;
}

bool loadLogFile(const wxString& path, wxString& error, bool append, eLogFileContext& context)
{
    error.clear();
    const auto began = std::chrono::steady_clock::now();
    std::FILE* f = std::fopen(pathToNative(path).c_str(), "rb");
    bool ok = false;
    if (f) {
        eLogByteSource in(f);
        if (in.start()) {
            ok = readLog(in, path, error, append, context);
        } else {
            tracePrintf("Read header failure, break\n");
            // The same text as for a file that cannot be opened; here the file opened but start
            // failed, as it does with fewer than four bytes.
            error = "Corrupted file (1)";
        }
        std::fclose(f);
    } else {
        tracePrintf("Read header failure, break\n");
        error = "Corrupted file (1)";
    }
    tracePrintf("loadLog took %.2fs\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    return ok;
}

// ---- saving ------------------------------------------------------------------------------------

namespace {

bool isKind(const std::vector<uint8_t>& item, uint8_t kind) { return !item.empty() && item[0] == kind; }

// An own buffer, its length rounded up to a multiple of 8.
bool writePadded(eGzipWriter& gz, std::vector<uint8_t> bytes)
{
    // 13 bytes become 16, the added ones zero, matching the rounding readLog applies to a blob's
    // length. An empty buffer writes nothing and counts as success.
    bytes.resize((bytes.size() + 7) & ~size_t(7), 0);
    return bytes.empty() || gz.write(bytes.data(), bytes.size());
}

} // namespace

bool saveLogFile(const wxString& path, wxString& error, eLogFileContext& context)
{
    error.clear();
    eLogStore& store = context.store;
    eLiveLog& live = context.live;
    auto fail = [&] {
        error = wxString::Format("Failed to write to file '%s'.", path);
        tracePrintf("ERROR: saveLog: %s\n", error.utf8_str().data());
        return false;
    };
    // Declared before gz, which keeps a reference to it, so it is destroyed after gz.
    eAtomicFileWriter writer;
    if (!writer.open(path))
        return fail();
    eGzipWriter gz(writer);
    uint8_t header[logFileHeaderBytes];
    // With files loaded, the first one's header is kept; a log that came from no file gets a new
    // one.
    if (store.files().empty())
        makeLogFileHeader(header, uint32_t(live.itemCount()),
                          context.firmwareVersion ? context.firmwareVersion() : uint16_t(0));
    else
        store.getFirstFileHeader(header);
    // readLog would otherwise pass over 16 bytes per unit of a count kept from the loaded file,
    // and lose the start of the first packet.
    header[16] = 0;  // no reserved area follows
    bool ok = gz.write(header, sizeof header);
    size_t next = 0;
    // The base buffer must come first and the names second. An item already in its place is
    // written as it is; otherwise a snapshot stands in and next does not move, so that item is
    // written later.
    if (next < live.itemCount() && isKind(live.item(next), 0xEB))
        ok = ok && gz.write(live.item(next).data(), live.item(next).size()), ++next;
    else
        ok = ok && writePadded(gz, live.baseSnapshot ? live.baseSnapshot() : std::vector<uint8_t>());
    if (next < live.itemCount() && isKind(live.item(next), 0xE9))
        ok = ok && gz.write(live.item(next).data(), live.item(next).size()), ++next;
    else
        ok = ok && writePadded(gz, live.namesSnapshot ? live.namesSnapshot() : std::vector<uint8_t>());
    for (; ok && next < live.itemCount(); ++next)
        ok = gz.write(live.item(next).data(), live.item(next).size());
    // Ends the gzip stream and drains what deflate still holds, so it has to succeed before the
    // commit.
    ok = ok && gz.finish();
    if (!ok) {
        writer.abandon();
        return fail();
    }
    // The commit can fail as well, after every write went through, and gives the same error.
    if (writer.commit() != eSaveResult::ok)
        return fail();
    return true;
}

eLogFileContext& theLogFileContext()
{
    // The firmware version is looked up at each save, not stored here. A negative one becomes 0,
    // because -1 cast to 16 bits would read 65535. The null maker address makes readLog use
    // defaultMakerAddress.
    static eLogFileContext context{theLogStore, theLiveLog(),
                                   [] { return uint16_t(std::max<int>(theCommunication.firmwareVersion, 0)); },
                                   nullptr};
    return context;
}
