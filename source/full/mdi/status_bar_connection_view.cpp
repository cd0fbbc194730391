/*
 * Passes the communication object's display requests on to the status bar and to the frame's
 * callbacks, which may be unset.
 */
#include "full/mdi/status_bar_connection_view.h"

#include "full/mdi/status_bar.h"

void eStatusBarConnectionView::setPane(int index, const wxString& text, const wxColour& textColour,
                                       const wxColour& background)
{
    statusBar.setPane(index, text, textColour, background);
}

void eStatusBarConnectionView::refreshStatusBar()
{
    statusBar.Refresh(false);
    // Update paints at once instead of waiting for the event loop.
    statusBar.Update();
}

void eStatusBarConnectionView::updateTitle()
{
    if (titleUpdate)
        titleUpdate();
}

void eStatusBarConnectionView::clearDevicePanes()
{
    for (int index : {devicePaneFirmware, devicePaneType}) {
        if (index >= statusBar.paneCount())
            continue;
        const eStatusPane& pane = statusBar.pane(index);
        // Panes already empty are left alone, which spares a repaint; the colours are kept.
        if (!pane.value.empty() || pane.bitmap.IsOk()) {
            statusBar.setPaneBitmap(index, wxNullBitmap);
            statusBar.setPane(index, wxString(), pane.textColour, pane.background);
        }
    }
}
