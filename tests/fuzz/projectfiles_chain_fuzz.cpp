// Arbitrary project XML through the migration chain under arbitrary versions: it never stops,
// and what it leaves serialises and parses again.
#include "model/projectfiles/migration_chain.h"
#include "foundation/trace.h"
#include "foundation/xml_helpers.h"
#include "xml_round_trip.h"
#include "foundation/guarded_xml.h"

#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <cstdint>

namespace {
wxXmlNode* partOf(wxXmlNode* root, const char* name)
{
    wxXmlNode* node = findXmlChild(root, name);
    if (!node) {
        node = new wxXmlNode(wxXML_ELEMENT_NODE, name);
        root->AddChild(node);
    }
    return node;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    static bool muted = (setTraceMuted(true), true);
    (void)muted;
    if (size < 6)
        return 0;
    const uint16_t v = uint16_t(data[0] << 8 | data[1]);
    const uint16_t m = uint16_t(data[2] << 8 | data[3]);
    const uint16_t T = uint16_t(data[4] << 8 | data[5]);
    wxLogNull quiet;
    wxXmlDocument doc;
    if (!loadGuardedXml(doc, data + 6, size - 6))
        return 0;
    wxXmlNode* root = doc.GetRoot();
    // The loader refuses documents without the parts; here they are added instead.
    const eProjectParts parts = {partOf(root, "variables"), partOf(root, "tables"), partOf(root, "loggedChannels")};
    partOf(root, "loggedGroups");
    runMigrationChain(parts, v, m, T, (data[5] & 1) != 0);

    requireXmlRoundTrip(doc);
    return 0;
}
