/*
 * Checks how a CAN identifier is shown and edited, both in a property grid row and in a plain spin
 * and choice pair. The identifier is one 32-bit number: bit 29 (0x20000000) marks the extended
 * kind, whose value is the low 29 bits, while a standard one uses the low 11. The grid tests set
 * the fixture's id, open the row's editor on it, send events to the controls and read id back. The
 * others build the property or the controls directly.
 */
#include "support/test_env.h"
#include "ui/canbusideditor/canbus_id_controls.h"
#include "ui/canbusideditor/canbus_id_property.h"
#include "ui/canbusideditor/pg_combo_box2.h"
#include "ui/canbusideditor/spin_ctrl_with_increment.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_grid.h"
#include "ui/ui_services.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/frame.h>

#include <vector>

TEST(CanbusIdText, StandardAndExtendedCells)
{
    struct eCase {
        uint32_t id;
        const char* text;
    };
    // 0x800 lies just past 11 bits and has no kind bit, so it shows as standard 0x000. 0x3FFFFFFF
    // has bit 29 set, and the 29 bits below it give 0x1FFFFFFF.
    const std::vector<eCase> cases = {
        {0x20000123, "0x00000123   Extended"}, {0x123, "0x123   Standard"},       {0x800, "0x000   Standard"},
        {0x7FF, "0x7FF   Standard"},          {0x3FFFFFFF, "0x1FFFFFFF   Extended"}, {0x20000000, "0x00000000   Extended"},
    };
    for (const eCase& c : cases) {
        SCOPED_TRACE(c.text);
        wxCanbusIDProperty row("Id", wxPG_LABEL, c.id);
        wxVariant value = row.GetValue();
        EXPECT_EQ(row.ValueToString(value), c.text);
    }
}

// A test sets id before open(), because the editor shows the value found there. The pointers spin
// and list are null until open() has run.
class CanbusIdEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "CAN identifier", wxDefaultPosition, wxSize(460, 200));
        grid = new ePropertyGrid(frame, nullptr, wxPG_STATIC_LAYOUT);
    }
    // The frame destroys its child windows too, so the grid and the editor controls go with it and
    // need no delete of their own.
    void TearDown() override { delete frame; }

    // Adds the row, shows the frame and opens the row's editor.
    void open(uint8_t precision)
    {
        descriptor.initCanbusId("Identifier", &id, precision);
        grid->addProperty(&descriptor, wxColour());
        grid->SetSplitterPosition(150);
        frame->Show();
        eTestEnv::pumpEvents(80);
        grid->SelectProperty(descriptor.property, true);
        eTestEnv::pumpEvents(50);
        // The row's editor is a pair: the primary control holds the number, the secondary one the
        // kind. A control of another class makes the cast give null.
        spin = dynamic_cast<wxSpinCtrlWithIncrement*>(grid->GetEditorControl());
        list = dynamic_cast<wxPGComboBox2*>(grid->GetEditorControlSecondary());
        ASSERT_NE(spin, nullptr);
        ASSERT_NE(list, nullptr);
    }
    void send(wxWindow* source, wxEventType type)
    {
        // Changing a control from code raises no such event, so a test sets the value first and
        // then sends the event that a user's change would cause.
        wxCommandEvent event(type, source->GetId());
        event.SetEventObject(source);
        source->GetEventHandler()->ProcessEvent(event);
        eTestEnv::pumpEvents(20);
    }

    wxFrame* frame = nullptr;
    ePropertyGrid* grid = nullptr;
    ePropertyDescriptor descriptor;
    uint32_t id = 0;
    wxSpinCtrlWithIncrement* spin = nullptr;
    wxPGComboBox2* list = nullptr;
};

