// Units definitions from log map files: parse, flatten, generate, look up.
#include "foundation/trace.h"
#include "foundation/unit_table.h"
#include "foundation/guarded_xml.h"

#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    static bool muted = (setTraceMuted(true), true);  // no warning boxes here
    (void)muted;
    wxLogNull quiet;
    wxXmlDocument doc;
    if (!loadGuardedXml(doc, data, size))
        return 0;
    eUnitTable table;
    // The root itself is parsed unless it has a "units" child; the first such child wins.
    const wxXmlNode* units = doc.GetRoot();
    for (const wxXmlNode* c = doc.GetRoot()->GetChildren(); c; c = c->GetNext())
        if (c->GetName() == "units") {
            units = c;
            break;
        }
    table.parseUnits(units);
    // The flat tables are built from the parsed units, so this follows parseUnits and precedes the
    // generated source and the lookups.
    table.buildFlatTables();
    std::string source;
    table.unitTablesSource(source);
    // All 40 * 8 = 320 pairs are asked for whatever the input defined, so the lookups also meet
    // pairs it left out.
    for (unsigned q = 0; q < 40; ++q)
        for (unsigned u = 0; u < 8; ++u) {
            eUnitPair pair{uint8_t(q), uint8_t(u)};
            (void)table.getUnit(pair).length();
            const wxString& name = table.getUnitName(pair);
            table.findByXmlName(name, true);
        }
    table.findByXmlNameOrWarn("kmh");
    return 0;
}
