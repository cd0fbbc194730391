#pragma once
// For tests that end a wizard while it waits inside one of its own handlers: ends it after a
// delay (its Cancel button, or a close as the window manager asks), and leaves a modal loop
// that never returns by force after a longer one, so that a hang fails the test instead of
// stopping it.
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/wizard.h>

class eEndingWizard {
public:
    eEndingWizard(wxWizard& wizard, bool viaClose) : wizard(wizard), viaClose(viaClose)
    {
        end.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (this->viaClose) {
                this->wizard.Close();
                return;
            }
            wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
            wxWindow* button = this->wizard.FindWindow(wxID_CANCEL);
            click.SetEventObject(button);
            if (button)
                button->GetEventHandler()->ProcessEvent(click);
        });
        watchdog.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (returned)
                return;
            hung = true;
            if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
                loop->Exit(wxID_ABORT);
        });
    }
    ~eEndingWizard() { watchdog.Stop(); }

    // Call before the step that waits: the end comes after endMs, the watchdog after 6 s.
    void arm(int endMs)
    {
        end.StartOnce(endMs);
        watchdog.Start(6000);
    }
    // The wizard's modal loop returned; hung when the watchdog had to end it.
    bool returned = false;
    bool hung = false;

private:
    wxWizard& wizard;
    bool viaClose;
    wxTimer end, watchdog;
};
