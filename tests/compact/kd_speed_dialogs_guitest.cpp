/*
 * Checks the bit rate texts and two wxWidgets dialogs by building the dialogs, operating their
 * controls with hand-made events and reading the answers from their getters. A modal run is
 * scripted: the test first pushes a lambda on testPrompt(), then calls thePrompt().showModal(),
 * and the lambda acts as the user on the dialog it receives. The DPI factors and the prompt script
 * are globals shared between tests, so the fixture puts them into a known state around each one.
 */
#include "model/compact/can_bit_rate_texts.h"
#include "compact/kd_change_speed_dialog.h"
#include "compact/kd_speed_dialog.h"
#include "foundation/dialog_sizing.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <vector>

namespace {

// Looks at direct children and does not descend into nested panels. The result follows the order
// of the parent's child list, which lets tests address controls by index; the windows stay owned
// by their parent.
template <class T>
std::vector<T*> childrenOf(wxWindow* parent)
{
    std::vector<T*> found;
    for (wxWindow* child : parent->GetChildren())
        if (auto* t = dynamic_cast<T*>(child))
            found.push_back(t);
    return found;
}

// The label must match exactly, with its ampersand: "&Auto" is found, "Auto" is not. A miss gives
// nullptr, which choose() reports.
wxRadioButton* radioLabelled(wxWindow* dialog, const wxString& label)
{
    for (wxRadioButton* r : childrenOf<wxRadioButton>(dialog))
        if (r->GetLabel() == label)
            return r;
    return nullptr;
}

wxStaticText* textLabelled(wxWindow* dialog, const wxString& label)
{
    for (wxStaticText* t : childrenOf<wxStaticText>(dialog))
        if (t->GetLabel() == label)
            return t;
    return nullptr;
}

// The handler runs before this returns, so a test can read its effects on the next line. A failed
// ASSERT leaves just this helper; the calling test goes on.
void click(wxWindow* dialog, int id)
{
    auto* button = dynamic_cast<wxButton*>(dialog->FindWindow(id));
    ASSERT_NE(button, nullptr);
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// Selects the radio button and sends its event, as a click does.
void choose(wxRadioButton* radio)
{
    ASSERT_NE(radio, nullptr);
    // SetValue() changes the button without sending an event, so the handler would not hear of the
    // choice if the event were not sent by hand.
    radio->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
    event.SetEventObject(radio);
    event.SetInt(1);
    radio->GetEventHandler()->ProcessEvent(event);
}

// A test may change the global factors and leave script entries or records behind. Resetting
// before and after keeps a scale of 1.5 from leaking into the next dialog built.
class SpeedDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dpiScaleX = 1.0f;
        dpiScaleY = 1.0f;
        testPrompt().clear();
    }
    void TearDown() override
    {
        dpiScaleX = 1.0f;
        dpiScaleY = 1.0f;
    }
};

} // namespace

// The position in the table is the speed code that getSpeed() returns. Each step halves the rate:
// code 0 is 1000 kbps, code 3 is 1000 / 8 = 125 kbps.
TEST(CanBitRateTexts, IndexedBySpeedCode)
{
    EXPECT_EQ(canBitRateTexts[0], "1 Mbps");
    EXPECT_EQ(canBitRateTexts[1], "500 kbps");
    EXPECT_EQ(canBitRateTexts[2], "250 kbps");
    EXPECT_EQ(canBitRateTexts[3], "125 kbps");
}

TEST_F(SpeedDialogsTest, StartDialogShowsSixRadiosWithAutoChosen)
{
    eKDSpeedDialog dialog(nullptr, "Zentravol Kestrel Desk v2.5");
    EXPECT_EQ(dialog.GetTitle(), "Zentravol Kestrel Desk v2.5");
    std::vector<wxRadioButton*> radios = childrenOf<wxRadioButton>(&dialog);
    ASSERT_EQ(radios.size(), 6u);
    const char* labels[] = {"&Auto", "&1 Mbps", "&500 kbps", "&250 kbps", "125 kbps", "&Offline"};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(radios[i]->GetLabel(), labels[i]);
        // The radios share one id, so FindWindow(id) could not tell them apart; the tests go by
        // position or label.
        EXPECT_EQ(radios[i]->GetId(), 1000);
        EXPECT_EQ(radios[i]->GetValue(), i == 0) << labels[i];
    }
    // wxRB_GROUP on the first radio starts the group in which choosing one button releases the
    // others.
    EXPECT_TRUE(radios[0]->HasFlag(wxRB_GROUP));
    ASSERT_NE(textLabelled(&dialog, "Select CANbus bit rate:"), nullptr);
    wxStaticText* failure = textLabelled(&dialog, "Autodetection failed.");
    ASSERT_NE(failure, nullptr);
    // The failure line exists from construction on and is merely hidden until
    // showAutodetectionFailed().
    EXPECT_FALSE(failure->IsShown());
    EXPECT_EQ(failure->GetForegroundColour(), wxColour(255, 0, 0));
    auto* ok = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(dialog.GetDefaultItem(), ok);

    EXPECT_TRUE(dialog.isAutodetect());
    EXPECT_FALSE(dialog.isOffline());
    // Speed 0 is also the code for 1 Mbps, so the number means a rate only when isAutodetect() and
    // isOffline() are both false.
    EXPECT_EQ(dialog.getSpeed(), 0);
    dialog.Show();
    eTestEnv::pumpEvents(100);
    eTestEnv::saveScreenshot(&dialog, "speed_dialog");
    dialog.Hide();
}

