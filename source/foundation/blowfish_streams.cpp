#include "foundation/blowfish_streams.h"

#include "foundation/user_cipher.h"

#include <cstring>

eBlowfishOutputStream::eBlowfishOutputStream(wxOutputStream& s) : sink(s) { sink.Write("EE", 2); }

eBlowfishOutputStream::~eBlowfishOutputStream()
{
    if (!closed)
        Close();
}

bool eBlowfishOutputStream::flushBlock()
{
    blowfishEncryptBuffer(g_userCipherContext.context, block, 8);
    sink.Write(block, 8);
    count = 0;
    memset(block, 0, sizeof block);
    return sink.LastWrite() == 8 && sink.IsOk();
}

size_t eBlowfishOutputStream::OnSysWrite(const void* buffer, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    for (size_t i = 0; i < size; ++i) {
        block[count++] = bytes[i];
        if (count == 8 && !flushBlock()) {
            m_lasterror = wxSTREAM_WRITE_ERROR;
            return 0;
        }
    }
    if (!sink.IsOk()) {
        m_lasterror = wxSTREAM_WRITE_ERROR;
        return 0;
    }
    return size;
}

bool eBlowfishOutputStream::Close()
{
    bool ok = true;
    if (count > 0) {
        memset(block + count, 0, size_t(8 - count));
        ok = flushBlock();
    }
    closed = true;
    const bool sinkClosed = sink.Close();
    return ok && sinkClosed && wxOutputStream::IsOk();
}

void eBlowfishOutputStream::Sync() { sink.Sync(); }

eBlowfishInputStream::eBlowfishInputStream(wxInputStream& s) : source(s)
{
    if (source.IsSeekable()) {
        source.SeekI(2, wxFromStart);
    } else {
        char header[2];
        source.Read(header, 2);
    }
}

size_t eBlowfishInputStream::OnSysRead(void* buffer, size_t size)
{
    auto* out = static_cast<uint8_t*>(buffer);
    size_t delivered = 0;
    if (damaged) {
        m_lasterror = wxSTREAM_READ_ERROR;
        return 0;
    }
    while (delivered < size) {
        if (position == 8) {
            source.Read(block, 8);
            const size_t got = source.LastRead();
            if (got < 8) {
                // The ZIP reader must see a damaged file, not bytes deciphered from a cut block.
                damaged = got != 0 || !source.Eof();
                m_lasterror = damaged ? wxSTREAM_READ_ERROR : wxSTREAM_EOF;
                break;
            }
            blowfishDecryptBuffer(g_userCipherContext.context, block, 8);
            position = 0;
        }
        out[delivered++] = block[position++];
    }
    return delivered;
}
