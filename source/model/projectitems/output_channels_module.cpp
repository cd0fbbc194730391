/*
 * Extends a custom element's channel handling to its three output groups, where element i owns the
 * channel at each group's first channel plus i. Marking and logging run the base code for the own
 * channel first, then repeat the work per group.
 */
#include "model/projectitems/output_channels_module.h"

#include "model/projectitems/operation_commands.h"

wxString eOutputChannelsModule::getDetailsText(int32_t) const { return wxString(); }

wxString eOutputChannelsModule::makeDefaultName() const { return namePrefix; }

void eOutputChannelsModule::markOwnedChannels(int32_t i, uint8_t* flags) const
{
    eCustomAdapter::markOwnedChannels(i, flags);
    for (uint16_t first : outputChannels)
        if (isElementChannel(first) && uint64_t(first) + uint32_t(i) < elementChannelLimit)
            flags[first + uint32_t(i)] = 1;
}

// The module's own channel takes no references; its output channels do.
void eOutputChannelsModule::onItemsDeleted(ePacketBuffer& packet, int32_t at, int32_t count)
{
    // A whole group spans capacity channels, so references to the elements behind the deleted ones
    // can be moved as well.
    for (uint16_t first : outputChannels)
        rewireChannelsAfterDelete(packet, at, count, first, capacity);
}

void eOutputChannelsModule::updateChannelLogging(uint32_t channel, int32_t i)
{
    eCustomAdapter::updateChannelLogging(channel, i);
    for (uint16_t first : outputChannels)
        applyChannelLogging(first, i);
}
