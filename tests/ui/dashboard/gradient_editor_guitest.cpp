// The gradient editor under Xvfb: opened through editGradient, driven with the mouse on its
// key strip and bar, its buttons, the range question, and its layout at DPI 1.0 and 1.5.
#include "ui/dashboard/gradient_editor_dialog.h"

#include "foundation/dialog_sizing.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/ui/layout_check.h"
#include "support/ui/modal_driver.h"
#include "support/ui/screen_dpi.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>

namespace {

// Runs the gradient editor through editGradient and compares the keys it hands back. The fixture's
// edit queues a handler that shows the dialog, checks its layout and lets the test act on it, then
// returns the dialog's code as the modal result. Mouse events go straight to the strip, bar or
// plane, and keysAt builds the starting keys in the order given. Answers to questions are queued
// in the shared prompt before the click that raises them, and the messages are read back from its
// records.
eGradientKeys keysAt(std::initializer_list<std::pair<int, uint16_t>> keys)
{
    eGradientKeys g;
    for (const auto& [position, colour] : keys)
        g.keys[g.count++] = {int16_t(position), colour};
    return g;
}

// Keeps the last match, passing over records of other kinds; with no message at all the result is
// a default record.
ePromptRecord lastMessage()
{
    ePromptRecord found;
    for (const ePromptRecord& r : testPrompt().records())
        if (r.kind == "message")
            found = r;
    return found;
}

// The event is handled before this returns, so results can be checked at once. Coordinates are the
// target's own; presses and drag motions pass leftDown as true, releases as false.
void mouse(wxWindow* target, wxEventType type, int x, int y, bool leftDown = false)
{
    wxMouseEvent event(type);
    event.SetEventObject(target);
    event.SetId(target->GetId());
    event.m_x = x;
    event.m_y = y;
    event.m_leftDown = leftDown;
    target->GetEventHandler()->ProcessEvent(event);
}

class GradientEditor : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The override goes first, so that initDpiScale works out the scale without it and a test
        // at 144 DPI does not affect the next.
        clearDisplayOverride();
        initDpiScale();
        testPrompt().clear();
    }
    // Runs editGradient with drive acting on the shown dialog; the dialog's code is its end.
    bool edit(eGradientKeys& value, int decimals, int minimum, int maximum,
              const std::function<void(eGradientEditorDialog&)>& drive, const std::string& screenshot = "")
    {
        // Capturing by reference is enough here: the handler runs inside the editGradient call
        // below, while the arguments still exist.
        testPrompt().pushModal([&](wxDialog& d) {
            // A drive that presses no button counts as Cancel.
            d.SetReturnCode(wxID_CANCEL);
            d.Show();
            // Lets pending layout and paint events run before the dialog is measured and
            // photographed.
            eTestEnv::pumpEvents(120);
            EXPECT_LAYOUT_OK(&d);
            if (!screenshot.empty())
                eTestEnv::saveScreenshot(&d, screenshot);
            drive(static_cast<eGradientEditorDialog&>(d));
            const int code = d.GetReturnCode();
            d.Hide();
            return code;
        });
        return editGradient(value, decimals, minimum, maximum, nullptr);
    }
};

