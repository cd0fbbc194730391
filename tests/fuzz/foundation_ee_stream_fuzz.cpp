// Enciphered project files: any bytes after "EE" through the deciphering stream, with the
// zero context and with a key, into the ZIP reader and the XML parser of the entries.
#include "foundation/blowfish_streams.h"
#include "foundation/trace.h"
#include "foundation/user_cipher.h"
#include "foundation/guarded_xml.h"

#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>
#include <wx/zipstrm.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

void readArchive(const uint8_t* data, size_t size)
{
    std::string file = "EE";
    file.append(reinterpret_cast<const char*>(data), size);
    wxMemoryInputStream memory(file.data(), file.size());
    eBlowfishInputStream in(memory);
    wxZipInputStream zip(in);
    size_t total = 0;
    while (wxZipEntry* entry = zip.GetNextEntry()) {
        std::unique_ptr<wxZipEntry> owned(entry);
        if (entry->GetName().EndsWith(".xml")) {
            wxXmlDocument doc;
            loadGuardedXml(doc, zip);
        } else {
            char buffer[4096];
            while (zip.Read(buffer, sizeof buffer).LastRead() > 0 && total < (1u << 24))
                total += zip.LastRead();
        }
    }
    // Plain reads never hand out more than the enciphered bytes hold.
    wxMemoryInputStream again(file.data(), file.size());
    eBlowfishInputStream plain(again);
    std::string out(size + 16, '\0');
    plain.Read(out.data(), out.size());
    if (plain.LastRead() > size / 8 * 8)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    static bool muted = (setTraceMuted(true), true);
    (void)muted;
    wxLogNull quiet;
    g_userCipherContext.clear();
    readArchive(data, size);
    g_userCipherContext.setKey("00112233445566778899AABBCCDDEEFF0123456789ABCDEF01234567", true);
    readArchive(data, size);
    return 0;
}
