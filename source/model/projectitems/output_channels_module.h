#pragma once
// A module element (wipers, blinkers) with three groups of output channels besides its own:
// they are its channels too (owned, logged with it), and references to them follow a delete.
#include "model/projectitems/custom_adapter.h"

class eOutputChannelsModule : public eCustomAdapter {
public:
    using eCustomAdapter::eCustomAdapter;

    wxString getDetailsText(int32_t i) const override;
    // The prefix alone: the kinds' dialogs take only names beginning with it.
    wxString makeDefaultName() const override;
    void markOwnedChannels(int32_t i, uint8_t* flags) const override;
    void onItemsDeleted(ePacketBuffer& list, int32_t at, int32_t count) override;
    void updateChannelLogging(uint32_t channel, int32_t i) override;

    // First channels of the three output groups.
    uint16_t outputChannels[3] = {0, 0, 0};
};