TEST_F(GradientEditor, AddDragRemoveAndOkReturnTheKeys)
{
    eGradientKeys value;  // no keys: red to blue, no question
    const bool ok = edit(value, 0, 0, 100, [](eGradientEditorDialog& d) {
        EXPECT_EQ(d.GetTitle(), "Edit Gradient");
        ASSERT_EQ(d.model.value.count, 2);
        EXPECT_EQ(d.keyField->GetValue(), "0");
        EXPECT_EQ(d.valueField->GetValue(), "0");
        EXPECT_EQ(d.red->GetValue(), 255);
        // The bar shows red at its start and blue at its end.
        const wxImage& bar = d.gradientBar->image;
        // The samples lie 2 pixels in from the ends, where blending has already begun, hence the
        // margin of 5.
        EXPECT_GE(bar.GetRed(2, 10), 250);
        EXPECT_LE(bar.GetBlue(2, 10), 5);
        EXPECT_GE(bar.GetBlue(bar.GetWidth() - 3, 10), 250);
        EXPECT_LE(bar.GetRed(bar.GetWidth() - 3, 10), 5);
        // The range is 0..100, so a percentage of the width lands near the same key position.
        const int w = d.keyStrip->image.GetWidth();
        // Two keys by double click, at about 30 and 60.
        mouse(d.keyStrip, wxEVT_LEFT_DCLICK, w * 30 / 100, 10);
        mouse(d.gradientBar, wxEVT_LEFT_DCLICK, w * 60 / 100, 10);
        // Two starting keys and two new ones. Keys are numbered from 0 by position, so the one
        // near 60 is number 2, after those at 0 and 30.
        ASSERT_EQ(d.model.value.count, 4);
        EXPECT_EQ(d.keyField->GetValue(), "2");
        // Drag the key at 30 to 40.
        const int barW = d.gradientBar->image.GetWidth();
        // Three pixels right of markerX hits the marker itself, so the press selects key 1 and
        // does not miss it.
        const int x30 = d.model.markerX(1, barW) + 3;
        mouse(d.keyStrip, wxEVT_LEFT_DOWN, x30, 10, true);
        EXPECT_EQ(d.model.selected, 1);
        mouse(d.keyStrip, wxEVT_MOTION, w * 40 / 100, 10, true);
        mouse(d.keyStrip, wxEVT_LEFT_UP, w * 40 / 100, 10);
        EXPECT_EQ(d.model.value.keys[1].position, 40);
        EXPECT_EQ(d.valueField->GetValue(), "40");
        // Remove the key at about 60 with the right button.
        mouse(d.keyStrip, wxEVT_RIGHT_DOWN, d.model.markerX(2, barW) + 3, 10);
        EXPECT_EQ(d.model.value.count, 3);
        eTestEnv::pumpEvents(50);
        eTestEnv::saveScreenshot(&d, "gradient_editor_edited");
        clickButton(d.okButton);
    }, "gradient_editor_default");
    ASSERT_TRUE(ok);
    ASSERT_EQ(value.count, 3);
    EXPECT_EQ(value.keys[0].position, 0);
    EXPECT_EQ(value.keys[1].position, 40);
    EXPECT_EQ(value.keys[2].position, 100);
    EXPECT_EQ(keyCountText(value), "3 keys");
}

TEST_F(GradientEditor, CancelLeavesTheValueAndRemoveGradientEmptiesIt)
{
    eGradientKeys value = keysAt({{10, 0x7C00}, {90, 0x001F}});
    // A non-zero lead shows whether the whole value, not just its keys, survives Cancel and is
    // cleared on removal.
    value.lead = 5;
    EXPECT_FALSE(edit(value, 0, 0, 100, [](eGradientEditorDialog& d) {
        mouse(d.keyStrip, wxEVT_LEFT_DCLICK, d.keyStrip->image.GetWidth() / 2, 10);
        // The dialog edits its own copy: three keys here, still two in the caller's value after
        // Cancel.
        EXPECT_EQ(d.model.value.count, 3);
        clickButton(d.cancelButton);
    }));
    EXPECT_EQ(value.count, 2);
    EXPECT_EQ(value.lead, 5);
    EXPECT_EQ(value.keys[0].position, 10);

    EXPECT_TRUE(edit(value, 0, 0, 100, [](eGradientEditorDialog& d) {
        testPrompt().pushButton(wxYES);
        clickButton(d.removeGradient);
    }));
    EXPECT_EQ(lastMessage().message, "Do you want to remove the gradinet from the Bargraph ?");
    EXPECT_EQ(value.count, 0);
    EXPECT_EQ(value.lead, 0);
}

