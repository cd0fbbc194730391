// The password dialog: how its fields start, the mismatch refusal, the plain field of
// "&Show password", and its layout at two scales.
#include "foundation/icon_registry.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/ui/layout_check.h"
#include "support/ui/modal_driver.h"
#include "support/ui/screen_dpi.h"
#include "ui/variables/set_password_dialog.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The parameter is a screen resolution in dots per inch, read only by the layout test.
class SetPasswordDialog : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override
    {
        testPrompt().clear();
        // The icon registry is global and outlives a test, so it is filled only when still empty.
        if (theIconRegistry.count() == 0)
            theIconRegistry.registerFrontEnd(false);
    }
    void TearDown() override
    {
        // The override has to go before the scale is worked out again, or later tests would keep
        // this test's scale.
        clearDisplayOverride();
        initDpiScale();
        testPrompt().clear();
    }
    // SetValue() on a checkbox sends no event, so the click's event is built by hand and handed to
    // the handler.
    static void tick(eSetPasswordDialog& d, bool on)
    {
        d.showPasswordBox()->SetValue(on);
        wxCommandEvent e(wxEVT_CHECKBOX, d.showPasswordBox()->GetId());
        e.SetEventObject(d.showPasswordBox());
        e.SetInt(on);
        d.showPasswordBox()->GetEventHandler()->ProcessEvent(e);
    }
};

TEST(SetPasswordDialogStart, FieldsByHowItWasOpened)
{
    struct Case {
        bool startEmpty;
        uint16_t key;
        const char* field;
    };
    // A typed key replaces the old password in the first field, key 0 keeps "abc", and startEmpty
    // wins over the key.
    for (const Case& c : {Case{false, 'x', "x"}, Case{false, 0, "abc"}, Case{true, 'x', ""}}) {
        eSetPasswordDialog d(nullptr, "abc", c.startEmpty, c.key);
        EXPECT_EQ(d.newPasswordField()->GetValue(), c.field);
        // The confirmation starts with the old password each time, so a key typed to open the
        // dialog leaves the two fields different.
        EXPECT_EQ(d.confirmationField()->GetValue(), "abc");
        // The cursor stands after the text, at 1 for "x" and 3 for "abc", so typing goes on from
        // there.
        EXPECT_EQ(d.newPasswordField()->GetInsertionPoint(), long(wxString(c.field).length()));
        EXPECT_EQ(d.GetTitle(), "Set Password");
        EXPECT_FALSE(d.plainPasswordField()->IsShown());
        EXPECT_EQ(d.showPasswordBox()->GetLabel(), "&Show password");
    }
}

TEST(SetPasswordDialogAnswers, MismatchStaysOpenUntilTheFieldsAgree)
{
    eSetPasswordDialog d(nullptr, "abc", false, 'x');
    d.Show();
    eTestEnv::pumpEvents(30);
    clickButton(d.FindWindow(wxID_OK));
    // The message is recorded by the test prompt instead of being shown, so nothing waits for an
    // answer.
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "Passwords do not match.");
    EXPECT_EQ(testPrompt().last().caption, "Zentravol Kestrel Desk");
    EXPECT_EQ(testPrompt().last().style & wxICON_WARNING, long(wxICON_WARNING));
    EXPECT_TRUE(d.IsShown());
    EXPECT_NE(d.GetReturnCode(), wxID_OK);
    testPrompt().clear();
    // "x" now stands in both fields, so the same button closes the dialog.
    d.confirmationField()->ChangeValue("x");
    clickButton(d.FindWindow(wxID_OK));
    EXPECT_EQ(testPrompt().count(), 0u);
    EXPECT_EQ(d.GetReturnCode(), wxID_OK);
    EXPECT_EQ(d.getPassword(), "x");
}

TEST(SetPasswordDialogAnswers, EmptyPasswordsAreAccepted)
{
    // Two empty fields agree, and no minimum length is asked for.
    eSetPasswordDialog d(nullptr, "", true, 0);
    d.Show();
    clickButton(d.FindWindow(wxID_OK));
    EXPECT_EQ(d.GetReturnCode(), wxID_OK);
    EXPECT_EQ(d.getPassword(), "");
    EXPECT_EQ(testPrompt().count(), 0u);
}

// As a plain TEST_F this has no parameter, so it must not call GetParam().
TEST_F(SetPasswordDialog, ShownTextTakesNoConfirmationAndTogglingKeepsIt)
{
    eSetPasswordDialog d(nullptr, "abc", false, 'q');
    d.Show();
    eTestEnv::pumpEvents(30);
    // Ticking copies the hidden text into the plain field and swaps the fields shown. Unticking
    // copies it back.
    tick(d, true);
    EXPECT_TRUE(d.plainPasswordField()->IsShown());
    EXPECT_FALSE(d.newPasswordField()->IsShown());
    EXPECT_FALSE(d.confirmationField()->IsShown());
    EXPECT_EQ(d.plainPasswordField()->GetValue(), "q");
    d.plainPasswordField()->ChangeValue("seen");
    tick(d, false);
    EXPECT_EQ(d.newPasswordField()->GetValue(), "seen");
    EXPECT_TRUE(d.confirmationField()->IsShown());
    tick(d, true);
    EXPECT_EQ(d.plainPasswordField()->GetValue(), "seen");
    // The confirmation was never filled in by this test, yet OK succeeds: with the text in plain
    // view the fields are not compared.
    clickButton(d.FindWindow(wxID_OK));
    EXPECT_EQ(testPrompt().count(), 0u);
    EXPECT_EQ(d.GetReturnCode(), wxID_OK);
    EXPECT_EQ(d.getPassword(), "seen");
}

TEST_P(SetPasswordDialog, EveryControlInsideItsParent)
{
    // The scale is set before the dialog is built, as the dialog takes its sizes from it.
    useScreenDpi(GetParam());
    const std::string name = GetParam() == 96 ? "set_password_dialog" : "set_password_dialog_150";
    eSetPasswordDialog d(nullptr, "abc", false, 'x');
    // The steps are registered first, because showModal() returns only when the dialog ends. They
    // run while it is open.
    driveNextModal(
        [&](wxDialog& dialog) {
            auto& p = dynamic_cast<eSetPasswordDialog&>(dialog);
            // The plain form as well.
            tick(p, true);
            eTestEnv::pumpEvents(50);
            EXPECT_LAYOUT_OK(&dialog);
            eTestEnv::saveScreenshot(&dialog, name + "_shown");
            clickButton(dialog.FindWindow(wxID_CANCEL));
            // Ends the dialog only if the click has not done so, since EndModal() is wrong for a
            // dialog that is no longer modal.
            if (dialog.IsModal())
                dialog.EndModal(wxID_CANCEL);
        },
        name);
    EXPECT_EQ(testPrompt().showModal(d, "set password"), wxID_CANCEL);
}

// 96 is the normal scale and 144 is 144 / 96 = 1.5 times that.
INSTANTIATE_TEST_SUITE_P(Scales, SetPasswordDialog, ::testing::Values(96u, 144u));

} // namespace
