/*
 * Keeps a channel's code, owner symbol and name in step with the log map. Setting a name drops the
 * code until one of the resolve methods runs, while setIndex fills all three at once from the
 * current map.
 */
#include "model/logview/channel_reference.h"

#include "model/logmap/channel_names.h"
#include "model/logmap/log_map.h"
#include "model/logmap/log_map_host.h"

namespace {
// The low 10 bits are the channel number: code 0x0405 looks up channel 5.
uint16_t sourceOf(uint16_t code) { return g_logMap.channel(code & 0x3FFu).linkedSymbol; }
} // namespace

void eChannelReference::setName(const wxString& channelName)
{
    clearIndex();
    name = channelName;
}

void eChannelReference::setIndex(uint16_t code)
{
    index = code;
    name = formatOperand(code, true);
    sourceId = sourceOf(code);
}

void eChannelReference::resolve()
{
    if (index != unresolved && formatOperand(index, true) == name)
        return;
    wxString error;
    const uint16_t code = parseOperand(name, error);
    if (code != unresolved) {
        index = code;
        sourceId = sourceOf(code);
        return;
    }
    // Without a known owner there is nothing to follow. The name is kept, so a later resolve can
    // still find the channel.
    if (sourceId == noSource || index == unresolved) {
        clearIndex();
        return;
    }
    // The owner element may still exist under another name.
    if (theLogMapHost().getSymbolName(sourceId).empty()) {
        clearIndex();
        return;
    }
    name = formatOperand(index, true);
}

void eChannelReference::resolveByName()
{
    clearIndex();
    resolve();
}

wxString eChannelReference::getNameWithUnit() const
{
    wxString text = name;
    if (index == unresolved)
        return text;
    // Codes from 1024 up carry bits above the channel number and take the unit of channel 1.
    const uint32_t channel = index >= 1024 ? 1u : index;
    const wxString& unit = g_logMap.channel(channel).getUnit();
    if (!unit.empty())
        text << wxString(wchar_t(0x200A)) << "[" << unit << "]";
    return text;
}
