// The compact window's properties panel on the simulated bus: the grid shows the property
// model, edits and array commands reach the device's image through its write command, failed
// writes leave a notice, and the keypad's node id is changed on the bus.
#include "compact/kd_property_model.h"
#include "compact/kestrel_desk_window.h"
#include "foundation/icon_registry.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_grid.h"
#include "support/compact/kd_descriptor_builder.h"
#include "support/compact/kd_test_bus.h"
#include "support/compact/kd_window_grid.h"
#include "support/compact/sim_canopen_keypad.h"
#include "support/compact/sim_compact_device.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

// 12-byte little-endian image: "Gain" u16 @0 (x3/10, 1 decimal), "Level" u8 @2 (0..50), valid
// only while "Gain" raw is below 100, "Name" text[6] @3, "Points" array of 3 two-byte elements
// @9 counted by "used" @15 (semantic 0xF0, 1 used).
eKDDescriptorBuilder panelDescriptor()
{
    eKDDescriptorBuilder b;
    // Gain takes bytes 0 and 1, Level 2, Name 3 to 8, the points 9 to 14 and used 15, which makes
    // 16.
    b.littleEndian(true).variablesSize(16);
    // The struct comes first because its returned index is needed for its members and for the
    // array.
    const int point = b.addStruct(2);
    // The text after the line break is the unit. The default of 4 is what an appended point gets
    // as its x.
    b.addMember(point, eKDVar::u8("x\nmm", 0).withDefault(4));
    b.addMember(point, eKDVar::u8("y", 1));
    b.heading("Setup");
    // Shown value is raw x 3 / 10, so the default of 20 reads 6.0 and an entry of 33.0 is stored
    // as 110.
    b.add(eKDVar::u16("Gain\ndB", 0).scaled(3, 10, 1).limits(0, 1000).withDefault(20));
    eKDVar level = eKDVar::u8("Level", 2).limits(0, 50).withDefault(7);
    // Index of the rule list that decides whether Level is valid; it is the second list added
    // below.
    level.condition = 1;
    b.add(level);
    b.add(eKDVar::text("Name", 3, 6));
    b.add(eKDVar::structArray("Points", 9, point, 3));
    b.add(eKDVar::u8("used", 15).withRole(0xF0).limits(0, 3).withDefault(1));
    // The empty list takes index 0, which puts Gain's rule at index 1, where Level's condition
    // looks for it.
    b.addRuleList({});
    // The 1 is Gain's place among the added entries, with the heading as 0. Putting an entry
    // before Gain would make the rule test another one.
    b.addRuleList({eKDRule::constant(eKDRule::less, 1, 100)});
    return b;
}

class eKDPropertiesPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        device.setTypeName("Panel");
        device.descriptor = panelDescriptor().build();
        // Descriptor and image are complete before the device is attached, since the window reads
        // them while it is built.
        device.variables = kdDefaultImage(device.descriptor);
        testBus.attach(device);
        // Attached second: the tests select the panel as row 0 and the keypad as row 1.
        testBus.attach(pad);
        window = kdWindowOnBus(testBus);
    }
    void TearDown() override
    {
        window.reset();
        eTestEnv::pumpEvents(10);
    }
    ePropertyDescriptor* descriptorLabelled(const wxString& label) { return kdGridRow(*window, label); }
    // Counts the variable writes (code 0xF4) in the device's whole request log. The log is not
    // cleared here, so a test compares with a count it took earlier.
    size_t writesOfVariables() const
    {
        size_t n = 0;
        for (const eSimRequest& r : device.requests)
            n += r.code == 0xF4;
        return n;
    }

    eKDTestBus testBus;
    eSimCompactDevice device{"panel", 1};
    eSimCanopenKeypad pad{"pad", 0x15, 994, 1};
    // Declared last so that it is destroyed before the bus and the devices it talks to, even if
    // TearDown did not reset it.
    std::unique_ptr<eKestrelDeskWindow> window;
};

} // namespace

