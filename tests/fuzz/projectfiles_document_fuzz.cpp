// Arbitrary XML through the project document readers (variables, tables, logged channels and
// groups) on one definition built here: scopes with plain values, an array, a structure
// array, tables and a small log map. Nothing crashes, nothing is written outside the image,
// and the document written afterwards serialises and parses again.
#include "model/logmap/log_map.h"
#include "model/projectitems/adapter_manager.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/migration_report.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "support/silent_prompt.h"
#include "model/memorymap/image_test_support.h"
#include "xml_round_trip.h"
#include "foundation/guarded_xml.h"

#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {
// Builds one definition and log map per process, then loads each input's XML over a freshly
// defaulted image through four readers in turn. The readers share g_memoryMap and one migration
// report, and get a null node for a part the XML lacks. Afterwards the image's guard word must
// still hold its pattern, and the document written from the loaded state must parse.
const char* const logMap =
    "<logMap><units><quantity name=\"none\"><unit name=\"\" xmlName=\"none\"/></quantity></units>"
    "<frameData><paramlists></paramlists><variables>"
    "<group name=\"Constants\"><symbol name=\"zero\" type=\"u8\"/><symbol name=\"one\" type=\"u8\"/></group>"
    "<group name=\"engine\" prefix=\"kvq.\" groupFreqIndex=\"3\"><symbol name=\"rpm\" type=\"u8\" freq=\"50\""
    " groupFreqIndex=\"3\"/><array name=\"ch$\" type=\"u8\" count=\"60\"/><symbol name=\"speed\" type=\"u16\"/>"
    "</group></variables></frameData></logMap>";

// Runs once, from the static initialiser in the entry point, so all inputs share the definition it
// leaves in the globals.
void buildDefinition()
{
    eMemoryMap& m = g_memoryMap;
    eTestDefinition d(84);
    d.scope("general");
    d.variable("projectName", varTypeString32);
    d.variable("passwordStr", varTypeString16);
    d.variable("passwordEnabled", varTypeBool);
    d.variable("brightness", varTypeU8, 5);
    d.variable("colour", varTypeColor3);
    d.variable("source", varTypeChannel);
    d.array("levels", varTypeS16, 6);
    eEntryStructure keypad;
    keypad.name = "keypad";
    eMemoryMapEntry size;
    size.id = size.name = "keyboardSize";
    size.setType(varTypeU16);
    size.typeName = "u16";
    size.max = 65535;
    size.base = m.working().bytes;
    keypad.fields.add(size);
    // Starts as a copy of size so that the image base carries over; the lines below replace the
    // identity, type and default.
    eMemoryMapEntry group = size;
    group.id = group.name = "groupId";
    group.setType(varTypeU8);
    group.typeName = "u8";
    group.defaultValue = 255;
    keypad.fields.add(group);
    m.structures.add(keypad);
    d.scope("functions");
    const int32_t keypads = d.array("canbusKeyboards", varTypeStructure, 4);
    // Structure 0 is an index into m.structures, so keypad must be the first entry there. Adding
    // another structure ahead of it would give these four elements the wrong fields.
    for (int i = 0; i < 4; i++) {
        m.variables[keypads + i].structure = 0;
        m.variables[keypads + i].typeName = "keypad";
    }
    d.table("map", varTypeU8, 4, 0);
    d.table("grid", varTypeS12, 3, 2, 0, 2, "0,10", "kvq.rpm");
    d.table("grid", varTypeS12, 3, 2, 1, 2, "0,10", "kvq.rpm");
    // parseXMLFile takes a path, so the text above goes through a temporary file that is removed
    // once it has been parsed.
    const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                             "/kestrel_document_fuzz_log.xml";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fputs(logMap, f);
        std::fclose(f);
    }
    g_logMap.parseXMLFile(wxString::FromUTF8(path));
    std::remove(path.c_str());
    d.load();
    g_adapterManager.createAdapters();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    static eSilentPrompt prompt;
    // The comma expression runs left to right: tracing is muted and the silent prompt installed
    // before the definition is built, and the static makes it happen once.
    static bool ready = (setTraceMuted(true), installPrompt(&prompt), buildDefinition(), true);
    (void)ready;
    if (size < 1)
        return 0;
    wxLogNull quiet;
    // The first byte: the project's version, below or at the configuration version.
    const uint16_t version = uint16_t(data[0] < 128 ? 84 : data[0] - 128);
    wxXmlDocument document;
    if (!loadGuardedXml(document, data + 1, size - 1))
        return 0;
    // Clears out values loaded by the previous input. It comes after the parse, so rejected XML
    // costs no rebuild.
    g_memoryMap.buildDefaultImage(false);
    wxXmlNode* root = document.GetRoot();
    // Finds the first direct child of that name. The cast on the null return gives both returns
    // one type, which the lambda's type deduction needs.
    auto part = [root](const char* name) {
        for (wxXmlNode* c = root->GetChildren(); c; c = c->GetNext())
            if (c->GetName() == name)
                return c;
        return static_cast<wxXmlNode*>(nullptr);
    };
    // First bytes below 128 give version 84, others the byte less 128, so 200 gives 72.
    eMigrationReport report(50, version);
    g_memoryMap.loadProjectVariables(part("variables"), &report, true);
    g_memoryMap.loadProjectTables(part("tables"), &report);
    g_memoryMap.loadLoggedChannels(part("loggedChannels"), &report);
    g_memoryMap.loadLoggedGroups(part("loggedGroups"), &report);
    // Tested after all four readers, so a stray write over the guard by any of them shows here.
    if (g_memoryMap.working().guard != 0xE3E3E3E3u)
        __builtin_trap();
    wxMemoryOutputStream out;
    if (!g_memoryMap.writeProjectXML(out))
        __builtin_trap();
    std::string text(size_t(out.GetLength()), '\0');
    out.CopyTo(text.data(), text.size());
    // The stream reads straight from text without copying it, so text must outlive the load.
    wxMemoryInputStream again(text.data(), text.size());
    wxXmlDocument written;
    if (!written.Load(again))
        __builtin_trap();
    requireXmlRoundTrip(written);
    return 0;
}
