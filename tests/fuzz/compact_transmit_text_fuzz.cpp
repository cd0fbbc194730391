// Stored texts of the Transmit list (the settings file is user-editable): parsed, and whatever
// parses is written and parsed again to the same entry.
#include "compact/kd_frame_statistics.h"
#include "compact/kd_transmit_list.h"

#include <wx/init.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    const wxString text = wxString::FromUTF8(reinterpret_cast<const char*>(data), size);
    eKDFrameEntry entry = newTransmitEntry();
    if (!parseTransmitEntry(entry, text))
        return 0;
    if (entry.length > 8)
        std::abort();
    const wxString written = formatTransmitEntry(entry);
    eKDFrameEntry again = newTransmitEntry();
    if (!parseTransmitEntry(again, written))
        std::abort();
    // Bytes beyond the length are not stored.
    if (again.id != entry.id || again.length != entry.length || again.remote != entry.remote ||
        std::memcmp(again.data, entry.data, entry.remote ? 0 : dataByteCount(entry.length)) != 0 ||
        again.cyclic != entry.cyclic || again.paused != entry.paused || again.frequency != entry.frequency)
        std::abort();
    return 0;
}
