/*
 * Presents the loaded project's power outputs to the rest of the program: their pin names, formula
 * texts, owned channels and XML items. Settings are read and written through free functions of the
 * same names, and a single shared accessor object hands them to code that works on any
 * eOutputSettingsAccess. Adding, editing and deleting run the operation adapter's code first and
 * then notify about the change. Row lookups depend on the shared operation tables, so those must
 * be current when channels are marked or items written.
 */
#include "model/projectitems/output_adapter.h"

#include "model/logmap/channel_names.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/element_settings.h"
#include "model/projectitems/emulator_hooks.h"
#include "model/projectitems/formula_text.h"
#include "model/projectitems/operation_tables.h"

// Gives 0 when the adapter table is too short, its entry is null or the kind is absent, so callers
// can loop without asking first.
int32_t eProjectOutputs::getOutputCount() const
{
    const auto& kinds = g_adapterManager.adapters;
    if (outputKind >= kinds.getCount() || !kinds[outputKind] || !kinds[outputKind]->present)
        return 0;
    return int32_t(kinds[outputKind]->getCount());
}

// The leading :: matters here: the member hides the free function of the same name, and without it
// the call would find the member itself.
wxString eProjectOutputs::getOutputName(int32_t i) const { return ::getOutputName(i); }

eOutputSettings eProjectOutputs::getOutputSettings(int32_t i) const { return ::getOutputSettings(i); }

void eProjectOutputs::setOutputSettings(int32_t i, const eOutputSettings& settings)
{
    writeOutputSettings(i, settings);
}

eProjectOutputs& projectOutputs()
{
    // Built on the first call and kept until the program ends, so the pointer the constructor
    // installs outlives any adapter.
    static eProjectOutputs outputs;
    return outputs;
}

eOutputAdapter::eOutputAdapter(const wxString& prefix, const wxString& icon)
    : eOperationAdapter("Power &Output", "outputs0", "", "", prefix, icon, 0, 1, 0xFFFF)
{
    // Installed before the test for presence, so the accessor is in place for an absent kind too
    // and then reports no outputs.
    installProjectOutputs(&projectOutputs());
    if (!present)
        return;
    // The "-" entry takes index 0, which makes the index equal the pin number: O1 is at 1, O16 at
    // 16. In the 40A list L1 to L6 follow at 17 to 22.
    pinNames15A = {"-"};
    pinNames40A = {"-"};
    for (int pin = 1; pin <= 16; pin++) {
        pinNames15A.push_back(wxString::Format("O%i (%iA)", pin, pin >= 6 && pin <= 11 ? 15 : 25));
        pinNames40A.push_back(wxString::Format("O%i (%iA)", pin, pin == 4 || pin == 12 ? 40 : 25));
    }
    for (int pin = 1; pin <= 6; pin++)
        pinNames40A.push_back(wxString::Format("L%i (1A)", pin));
}

eOutputAdapter::~eOutputAdapter() = default;

// Puts the enabled extras before the activation, as in "soft start, pwm dc=X/50, on". noOperand
// means the output is driven by its own rows; 0 and 1 are the constants off and on. The duty cycle
// range is shown only when it differs from 100.
wxString eOutputAdapter::getFormulaText(int32_t i) const
{
    const eOutputSettings s = ::getOutputSettings(i);
    wxString activation;
    if (s.channel == noOperand)
        activation = getOutputFormula(i);
    else if (s.channel == 0)
        activation = "off";
    else if (s.channel == 1)
        activation = "on";
    else
        activation = formatOperand(eOperandCode(s.channel), true);
    if (!s.softStartEnabled && !s.pwmEnabled)
        return activation;
    wxString text;
    if (s.softStartEnabled)
        text = "soft start";
    if (s.pwmEnabled) {
        if (!text.empty())
            text += ", ";
        text += "pwm dc=" + formatOperand(eOperandCode(s.pwmDCChannel), true);
        if (s.pwmDCRange != 100)
            text += wxString::Format("/%i", int(s.pwmDCRange));
    }
    return text + ", " + activation;
}

wxString eOutputAdapter::getDetailsText(int32_t i) const { return formatOutputDetails(i); }

void eOutputAdapter::markOwnedChannels(int32_t i, uint8_t* flags) const
{
    // Definition versions below 30 use only the first 9 families. The sum is made in 64 bits and
    // tested against the limit before it indexes flags.
    const int families = g_memoryMap.definitionVersion >= 30 ? outputFamilyCount : 9;
    for (int k = 0; k < families; k++) {
        const uint32_t first = g_operationTables.outputChannels[k];
        if (isElementChannel(first) && i >= 0 && uint64_t(first) + uint32_t(i) < elementChannelLimit)
            flags[first + uint32_t(i)] = 1;
    }
}

void eOutputAdapter::writeItemsXml(wxXmlNode* item, int32_t i) const
{
    // Outputs follow numbers and functions in the element tables: with 3 numbers and 5 functions,
    // output 0 is element 8.
    writeOperationsXml(item, "value", "bool", g_operationTables.numberCount + g_operationTables.functionCount, i);
}

const std::vector<wxString>& eOutputAdapter::getPinNames() const
{
    return g_memoryMap.convertedFlag == 0 ? pinNames15A : pinNames40A;
}

int32_t eOutputAdapter::countWithSoftStartOrPwm(int32_t except) const
{
    if (!present)
        return 0;
    return countOutputsWithSoftStartOrPwm(projectOutputs(), except);
}

uint8_t eOutputAdapter::findByChannel(uint16_t operand) const
{
    // Held to 255 outputs, so the highest index returned is 254 and 255 can only mean none.
    const int32_t used = int32_t(std::min<uint32_t>(getCount(), 255));
    for (int32_t i = 0; i < used; i++)
        if (::getOutputSettings(i).channel == operand)
            return uint8_t(i);
    return 255;
}

int32_t eOutputAdapter::newItem(int32_t pin)
{
    const int32_t added = eOperationAdapter::newItem(pin);
    // Told after the base call, when the change is done, and whatever the call returned.
    notifyOutputsChanged();
    return added;
}

bool eOutputAdapter::editItem(int32_t i)
{
    const bool changed = eOperationAdapter::editItem(i);
    notifyOutputsChanged();
    return changed;
}

bool eOutputAdapter::deleteItems(int32_t at, int32_t count, eCustomUndo* undo)
{
    const bool deleted = eOperationAdapter::deleteItems(at, count, undo);
    notifyOutputsChanged();
    return deleted;
}
