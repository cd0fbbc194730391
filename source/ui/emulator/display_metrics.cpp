/*
 * Measures for the control geometry, taken from the display state's fonts and textures and from
 * the emulated channels' units. The shared object has no state, so each call reads the current
 * sources.
 */
#include "ui/emulator/display_metrics.h"

#include "model/logmap/log_map_host.h"
#include "ui/emulator/emulated_channels.h"
#include "ui/emulator/ft812_state.h"

#include <cstring>

const eDisplayMetrics g_displayMetrics;

uint8_t eDisplayMetrics::letterWidth(int font, unsigned character) const { return getLetterWidth(font, character); }

uint16_t eDisplayMetrics::fontHeight(int font) const { return getFontHeight(font); }

// A null text has width 0.
uint32_t eDisplayMetrics::textWidth(int font, const uint8_t* text, int n) const
{
    return text ? getTextWidth(font, reinterpret_cast<const char*>(text), n) : 0;
}

void eDisplayMetrics::textureSize(uint8_t id, uint16_t& width, uint16_t& height) const
{
    const eFTTextureDescriptor d = getTextureDescriptor(id);
    width = d.width;
    height = d.height;
}

// An enumeration channel leaves unitName empty and fills enumerationTexts, the name first and then
// up to 256 items. Raw 0 will do, as only the unit is wanted; scale must be 1, because scale 0
// returns before the enumeration check.
void eDisplayMetrics::channelUnit(uint16_t channel, uint8_t unitOverride, std::string& unitName,
                                  std::vector<std::string>& enumerationTexts) const
{
    unitName.clear();
    enumerationTexts.clear();
    const eConvertedValue c = convertChannelValue(channel, 0, 1, unitOverride);
    if (c.isEnumeration) {
        // The enumeration's name and the item texts the channel shows, 16 characters each at most.
        eLogMapHost& host = theLogMapHost();
        enumerationTexts.push_back(host.getEnumerationNameAt(c.enumeration).Left(16).ToStdString());
        const int items = host.getItemCountAt(c.enumeration);
        for (int k = 0; k < items && k < 256; k++)
            enumerationTexts.push_back(host.getItemTextAt(k, c.enumeration).Left(16).ToStdString());
        return;
    }
    // The name may fill its array without a closing zero.
    if (c.unit)
        unitName.assign(c.unit->name, strnlen(c.unit->name, sizeof c.unit->name));
}