TEST_F(CanbusIdEditorTest, PrecisionMasksTheValueAndStepsTheArrows)
{
    id = 0x1234;
    open(4);
    // 0x1234 keeps its low 11 bits, 0x234, and precision 4 clears the lowest four, leaving 0x230.
    // The step is 1 << 4, and the same mask turns the maximum 0x7FF into 0x7F0.
    EXPECT_EQ(spin->GetValue(), 0x230);
    EXPECT_EQ(spin->increment(), 0x10);
    EXPECT_EQ(spin->GetIncrement(), 0x10);
    EXPECT_EQ(spin->GetMax(), 0x7F0);
    EXPECT_EQ(spin->GetBase(), 16);
    EXPECT_EQ(list->GetSelection(), 0);
    // A value between two steps is rounded down, not refused.
    spin->SetValue(0x235);
    EXPECT_EQ(spin->GetValue(), 0x230);
    eTestEnv::saveScreenshot(frame, "canbus_id_editor_standard");
}

TEST_F(CanbusIdEditorTest, OversizedPrecisionStaysWithinTheIdentifier)
{
    id = 0x20001234;
    open(200);
    // 0x10000000 is 1 << 28, the top bit of a 29-bit identifier, so a precision of 200 acts as 28.
    // Clearing the 28 bits below it turns 0x1234 into 0.
    EXPECT_EQ(spin->increment(), 0x10000000);
    EXPECT_EQ(spin->GetValue(), 0);
}

TEST_F(CanbusIdEditorTest, SpinChangeWritesTheIdentifier)
{
    id = 0x123;
    open(0);
    spin->SetValue(0x456);
    send(spin, wxEVT_SPINCTRL);
    EXPECT_EQ(id, 0x456u);
    EXPECT_EQ(grid->GetPropertyValueAsString(descriptor.property), "0x456   Standard");
}

TEST_F(CanbusIdEditorTest, SwitchingTheKindMasksAndSetsBit29)
{
    id = 0x20012345;
    open(0);
    EXPECT_EQ(list->GetSelection(), 1);
    EXPECT_EQ(spin->GetValue(), 0x12345);
    EXPECT_EQ(spin->GetMax(), 0x1FFFFFFF);

    list->SetSelection(0);
    send(list, wxEVT_COMBOBOX);
    // 0x12345 is cut to its low 11 bits, 0x345, and bit 29 is dropped.
    EXPECT_EQ(id, 0x345u);
    EXPECT_EQ(spin->GetMax(), 0x7FF);
    EXPECT_EQ(spin->GetValue(), 0x345);

    list->SetSelection(1);
    send(list, wxEVT_COMBOBOX);
    // The upper bits went with the switch to standard, so switching back sets bit 29 on 0x345 and
    // does not bring back 0x12345.
    EXPECT_EQ(id, 0x20000345u);
    EXPECT_EQ(spin->GetMax(), 0x1FFFFFFF);
    EXPECT_EQ(grid->GetPropertyValueAsString(descriptor.property), "0x00000345   Extended");
    eTestEnv::saveScreenshot(frame, "canbus_id_editor_extended");
}

TEST_F(CanbusIdEditorTest, F4GoesToTheListWithoutChangingTheValue)
{
    id = 0x321;
    open(0);
    spin->SetFocus();
    eTestEnv::pumpEvents(20);
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_F4;
    key.SetEventObject(spin);
    // Handing the event straight to the handler makes the test independent of real keyboard input.
    spin->GetEventHandler()->ProcessEvent(key);
    eTestEnv::pumpEvents(30);
    EXPECT_EQ(id, 0x321u);
    EXPECT_EQ(spin->GetValue(), 0x321);
    EXPECT_EQ(list->GetSelection(), 0);
    wxWindow* focus = wxWindow::FindFocus();
    // A combo box may give the focus to an inner text control, so a descendant counts as well.
    EXPECT_TRUE(focus == list || list->IsDescendant(focus));
}

