#pragma once
// Runs a pane check once at DPI 1.0 and once at 1.5, with the caption height following, and
// puts the screen's own DPI back afterwards.
#include "full/mdi/container_pane.h"
#include "foundation/dialog_sizing.h"
#include "support/ui/screen_dpi.h"

#include <functional>

inline void atBothDpiFactors(const std::function<void(double)>& check)
{
    for (const double dpi : {1.0, 1.5}) {
        useScreenDpi(unsigned(96 * dpi));
        updateCaptionHeight();
        check(dpi);
    }
    clearDisplayOverride();
    initDpiScale();
    updateCaptionHeight();
}
