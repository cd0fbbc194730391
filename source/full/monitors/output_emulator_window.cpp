/*
 * Builds the property rows for emulated output and analog pins and names the element wired to each
 * pin. An update first looks up the first emulated variable and the enable flag in the memory map,
 * then runs the inherited update; the row builders turn a row into a pin index by its distance
 * from that first variable. Both looked-up values are reset afterwards, so they hold only while
 * the update runs. Changes to the project's elements reach a pane through a hook, which calls a
 * free function that marks the pane behind the global pointer.
 */
#include "full/monitors/output_emulator_window.h"

#include "model/configtreestructure/param_block.h"
#include "model/memorymap/memory_map.h"
#include "full/monitors/analog_monitor_window.h"
#include "model/projectitems/analog_input_adapter.h"
#include "model/projectitems/element_settings.h"
#include "model/projectitems/emulator_hooks.h"
#include "model/projectitems/operation_tables.h"
#include "foundation/configuration.h"
#include "foundation/icon_registry.h"

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/props.h>

#include <cstdlib>

eOutputEmulatorWindow* theOutputEmulatorWindow = nullptr;
eAnalogEmulatorWindow* theAnalogEmulatorWindow = nullptr;

// Installed as outputsChangedHook by the pane's constructor. It only sets the update mark; no row
// is rebuilt here, and without a pane nothing happens.
void refreshOutputEmulatorWindow()
{
    if (theOutputEmulatorWindow)
        theOutputEmulatorWindow->setNeedsUpdate(true);
}

void refreshAnalogEmulatorWindow()
{
    if (theAnalogEmulatorWindow)
        theAnalogEmulatorWindow->setNeedsUpdate(true);
}

eEmulatedSpin emulatedSpin(int32_t value1, int32_t value2)
{
    // A span given high to low would make an unsigned step huge: the span counts either way.
    eEmulatedSpin s;
    const int a = int(uint16_t(value1)), b = int(uint16_t(value2));
    s.min = std::min(a, b);
    s.max = std::max(a, b);
    const int span = std::abs(int(int16_t(value2)) - int(int16_t(value1)));
    // Adding 9 before dividing rounds up: values 0 and 1023 give (1023 + 9) / 10 = 103, and 0 and
    // 15 give 2. Equal values have a span of 0, which max raises to a step of 1.
    s.step = std::max(1, (span + 9) / 10);
    return s;
}

eEmulatorWindow::eEmulatorWindow(wxWindow* parent, eParamBlock* block, const char* first, const char* flagName)
    : eVariablesWindow(parent, block), firstVariable(first), flag(flagName)
{
}

// Both lookups must succeed before the inherited update runs; if either variable is missing, the
// rows are left alone. Index and flag have to be set first because addVariableProperty reads them.
void eEmulatorWindow::updateValues()
{
    firstEmulatedIndex = g_memoryMap.findVarIndex("emulator", firstVariable);
    const eMemoryMapVarEntry* enabled = g_memoryMap.getVar("emulator", flag);
    if (firstEmulatedIndex >= 0 && enabled) {
        emulatorEnabled = enabled->getRaw() != 0;
        eVariablesWindow::updateValues();
    }
    // Reached on both paths: with -1 here emulatedPin refuses any row, so a later call cannot work
    // with an index from an earlier lookup.
    emulatorEnabled = false;
    firstEmulatedIndex = -1;
}

// Relies on the emulated variables lying one after another in the memory map, pin 0 first. With
// the first at index 400, a row whose variable has index 403 is pin 3; index 399 gives -1, and so
// does 422 when there are 22 pins.
int eEmulatorWindow::emulatedPin(int32_t rowIndex, int pins) const
{
    if (firstEmulatedIndex < 0 || !block || rowIndex < 0 || size_t(rowIndex) >= rows.size())
        return -1;
    const int32_t blockVariable = rows[size_t(rowIndex)].blockVariable;
    if (blockVariable < 0 || blockVariable >= block->variables.getCount())
        return -1;
    const int64_t k = int64_t(block->variables[blockVariable].variableIndex) - firstEmulatedIndex;
    return k >= 0 && k < pins ? int(k) : -1;
}

eOutputEmulatorWindow::eOutputEmulatorWindow(wxWindow* parent, eParamBlock* block)
    : eEmulatorWindow(parent, block, "emulatedOutputs0", "outputEmulatorEnabled")
{
    icon = theIconRegistry.getIcon("kvq_output");
    theOutputEmulatorWindow = this;
    outputsChangedHook = refreshOutputEmulatorWindow;
    // Called here and not in the base constructor, where virtual calls would not yet reach this
    // class's addVariableProperty.
    updateValues();
}

