/*
 * Binds the members and output channels of the blinkers modules and runs their element dialog
 * through a replaceable hook. Creating, editing and duplicating follow one path: the queue is
 * emptied, the base class runs the command, the dialog's save may queue output records through
 * queueSideOutput, and writeQueuedOutputs then writes or drops them. The order matters, because
 * the outputs join the undo step that the base command has recorded by then.
 */
#include "model/projectitems/blinkers_module_adapter.h"

#include "model/logmap/channel_names.h"
#include "model/logmap/log_map.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/var_type.h"
#include "model/projectitems/emulator_hooks.h"
#include "model/projectitems/operation_commands.h"
#include "model/projectitems/undo_history.h"

#include <utility>

namespace {
// These three arrays run in parallel: index 0 is left, 1 right and 2 hazard, as in the member
// arrays and in sideChannel.
constexpr const char* outputSuffixes[3] = {".leftOut", ".rightOut", ".hazardOut"};
constexpr const char* inputIds[3] = {"leftInputChannel", "rightInputChannel", "hazardInputChannel"};
constexpr const char* inputTypeIds[3] = {"leftInputType", "rightInputType", "hazardInputType"};
eElementDialog blinkersDialog;
} // namespace

eElementDialog installBlinkersModuleDialog(eElementDialog dialog)
{
    // Hands back the dialog installed before, so a caller can put it back later.
    return std::exchange(blinkersDialog, std::move(dialog));
}

eBlinkersModuleAdapter::eBlinkersModuleAdapter(const wxString& namePrefix, const wxString& iconName)
    : eOutputChannelsModule("&Blinkers Module", "blinkersModules0", "", "", namePrefix, iconName, 0, 1, 0xFFFF)
{
    // An absent kind leaves the member pointers null, which the readers below check for.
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
    // Stored in hundredths of a second: a raw 50 prints as "0.50s, ". A missing member reads as 0.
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

int eBlinkersModuleAdapter::showItemDialog(bool isNew, int32_t i, const wxString& title)
{
    // The index is checked here, so an installed dialog gets only elements within the capacity.
    if (!blinkersDialog || !present || i < 0 || i >= int32_t(capacity))
        return itemDialogCancel;
    return blinkersDialog(*this, isNew, i, title);
}

uint16_t eBlinkersModuleAdapter::sideChannel(int side, int32_t i) const
{
    // Hazard has no side output, so only sides 0 and 1 pass. Both 0 and noChannel mean that the
    // group was not found.
    if (side < 0 || side > 1 || outputChannels[side] == 0 || outputChannels[side] == noChannel || i < 0 || i >= int32_t(capacity))
        return 0;
    // Each group holds one channel per element in a row, so a group starting at 300 gives element
    // 2 channel 302.
    return uint16_t(outputChannels[side] + i);
}

eMemoryMapEntry* eBlinkersModuleAdapter::inputTypeMember(int k) const
{
    eMemoryMapEntry* m = k >= 0 && k < 3 ? inputTypeMembers[k] : nullptr;
    // A constant only stands in for a type the loaded version lacks, so it is reported as missing.
    return m && m->type != varTypeConstant ? m : nullptr;
}

void eBlinkersModuleAdapter::queueSideOutput(uint8_t index, const eOutputSettings& record)
{
    queuedOutputs.push_back({index, record});
}

void eBlinkersModuleAdapter::writeQueuedOutputs(bool accepted)
{
    // The queue is emptied before the accepted test, so a cancelled command leaves no records for
    // the next one.
    std::vector<eQueuedOutput> outputs = std::move(queuedOutputs);
    queuedOutputs.clear();
    if (!accepted || outputs.empty())
        return;
    {
        // The module's step, recorded before, covers the outputs; its undo object rebuilds the
        // operation tables and views on undo and redo.
        eJoinedUndoSteps joined;
        const eArray<eOperationRow> noRows;
        for (const eQueuedOutput& o : outputs) {
            if (o.index != 255)
                modifyOutputUndoable(o.index, o.record, noRows, new eFunctionUndoObj(0));
            else
                addOutputUndoable(o.record, noRows, new eFunctionUndoObj(0));
        }
    }
    // Rebuilds the operation tables and the views that show the outputs.
    eFunctionUndoObj(0).redo();
    // Comes after the loop and the rebuild, so listeners are told once, when all queued outputs
    // are in place.
    notifyOutputsChanged();
}

int32_t eBlinkersModuleAdapter::newItem(int32_t pin)
{
    // Drops records left from an earlier dialog, which would otherwise be written with this
    // command.
    queuedOutputs.clear();
    const int32_t i = eOutputChannelsModule::newItem(pin);
    writeQueuedOutputs(i >= 0);
    return i;
}

bool eBlinkersModuleAdapter::editItem(int32_t i)
{
    queuedOutputs.clear();
    const bool changed = eOutputChannelsModule::editItem(i);
    // Records queued while the base class reports no change are dropped.
    writeQueuedOutputs(changed);
    return changed;
}

int32_t eBlinkersModuleAdapter::duplicateItem(int32_t i)
{
    queuedOutputs.clear();
    const int32_t j = eOutputChannelsModule::duplicateItem(i);
    writeQueuedOutputs(j >= 0);
    return j;
}