TEST_F(SpeedDialogsTest, StartDialogAnswersPerChoice)
{
    struct Case {
        const char* label;
        bool autodetect, offline;
        int speed;
    } cases[] = {
        {"&Auto", true, false, 0},     {"&1 Mbps", false, false, 0},  {"&500 kbps", false, false, 1},
        {"&250 kbps", false, false, 2}, {"125 kbps", false, false, 3}, {"&Offline", false, true, 0},
    };
    // One dialog serves the six cases, so each choice must also undo the flags and the speed left
    // by the one before.
    eKDSpeedDialog dialog(nullptr, "t");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The script has to be queued before showModal(), which consumes it. Its return value
        // becomes the result checked below.
        testPrompt().pushModal([&](wxDialog& shown) {
            choose(radioLabelled(&shown, c.label));
            click(&shown, wxID_OK);
            return shown.GetReturnCode();
        });
        EXPECT_EQ(thePrompt().showModal(dialog, eKDSpeedDialog::promptName), wxID_OK);
        EXPECT_EQ(dialog.isAutodetect(), c.autodetect);
        EXPECT_EQ(dialog.isOffline(), c.offline);
        EXPECT_EQ(dialog.getSpeed(), c.speed);
    }
}

TEST_F(SpeedDialogsTest, FailedAutodetectionShowsTheRedLineAndKeepsTheChoice)
{
    eKDSpeedDialog dialog(nullptr, "t");
    dialog.Show();
    // A choice other than the default is made first; with Auto still set, a dialog that reset
    // itself would go unnoticed.
    choose(radioLabelled(&dialog, "&250 kbps"));
    dialog.showAutodetectionFailed();
    eTestEnv::pumpEvents(100);
    wxStaticText* failure = textLabelled(&dialog, "Autodetection failed.");
    ASSERT_NE(failure, nullptr);
    EXPECT_TRUE(failure->IsShown());
    EXPECT_TRUE(radioLabelled(&dialog, "&250 kbps")->GetValue());
    eTestEnv::saveScreenshot(&dialog, "speed_dialog_failed");
    dialog.Hide();
    // A second showing keeps both the line and the choice.
    testPrompt().pushModal([&](wxDialog& shown) {
        click(&shown, wxID_OK);
        return shown.GetReturnCode();
    });
    EXPECT_EQ(thePrompt().showModal(dialog, eKDSpeedDialog::promptName), wxID_OK);
    EXPECT_TRUE(failure->IsShown());
    EXPECT_EQ(dialog.getSpeed(), 2);
    EXPECT_FALSE(dialog.isAutodetect());
}

// The designed client area times the factors; at 1.0 the forms grow where their controls need
// more room than the design gave them.
TEST_F(SpeedDialogsTest, ClientAreaFollowsTheDpiFactors)
{
    // Sizes of the plain design at factor 1.0, taken from the base classes, serve as the reference
    // for the scaled dialogs below.
    wxSize plain;
    {
        eKDSpeedDialogBase design(nullptr, wxID_ANY, "t");
        plain = design.GetClientSize();
        eKDSpeedDialog dialog(nullptr, "t");
        EXPECT_GE(dialog.GetClientSize().x, plain.x);
        EXPECT_GE(dialog.GetClientSize().y, plain.y);
    }
    wxSize plainChange;
    {
        eKDChangeSpeedDialogBase design(nullptr);
        plainChange = design.GetClientSize();
        eKDChangeSpeedDialog dialog(nullptr, true, false, 1, false);
        // The width is held against what the sizer needs, the height against the design.
        EXPECT_GE(dialog.GetClientSize().x, dialog.GetSizer()->GetMinSize().x);
        EXPECT_GE(dialog.GetClientSize().y, plainChange.y);
    }
    dpiScaleX = 1.5f;
    dpiScaleY = 1.5f;
    eKDSpeedDialog dialog(nullptr, "t");
    // The product is cut to whole pixels, not rounded: a design width of 301 would give 451.
    EXPECT_EQ(dialog.GetClientSize(), wxSize(int(plain.x * 1.5f), int(plain.y * 1.5f)));
    eKDChangeSpeedDialog change(nullptr, true, false, 1, false);
    EXPECT_EQ(change.GetClientSize(), wxSize(int(plainChange.x * 1.5f), int(plainChange.y * 1.5f)));
}

