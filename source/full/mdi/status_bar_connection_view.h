#pragma once
// The communication object's view of the full front end's status bar and title.
#include "core/communication.h"

#include <functional>

class eStatusBar;

class eStatusBarConnectionView : public eIConnectionView {
public:
    explicit eStatusBarConnectionView(eStatusBar& bar) : statusBar(bar) {}

    void setPane(int index, const wxString& text, const wxColour& textColour, const wxColour& background) override;
    void refreshStatusBar() override;
    void updateTitle() override;
    bool isDisplayDeviceProject() override { return displayDeviceProject && displayDeviceProject(); }
    // The firmware and type panes of the device that answered last.
    void clearDevicePanes() override;

    // The main frame's title update and display-device flag (none until it sets them).
    std::function<void()> titleUpdate;
    std::function<bool()> displayDeviceProject;

private:
    eStatusBar& statusBar;
};
