#pragma once
// The checks the dashboard alarm and digital input dialogs make before an element is stored,
// and the pin a digital input's type ties it to.
#include <wx/string.h>

#include <cstdint>

class eDashboardAlarmAdapter;
class eDigitalInputAdapter;

struct eElementCheck {
    bool passed = true;
    // Shown when the check failed, or asked when ask is set.
    wxString message;
    // The member whose row gets the focus when the element is refused.
    wxString focusMember;
    // A warning the user may pass ("Continue anyway") or answer by editing.
    bool ask = false;
};

// Text first, then the channel (2: none) as a question.
eElementCheck checkDashboardAlarm(const eDashboardAlarmAdapter& adapter, int32_t element);

// Types 3-6 need pins D1-D4 (indexes 0-3); every other type leaves the pin free.
struct eDigitalPinRule {
    int32_t pin;
    bool fixed;
};
eDigitalPinRule digitalInputPinRule(int32_t type, int32_t rememberedPin);
// The pin within the kind's capacity, the type's own pin, and no other element in use on it.
eElementCheck checkDigitalInput(const eDigitalInputAdapter& adapter, int32_t element);
