// The CANX exports as the windows start them: each asks for a file in the user's CANX folder,
// then writes it.
#include "ui/candatabase/canx_export_commands.h"

#include "model/candatabase/canx_export.h"
#include "model/candatabase/canx_format.h"
#include "model/candatabase/canx_writer.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/adapter_manager.h"
#include "foundation/prompt.h"
#include "foundation/ui_utilities.h"

#include <wx/filedlg.h>
#include <wx/xml/xml.h>

#include <algorithm>

namespace {

wxString askForFile(wxWindow* parent, const wxString& defaultName)
{
    return thePrompt().fileDialog("Save CANX file", canxExportFolder(), defaultName, "CAN Export file (*.canx)|*.canx",
                                  wxFD_SAVE | wxFD_OVERWRITE_PROMPT, parent);
}

} // namespace

void exportSelectedMessageObjects(wxWindow* parent, const std::vector<std::pair<int32_t, int32_t>>& selection)
{
    std::vector<int32_t> chosen;
    for (const auto& [index, kind] : selection)
        if (kind == mobKind)
            chosen.push_back(index);
    eCanbusMobAdapter* mobs = presentAdapter<eCanbusMobAdapter>(mobKind);
    if (chosen.empty() || !mobs) {
        showMessageBox("Please select one or more CANbus Message Objects.", wxOK | wxCENTRE);
        return;
    }
    const wxString path = askForFile(parent ? parent : theMainFrame, wxString());
    if (path.empty())
        return;
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, canxRootName);
    for (int32_t i : chosen)
        root->AddChild(makeCanxMob(mobs->getName(i), i, mobs->getCanbusId(i), mobs->getType(i),
                                   1u << std::min<uint32_t>(mobs->getWidth(i), 3), mobs->getMuxSettings(i)));
    saveCANXFile(path, root);
}

void exportMessageObject(wxWindow* parent, const wxString& name, int32_t index, uint32_t identifier, uint32_t type,
                         uint32_t frames, uint32_t, const eCanbusMuxSettings& mux)
{
    const wxString path = askForFile(parent, canxFileNameOf(name));
    if (!path.empty())
        saveMessageObjectCanx(path, name, index, identifier, type, frames, mux);
}

void exportKvqStandardStreams(wxWindow* parent)
{
    const wxString missing = findMissingStreamOption();
    if (!missing.empty()) {
        showMessageBox("Variable 'general." + missing + "' not found.", wxOK | wxICON_ERROR);
        return;
    }
    const eMemoryMapVarEntry* base = g_memoryMap.getVar("general", "exportBaseID");
    const wxString fileName = kvqStreamFileName(uint32_t(base->getRaw()));
    const wxString path = askForFile(parent ? parent : theMainFrame, fileName);
    if (!path.empty())
        writeKvqStandardStreams(path, fileName.Lower());
}
