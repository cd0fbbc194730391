// dbc_tool dump FILE.dbc          the records as JSON on stdout, warnings on stderr
// dbc_tool canx FILE.dbc OUT.canx  converted at configuration version 84 with the shipped units
//                                  (and FILE.unitmap beside it when there is one)
#include "model/candatabase/canx_writer.h"
#include "model/candatabase/dbc_file.h"
#include "model/candatabase/dbc_to_canx.h"
#include "model/memorymap/memory_map.h"
#include "foundation/guarded_xml.h"
#include "foundation/prompt.h"
#include "foundation/text_export.h"
#include "foundation/unit_table.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/xml/xml.h>

#include <cstdio>
#include <memory>

namespace {

// Messages go to stderr; every question is answered No or Cancel.
class eConsolePrompt final : public eIPrompt {
public:
    int messageBox(const wxString& message, const wxString&, long style, wxWindow*) override
    {
        std::fprintf(stderr, "%s\n", message.utf8_string().c_str());
        // Cancel wins when the style offers it: yes, no and cancel together give wxCANCEL, yes and
        // no alone wxNO, and a plain message wxOK.
        return (style & wxCANCEL) ? wxCANCEL : (style & wxYES_NO) ? wxNO : wxOK;
    }
    wxString fileDialog(const wxString&, const wxString&, const wxString&, const wxString&, long, wxWindow*) override
    {
        // An empty path stands for a cancelled dialog, as in wxWidgets; so does -1 from
        // singleChoice.
        return {};
    }
    wxString dirDialog(const wxString&, const wxString&, long, wxWindow*) override { return {}; }
    bool textEntry(const wxString&, const wxString&, wxString&, long, wxWindow*) override { return false; }
    int singleChoice(const wxString&, const wxString&, const wxArrayString&, int, wxWindow*) override { return -1; }
    bool multiChoice(const wxString&, const wxString&, const wxArrayString&, wxArrayInt&, wxWindow*) override
    {
        return false;
    }
    bool colourDialog(wxColour&, wxWindow*) override { return false; }
    std::unique_ptr<eIProgress> progress(const wxString&, const wxString&, int, long, wxWindow*) override
    {
        // No progress display exists here, so a caller must cope with a null pointer.
        return nullptr;
    }
    int showModal(wxDialog&, const wxString&) override { return wxID_CANCEL; }
    int labelledMessage(const wxString&, const wxString& message, const wxString& caption, long style,
                        const wxArrayString&, int, wxWindow* parent) override
    {
        // The custom button labels are dropped; the answer is chosen from the style alone.
        return messageBox(message, caption, style, parent);
    }
};

int usage()
{
    std::fprintf(stderr, "usage: dbc_tool dump FILE.dbc\n       dbc_tool canx FILE.dbc OUT.canx\n");
    // Wrong usage exits with 2, a failed load or conversion with 1.
    return 2;
}

// The units of the shipped log map beside the program.
bool loadShippedUnits()
{
    // Taken from the program's own location, so the working directory does not matter.
    const wxString folder = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
    const wxString path = folder + "/Xml/KestrelDesk/log/log0_084.xml";
    wxXmlDocument document;
    if (!loadGuardedXmlFile(document, path))
        return false;
    // Only direct children of the root are looked at, and the first units element ends the search.
    for (const wxXmlNode* c = document.GetRoot()->GetChildren(); c; c = c->GetNext())
        if (c->GetType() == wxXML_ELEMENT_NODE && c->GetName() == "units") {
            // Cleared only once a units element is found; on either failure the table keeps its
            // content.
            theUnitTable.clear();
            theUnitTable.parseUnits(c);
            return true;
        }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // Keeps wxWidgets initialised until main returns, as there is no wxApp run loop here.
    wxInitializer init;
    wxLog::EnableLogging(false);
    eConsolePrompt prompt;
    // Installed by address before any file is loaded; the prompt is a local of main and outlives
    // all the work below.
    installPrompt(&prompt);
    if (argc < 3)
        return usage();
    const std::string command = argv[1];
    const wxString dbcPath = wxString::FromUTF8(argv[2]);
    eDbcFile dbc;
    // The argument count must match exactly, so a surplus argument falls through to the usage
    // text.
    if (command == "dump" && argc == 3) {
        if (!dbc.load(dbcPath))
            return 1;
        for (const wxString& w : dbc.warnings)
            std::fprintf(stderr, "WARNING: %s\n", w.utf8_string().c_str());
        std::fputs(dbcFileToJson(dbc).c_str(), stdout);
        return 0;
    }
    if (command == "canx" && argc == 4) {
        if (!dbc.load(dbcPath))
            return 1;
        if (!loadShippedUnits()) {
            std::fprintf(stderr, "The shipped units could not be read.\n");
            return 1;
        }
        // The same version as the one passed to writeCanxFromDbc below; change both together.
        g_memoryMap.definitionVersion = 84;
        eUnitMap units;
        // For example, cars.dbc looks for cars.unitmap.
        const wxString mapPath = changeFileExtension(dbcPath, "unitmap");
        // A missing map is fine and leaves units as constructed; one that exists but fails to load
        // ends the run before any output is written.
        if (wxFileExists(mapPath) && !units.load(mapPath))
            return 1;
        return writeCanxFromDbc(dbc, wxString::FromUTF8(argv[3]), units, 84) ? 0 : 1;
    }
    return usage();
}
