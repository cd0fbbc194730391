#pragma once
// The blinkers modules: left, right and hazard flashers driven from three input operands with
// one flash time. The kind belongs to the power family: where that family is not taken it is
// absent and binds none of its members. A module drives two power outputs, those whose
// "channel" is its ".leftOut" or ".rightOut" channel.
#include "model/memorymap/output_settings.h"
#include "model/projectitems/output_channels_module.h"

#include <vector>

// The module's own dialog, installed above this library; without one the dialog answers Cancel.
eElementDialog installBlinkersModuleDialog(eElementDialog dialog);

class eBlinkersModuleAdapter : public eOutputChannelsModule {
public:
    eBlinkersModuleAdapter(const wxString& namePrefix, const wxString& iconName);

    // "<flash time>s, <left>, <right>, <hazard>"; an unset input reads "??".
    wxString getFormulaText(int32_t i) const override;
    // Its output channels: the ".leftOut", ".rightOut" and ".hazardOut" groups.

    int showItemDialog(bool isNew, int32_t i, const wxString& title) override;
    // The module and the outputs its dialog wrote are one step: the outputs are written after
    // the module's step is recorded, joined to it.
    int32_t newItem(int32_t pin) override;
    bool editItem(int32_t i) override;
    int32_t duplicateItem(int32_t i) override;

    // Side 0 left, 1 right: the channel of element i that drives that side's output; 0 when
    // the definitions have none.
    uint16_t sideChannel(int side, int32_t i) const;
    // The input channel (0 left, 1 right, 2 hazard) and its type; null when the definitions
    // lack the member (a type the loaded version does not have is a constant).
    eMemoryMapEntry* inputMember(int k) const { return inputMembers[k]; }
    eMemoryMapEntry* inputTypeMember(int k) const;
    eMemoryMapEntry* flashTime() const { return flashTimeMember; }

    // Called by the dialog's save: output index (255 for a new one) and its record, written
    // when the command's step is recorded.
    void queueSideOutput(uint8_t index, const eOutputSettings& record);

private:
    void writeQueuedOutputs(bool accepted);

    eMemoryMapEntry* inputMembers[3] = {nullptr, nullptr, nullptr};
    eMemoryMapEntry* inputTypeMembers[3] = {nullptr, nullptr, nullptr};
    eMemoryMapEntry* flashTimeMember = nullptr;
    struct eQueuedOutput {
        uint8_t index;
        eOutputSettings record;
    };
    std::vector<eQueuedOutput> queuedOutputs;
};
