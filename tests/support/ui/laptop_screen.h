#pragma once
// A laptop's 1280 x 720 work area at a DPI factor, in place of the display, and what a chooser
// dialog must keep on it.
#include "foundation/dialog_sizing.h"
#include "support/ui/layout_check.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>

inline void useLaptopScreen(double dpi)
{
    eDisplayOverride display;
    display.dpiX = display.dpiY = unsigned(96 * dpi);
    display.workAreaSet = true;
    display.workArea = wxRect(0, 0, 1280, 720);
    setDisplayOverride(display);
    initDpiScale();
}

// Centring follows the real screen; the size follows the work area given. The tree keeps room
// for several rows.
template <class Tree>
void expectChooserFitsLaptopScreen(wxDialog& d, Tree* tree)
{
    EXPECT_LE(d.GetSize().GetWidth(), 1280);
    EXPECT_LE(d.GetSize().GetHeight(), 720);
    EXPECT_LAYOUT_OK(&d);
    EXPECT_GE(tree->GetMainWindow()->GetClientSize().GetHeight(), 5 * tree->GetMainWindow()->GetLineHeight());
}
