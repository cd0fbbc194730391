// Developer > Keypad Emulator in the full front end on the bench: refused unless the adapter
// field reads Koralink; otherwise the emulator opens, announces itself, sends the key frames of
// a press and a release, and shows the LEDs and brightness a device driving the keypad answers
// with.
#include "full/mdi/main_menus.h"
#include "full/mdi/status_bar.h"
#include "support/core/sim_keypad_master.h"
#include "support/ui/full_front_end.h"
#include "support/ui/modal_driver.h"

#include <wx/bmpbuttn.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <string>
#include <vector>

namespace {

class KeypadEmulatorCommand : public eLiveFullFrontEnd {
protected:
    void command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
        eTestEnv::pumpEvents(20);
    }
    static void mouse(wxWindow* w, wxEventType type)
    {
        wxMouseEvent e(type);
        e.SetEventObject(w);
        w->GetEventHandler()->ProcessEvent(e);
    }
    // The labels of the window's texts, in creation order.
    static std::vector<wxString> texts(wxWindow* top)
    {
        std::vector<wxString> out;
        for (wxWindow* c : top->GetChildren())
            if (auto* t = dynamic_cast<wxStaticText*>(c); t && t->IsShown())
                out.push_back(t->GetLabel());
        return out;
    }
    static bool shows(wxWindow* top, const wxString& text)
    {
        for (const wxString& t : texts(top))
            if (t == text)
                return true;
        return false;
    }
};

} // namespace

TEST_F(KeypadEmulatorCommand, opensOnKoralinkOnlyAndShowsWhatTheDeviceAnswers)
{
    start({"-dev"});
    startLoop();
    eSimKeypadMaster master(eSimKeypadMaster::idsForType(342));
    master.answerPresses = true;
    eFrameListenerTap tap;
    rig->bus.attach(master);
    rig->bus.attach(tap);

    // The bench's adapter is not a Koralink one.
    command(cmdKeypadEmulator);
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "Only ZENTRAVOL Koralink supported for KeypadEmulator");
    EXPECT_TRUE(rig->sentOn(0x70C).empty());
    testPrompt().clear();

    frame->getStatusBar()->setPane(1, "Koralink", *wxBLACK, *wxWHITE);
    bool lit = false;
    bool half = false;
    bool off = false;
    wxTimer poll;
    int polls = 0;
    driveNextModal(
        [&](wxDialog& d) {
            EXPECT_EQ(d.GetTitle(), "Keypad Emulator");
            wxWindow* key0 = d.FindWindow(1000);
            ASSERT_NE(key0, nullptr);
            mouse(key0, wxEVT_LEFT_DOWN);
            mouse(key0, wxEVT_LEFT_UP);
            // The answer shows at a refresh tick of the frame, which the dialog's own loop runs.
            poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
                lit = shows(&d, L"\u25A0\u25A1\u25A1");
                half = shows(&d, "50%");
                off = shows(&d, "off");
                if ((lit && half && off) || ++polls > 60) {
                    poll.Stop();
                    EXPECT_LAYOUT_OK(&d);
                    eTestEnv::saveScreenshot(&d, "keypad_emulator_leds");
                    clickButton(d.FindWindow(5100));
                }
            });
            poll.Start(50);
        },
        "keypad_emulator_from_menu");
    command(cmdKeypadEmulator);
    EXPECT_TRUE(lit);
    EXPECT_TRUE(half);
    EXPECT_TRUE(off);
    EXPECT_EQ(rig->sentOn(0x70C), std::vector<std::string>({"00"}));
    EXPECT_EQ(rig->sentOn(0x384), std::vector<std::string>({"01 00 00", "00 00 00"}));
    ASSERT_EQ(master.keyStates.size(), 2u);
    EXPECT_EQ(master.keyStates[0].mask, 1u);
    rig->bus.detach(tap);
    rig->bus.detach(master);
}
