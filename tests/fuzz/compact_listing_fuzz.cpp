// Web directory listings from a server: bytes to text, rows, and the local names made from
// their links. A local name is never empty-but-accepted, never a path.
#include "compact/link_parser.h"
#include "foundation/trace.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setTraceMuted(true);
    const wxString text = decodeListingText(data, size);
    LinkParser parser(text);
    for (const LinkRow& row : parser.getRows()) {
        if (row.link.empty() || row.link.StartsWith("/") || row.link.StartsWith("?"))
            std::abort();
        const wxString name = localNameFromLink(row.link);
        if (name.Find('/') != wxNOT_FOUND || name == ".." || name == ".")
            std::abort();
    }
    const wxString name = localNameFromLink(text);
    if (name.Find('/') != wxNOT_FOUND || name.Find('\\') != wxNOT_FOUND || name == "..")
        std::abort();
    return 0;
}
