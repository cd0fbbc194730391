// The checks of the alarm and digital input dialogs on the shipped definition's elements.
#include "model/projectitems/dashboard_alarm_adapter.h"
#include "model/projectitems/digital_input_adapter.h"
#include "model/projectitems/element_kinds_fixture.h"
#include "model/projectitems/input_element_checks.h"

namespace {

// Runs the pin rule, the digital input check and the alarm check against elements appended to the
// shipped definition. The fixture loads that definition before each test and hands out the adapter
// of each kind. The tests write member values straight into an element's data, call the check and
// compare its verdict, message and the member to focus.
class InputElementChecks : public ElementKinds {
protected:
    void SetUp() override
    {
        ElementKinds::SetUp();
        loadShipped();
    }
    // The cast is to a reference, so a kind with another adapter type throws std::bad_cast instead
    // of giving a null.
    static eDigitalInputAdapter& inputs() { return dynamic_cast<eDigitalInputAdapter&>(kind(digitalInputKind)); }
    static eDashboardAlarmAdapter& alarms() { return dynamic_cast<eDashboardAlarmAdapter&>(kind(alarmKind)); }
};

} // namespace

TEST_F(InputElementChecks, TheTypesThatNeedAPinAndTheOnesThatLeaveItFree)
{
    // Types 3 to 6 force pin type - 3, so type 5 turns 7 into 2; the others hand back the pin
    // passed in.
    const struct {
        int32_t type;
        int32_t pin;
        bool fixed;
    } cases[] = {{0, 7, false}, {1, 7, false}, {2, 7, false}, {3, 0, true},
                 {4, 1, true},  {5, 2, true},  {6, 3, true},  {7, 7, false}};
    for (const auto& c : cases) {
        const eDigitalPinRule rule = digitalInputPinRule(c.type, 7);
        EXPECT_EQ(rule.pin, c.pin) << c.type;
        EXPECT_EQ(rule.fixed, c.fixed) << c.type;
    }
}

TEST_F(InputElementChecks, ADigitalInputsPinWithinTheKindOnItsTypesPinAndFree)
{
    eDigitalInputAdapter& d = inputs();
    ASSERT_TRUE(d.present);
    // Pins run from 0 to 15 here; the "last pin" and "past the kind" cases rest on this capacity.
    ASSERT_EQ(d.capacity, 16);
    const int32_t a = d.appendItem("Front", 0);
    const int32_t b = d.appendItem("Rear", 0);
    ASSERT_EQ(a, 0);
    ASSERT_EQ(b, 1);
    // Pins count from 0 but messages count from D1, so pin 2 is reported as D3.
    const struct {
        const char* name;
        int32_t typeA, pinA, typeB, pinB;
        const char* message;  // for element b; empty: passes
    } cases[] = {
        {"free pins", 0, 2, 0, 4, ""},
        {"the same pin", 0, 2, 1, 2, "Pin D3 already used by digital input 'Front'."},
        {"past the kind", 0, 2, 0, 16, "Please specify Input pin."},
        {"last pin", 0, 2, 0, 15, ""},
        {"RPM off D1", 0, 2, 3, 1, "RPM is allowed only on input D1."},
        {"Flex Fuel off D2", 0, 2, 4, 0, "Flex Fuel is allowed only on input D2."},
        {"Beacon off D3", 0, 0, 5, 3, "Beacon is allowed only on input D3."},
        {"PULS oil sensor off D4", 0, 0, 6, 2, "PULS oil sensor is allowed only on input D4."},
        {"RPM on D1", 0, 2, 3, 0, ""},
        {"Beacon on a used D3", 0, 2, 5, 2, "Pin D3 already used by digital input 'Front'."},
    };
    eMemoryMapEntry* type = d.structure->findFieldEntry("type");
    ASSERT_NE(type, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both elements are rewritten before each check, so no case depends on the one before it.
        type->setRaw(c.typeA, d.getElementData(a));
        d.setInputPin(a, c.pinA);
        type->setRaw(c.typeB, d.getElementData(b));
        d.setInputPin(b, c.pinB);
        const eElementCheck check = checkDigitalInput(d, b);
        EXPECT_EQ(check.passed, *c.message == 0);
        EXPECT_EQ(check.message, wxString::FromUTF8(c.message));
        // A wrong type for the pin also focuses the pin, not the type.
        if (!check.passed)
            EXPECT_EQ(check.focusMember, "inputPin");
    }
}

TEST_F(InputElementChecks, AnAlarmNeedsItsTextFirstAndIsAskedAboutItsChannel)
{
    eDashboardAlarmAdapter& a = alarms();
    ASSERT_TRUE(a.present);
    // The name "Oil" does not stand in for the text, which is still reported as absent below.
    const int32_t i = a.appendItem("Oil", 0);
    eMemoryMapEntry* text = a.structure->findFieldEntry("text");
    eMemoryMapEntry* channel = a.structure->findFieldEntry("channel");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(channel, nullptr);
    ASSERT_EQ(a.getChannel(i), 2) << "no channel by default";
    eElementCheck check = checkDashboardAlarm(a, i);
    EXPECT_FALSE(check.passed);
    EXPECT_FALSE(check.ask) << "the text is looked at before the channel";
    EXPECT_EQ(check.message, "Please specify Text.");
    EXPECT_EQ(check.focusMember, "text");
    text->setString(wxString("Oil pressure"), a.getElementData(i));
    check = checkDashboardAlarm(a, i);
    EXPECT_TRUE(check.ask);
    EXPECT_EQ(check.message, "Please specify Channel");
    EXPECT_EQ(check.focusMember, "channel");
    // Any value that counts as a channel would do; 2 is the one that means none.
    channel->setRaw(1030, a.getElementData(i));
    EXPECT_TRUE(checkDashboardAlarm(a, i).passed);
}