eOutputEmulatorWindow::~eOutputEmulatorWindow()
{
    // The hook stays installed; once the pointer is null, the function it calls does nothing.
    theOutputEmulatorWindow = nullptr;
}

wxPGProperty* eOutputEmulatorWindow::addVariableProperty(wxPGProperty* parent, int32_t rowIndex,
                                                         const wxString& rowName)
{
    wxPGProperty* row = eVariablesWindow::addVariableProperty(parent, rowIndex, rowName);
    const int k = emulatedPin(rowIndex, 22);
    if (!row || k < 0)
        return row;
    const int32_t count = std::max<int32_t>(g_operationTables.outputCount, 0);
    for (int32_t e = 0; e < count; ++e) {
        const eOutputSettings s = getOutputSettings(e);
        // Pins count from 0 here but from 1 in the output settings: k = 4 matches an output that
        // has 5 as one of its three pins. The first match decides the row.
        if (s.output1 != k + 1 && s.output2 != k + 1 && s.output3 != k + 1)
            continue;
        const wxString name = getOutputName(e);
        // A matching output without a name ends the search, and its pin is shown like a free one.
        if (name.empty())
            break;
        row->SetLabel(row->GetLabel() + "  -  " + name);
        grid->EnableProperty(row, emulatorEnabled);
        return row;
    }
    // A free pin: shown as -1, the image keeps its value.
    row->SetValue(wxVariant(long(-1)));
    grid->EnableProperty(row, false);
    return row;
}

eAnalogEmulatorWindow::eAnalogEmulatorWindow(wxWindow* parent, eParamBlock* block)
    : eEmulatorWindow(parent, block, "emulatedAnalogs0", "analogEmulatorEnabled")
{
    icon = theIconRegistry.getIcon("kvq_inputAnalog");
    theAnalogEmulatorWindow = this;
    analogInputsChangedHook = refreshAnalogEmulatorWindow;
    updateValues();
}

eAnalogEmulatorWindow::~eAnalogEmulatorWindow()
{
    theAnalogEmulatorWindow = nullptr;
}

wxPGProperty* eAnalogEmulatorWindow::addVariableProperty(wxPGProperty* parent, int32_t rowIndex,
                                                         const wxString& rowName)
{
    const int k = emulatedPin(rowIndex, 16);
    if (k < 0)
        return eVariablesWindow::addVariableProperty(parent, rowIndex, rowName);
    const eVariableRow& record = rows[size_t(rowIndex)];
    const wxString id = record.entry->id;
    // The low 16 bits are taken as signed, so a raw 0xFFFF becomes -1.
    const int value = int(int16_t(record.entry->getRaw(record.baseOffset)));
    const eAnalogInputAdapter* inputs = analogInputs();
    // 255 means no input on this pin and also covers a missing adapter; the row is then an empty,
    // disabled text.
    const int32_t h = inputs ? inputs->findByInputPin(uint8_t(k)) : 255;
    wxPGProperty* row = nullptr;
    if (h == 255) {
        row = new wxStringProperty(id, id, wxString());
    } else {
        const wxString label = id + "  -  " + inputs->getName(h);
        const int32_t type = inputs->getType(h);
        if (type == 0 || type == 1) {
            row = new wxBoolProperty(label, id, value != 0);
            row->SetAttribute(wxPG_BOOL_USE_CHECKBOX, true);
        } else {
            const eEmulatedSpin spin = emulatedSpin(inputs->getValue1(h), inputs->getValue2(h));
            row = new wxIntProperty(label, id, value);
            row->SetAttribute(wxPG_ATTR_MIN, spin.min);
            row->SetAttribute(wxPG_ATTR_MAX, spin.max);
            row->SetEditor(wxPGEditor_SpinCtrl);
            row->SetAttribute(wxPG_ATTR_SPINCTRL_STEP, spin.step);
            row->SetAttribute(wxPG_ATTR_SPINCTRL_MOTION, true);
        }
    }
    // One is added so that row 0 does not turn into a null pointer.
    row->SetClientData(reinterpret_cast<void*>(uintptr_t(rowIndex) + 1));
    if (parent || blockCategory)
        grid->AppendIn(parent ? parent : blockCategory, row);
    else
        grid->Append(row);
    grid->EnableProperty(row, h != 255 && emulatorEnabled);
    grid->SetPropertyBackgroundColour(row, theConfiguration.getCellColour(0), wxPG_RECURSE);
    return row;
}
