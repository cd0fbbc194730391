/*
 * Checks one element's settings and returns a verdict: a default eElementCheck passes, and the
 * first failing test ends the check with a message and the member to focus. The adapters are only
 * read, through const references. The type table serves both the pin rule and the refusal texts.
 */
#include "model/projectitems/input_element_checks.h"

#include "model/projectitems/dashboard_alarm_adapter.h"
#include "model/projectitems/digital_input_adapter.h"

#include <iterator>

namespace {

constexpr int32_t noChannel = 2;

struct eFixedPinType {
    int32_t type;
    const char* refusal;
};
// The position is the pin index, so the order of rows matters: type 5 sits at index 2, input D3.
const eFixedPinType fixedPinTypes[] = {
    {3, "RPM is allowed only on input D1."},
    {4, "Flex Fuel is allowed only on input D2."},
    {5, "Beacon is allowed only on input D3."},
    {6, "PULS oil sensor is allowed only on input D4."},
};

eElementCheck refused(const wxString& message, const char* member)
{
    eElementCheck check;
    check.passed = false;
    check.message = message;
    check.focusMember = member;
    return check;
}

} // namespace

eElementCheck checkDashboardAlarm(const eDashboardAlarmAdapter& adapter, int32_t element)
{
    if (adapter.getText(element).empty())
        return refused("Please specify Text.", "text");
    // passed stays false here, so a caller must look at ask to tell this question from a plain
    // refusal.
    if (adapter.getChannel(element) == noChannel) {
        eElementCheck check = refused("Please specify Channel", "channel");
        check.ask = true;
        return check;
    }
    return {};
}

eDigitalPinRule digitalInputPinRule(int32_t type, int32_t rememberedPin)
{
    for (size_t k = 0; k < std::size(fixedPinTypes); ++k)
        if (fixedPinTypes[k].type == type)
            return {int32_t(k), true};
    return {rememberedPin, false};
}

eElementCheck checkDigitalInput(const eDigitalInputAdapter& adapter, int32_t element)
{
    const int32_t pin = adapter.getInputPin(element);
    if (pin < 0 || pin >= int32_t(adapter.capacity))
        return refused("Please specify Input pin.", "inputPin");
    const int32_t type = adapter.getType(element);
    const eDigitalPinRule rule = digitalInputPinRule(type, pin);
    // A fixed rule's pin also indexes fixedPinTypes. Type 4 on pin 0 gives {1, true}; 1 differs
    // from 0, so row 1's text is returned.
    if (rule.fixed && rule.pin != pin)
        return refused(fixedPinTypes[rule.pin].refusal, "inputPin");
    const int32_t count = int32_t(adapter.getCount());
    // The element itself is skipped, as it would otherwise collide with its own pin.
    for (int32_t i = 0; i < count; ++i)
        if (i != element && adapter.getInputPin(i) == pin)
            return refused(wxString::Format("Pin D%i already used by digital input '%s'.", int(pin) + 1,
                                            adapter.getName(i)),
                           "inputPin");
    return {};
}