TEST_F(SpeedDialogsTest, ChangeDialogSelectsTheCurrentSpeedAndSetsTheBox)
{
    // The box is enabled when permanent change is allowed and no fixed rate devices exist; it is
    // ticked whenever there are no fixed rate devices, even while disabled.
    struct Case {
        bool permanentAllowed, fixedRateDevices;
        bool enabled, ticked;
    } cases[] = {
        {true, false, true, true},
        {false, false, false, true},  // nothing found: disabled but ticked
        {true, true, false, false},
        {false, true, false, false},
    };
    int speed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.permanentAllowed << c.fixedRateDevices);
        eKDChangeSpeedDialog dialog(nullptr, c.permanentAllowed, false, speed, c.fixedRateDevices);
        EXPECT_EQ(dialog.GetTitle(), "Change bit rate");
        std::vector<wxChoice*> choices = childrenOf<wxChoice>(&dialog);
        ASSERT_EQ(choices.size(), 1u);
        ASSERT_EQ(choices[0]->GetCount(), 4u);
        EXPECT_EQ(choices[0]->GetString(0), "1 Mbps");
        EXPECT_EQ(choices[0]->GetString(3), "125 kbps");
        EXPECT_EQ(choices[0]->GetSelection(), speed);
        EXPECT_EQ(dialog.getSpeed(), speed);
        std::vector<wxCheckBox*> boxes = childrenOf<wxCheckBox>(&dialog);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0]->GetLabel(),
                  "Also permanently change bit rate of all ZENTRAVOL small devices and keypads\n");
        EXPECT_EQ(boxes[0]->IsEnabled(), c.enabled);
        EXPECT_EQ(dialog.isPermanent(), c.ticked);
        ASSERT_NE(textLabelled(&dialog, "Specify bit rate:"), nullptr);
        // Speed 1 belongs to the second case, the one with a disabled but ticked box, which is the
        // state the screenshot shows.
        if (speed == 1) {
            dialog.Show();
            eTestEnv::pumpEvents(100);
            eTestEnv::saveScreenshot(&dialog, "change_speed_dialog_disabled_ticked");
            dialog.Hide();
        }
        // Moves through the codes 0 to 3, so the four cases also cover each initial selection.
        speed = (speed + 1) % 4;
    }
}

TEST_F(SpeedDialogsTest, ChangeDialogRefusesOneMbpsWithOldKeypads)
{
    eKDChangeSpeedDialog dialog(nullptr, true, true, 0, false);
    wxChoice* choice = childrenOf<wxChoice>(&dialog)[0];
    testPrompt().pushModal([&](wxDialog& shown) {
        // Zero serves as a marker: an accepted OK would replace it with wxID_OK, so finding it
        // unchanged proves the refusal.
        shown.SetReturnCode(0);
        click(&shown, wxID_OK);
        EXPECT_EQ(shown.GetReturnCode(), 0);  // still open
        // The two records are the dialog itself and the message box raised from inside its OK
        // handler.
        EXPECT_EQ(testPrompt().count(), 2u);
        choice->SetSelection(1);
        click(&shown, wxID_OK);
        return shown.GetReturnCode();
    });
    EXPECT_EQ(thePrompt().showModal(dialog, eKDChangeSpeedDialog::promptName), wxID_OK);
    EXPECT_EQ(dialog.getSpeed(), 1);
    std::vector<ePromptRecord> seen = testPrompt().records();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].kind, "message");
    EXPECT_EQ(seen[1].message, "INFO: 1 Mbps not available on old keypads.");
    EXPECT_EQ(seen[1].caption, "Zentravol Kestrel Desk");
    EXPECT_TRUE(seen[1].style & wxICON_EXCLAMATION);
    EXPECT_TRUE(seen[1].style & wxOK);
}

TEST_F(SpeedDialogsTest, ChangeDialogTakesOneMbpsWithoutOldKeypads)
{
    eKDChangeSpeedDialog dialog(nullptr, true, false, 2, false);
    testPrompt().pushModal([&](wxDialog& shown) {
        childrenOf<wxChoice>(&shown)[0]->SetSelection(0);
        click(&shown, wxID_OK);
        return shown.GetReturnCode();
    });
    EXPECT_EQ(thePrompt().showModal(dialog, eKDChangeSpeedDialog::promptName), wxID_OK);
    EXPECT_EQ(dialog.getSpeed(), 0);
    // One record, the dialog alone: 1 Mbps was accepted without a message.
    EXPECT_EQ(testPrompt().count(), 1u);
}
