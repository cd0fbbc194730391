#pragma once
// The DPI factors of a screen of that DPI, as start-up reads them; clearDisplayOverride and
// initDpiScale go back.
#include "foundation/dialog_sizing.h"

inline void useScreenDpi(unsigned dpi)
{
    eDisplayOverride display;
    display.dpiX = dpi;
    display.dpiY = dpi;
    setDisplayOverride(display);
    initDpiScale();
}