TEST_F(eKDPropertiesPanel, theGridShowsWhatTheModelSays)
{
    ASSERT_EQ(window->getSelectedRow(), 0);
    const eKDPropertyModel& model = window->propertyModel();
    // heading, Gain, Level, Name, Points, 3 x (header, x, y), used
    ASSERT_EQ(model.rows.size(), 15u);
    ePropertyGrid& grid = *window->propertyGrid();
    ePropertyDescriptor* gain = descriptorLabelled("Gain");
    ASSERT_TRUE(gain && gain->property);
    EXPECT_EQ(gain->units, "dB");
    EXPECT_EQ(gain->property->GetAttribute(wxPG_ATTR_UNITS).GetString(), "dB");
    // Raw 20 x 3 / 10.
    EXPECT_DOUBLE_EQ(gain->property->GetValue().GetDouble(), 6.0);
    ePropertyDescriptor* points = descriptorLabelled("Points");
    ASSERT_TRUE(points && points->property);
    EXPECT_EQ(points->property->GetValueAsString(), wxString::FromUTF8("Used: 1 of 3 (select row, then [\u2026])"));
    EXPECT_TRUE(descriptorLabelled("#1:")->property->IsVisible());
    // Unused elements keep their rows in the model, which is why it counts 15, but the grid hides
    // them.
    EXPECT_FALSE(descriptorLabelled("#2:")->property->IsVisible());
    EXPECT_FALSE(descriptorLabelled("#3:")->property->IsVisible());
    // White while Gain's raw 20 is below 100, so Level's rule holds.
    EXPECT_EQ(descriptorLabelled("Level")->property->GetCell(1).GetBgCol(), wxColour(255, 255, 255));

    // Gain 33.0 dB: raw 110, Level is no longer valid.
    *gain->floatValue() = 33.0f;
    // The tests put a value into the descriptor and call the handler themselves, without going
    // through the grid's editor.
    window->onPropertyChanged(gain);
    // Low byte first: 110 fits in byte 0 and leaves byte 1 at zero.
    EXPECT_EQ(device.variables[0], 110);
    EXPECT_EQ(device.variables[1], 0);
    EXPECT_EQ(grid.GetPropertyBackgroundColour(descriptorLabelled("Level")->property), wxColour(255, 176, 176));
    window->SetSize(1240, 700);
    window->Show();
    eTestEnv::pumpEvents(5);
    eTestEnv::saveScreenshot(window.get(), "kestrel_desk_window_device_properties");
    window->Hide();
}

TEST_F(eKDPropertiesPanel, editsReachTheDeviceImage)
{
    // Baseline for the count at the end.
    const size_t before = writesOfVariables();
    ePropertyDescriptor* gain = descriptorLabelled("Gain");
    *gain->floatValue() = 1.0f;  // 1.0 x 10 / 3
    window->onPropertyChanged(gain);
    // 3.33 has no raw equivalent; 3 is stored.
    EXPECT_EQ(device.variables[0], 3);
    ePropertyDescriptor* level = descriptorLabelled("Level");
    *level->intValue() = 90;  // above the maximum
    window->onPropertyChanged(level);
    // The entry is limited to the maximum of 50 and still written, not refused.
    EXPECT_EQ(device.variables[2], 50);
    ePropertyDescriptor* name = descriptorLabelled("Name");
    *name->textValue() = wxString::FromUTF8("Bär");
    // The answer has to be waiting before the edit, because the box opens inside
    // onPropertyChanged.
    testPrompt().pushButton(wxOK);
    window->onPropertyChanged(name);
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message,
              wxString::FromUTF8("Character 'ä' not supported.\nOnly Basic Latin characters allowed."));
    // The box only warns: the whole text is stored from byte 3 on, one byte per character, with
    // the umlaut as 0xE4.
    EXPECT_EQ(device.variables[3], 'B');
    EXPECT_EQ(device.variables[4], 0xE4);
    EXPECT_EQ(device.variables[5], 'r');
    // One write per edit, the limited and the warned one included.
    EXPECT_EQ(writesOfVariables(), before + 3);
    EXPECT_TRUE(window->getNoticeText().empty());
}

