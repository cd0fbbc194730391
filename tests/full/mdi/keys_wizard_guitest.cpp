// "Customize keys" driven by real key presses: capture, refusals, modifier-only bindings,
// Escape inside and outside a capture, OK saving and Cancel restoring.
#include "full/mdi/keys_wizard.h"

#include "foundation/configuration.h"
#include "foundation/dialog_sizing.h"
#include "foundation/shortcut_manager.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/ui/channel_dialog_support.h"
#include "support/ui/layout_check.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_grid.h"
#include "ui/ui_services.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/uiaction.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

class KeysWizardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        theShortcuts.clear();
        theShortcuts.installDefaults();
        std::remove(configPath().c_str());
    }
    void TearDown() override
    {
        theShortcuts.clear();
        theShortcuts.installDefaults();
    }
    static std::string configPath() { return std::string(theConfiguration.configPath().utf8_str()); }
    static wxString shortcutText(eKeysWizard& w) { return w.grid->GetPropertyValueAsString(w.shortcutRow->property); }
    static void select(eKeysWizard& w, int index)
    {
        ASSERT_TRUE(w.grid->ChangePropertyValue(w.functionRow->property, wxVariant(long(index))));
        ASSERT_EQ(w.selectedFunction, index);
    }
    static void click(wxButton* button)
    {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    static void press(int key, int modifiers = wxMOD_NONE)
    {
        wxUIActionSimulator sim;
        sim.Char(key, modifiers);
        eTestEnv::pumpEvents(150);
    }
    static int indexOf(const wxString& name)
    {
        for (int32_t i = 0; i < theShortcuts.getCount(); ++i) {
            int32_t k = 0;
            bool c = false, a = false, s = false;
            if (theShortcuts.getBinding(i, k, c, a, s) == name)
                return i;
        }
        return -1;
    }
    // The wizard shown and active, as the user sees it.
    static void showActive(eKeysWizard& w)
    {
        w.SetClientSize(450, w.getPreferredHeight());
        w.Show();
        ASSERT_TRUE(eTestEnv::activateWindow(&w));
    }
};

} // namespace

TEST_F(KeysWizardTest, RowsChoicesAndLayout)
{
    theShortcuts.setBinding("Log Zoom Extent", 88, true, false, false);
    for (float scale : {1.0f, 1.5f}) {
        SCOPED_TRACE(scale);
        useScreenDpi(unsigned(96 * scale));
        eKeysWizard w(nullptr, "Customize keys");
        EXPECT_EQ(w.GetEscapeId(), wxID_NONE);
        ASSERT_NE(w.assignButton, nullptr);
        EXPECT_EQ(w.assignButton->GetId(), 8282);
        EXPECT_EQ(w.assignButton->GetLabel(), "Assign");
        ASSERT_EQ(w.functionChoices.getCount(), 22);
        EXPECT_EQ(w.functionChoices[0].name, "Increase value");
        EXPECT_EQ(w.functionChoices[21].name, "Log Zoom Extent");
        EXPECT_EQ(w.functionChoices[21].index, 21);
        ASSERT_NE(w.functionRow->property, nullptr);
        EXPECT_EQ(w.functionRow->property->GetLabel(), "Function");
        EXPECT_EQ(w.grid->GetPropertyValueAsString(w.functionRow->property), "Increase value");
        EXPECT_EQ(w.shortcutRow->property->GetLabel(), "Shortcut");
        EXPECT_EQ(shortcutText(w), "=");
        EXPECT_EQ(w.functionRow->property->GetCell(1).GetBgCol(), wxColour(233, 255, 164));
        select(w, 21);
        EXPECT_EQ(shortcutText(w), "Ctrl+X");
        w.SetClientSize(int(450 * uiDpiScaleX()), w.getPreferredHeight());
        w.Show();
        eTestEnv::pumpEvents(100);
        EXPECT_LAYOUT_OK(&w);
        eTestEnv::saveScreenshot(&w, scale == 1.0f ? "keys_wizard_dpi100" : "keys_wizard_dpi150");
        w.Hide();
    }
    clearDisplayOverride();
    initDpiScale();
}

