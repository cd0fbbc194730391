#pragma once
// Enciphered project files: "EE", then the content in 8-byte blocks, each enciphered alone
// with g_userCipherContext, the last one completed with zero bytes.
#include <wx/stream.h>

#include <cstdint>
#include <vector>

class eBlowfishOutputStream : public wxOutputStream {
public:
    // Writes "EE" to the sink (not owned).
    explicit eBlowfishOutputStream(wxOutputStream& sink);
    ~eBlowfishOutputStream() override;

    // Pads, enciphers and writes a waiting partial block, then closes the sink: its result.
    bool Close() override;
    void Sync() override;
    bool IsOk() const override { return sink.IsOk() && wxOutputStream::IsOk(); }
    bool IsSeekable() const override { return false; }
    wxFileOffset GetLength() const override { return wxInvalidOffset; }
    wxStreamError getSinkError() const { return sink.GetLastError(); }

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override;

private:
    bool flushBlock();

    wxOutputStream& sink;
    std::vector<uint8_t> staging;
    uint8_t block[8] = {};
    int count = 0;
    bool closed = false;
};

class eBlowfishInputStream : public wxInputStream {
public:
    // Skips the two header bytes of the source (not owned), which the caller has checked.
    explicit eBlowfishInputStream(wxInputStream& source);

    bool IsOk() const override { return wxInputStream::IsOk(); }
    bool IsSeekable() const override { return false; }
    wxFileOffset GetLength() const override { return wxInvalidOffset; }
    wxStreamError getSourceError() const { return source.GetLastError(); }

protected:
    // Returns the bytes it delivered. A cut last block (fewer than 8 bytes) cannot be
    // deciphered: none of it is delivered and the stream reports a read error.
    size_t OnSysRead(void* buffer, size_t size) override;

private:
    static constexpr size_t readAhead = 65536;
    wxInputStream& source;
    std::vector<uint8_t> staging;  // deciphered blocks read ahead
    size_t staged = 0;
    size_t position = 0;
    bool damaged = false;  // a cut block was met: every later read fails too
};
