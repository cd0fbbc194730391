/*
 * Turns the throttle calibration held in g_memoryMap into an XML document, saves it, and lists
 * preset files already on disk. throttleExportDocument only reads the memory map and hands a
 * complete tree to its caller; writeThrottleExport renders that tree in memory before the target
 * path is touched. The listing is independent of both and looks at file names, not contents.
 */
#include "model/calibrationmanager/dbw_export.h"

#include "model/memorymap/memory_map.h"
#include "foundation/atomic_file.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <vector>

namespace {

// List order is element order in the document. A name the scope lacks is left out without a
// message, so the list may hold more names than a given memory map has.
const char* const exportedVariables[] = {
    "etcOutput",           "etcPosSeneorAin",  "etcPosSeneorInvAin", "etcPositivekI",           "etcPositivekD",
    "etcPositiveIntegralLimit", "etcNegativekP", "etcNegativekI",  "etcNegativekD",           "etcNegativeIntegralLimit",
    "etcPowerMaxLimit",    "etcPositionMin",   "etcPositionMax",     "etcIdleRange"};
const char* const exportedTables[] = {"etcOpening", "etcErrBins",   "etcPosBins",        "etckITbl",
                                      "etckDTbl",   "etckPTbl",     "etcStiction",       "etcDeltaErrBins",
                                      "etcOpeningRPMBins", "etcFriction", "etcFrictionChar"};

// Appends in order (wxXmlNode::AddChild walks the list each time; these are short).
void append(wxXmlNode* parent, wxXmlNode* child)
{
    if (child)
        parent->AddChild(child);
}

} // namespace

// Each new node belongs to its parent once attached, and the root to the document, so nothing is
// deleted by hand. An unknown scopeName still yields a scope element with that id, but with no
// variables in it.
std::unique_ptr<wxXmlDocument> throttleExportDocument(const wxString& scopeName)
{
    auto document = std::make_unique<wxXmlDocument>();
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "project");
    root->AddAttribute("version", "1.0");
    document->SetRoot(root);
    auto* variables = new wxXmlNode(wxXML_ELEMENT_NODE, "variables");
    auto* scope = new wxXmlNode(wxXML_ELEMENT_NODE, "scope");
    scope->AddAttribute("id", scopeName);
    if (const eMemoryMapScope* s = g_memoryMap.findScope(scopeName))
        for (const char* name : exportedVariables)
            if (const eMemoryMapVarEntry* v = g_memoryMap.getVarInScope(s, name))
                append(scope, v->toXML());
    variables->AddChild(scope);
    root->AddChild(variables);
    auto* tables = new wxXmlNode(wxXML_ELEMENT_NODE, "tables");
    for (const char* name : exportedTables)
        if (const eMemoryMapTblEntry* t = g_memoryMap.findTable(name))
            append(tables, t->toXML());
    root->AddChild(tables);
    return document;
}

bool writeThrottleExport(const wxString& scopeName, const wxString& path)
{
    const std::unique_ptr<wxXmlDocument> document = throttleExportDocument(scopeName);
    wxMemoryOutputStream bytes;
    // Save fills the memory stream first, and the || stops there on failure, so path is only
    // replaced by a completely rendered document.
    if (!document->Save(bytes, 2) ||
        saveFileAtomically(path, bytes.GetOutputStreamBuffer()->GetBufferStart(), size_t(bytes.GetSize())) !=
            eSaveResult::ok) {
        wxLogStatus("Cannot write the throttle calibration to %s", path);
        return false;
    }
    return true;
}

wxArrayString listThrottlePresets(const wxString& folder)
{
    wxArrayString found;
    if (wxDir::Exists(folder))
        wxDir::GetAllFiles(folder, &found, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    std::vector<wxString> presets;
    for (const wxString& path : found)
        if (wxFileName(path).GetExt().Lower() == "jqt")
            presets.push_back(path);
    // Case is ignored first; names equal but for case are then compared exactly, so Idle comes
    // before idle whatever order the folder gave them.
    std::sort(presets.begin(), presets.end(), [](const wxString& a, const wxString& b) {
        const wxString na = wxFileName(a).GetName(), nb = wxFileName(b).GetName();
        const int byCase = na.CmpNoCase(nb);
        return byCase != 0 ? byCase < 0 : na.Cmp(nb) < 0;
    });
    wxArrayString sorted;
    for (const wxString& p : presets)
        sorted.Add(p);
    return sorted;
}