TEST_F(KeysWizardTest, CaptureByRealKeys)
{
    eKeysWizard w(nullptr, "Customize keys");
    showActive(w);
    const int toggleLog = indexOf("Toggle log");
    ASSERT_EQ(toggleLog, 11);
    select(w, toggleLog);
    EXPECT_EQ(shortcutText(w), " ");

    // A key outside a capture does nothing.
    press('W');
    EXPECT_EQ(theShortcuts.getKeyTextByName("Toggle log"), " ");

    click(w.assignButton);
    eTestEnv::pumpEvents(100);
    EXPECT_TRUE(w.capturing);
    EXPECT_FALSE(w.grid->IsEnabled());
    EXPECT_EQ(w.grid->GetBackgroundColour(), wxColour(64, 64, 64));
    EXPECT_EQ(shortcutText(w), "Press new key seqence");
    eTestEnv::saveScreenshot(&w, "keys_wizard_capturing");

    // Taken by another function, then by the system: refused, still capturing.
    press('H', wxMOD_CONTROL);
    EXPECT_EQ(shortcutText(w), "Already used for Interpolate horizontally");
    EXPECT_TRUE(w.capturing);
    press('5');
    EXPECT_EQ(shortcutText(w), "Already used for system function");
    EXPECT_TRUE(w.capturing);
    // Ctrl went down before H: on its own it bound the function to Ctrl, as a modifier alone does.
    EXPECT_EQ(theShortcuts.getKeyTextByName("Toggle log"), "Ctrl+");

    press(WXK_F5);
    EXPECT_FALSE(w.capturing);
    EXPECT_TRUE(w.grid->IsEnabled());
    EXPECT_EQ(shortcutText(w), "F5");
    EXPECT_TRUE(theShortcuts.isShortcut("Toggle log", 344, false, false, false));
    // The colour of the first capture stays.
    EXPECT_EQ(w.grid->GetBackgroundColour(), wxColour(64, 64, 64));
    w.Hide();
}

TEST_F(KeysWizardTest, ModifierAloneThenEscapeKeepsTheModifierBinding)
{
    eKeysWizard w(nullptr, "Customize keys");
    showActive(w);
    const int marker = indexOf("Set log marker");
    select(w, marker);
    click(w.assignButton);
    eTestEnv::pumpEvents(100);
    {
        wxUIActionSimulator sim;
        sim.KeyDown(WXK_CONTROL);
        eTestEnv::pumpEvents(150);
        sim.KeyUp(WXK_CONTROL);
        eTestEnv::pumpEvents(150);
    }
    EXPECT_EQ(shortcutText(w), "Ctrl+");
    EXPECT_TRUE(w.capturing);
    press(WXK_ESCAPE);
    EXPECT_FALSE(w.capturing);
    EXPECT_TRUE(w.IsShown());
    EXPECT_EQ(shortcutText(w), "Ctrl+");
    int32_t key = -1;
    bool ctrl = false, alt = true, shift = true;
    ASSERT_TRUE(theShortcuts.getBindingByName("Set log marker", key, ctrl, alt, shift));
    EXPECT_EQ(key, 0);
    EXPECT_TRUE(ctrl);
    EXPECT_FALSE(alt);
    EXPECT_FALSE(shift);

    // Escape outside a capture ends the dialog with 0 and keeps the change.
    press(WXK_ESCAPE);
    EXPECT_EQ(w.GetReturnCode(), 0);
    EXPECT_FALSE(w.IsShown());
    EXPECT_EQ(theShortcuts.getKeyTextByName("Set log marker"), "Ctrl+");
    EXPECT_FALSE(std::ifstream(configPath()).good());
}

