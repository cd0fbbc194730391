/*
 * Lets the user describe a pressure sensor by two voltage/pressure points and turns them into the
 * contents of one table. The grid rows are bound to the wizard's member variables: picking a
 * library sensor refills the points, while editing a point switches the choice to "User defined".
 * Nothing reaches the table until onOk has built a whole eTableContent from the four numbers.
 */
#include "ui/elements/pressure_wizard.h"

#include "model/calibrationmanager/calibration_manager.h"
#include "model/memorymap/table_content.h"
#include "model/memorymap/table_entry.h"
#include "model/projectitems/analog_input_values.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "ui/propertygrid/property_grid.h"

#include <wx/msgdlg.h>

namespace {
const wxColour firstPointColour(226, 247, 254);
const wxColour secondPointColour(233, 255, 164);

// The row shows its bound variable again, without a change event.
void showBoundValue(ePropertyGrid* grid, ePropertyDescriptor* row)
{
    if (!grid || !row->property)
        return;
    // A row is bound to a float or to an integer, so a null from one accessor means trying the
    // other.
    if (const float* f = row->floatValue())
        grid->SetPropertyValue(row->property, double(*f));
    else if (const int32_t* v = row->intValue())
        grid->SetPropertyValue(row->property, long(*v));
}
} // namespace

ePressureWizard::ePressureWizard(wxWindow* parent, const wxString& title, eMemoryMapTblEntry* wizardTable)
    : ePropertyWindow(parent, title, 0), table(wizardTable)
{
    const int32_t count = theCalibrationManager.pressureSensors.getCount();
    for (int32_t i = 0; i < count; i++)
        appendPropertyChoice(choices, {theCalibrationManager.pressureSensors[i].name, i});
    appendPropertyChoice(choices, {"User defined", userDefined});
    if (count > 0) {
        // Filled before the rows are built, so they are bound to values already in place;
        // presetValue stays 0, the first sensor.
        applyPreset(theCalibrationManager.pressureSensors[0]);
    } else {
        // Nothing else to show: the list holds only "User defined".
        presetValue = userDefined;
        voltage[0] = 0.5f;
        voltage[1] = 4.5f;
        pressure[0] = 0.0f;
        pressure[1] = 7.0f;
    }
    presetRow = std::make_unique<ePropertyDescriptor>("Predefined sensors", choices, &presetValue);
    addProperty(presetRow.get(), *wxWHITE);
    for (int i = 0; i < 2; i++) {
        const wxColour& colour = i == 0 ? firstPointColour : secondPointColour;
        voltageRow[i] = std::make_unique<ePropertyDescriptor>();
        voltageRow[i]->initFloat(wxString::Format("Voltage %d [V]", i), &voltage[i], 0.0, 5.0, 0.01, 2, false);
        addProperty(voltageRow[i].get(), colour);
        pressureRow[i] = std::make_unique<ePropertyDescriptor>();
        pressureRow[i]->initFloat(wxString::Format("Pressure %d [bar]", i), &pressure[i], 0.0, 100.0, 0.1, 2,
                                  false);
        addProperty(pressureRow[i].get(), colour);
    }
}

ePressureWizard::~ePressureWizard() = default;

// The library stores both quantities in steps of 1/256: a temp1 of 128 gives 0.5 V and a value2 of
// 1792 gives 7.0 bar. Only the variables change here; rows already on screen need showBoundValue
// as well.
void ePressureWizard::applyPreset(const ePressureSensorCal& preset)
{
    voltage[0] = float(preset.temp1) / 256.0f;
    voltage[1] = float(preset.temp2) / 256.0f;
    pressure[0] = float(preset.value1) / 256.0f;
    pressure[1] = float(preset.value2) / 256.0f;
}

void ePressureWizard::onPropertyChanged(ePropertyDescriptor* changed)
{
    if (changed == presetRow.get()) {
        // userDefined is 255, so with 20 library sensors it fails this range check and the typed
        // points stay as they are.
        if (presetValue >= 0 && presetValue < int32_t(theCalibrationManager.pressureSensors.getCount())) {
            applyPreset(theCalibrationManager.pressureSensors[presetValue]);
            for (int i = 0; i < 2; i++) {
                showBoundValue(grid, voltageRow[i].get());
                showBoundValue(grid, pressureRow[i].get());
            }
        }
        return;
    }
    presetValue = userDefined;
    showBoundValue(grid, presetRow.get());
}

void ePressureWizard::onOk(wxCommandEvent& event)
{
    // Text still in an open cell editor has to reach the variables before they are read.
    commitEditor();
    eTableContent content;
    if (!table || !makePressureTable(voltage[0], voltage[1], pressure[0], pressure[1], table->xAxis.channel, content)) {
        thePrompt().messageBox("Wrong values entered", productTitle, wxOK | wxCENTRE, nullptr);
        return;
    }
    // A failed write leaves the wizard open.
    if (!content.writeToObject(*table))
        return;
    ePropertyWindow::onOk(event);
}
