/*
 * Keeps what a caller does to the status bar and title in public members that a test can read
 * directly, while displayDevice is set by the test to steer the caller.
 */
#pragma once
// Stands in for the full front end's main frame: records the status panes it is given.
#include "core/communication.h"

#include <map>
#include <vector>

struct ePaneLook {
    wxString text;
    wxColour textColour;
    wxColour background;
};

class eRecordingConnectionView : public eIConnectionView {
public:
    void setPane(int index, const wxString& text, const wxColour& textColour, const wxColour& background) override
    {
        // panes holds just the latest look per index; history gains an entry per call, repeats
        // included, without colours.
        panes[index] = {text, textColour, background};
        history.push_back({index, text});
    }
    void refreshStatusBar() override { ++refreshes; }
    void updateTitle() override { ++titleUpdates; }
    bool isDisplayDeviceProject() override { return displayDevice; }
    void clearDevicePanes() override { ++devicePanesCleared; }

    std::map<int, ePaneLook> panes;
    std::vector<std::pair<int, wxString>> history;
    int refreshes = 0;
    int titleUpdates = 0;
    int devicePanesCleared = 0;
    bool displayDevice = false;
};
