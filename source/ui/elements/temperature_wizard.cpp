/*
 * Turns three resistance/temperature points and a pull-up value into a table through
 * eThermistorCurve. The rows edit member variables directly: a library sensor refills the points,
 * and editing a point marks the set as "User defined". onOk reads the variables back, limits them
 * to the ranges of the point's types and closes only if the table could be generated.
 * runTemperatureWizard wraps this in one modal call and reports whether it was accepted.
 */
#include "ui/elements/temperature_wizard.h"

#include "model/calibrationmanager/calibration_manager.h"
#include "model/memorymap/thermistor_curve.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "ui/propertygrid/property_grid.h"

#include <wx/msgdlg.h>

#include <algorithm>

namespace {
const wxColour pullUpColour(226, 176, 240);
const wxColour pointColours[3] = {wxColour(226, 247, 254), wxColour(233, 255, 164), wxColour(255, 213, 213)};

// The rows of this wizard are bound to int32_t variables, so there is no float case.
void showBoundValue(ePropertyGrid* grid, ePropertyDescriptor* row)
{
    if (grid && row->property)
        if (const int32_t* v = row->intValue())
            grid->SetPropertyValue(row->property, long(*v));
}
} // namespace

eTemperatureWizard::eTemperatureWizard(wxWindow* parent, const wxString& title, eMemoryMapTblEntry* wizardTable,
                                       uint16_t factor)
    : ePropertyWindow(parent, title, 0), table(wizardTable), multiplier(factor)
{
    const int32_t count = theCalibrationManager.tempSensors.getCount();
    for (int32_t i = 0; i < count; i++)
        appendPropertyChoice(choices, {theCalibrationManager.tempSensors[i].name, i});
    appendPropertyChoice(choices, {"User defined", userDefined});
    if (count > 0) {
        applyPreset(theCalibrationManager.tempSensors[0]);
    } else {
        // Nothing else to show: the list holds only "User defined".
        presetValue = userDefined;
        // The starting points fall in resistance as the temperature rises, as an NTC curve does.
        temperature[0] = -40;
        resistance[0] = 45000;
        temperature[1] = 0;
        resistance[1] = 5000;
        temperature[2] = 100;
        resistance[2] = 200;
    }
    presetRow = std::make_unique<ePropertyDescriptor>("Predefined sensors", choices, &presetValue);
    addProperty(presetRow.get(), *wxWHITE);
    pullUpRow = std::make_unique<ePropertyDescriptor>();
    pullUpRow->initInt("Rx value (pullup) [Ohm]", &pullUp, 100, 20000, 1, false);
    addProperty(pullUpRow.get(), pullUpColour);
    for (int i = 0; i < 3; i++) {
        temperatureRow[i] = std::make_unique<ePropertyDescriptor>();
        // The literal is split before the C because a hex escape takes in every hex digit that
        // follows it.
        temperatureRow[i]->initInt(wxString::Format(wxString::FromUTF8("Temperature point %d [\xC2\xB0" "C]"), i),
                                   &temperature[i], -40, 120, 1, false);
        addProperty(temperatureRow[i].get(), pointColours[i]);
        resistanceRow[i] = std::make_unique<ePropertyDescriptor>();
        resistanceRow[i]->initInt(wxString::Format("Sensor R %d [Ohm]", i), &resistance[i], 50, 131070, 2, false);
        addProperty(resistanceRow[i].get(), pointColours[i]);
    }
}

eTemperatureWizard::~eTemperatureWizard() = default;

// Values are taken over unscaled. Rows already on screen keep their old text until showBoundValue
// runs.
void eTemperatureWizard::applyPreset(const eTempSensorCal& preset)
{
    temperature[0] = preset.temp1;
    temperature[1] = preset.temp2;
    temperature[2] = preset.temp3;
    resistance[0] = preset.value1;
    resistance[1] = preset.value2;
    resistance[2] = preset.value3;
}

void eTemperatureWizard::onPropertyChanged(ePropertyDescriptor* changed)
{
    ePropertyWindow::onPropertyChanged(changed);
    if (changed == presetRow.get()) {
        if (presetValue >= 0 && presetValue < int32_t(theCalibrationManager.tempSensors.getCount())) {
            // Showing the new values raises no change event; if it did, the refill would reach the
            // end of this method and set the choice back to "User defined".
            applyPreset(theCalibrationManager.tempSensors[presetValue]);
            for (int i = 0; i < 3; i++) {
                showBoundValue(grid, temperatureRow[i].get());
                showBoundValue(grid, resistanceRow[i].get());
            }
        }
        return;
    }
    // The pull-up is not one of the sensor's points, so changing it keeps the chosen preset.
    if (changed == pullUpRow.get())
        return;
    presetValue = userDefined;
    showBoundValue(grid, presetRow.get());
}

void eTemperatureWizard::onOk(wxCommandEvent& event)
{
    commitEditor();
    eThermistorPoint points[3];
    for (int i = 0; i < 3; i++) {
        // The limits come before the narrowing casts: -5 would wrap to 4294967291 and 200 degrees
        // to -56, but they become 0 and 127.
        points[i].resistance = uint32_t(std::max(resistance[i], 0));
        points[i].temperature = int8_t(std::clamp(temperature[i], -128, 127));
    }
    eThermistorCurve curve;
    // The null test has to come first, since the second operand dereferences table.
    if (!table || !curve.generateTable(points, *table, float(pullUp), multiplier)) {
        thePrompt().messageBox("Cannot generate sensor calibration. Please check entered values!", productTitle,
                               wxOK | wxICON_WARNING, this);
        return;
    }
    ePropertyWindow::onOk(event);
}

bool runTemperatureWizard(wxWindow* parent, eMemoryMapTblEntry& table, int32_t multiplier)
{
    // Clamped before the cast to 16 bits: 0 becomes 1, and 65536 becomes 100 instead of wrapping
    // to 0.
    eTemperatureWizard wizard(parent, "Temperature wizard", &table, uint16_t(std::clamp(multiplier, 1, 100)));
    wizard.runModal(450, -1);
    return wizard.accepted;
}
