#pragma once
// The blinkers modules: left, right and hazard flashers driven from three input operands with
// one flash time. The kind belongs to another device family: in this program it is always
// absent and binds none of its members.
#include "application/projectitems/output_channels_module.h"

class eBlinkersModuleAdapter : public eOutputChannelsModule {
public:
    eBlinkersModuleAdapter(const wxString& namePrefix, const wxString& iconName);

    // "<flash time>s, <left>, <right>, <hazard>"; an unset input reads "??".
    wxString getFormulaText(int32_t i) const override;
    // Its output channels: the ".leftOut", ".rightOut" and ".hazardOut" groups.

private:
    eMemoryMapEntry* inputMembers[3] = {nullptr, nullptr, nullptr};
    eMemoryMapEntry* inputTypeMembers[3] = {nullptr, nullptr, nullptr};
    eMemoryMapEntry* flashTimeMember = nullptr;
};
