/*
 * Splits a channel path at its first two slashes into the plot's three channels, and joins their
 * names into such a path again.
 */
#include "model/logview/scatter_settings.h"

void eScatterPlotSettings::setChannelsFromPath(const wxString& path)
{
    wxString x = path, y, colour;
    const int first = path.Find('/');
    if (first != wxNOT_FOUND) {
        x = path.Left(size_t(first));
        const wxString rest = path.Mid(size_t(first) + 1);
        const int second = rest.Find('/');
        if (second == wxNOT_FOUND) {
            y = rest;
        } else {
            y = rest.Left(size_t(second));
            // Only two slashes separate, so "a/b/c/d" leaves "c/d" as the colour; a part that is
            // missing sets an empty name.
            colour = rest.Mid(size_t(second) + 1);
        }
    }
    channelX.setName(x);
    channelY.setName(y);
    channelColour.setName(colour);
    discardBelow = discardAbove = false;
    belowValue = 0;
    aboveValue = 100;
}

wxString eScatterPlotSettings::channelPath() const
{
    return channelX.getName() + "/" + channelY.getName() + "/" + channelColour.getName();
}