// The key table of a capture, without a display's key handling: ignored keys, re-binding the
// same key, and the frame of reference for the result.
TEST_F(KeysWizardTest, CaptureStepTable)
{
    eKeysWizard w(nullptr, "Customize keys");
    select(w, 0);  // "Increase value", "="
    EXPECT_FALSE(w.handleKey('Z', false, false, false));  // consumed while idle
    wxCommandEvent assign;
    w.onAssign(assign);
    for (int ignored : {8, 310, 311, 320, 364}) {
        EXPECT_TRUE(w.handleKey(ignored, false, false, false)) << ignored;
        EXPECT_TRUE(w.capturing) << ignored;
        EXPECT_EQ(shortcutText(w), "Press new key seqence") << ignored;
    }
    EXPECT_TRUE(w.handleKey(306, false, false, true));
    EXPECT_EQ(shortcutText(w), "Shift+");
    EXPECT_TRUE(w.capturing);
    // Its own key again is accepted.
    EXPECT_TRUE(w.handleKey(61, false, false, false));
    EXPECT_FALSE(w.capturing);
    EXPECT_EQ(theShortcuts.getKeyTextByName("Increase value"), "=");
    w.onAssign(assign);
    EXPECT_TRUE(w.handleKey(314, true, false, false));
    EXPECT_EQ(shortcutText(w), "Ctrl+");
    EXPECT_TRUE(theShortcuts.isShortcut("Increase value", 314, true, false, false));
    EXPECT_FALSE(w.capturing);
}

TEST_F(KeysWizardTest, OkSavesCancelRestores)
{
    {
        eKeysWizard w(nullptr, "Customize keys");
        select(w, indexOf("Toggle log"));
        wxCommandEvent assign;
        w.onAssign(assign);
        w.handleKey(344, false, false, false);
        click(w.okButton);
        EXPECT_TRUE(w.accepted);
    }
    const std::string saved = eTestEnv::readFile(configPath());
    EXPECT_NE(saved.find("<config name=\"Toggle log\" key=\"344\" isCtrl=\"0\" isAlt=\"0\" isShift=\"0\"/>"),
              std::string::npos)
        << saved;
    std::string out;
    EXPECT_EQ(eTestEnv::run("xmllint --noout '" + configPath() + "'", &out), 0) << out;

    {
        eKeysWizard w(nullptr, "Customize keys");
        select(w, indexOf("Log Zoom In"));
        wxCommandEvent assign;
        w.onAssign(assign);
        w.handleKey(346, false, false, false);
        EXPECT_EQ(theShortcuts.getKeyTextByName("Log Zoom In"), "F7");
        click(w.cancelButton);
        EXPECT_EQ(w.GetReturnCode(), wxID_CANCEL);
    }
    EXPECT_EQ(theShortcuts.getKeyTextByName("Log Zoom In"), "Q");
    EXPECT_EQ(theShortcuts.getKeyTextByName("Toggle log"), "F5");
    EXPECT_EQ(eTestEnv::readFile(configPath()), saved);
}

// The keyboard state of the display: the binding's key held with exactly its modifiers.
TEST_F(KeysWizardTest, IsPressedAsksTheHeldKeys)
{
    eKeysWizard w(nullptr, "Customize keys");
    showActive(w);
    wxUIActionSimulator sim;
    EXPECT_FALSE(theShortcuts.isPressed("Log Zoom In"));
    sim.KeyDown('Q');
    eTestEnv::pumpEvents(100);
    EXPECT_TRUE(theShortcuts.isPressed("Log Zoom In"));
    EXPECT_FALSE(theShortcuts.isPressed("Log Zoom Out"));
    sim.KeyDown(WXK_SHIFT);
    eTestEnv::pumpEvents(100);
    EXPECT_FALSE(theShortcuts.isPressed("Log Zoom In"));
    sim.KeyUp(WXK_SHIFT);
    sim.KeyUp('Q');
    eTestEnv::pumpEvents(100);
    EXPECT_FALSE(theShortcuts.isPressed("Log Zoom In"));
    w.Hide();
}
