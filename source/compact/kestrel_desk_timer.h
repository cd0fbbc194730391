#pragma once
// The main window's periodic tick: every expiry runs the window's onTick directly.
#include <wx/timer.h>

class eKestrelDeskWindow;

class eKestrelDeskTimer : public wxTimer {
public:
    static constexpr int periodMs = 50;

    explicit eKestrelDeskTimer(eKestrelDeskWindow& window) : window(window) {}
    void Notify() override;

private:
    eKestrelDeskWindow& window;
};