TEST_F(GradientEditor, KeysOutsideTheRangeAreAskedAbout)
{
    eGradientKeys value = keysAt({{-10, 0x7C00}, {50, 0x03E0}, {120, 0x001F}});
    testPrompt().pushButton(wxYES);
    EXPECT_TRUE(edit(value, 2, 0, 100, [](eGradientEditorDialog& d) { clickButton(d.okButton); }));
    EXPECT_EQ(lastMessage().message,
              "There are colour keys outside the defined range. Do you want to remove them ?");
    EXPECT_EQ(lastMessage().caption, "Zentravol Kestrel Desk");
    // Yes drops the keys at -10 and 120, which leaves one at 50. A key at the maximum, 100, then
    // closes the gradient with the colour of the last key kept.
    ASSERT_EQ(value.count, 2);
    EXPECT_EQ(value.keys[0].position, 50);
    EXPECT_EQ(value.keys[1].position, 100);
    EXPECT_EQ(value.keys[1].colour, 0x03E0);

    // The positions are out of order on purpose: after No they must come back untouched, with 120
    // still third.
    eGradientKeys kept = keysAt({{-10, 0x7C00}, {1234, 0x03E0}, {120, 0x001F}});
    testPrompt().pushButton(wxNO);
    EXPECT_TRUE(edit(kept, 2, 0, 100, [](eGradientEditorDialog& d) {
        d.model.selectKey(1);
        d.drawAll();
        // Positions are whole numbers scaled by the decimals: 1234 with two decimals reads 12.34.
        EXPECT_EQ(d.valueField->GetValue(), "12.34");
        clickButton(d.okButton);
    }));
    ASSERT_EQ(kept.count, 3);
    EXPECT_EQ(kept.keys[0].position, -10);
    EXPECT_EQ(kept.keys[2].position, 120);
}

TEST_F(GradientEditor, AnEmptyRangeOpensNoEditor)
{
    eGradientKeys value = keysAt({{0, 0x7C00}, {10, 0x001F}});
    // Called directly, since a handler queued through edit would never be used: minimum and
    // maximum are equal and only a message appears.
    EXPECT_FALSE(editGradient(value, 0, 50, 50, nullptr));
    const auto records = testPrompt().records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].kind, "message");
    EXPECT_EQ(value.count, 2);
}

TEST_F(GradientEditor, StepColourAndPlanePickChangeTheSelectedKey)
{
    eGradientKeys value = keysAt({{0, 0x7C00}, {100, 0x001F}});
    EXPECT_TRUE(edit(value, 0, 0, 100, [](eGradientEditorDialog& d) {
        EXPECT_FALSE(d.stepColour->GetValue());
        d.stepColour->SetValue(true);
        // SetValue changes the box without sending an event, so the click's event is sent by hand.
        wxCommandEvent toggled(wxEVT_CHECKBOX, d.stepColour->GetId());
        toggled.SetEventObject(d.stepColour);
        toggled.SetInt(1);
        d.stepColour->GetEventHandler()->ProcessEvent(toggled);
        // The whole bar up to the last key is key 0's red.
        const wxImage& bar = d.gradientBar->image;
        // Ten pixels before the end a blend would be nearly blue; a step holds key 0's colour up
        // to the next key.
        EXPECT_EQ(bar.GetRed(bar.GetWidth() - 10, 10), 255);
        EXPECT_EQ(bar.GetBlue(bar.GetWidth() - 10, 10), 0);
        // The leftmost column of the plane is magenta.
        mouse(d.colourPlane, wxEVT_LEFT_DOWN, 0, 0, true);
        EXPECT_EQ(d.red->GetValue(), 255);
        EXPECT_EQ(d.green->GetValue(), 0);
        EXPECT_EQ(d.blue->GetValue(), 255);
        clickButton(d.okButton);
    }));
    // The top bit holds the step choice, and the rest is five bits a channel: red 255 becomes
    // 0x7C00, green 0, blue 255 becomes 0x1F, together 0xFC1F.
    EXPECT_EQ(value.keys[0].colour, 0x8000 | 0x7C00 | 0x1F);
}

TEST_F(GradientEditor, LayoutAtOneAndAHalf)
{
    // Set before the dialog is built, so that it is laid out at 144 / 96 = 1.5.
    useScreenDpi(144);
    eGradientKeys value;
    EXPECT_TRUE(edit(value, 1, -50, 250, [](eGradientEditorDialog& d) { clickButton(d.okButton); },
                     "gradient_editor_dpi150"));
}

} // namespace
