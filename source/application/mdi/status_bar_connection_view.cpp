/*
 * Passes pane texts and repaints on to the status bar, and title updates to an optional callback.
 */
#include "application/mdi/status_bar_connection_view.h"

#include "application/mdi/status_bar.h"

void eStatusBarConnectionView::setPane(int index, const wxString& text, const wxColour& textColour,
                                       const wxColour& background)
{
    statusBar.setPane(index, text, textColour, background);
}

void eStatusBarConnectionView::refreshStatusBar()
{
    // Refresh only marks the bar for repainting, without erasing it; Update paints it at once.
    statusBar.Refresh(false);
    statusBar.Update();
}

void eStatusBarConnectionView::updateTitle()
{
    if (titleUpdate)
        titleUpdate();
}