TEST(CanbusIdControls, AttachFollowsTheConfigurationVersion)
{
    struct eCase {
        uint16_t version;
        uint32_t id;
        bool choiceShown;
        int selection;
        int spinValue;
        int spinMax;
        uint32_t result;
    };
    // The limit lies between versions 25 and 26. At 25 the choice is hidden and the identifier is
    // treated as standard: 0x20000123 loses bit 29 and comes back as 0x123, and 0x20012345 is cut
    // to 0x345.
    const std::vector<eCase> cases = {
        {84, 0x20000123, true, 1, 0x123, 0x1FFFFFFF, 0x20000123},
        {26, 0x7FF, true, 0, 0x7FF, 0x7FF, 0x7FF},
        {25, 0x20000123, false, 0, 0x123, 0x7FF, 0x123},
        {25, 0x20012345, false, 0, 0x345, 0x7FF, 0x345},
    };
    wxFrame frame(nullptr, wxID_ANY, "controls");
    for (const eCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " id " << c.id);
        uiSetConfigurationVersionSource([&] { return c.version; });
        // The frame owns the controls created in each pass and destroys them when it goes out of
        // scope.
        auto* spin = new wxSpinCtrl(&frame, wxID_ANY);
        spin->SetBase(16);
        auto* choice = new wxChoice(&frame, wxID_ANY);
        choice->Append("Standard");
        choice->Append("Extended");
        eCanbusIdControls controls;
        controls.attach(c.id, spin, choice);
        EXPECT_EQ(choice->IsShown(), c.choiceShown);
        EXPECT_EQ(choice->GetSelection(), c.selection);
        EXPECT_EQ(spin->GetValue(), c.spinValue);
        EXPECT_EQ(spin->GetMax(), c.spinMax);
        EXPECT_EQ(controls.getId(), c.result);
    }
    // The installed function refers to the loop's c, so it must not stay in place after the loop.
    uiSetConfigurationVersionSource(nullptr);
}

TEST(CanbusIdControls, TypeChangeMasksAndKeepsHexadecimal)
{
    wxFrame frame(nullptr, wxID_ANY, "controls");
    auto* spin = new wxSpinCtrl(&frame, wxID_ANY);
    spin->SetBase(16);
    auto* choice = new wxChoice(&frame, wxID_ANY);
    choice->Append("Standard");
    choice->Append("Extended");
    eCanbusIdControls controls;
    controls.attach(0x20012345, spin, choice);
    choice->SetSelection(0);
    // SetSelection raises no event, so the handler is called by hand.
    controls.onTypeChanged();
    EXPECT_EQ(spin->GetValue(), 0x345);
    EXPECT_EQ(spin->GetMax(), 0x7FF);
    // The new range must not put the spin back to decimal.
    EXPECT_EQ(spin->GetBase(), 16);
    EXPECT_EQ(controls.getId(), 0x345u);
    choice->SetSelection(1);
    controls.onTypeChanged();
    EXPECT_EQ(spin->GetMax(), 0x1FFFFFFF);
    // This is 0x20000000 | 0x345; the bits cut by the standard kind stay lost.
    EXPECT_EQ(controls.getId(), 0x20000345u);
}

TEST_F(CanbusIdEditorTest, TabMovesBetweenTheTwoControls)
{
    id = 0x20000010;
    open(0);
    auto tab = [](wxWindow* from, bool shift) {
        // wxWidgets raises the char hook before the key-down event and passes it up through the
        // parent windows.
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_TAB;
        key.m_shiftDown = shift;
        key.SetEventObject(from);
        from->GetEventHandler()->ProcessEvent(key);
        eTestEnv::pumpEvents(30);
    };
    spin->SetFocus();
    eTestEnv::pumpEvents(30);
    tab(spin, false);
    EXPECT_TRUE(list->HasFocus() || wxWindow::FindFocus() == list || list->IsDescendant(wxWindow::FindFocus()));
    // Shift+Tab leads back from the list to the number.
    tab(list, true);
    wxWindow* focus = wxWindow::FindFocus();
    EXPECT_TRUE(focus == spin || spin->IsDescendant(focus));
    // Moving the focus must not write: bit 29 and the value 0x10 are both still there.
    EXPECT_EQ(id, 0x20000010u);
}
