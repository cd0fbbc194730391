#pragma once
// The control geometry's measures taken from the display state (fonts, textures) and the
// emulated channels (units).
#include "model/dashboard/control_geometry.h"

class eDisplayMetrics final : public eControlMetrics {
public:
    uint8_t letterWidth(int font, unsigned character) const override;
    uint16_t fontHeight(int font) const override;
    uint32_t textWidth(int font, const uint8_t* text, int n) const override;
    void textureSize(uint8_t id, uint16_t& width, uint16_t& height) const override;
    void channelUnit(uint16_t channel, uint8_t unitOverride, std::string& unitName,
                     std::vector<std::string>& enumerationTexts) const override;
    // The font loader, the user bank's copy and the definition's texture lists move the count.
    bool followsMeasuresCount() const override { return true; }
};
extern const eDisplayMetrics g_displayMetrics;
