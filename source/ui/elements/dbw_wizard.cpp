/*
 * Lets the user pick a throttle preset and stores its position in the block's variable. The
 * constructor reads the current position and binds it to a single property row; the grid then
 * edits presetIndex directly. Nothing reaches the memory map until onOk, which records an undo
 * step, clears the friction tables, stores the position and sends it.
 */
#include "ui/elements/dbw_wizard.h"

#include "model/calibrationmanager/dbw_export.h"
#include "model/configtreestructure/param_block.h"
#include "model/memorymap/memory_map.h"
#include "foundation/chm_help.h"
#include "platform/folders.h"
#include "ui/elements/calibration_wizards.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/utils.h>

wxString throttleWizardRefusal(const eParamBlock& block)
{
    if (!wizardVariable(block))
        return wxString::Format("The variable \"%s\" of \"%s\" does not exist.", block.wndParam2, block.name);
    return wxString();
}

eDBWWizard::eDBWWizard(wxWindow* parent, const wxString& title, eParamBlock* wizardBlock)
    : ePropertyWindow(parent, title, 0), block(wizardBlock)
{
    // A block without its variable starts at preset 0 here, and onOk then skips the store and the
    // send.
    const eMemoryMapVarEntry* variable = wizardVariable(*block);
    presetIndex = variable ? variable->getRaw() : 0;
    wxBusyCursor busy;
    const wxArrayString presets = listThrottlePresets(eFolders::join(eFolders::dataFolder(), "Xml/DBW"));
    // The choice's value is its place in the list, so the third file gives 2; a changed list order
    // changes what a stored number selects.
    for (size_t i = 0; i < presets.size(); ++i)
        appendPropertyChoice(choices, {wxFileName(presets[i]).GetName(), int32_t(i)});
    descriptor = std::make_unique<ePropertyDescriptor>("Predefined throttles", choices, &presetIndex);
    addProperty(descriptor.get(), *wxWHITE);
    if (wizardServices().developerMode && wizardServices().developerMode())
        exportCalibration();
}

eDBWWizard::~eDBWWizard() = default;

void eDBWWizard::exportCalibration()
{
    // A block without a scope exports under an empty name.
    const eMemoryMapScope* scope = block->getScope();
    eFolders::ensureFolder(eFolders::perUserFolder());
    writeThrottleExport(scope ? scope->name : wxString(), eFolders::join(eFolders::perUserFolder(), "dbwCal.jqt"));
}

// The grid writes the bound presetIndex itself: any value is kept.
void eDBWWizard::onPropertyChanged(ePropertyDescriptor*) {}

void eDBWWizard::onOk(wxCommandEvent& event)
{
    // Writes a still open editor into presetIndex first; otherwise the value stored below could be
    // the previous one.
    commitEditor();
    {
        wxBusyCursor busy;
        // One step, so that undo brings the friction tables back.
        g_memoryMap.undoManager.record("Throttle wizard", nullptr);
        for (const char* id : {"etcFriction", "etcFrictionChar"})
            if (eMemoryMapTblEntry* table = g_memoryMap.findTable(id))
                table->clear();
        if (wizardServices().updateAllPanes)
            wizardServices().updateAllPanes(true);
        if (eMemoryMapVarEntry* variable = wizardVariable(*block)) {
            // Set before sending, so that the entry handed to sendVariable already holds the new
            // position.
            variable->setRaw(presetIndex);
            if (wizardServices().sendVariable)
                wizardServices().sendVariable(*variable);
        }
    }
    // After the modal loop: the help's frame opened inside it would stay disabled behind it.
    wxTheApp->CallAfter([] { showHelpTopic("dbwWarning"); });
    ePropertyWindow::onOk(event);
}
