/*
 * Enciphers a byte stream on its way to a sink and deciphers it on the way back, with the shared
 * g_userCipherContext in both directions. The writer gathers bytes into 8-byte blocks and carries
 * an incomplete block from one write to the next, so the way a caller splits its writes does not
 * change the result. Close completes that last block. The reader fetches whole blocks ahead into a
 * staging buffer and serves requests of any size from it.
 */
#include "foundation/blowfish_streams.h"

#include "foundation/user_cipher.h"

#include <algorithm>
#include <cstring>

eBlowfishOutputStream::eBlowfishOutputStream(wxOutputStream& s) : sink(s) { sink.Write("EE", 2); }

eBlowfishOutputStream::~eBlowfishOutputStream()
{
    // The sink is still written to here when Close was not called before, so it must outlive this
    // object.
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
    // Whole blocks of one call go to the sink in one write: per-block writes of 8 bytes made
    // a file stream twenty times slower than the cipher.
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    staging.clear();
    size_t i = 0;
    while (i < size) {
        // The bulk path needs an empty carry block. With count 3 and 20 bytes coming in, 5 bytes
        // first fill the block, then 8 go through here and the last 7 wait in block.
        if (count == 0 && size - i >= 8) {
            const size_t whole = (size - i) / 8 * 8;
            const size_t at = staging.size();
            staging.insert(staging.end(), bytes + i, bytes + i + whole);
            blowfishEncryptBuffer(g_userCipherContext.context, staging.data() + at, whole);
            i += whole;
            continue;
        }
        block[count++] = bytes[i++];
        if (count == 8) {
            blowfishEncryptBuffer(g_userCipherContext.context, block, 8);
            staging.insert(staging.end(), block, block + 8);
            memset(block, 0, sizeof block);
            count = 0;
        }
    }
    // Nothing is staged while a call only adds to the waiting block; the full size is still
    // returned, since block has taken the bytes.
    if (!staging.empty()) {
        sink.Write(staging.data(), staging.size());
        if (sink.LastWrite() != staging.size()) {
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
        // Set from the start, wherever a seekable source stands; the other branch consumes two
        // bytes and so needs a source still at its beginning.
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
    while (delivered < size) {
        if (position == staged) {
            if (damaged)
                break;
            // Read ahead in whole blocks; the source's Read returns less only at its end.
            staging.resize(readAhead);
            source.Read(staging.data(), staging.size());
            const size_t got = source.LastRead();
            // With 20 bytes read, 16 are staged and the 4 left over set damaged; the 16 are still
            // delivered before the error is reported.
            staged = got / 8 * 8;
            position = 0;
            // A cut last block cannot be deciphered: the ZIP reader must see damage, not
            // bytes deciphered over the previous block's.
            damaged = got % 8 != 0;
            blowfishDecryptBuffer(g_userCipherContext.context, staging.data(), staged);
            if (staged == 0)
                break;
        }
        const size_t n = std::min(size - delivered, staged - position);
        memcpy(out + delivered, staging.data() + position, n);
        delivered += n;
        position += n;
    }
    // A request met in full reports no end, even if the source has run out; the next read finds
    // it.
    if (delivered < size)
        m_lasterror = damaged ? wxSTREAM_READ_ERROR : wxSTREAM_EOF;
    return delivered;
}