TEST_F(eKDPropertiesPanel, arrayCommandsReachTheDeviceImage)
{
    // The last row held by the grid is "used". An append there must change nothing, so the count
    // stays 1.
    window->runArrayCommand(int(window->propertyGrid()->heldDescriptors().size()) - 1, kdArrayAppend);
    EXPECT_EQ(device.variables[15], 1) << "the count variable's own row has no menu";
    const int points = window->rowOfDescriptor(descriptorLabelled("Points"));
    window->runArrayCommand(points, kdArrayAppend);
    EXPECT_EQ(device.variables[15], 2);
    // The second point starts at 9 + 1 x 2 = 11, and its x has received the default of 4.
    EXPECT_EQ(device.variables[11], 4);
    EXPECT_TRUE(descriptorLabelled("#2:")->property->IsVisible());
    // Answers the question that deleting asks.
    testPrompt().pushButton(wxOK);
    window->runArrayCommand(points, kdArrayDeleteLast);
    EXPECT_EQ(device.variables[15], 1);
    // Deleting lowers the count only; the bytes of the dropped point stay as they were.
    EXPECT_EQ(device.variables[11], 4);
    EXPECT_FALSE(descriptorLabelled("#2:")->property->IsVisible());
}

TEST_F(eKDPropertiesPanel, aLostAcknowledgementOrSelectionLeavesANoticeAndTheImageKeepsTheEdit)
{
    ePropertyDescriptor* level = descriptorLabelled("Level");
    // One reply is lost: the edit goes out but its acknowledgement does not come back.
    device.dropReplies = 1;
    *level->intValue() = 9;
    window->onPropertyChanged(level);
    EXPECT_EQ(window->getNoticeText(), "Failed to set variables in the device.\n(reply time out)");
    // Emptied so that the next notice must come from the second edit.
    window->setNoticeText(wxString());
    // Now the device does not even answer the select, which gives a different notice.
    device.answerSetDevice = false;
    *level->intValue() = 11;
    window->onPropertyChanged(level);
    EXPECT_EQ(window->getNoticeText(), "Device disconnected.");
    // The window's own copy keeps the 11, although the device never confirmed it.
    EXPECT_EQ(window->getDevices()[0]->variableImage[2], 11);
    EXPECT_FALSE(window->isReleasePending());
}

TEST_F(eKDPropertiesPanel, aDeviceMountedFromAFileNeverTouchesTheBus)
{
    eKDDevice& mounted = *window->getDevices()[0];
    // Offline is the state of a device mounted from a file, so the panel's device can play that
    // part.
    const_cast<eKDDevice&>(mounted).online = false;
    // Counted after the start-up traffic; the edit below must add no frame.
    const size_t frames = testBus.written().size();
    ePropertyDescriptor* level = descriptorLabelled("Level");
    *level->intValue() = 12;
    window->onPropertyChanged(level);
    EXPECT_EQ(mounted.variableImage[2], 12);
    EXPECT_EQ(testBus.written().size(), frames);
    EXPECT_TRUE(window->getNoticeText().empty());
}

TEST_F(eKDPropertiesPanel, theKeypadsNodeIdIsChangedBySdo)
{
    wxString status;
    ASSERT_TRUE(window->selectDevice(1, true, true, status, 50));
    ASSERT_EQ(window->propertyGrid()->heldDescriptors().size(), 1u);
    // The keypad's grid holds a single row, its node id.
    ePropertyDescriptor* node = window->propertyGrid()->heldDescriptors()[0];
    *node->intValue() = 0x17;
    window->onPropertyChanged(node);
    // The clock is simulated and is moved by hand, so the change has time to take effect before
    // the keypad is looked at.
    testBus.clock.clock.advanceMs(20);
    EXPECT_EQ(pad.nodeId, 0x17);
    EXPECT_EQ(window->getKeypads()[0].nodeId, 0x17);
    // Looks for the SDO request among the frames written: 0x600 + old node id 0x15 = 0x615,
    // command 0x2F for a one-byte expedited download, and the new id 0x17 as the first data byte.
    // The mask keeps the 11 bits of a standard identifier.
    bool sdo = false;
    for (const auto& e : testBus.written())
        sdo = sdo || ((e.frame.id & 0x7FF) == 0x615 && e.frame.data[0] == 0x2F && e.frame.data[4] == 0x17);
    EXPECT_TRUE(sdo);
    window->SetSize(1240, 700);
    window->Show();
    eTestEnv::pumpEvents(5);
    eTestEnv::saveScreenshot(window.get(), "kestrel_desk_window_keypad_properties");
    window->Hide();
}
