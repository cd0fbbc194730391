#pragma once
// What the scatter plot shows: X, Y and colour channels and the colour window that drops
// points. The pane's name is the channel path "X/Y/colour".
#include "model/logview/channel_reference.h"

#include <wx/string.h>

struct eScatterPlotSettings {
    eChannelReference channelX;
    eChannelReference channelY;
    eChannelReference channelColour;
    bool discardBelow = false;
    double belowValue = 0;
    bool discardAbove = false;
    double aboveValue = 100;

    // X before the first "/", Y up to the next one (or the end), the colour after it; the
    // colour window goes back to its defaults.
    void setChannelsFromPath(const wxString& path);
    wxString channelPath() const;
};
