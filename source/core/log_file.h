#pragma once
// Log files: a 128-byte header, the log base buffer, the name buffer and the log's packets one
// after the other. Read plain or gzip-compressed (chosen by the first four bytes), written
// gzip-compressed through a temporary file. Reading fills the sample store and the live log's
// items (the packets a log file is written from). GUI thread only.
#include "core/log/log_store.h"
#include "foundation/atomic_file.h"

#include <wx/string.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include <zlib.h>

class eLiveLog;

// One gzip stream (default level) into an atomic file writer.
class eGzipWriter {
public:
    explicit eGzipWriter(eAtomicFileWriter& target) : writer(target)
    {
        ready = deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK;
        good = ready;
        out.resize(256 * 1024);
    }
    ~eGzipWriter()
    {
        if (ready)
            deflateEnd(&zs);
    }
    eGzipWriter(const eGzipWriter&) = delete;
    eGzipWriter& operator=(const eGzipWriter&) = delete;
    bool write(const void* bytes, size_t count) { return run(bytes, count, Z_NO_FLUSH); }
    bool flush() { return run(nullptr, 0, Z_SYNC_FLUSH); }
    bool finish() { return run(nullptr, 0, Z_FINISH); }
    bool isReady() const { return ready; }

private:
    bool run(const void* bytes, size_t count, int mode)
    {
        if (!good)
            return false;
        zs.next_in = static_cast<Bytef*>(const_cast<void*>(bytes));
        zs.avail_in = uInt(count);
        int rc;
        do {
            zs.next_out = out.data();
            zs.avail_out = uInt(out.size());
            rc = deflate(&zs, mode);
            if (rc == Z_STREAM_ERROR)
                return good = false;
            const size_t produced = out.size() - zs.avail_out;
            if (produced && !writer.write(out.data(), produced))
                return good = false;
        } while (zs.avail_out == 0 || (mode == Z_FINISH && rc != Z_STREAM_END));
        return true;
    }

    eAtomicFileWriter& writer;
    z_stream zs{};
    bool ready = false;
    bool good = false;
    std::vector<uint8_t> out;
};


// The bytes of a log file: plain, or through a gzip decompressing stream when the first four
// bytes are not the header's magic. Reads from an open file or from memory. The stream itself
// has no budget: what a file may unpack to is bounded by what its samples cost (readLog).
class eLogByteSource {
public:
    explicit eLogByteSource(std::FILE* file);
    eLogByteSource(const uint8_t* data, size_t size);
    ~eLogByteSource();
    eLogByteSource(const eLogByteSource&) = delete;
    eLogByteSource& operator=(const eLogByteSource&) = delete;

    // False when the first four bytes cannot be read.
    bool start();
    // Exactly count bytes, or false (the stream ended, or its bytes are broken).
    bool read(void* out, size_t count);
    // Bytes read but not taken: they come again, before the stream's next ones.
    void unread(const uint8_t* bytes, size_t count);
    // Drops bytes up to the next one for which isStart holds, at most limit of them; how many.
    uint64_t skipUntil(bool (*isStart)(uint8_t), uint64_t limit);
    bool isCompressed() const { return compressed; }
    // Bytes handed out so far (unpacked, less those given back).
    uint64_t consumed() const { return taken; }
    // Of the underlying file, for the progress.
    uint64_t position() const { return rawPosition; }
    uint64_t length() const { return rawLength; }

private:
    size_t rawRead(uint8_t* out, size_t count);
    bool fill();

    std::FILE* file = nullptr;
    const uint8_t* memory = nullptr;
    uint64_t rawPosition = 0;
    uint64_t rawLength = 0;
    uint64_t taken = 0;
    bool compressed = false;
    bool zlibReady = false;
    bool streamBroken = false;
    z_stream zs{};
    std::vector<uint8_t> input;
    std::vector<uint8_t> output;
    size_t outPos = 0;
    size_t outEnd = 0;
    std::vector<uint8_t> back;  // given back by unread, last byte first out
};

// Zeroes the header, reads 128 bytes and checks magic, format (above 1) and platform (2).
bool checkLogFileHeader(uint8_t header[logFileHeaderBytes], eLogByteSource& in);
// Opens the file like loadLog and checks only its header; size is the file's size on disk.
bool readLogFileHeader(uint8_t header[logFileHeaderBytes], uint64_t& size, const wxString& path);

// What loading and saving use beyond the store and the live log.
struct eLogFileContext {
    eLogStore& store;
    eLiveLog& live;
    // The connected device's firmware (major x 10 + minor), for a header of our own.
    std::function<uint16_t()> firmwareVersion;
    // The maker's web site that ends the newer-version message.
    std::function<wxString()> makerAddress;
};

// One file from the stream into the store and the live log's items. False (with the error
// text) when its header is refused; then nothing has changed.
bool readLog(eLogByteSource& in, const wxString& path, wxString& error, bool append, eLogFileContext& context);
bool loadLogFile(const wxString& path, wxString& error, bool append, eLogFileContext& context);
// The current log to a new gzip file; false with "Failed to write to file '%s'." (the old file kept).
bool saveLogFile(const wxString& path, wxString& error, eLogFileContext& context);

// The smallest multiple of ten minutes of ticks above tickCount: where an appended file starts.
int64_t logAppendStartTick(int32_t tickCount);

// The program's own log context (theLogStore, theLiveLog, the connected firmware).
eLogFileContext& theLogFileContext();
