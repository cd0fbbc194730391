#include "application/projectitems/blinkers_module_adapter.h"

#include "application/logmap/channel_names.h"
#include "application/logmap/log_map.h"
#include "application/memorymap/entry_structure.h"
#include "application/memorymap/memory_map.h"
#include "application/projectitems/operation_commands.h"

namespace {
constexpr const char* outputSuffixes[3] = {".leftOut", ".rightOut", ".hazardOut"};
constexpr const char* inputIds[3] = {"leftInputChannel", "rightInputChannel", "hazardInputChannel"};
constexpr const char* inputTypeIds[3] = {"leftInputType", "rightInputType", "hazardInputType"};
} // namespace

eBlinkersModuleAdapter::eBlinkersModuleAdapter(const wxString& namePrefix, const wxString& iconName)
    : eOutputChannelsModule("&Blinkers Module", "blinkersModules0", "", "", namePrefix, iconName, 0, 1, 0xFFFF)
{
    if (!present)
        return;
    flashTimeMember = member("flashTime");
    for (int k = 0; k < 3; k++) {
        inputMembers[k] = member(inputIds[k]);
        if (structure)
            inputTypeMembers[k] = structure->findFieldOrConstant(inputTypeIds[k], 6, 0);
        outputChannels[k] = g_logMap.findChannelBySource("functions.blinkersModules0", outputSuffixes[k]);
    }
}

wxString eBlinkersModuleAdapter::getFormulaText(int32_t i) const
{
    const int32_t data = getElementData(i);
    const int32_t flash = flashTimeMember ? flashTimeMember->getRaw(data) : 0;
    wxString text = wxString::Format("%.2fs, ", flash / 100.0);
    for (int k = 0; k < 3; k++) {
        const int32_t code = inputMembers[k] ? inputMembers[k]->getRaw(data) : noOperand;
        if (k)
            text += ", ";
        text += code == noOperand ? wxString("??") : formatOperand(eOperandCode(code), true);
    }
    return text;
}
