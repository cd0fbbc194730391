// Project files of any content through the container reader: bare XML, a raw "PK" archive, an
// "EE" file and archives built here from the input's pieces (names and contents, stored or
// deflated). Nothing crashes, every message goes to a silent prompt, and a loaded document
// serialises and parses again.
//
// The newer-version box is a toolkit dialog that needs a display; the harness renames the
// attribute that asks for it, so inputs never reach it (its path is tested under a display).
#include "model/memorymap/memory_map.h"
#include "model/projectfiles/project_xml_document.h"
#include "foundation/blowfish_streams.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "support/silent_prompt.h"
#include "xml_round_trip.h"

#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {
void rename(std::string& bytes)
{
    static const std::string attribute = "minimumClientVersion";
    for (size_t at = bytes.find(attribute); at != std::string::npos; at = bytes.find(attribute, at + 1))
        bytes[at + attribute.size() - 1] = 'x';
}

void read(const std::string& bytes, uint16_t kind)
{
    wxMemoryInputStream in(bytes.data(), bytes.size());
    eProjectXmlDocument document;
    if (g_memoryMap.readProjectArchive(document, in, kind) && document.GetRoot())
        requireXmlRoundTrip(document);
}

// Pieces separated by zero bytes: name, content, name, content ...
std::string buildArchive(const std::string& input, bool deflate)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t i = 0; i <= input.size(); i++)
        if (i == input.size() || input[i] == '\0') {
            pieces.push_back(input.substr(start, i - start));
            start = i + 1;
        }
    wxMemoryOutputStream out;
    {
        wxZipOutputStream zip(out, deflate ? -1 : 0, wxConvUTF8);
        // The toolkit's writer takes seconds and gigabytes for thousands of entries under the
        // sanitizers; the reader's paths are reached with far fewer.
        for (size_t i = 0; i + 1 < pieces.size() && i < 2 * 64; i += 2) {
            // Names as raw bytes: not every input is UTF-8.
            const wxString name = wxString::FromUTF8(pieces[i].data(), pieces[i].size());
            if (!zip.PutNextEntry(name.empty() ? wxString("project.KESTREL") : name))
                break;
            zip.Write(pieces[i + 1].data(), pieces[i + 1].size());
        }
        zip.Close();
    }
    std::string bytes(size_t(out.GetLength()), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    startSilentWorld();
    if (size < 1)
        return 0;
    wxLogNull quiet;
    const uint8_t mode = data[0] % 5;
    std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    rename(input);
    switch (mode) {
    case 0:
        read(input, 0x3C3C);
        break;
    case 1:
        read(input, 0x4B50);
        break;
    case 2: {
        // An enciphered file: whatever deciphers is read as an archive.
        const std::string file = "EE" + input;
        wxMemoryInputStream in(file.data(), file.size());
        eBlowfishInputStream deciphered(in);
        eProjectXmlDocument document;
        if (g_memoryMap.readProjectArchive(document, deciphered, 0x4B50) && document.GetRoot())
            requireXmlRoundTrip(document);
        break;
    }
    default:
        read(buildArchive(input, mode == 4), 0x4B50);
        break;
    }
    return 0;
}
