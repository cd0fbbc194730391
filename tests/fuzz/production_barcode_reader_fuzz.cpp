// The scanner's bytes as reads deliver them: the input's first byte sets the size of each
// read (1-64 bytes), the rest is what the scanner sends. Every code ends before a carriage
// return and fits the 256-byte buffer; a buffer filled without one is dropped, never overrun.
#include "model/production/barcode_reader.h"
#include "foundation/trace.h"

#include <wx/log.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setTraceMuted(true);
    wxLogNull quiet;
    if (size == 0)
        return 0;
    const size_t chunk = size_t(data[0] % 64) + 1;
    eBarcodeReader reader;
    size_t carriageReturns = 0;
    for (size_t i = 1; i < size; ++i)
        carriageReturns += data[i] == 13;
    size_t codes = 0;
    for (size_t at = 1; at < size;) {
        const size_t want = std::min(chunk, size - at);
        const size_t taken = reader.takeBytes(data + at, want);
        if (taken > want || reader.bufferedLength() > 256)
            std::abort();
        at += taken;
        // Poll until nothing complete is left, as the owner does every few milliseconds.
        for (;;) {
            const unsigned before = reader.bufferedLength();
            const wxString code = reader.takeCode();
            if (reader.bufferedLength() > before)
                std::abort();
            if (code.empty() && reader.bufferedLength() == before)
                break;
            if (code.length() >= 256 || code.find(wxUniChar(13)) != wxString::npos)
                std::abort();
            codes += !code.empty();
        }
        if (taken == 0 && reader.bufferedLength() >= 256)
            std::abort();  // a full buffer must have been dropped
    }
    if (codes > carriageReturns)
        std::abort();
    return 0;
}
