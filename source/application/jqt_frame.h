#pragma once
// The full front end's main frame.
#include <wx/frame.h>

class JqtFrame : public wxFrame {
public:
    explicit JqtFrame(bool developerMode);

    bool isDeveloperMode() const { return developerMode; }
    // Loads the desktops of the current device.
    void loadDesktops();
    // Connects, then may offer the welcome dialog (never when a project was named).
    void offerWelcome(bool projectOnCommandLine);

private:
    bool developerMode;
};

// theMainFrame as the main frame (null while none exists).
JqtFrame* mainFrame();
