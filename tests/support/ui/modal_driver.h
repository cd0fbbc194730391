#pragma once
// Drives a real modal dialog from inside its own loop: the dialog shows through the scripted
// prompt, is laid out, checked, optionally photographed, and then driven. A guard ends a
// dialog that does not end itself, so that the test fails instead of waiting.
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/ui/layout_check.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <functional>
#include <string>

inline void clickButton(wxWindow* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

inline void driveNextModal(std::function<void(wxDialog&)> drive, const std::string& screenshot)
{
    testPrompt().pushModal([drive, screenshot](wxDialog& d) {
        wxTimer guard;
        guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            ADD_FAILURE() << "the dialog did not end";
            if (d.IsModal())
                d.EndModal(wxID_CANCEL);
        });
        guard.StartOnce(8000);
        d.CallAfter([&] {
            eTestEnv::pumpEvents(80);
            EXPECT_LAYOUT_OK(&d);
            if (!screenshot.empty())
                eTestEnv::saveScreenshot(&d, screenshot);
            drive(d);
        });
        return d.ShowModal();
    });
}
