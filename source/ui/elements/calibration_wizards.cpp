#include "ui/elements/calibration_wizards.h"

#include "model/calibrationmanager/calibration_manager.h"
#include "model/configtreestructure/param_block.h"
#include "model/memorymap/memory_map.h"
#include "foundation/prompt.h"
#include "ui/elements/dbw_wizard.h"
#include "ui/table3d/table_uploader.h"

#include <wx/msgdlg.h>

eWizardServices& wizardServices()
{
    static eWizardServices services;
    return services;
}

eMemoryMapVarEntry* wizardVariable(const eParamBlock& block)
{
    const eMemoryMapScope* scope = block.getScope();
    return scope && !block.wndParam2.empty() ? g_memoryMap.getVarInScope(scope, block.wndParam2) : nullptr;
}

wxString presetTableWizardRefusal(const eParamBlock& block)
{
    const eMemoryMapTblEntry* table = block.wndParam1.empty() ? nullptr : g_memoryMap.findTable(block.wndParam1);
    if (!table)
        return wxString::Format("The table \"%s\" of \"%s\" does not exist.", block.wndParam1, block.name);
    if (!wizardVariable(block))
        return wxString::Format("The variable \"%s\" of \"%s\" does not exist.", block.wndParam2, block.name);
    if (table->width() < 12)
        return wxString::Format("The table \"%s\" has fewer than 12 cells in its first row.", block.wndParam1);
    return wxString();
}

ePresetTableWizard::ePresetTableWizard(wxWindow* parent, const wxString& title, eParamBlock* wizardBlock,
                                       const wxString& label, const wxString& stepName, std::function<int()> count,
                                       std::function<const eInjectorsCal&(int)> preset)
    : ePropertyWindow(parent, title, 0), block(wizardBlock), undoName(stepName), presetCount(std::move(count)),
      presetAt(std::move(preset))
{
    table = g_memoryMap.findTable(block->wndParam1);
    variable = wizardVariable(*block);
    presetIndex = variable ? variable->getRaw() : 0;
    shownIndex = presetIndex;
    for (int i = 0; i < presetCount(); ++i)
        appendPropertyChoice(choices, {presetAt(i).getName(), i});
    descriptor = std::make_unique<ePropertyDescriptor>(label, choices, &shownIndex);
    addProperty(descriptor.get(), *wxWHITE);
}

ePresetTableWizard::~ePresetTableWizard() = default;

void ePresetTableWizard::onPropertyChanged(ePropertyDescriptor* changed)
{
    if (changed != descriptor.get())
        return;
    if (shownIndex >= 0 && shownIndex < presetCount())
        presetIndex = shownIndex;
}

void ePresetTableWizard::onOk(wxCommandEvent& event)
{
    commitEditor();
    // Only a preset of the list is applied; anything else changes nothing.
    if (table && variable && presetIndex >= 0 && presetIndex < presetCount()) {
        g_memoryMap.undoManager.record(undoName, nullptr);
        const eInjectorsCal& preset = presetAt(presetIndex);
        for (int i = 0; i < 12; ++i)
            table->setCellValue(i, 0, preset.getValue(i));
        if (eTableUploader* uploader = theTableUploader())
            uploader->writeWholeTable(*table);
        variable->setRaw(presetIndex);
        if (wizardServices().sendVariable)
            wizardServices().sendVariable(*variable);
        if (wizardServices().updateAllPanes)
            wizardServices().updateAllPanes(false);
    }
    ePropertyWindow::onOk(event);
}

eCoilsWizard::eCoilsWizard(wxWindow* parent, const wxString& title, eParamBlock* block)
    : ePresetTableWizard(
          parent, title, block, "Predefined coils", "Ignition coil wizard",
          [] { return int(theCalibrationManager.coils.getCount()); },
          [](int i) -> const eInjectorsCal& { return theCalibrationManager.coils[i]; })
{
}

eInjectorsWizard::eInjectorsWizard(wxWindow* parent, const wxString& title, eParamBlock* block)
    : ePresetTableWizard(
          parent, title, block, "Predefined injectors", "Injector wizard",
          [] { return int(theCalibrationManager.injectors.getCount()); },
          [](int i) -> const eInjectorsCal& { return theCalibrationManager.injectors[i]; })
{
}

int runBlockWizard(wxWindow* parent, eParamBlock& block)
{
    const bool tableWizard = block.wndClass == "eCoilsWizard" || block.wndClass == "eInjectorsWizard";
    const bool throttleWizard = block.wndClass == "eDBWWizard";
    const wxString refusal = tableWizard      ? presetTableWizardRefusal(block)
                             : throttleWizard ? throttleWizardRefusal(block)
                                              : wxString::Format("No wizard \"%s\".", block.wndClass);
    if (!refusal.empty()) {
        thePrompt().messageBox(refusal, block.name, wxOK | wxICON_ERROR, parent);
        return wxID_CANCEL;
    }
    std::unique_ptr<ePropertyWindow> wizard;
    if (block.wndClass == "eCoilsWizard")
        wizard = std::make_unique<eCoilsWizard>(parent, block.name, &block);
    else if (block.wndClass == "eInjectorsWizard")
        wizard = std::make_unique<eInjectorsWizard>(parent, block.name, &block);
    else
        wizard = std::make_unique<eDBWWizard>(parent, block.name, &block);
    return wizard->runModal(400, -1);
}
