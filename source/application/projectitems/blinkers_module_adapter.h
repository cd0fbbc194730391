#pragma once
// The blinkers modules: left, right and hazard flashers driven from three input operands with
// one flash time. The kind belongs to another device family: in this program it is always
// absent and binds none of its members.
#include "application/projectitems/custom_adapter.h"

class eBlinkersModuleAdapter : public eCustomAdapter {
public:
    eBlinkersModuleAdapter(const wxString& namePrefix, const wxString& iconName);

    // "<flash time>s, <left>, <right>, <hazard>"; an unset input reads "??".
    wxString getFormulaText(int32_t i) const override;
    wxString getDetailsText(int32_t i) const override;
    // The prefix alone: the kind's dialog takes only names beginning "b_".
    wxString makeDefaultName() const override;
    void markOwnedChannels(int32_t i, uint8_t* flags) const override;
    int showItemDialog(bool isNew, int32_t i, const wxString& title) override;
    void onItemsDeleted(ePacketBuffer& list, int32_t at, int32_t count) override;
    void updateChannelLogging(uint32_t channel, int32_t i) override;

    // First channels of the ".leftOut", ".rightOut" and ".hazardOut" groups.
    uint16_t outputChannels[3] = {0, 0, 0};

private:
    eMemoryMapEntry* inputMembers[3] = {nullptr, nullptr, nullptr};
    eMemoryMapEntry* inputTypeMembers[3] = {nullptr, nullptr, nullptr};
    eMemoryMapEntry* flashTimeMember = nullptr;
};
