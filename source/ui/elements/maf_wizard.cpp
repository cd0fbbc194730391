/*
 * Offers the calibration manager's sensors as one choice property and keeps the last valid pick in
 * presetIndex.
 */
#include "ui/elements/maf_wizard.h"

#include "model/calibrationmanager/calibration_manager.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "ui/elements/calibration_wizards.h"
#include "ui/ui_services.h"

#include <wx/msgdlg.h>

eMAFWizard::eMAFWizard(wxWindow* parent, const wxString& title, eMemoryMapTblEntry* wizardTable, int32_t factor)
    : ePropertyWindow(parent, title, 0), multiplier(factor), table(wizardTable)
{
    // Each choice carries the sensor's position as its value, so the picked value indexes
    // mafSensors directly.
    for (int32_t i = 0; i < int32_t(theCalibrationManager.mafSensors.getCount()); i++)
        appendPropertyChoice(choices, {theCalibrationManager.mafSensors[i].getName(), i});
    // The descriptor gets the address of shownIndex, which is a member so that it stays valid
    // after the constructor returns.
    presetRow = std::make_unique<ePropertyDescriptor>("Predefined MAF sensor", choices, &shownIndex);
    addProperty(presetRow.get(), *wxWHITE);
}

eMAFWizard::~eMAFWizard() = default;

void eMAFWizard::onPropertyChanged(ePropertyDescriptor* changed)
{
    // With 4 sensors, 0 to 3 are taken over; -1 or 4 leaves the earlier presetIndex, and so does
    // an empty library.
    if (changed == presetRow.get() && shownIndex >= 0 &&
        shownIndex < int32_t(theCalibrationManager.mafSensors.getCount()))
        presetIndex = shownIndex;
}

void eMAFWizard::onOk(wxCommandEvent&)
{
    commitEditor();
    thePrompt().messageBox("Cannot generate sensor calibration. Please check entered values!", productTitle,
                           wxOK | wxICON_WARNING, this);
    if (wizardServices().updateAllPanes)
        wizardServices().updateAllPanes(true);
    // Nothing was generated: the caller must not change the input's decimals and units.
    accepted = false;
    uiEndModal(*this, wxID_CANCEL);
}
