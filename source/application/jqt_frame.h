#pragma once
// The full front end's main frame.
#include <wx/frame.h>

#include <cstdint>

class JqtFrame : public wxFrame {
public:
    explicit JqtFrame(bool developerMode);

    bool isDeveloperMode() const { return developerMode; }
    // Loads the desktops of the current device.
    void loadDesktops();
    // Connects, then may offer the welcome dialog (never when a project was named).
    void offerWelcome(bool projectOnCommandLine);
    // Loads the definitions of the configuration version unless they are the loaded ones
    // (and the customer solution's default project); a failure ends the program.
    void setConfigurationVersion(uint16_t version, uint8_t minor);

private:
    bool developerMode;
    int32_t loadedVersion = -1;
};

// theMainFrame as the main frame (null while none exists).
JqtFrame* mainFrame();
