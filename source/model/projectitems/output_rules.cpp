/*
 * Checks a power output's pins and entered currents in a fixed order and stops at the first
 * refusal, naming the control to focus. Pins come first, because the pin count and their common
 * rating set the limits for the currents. Some current refusals offer a corrected value, which is
 * written into the caller's values so that later checks see it. A value changed this way stays
 * changed even if a later check refuses.
 */
#include "model/projectitems/output_rules.h"

#include "foundation/product.h"
#include "foundation/prompt.h"

#include <wx/defs.h>

#include <cmath>

// Comparing whole units keeps floating point noise out of the limits: 12.34 A at scale 10 becomes
// 123.
int32_t roundedUnits(double value, int scale) { return int32_t(std::lround(value * scale)); }

double outputInrushTmax(int rating, double currentPerPin)
{
    // Example: 50 A on a 25 A pin gives 2 * (14400 - 625) / (2500 - 625), about 14.7 s; at 120 A
    // it is 2 s. A current equal to the rating would divide by zero.
    const double r2 = double(rating) * rating;
    return 2.0 * (14400.0 - r2) / (currentPerPin * currentPerPin - r2);
}

namespace {
void tell(const wxString& message, wxWindow* parent) { thePrompt().messageBox(message, productTitle, wxOK, parent); }

// "Change" puts the proposed value in and goes on; Cancel refuses.
bool offerChange(const wxString& message, wxWindow* parent)
{
    wxArrayString labels;
    labels.Add("Change");
    return thePrompt().labelledMessage("outputRuleChange", message, productTitle, wxOK | wxCANCEL, labels, wxOK,
                                       parent) == wxOK;
}

eOutputRuleResult refused(eOutputRuleControl focus) { return {false, focus}; }

int pinRating(uint8_t pinClass)
{
    // Expects a single class bit; a class without a rating here gives 0.
    switch (pinClass) {
    case 1:
        return 15;
    case 2:
        return 25;
    case 4:
        return 40;
    default:
        return 0;
    }
}
} // namespace

eOutputRuleResult checkOutputRules(const eOutputSettings& s, eOutputRuleValues& v,
                                   const eOutputSettingsAccess& outputs, wxWindow* parent)
{
    const char* const sizeTexts[] = {"single output", "double output", "triple output"};
    const uint8_t pins[3] = {s.output1, s.output2, s.output3};
    const eOutputRuleControl pinControls[3] = {eOutputRuleControl::pin1, eOutputRuleControl::pin2,
                                               eOutputRuleControl::pin3};
    // Pin 0 means not used, so two empty pins are no duplicate.
    if (s.output2 && s.output2 == s.output1) {
        tell(wxString::Format("Pin %s used multiple times by this output.", formatOutputPinName(s.output2)), parent);
        return refused(eOutputRuleControl::pin2);
    }
    if (s.output3 && (s.output3 == s.output1 || s.output3 == s.output2)) {
        tell(wxString::Format("Pin %s used multiple times by this output.", formatOutputPinName(s.output3)), parent);
        return refused(eOutputRuleControl::pin3);
    }
    uint8_t mask = 0;
    int n = 0;
    for (uint8_t pin : pins) {
        if (pin) {
            mask |= getOutputPinClass(pin, v.extendedPins);
            n++;
        }
    }
    // Without pins there is nothing to limit, and n - 1 below would index before the size texts.
    if (n == 0)
        return {};
    // Nonzero when more than one class bit is set: classes 1 and 2 give 3 & 2 = 2, while two pins
    // of class 2 give 2 & 1 = 0.
    if (mask & (mask - 1)) {
        tell("Only pins with same current rating (e.g. 25A and 25A) can be linked together.", parent);
        return refused(eOutputRuleControl::pin1);
    }
    if (!v.moduleMode) {
        const int32_t count = outputs.getOutputCount();
        for (int k = 0; k < 3; k++) {
            if (!pins[k])
                continue;
            bool conflict = false;
            // The loop runs on after a hit, so each output sharing the pin gets its own message
            // before the refusal.
            for (int32_t i = 0; i < count; i++) {
                if (i == v.index)
                    continue;
                const eOutputSettings other = outputs.getOutputSettings(i);
                if (other.output1 != pins[k] && other.output2 != pins[k] && other.output3 != pins[k])
                    continue;
                tell(wxString::Format("Pin %s already used by output '%s'.", formatOutputPinName(pins[k]),
                                      outputs.getOutputName(i)),
                     parent);
                conflict = true;
            }
            if (conflict)
                return refused(pinControls[k]);
        }
    }
    if (v.pwm && (v.dutyCycle || v.softStart)) {
        if (mask & 1) {
            tell("PWM and Soft Start is supported by pins with 25A current rating (O1..O5, O12..O16).", parent);
            return refused(eOutputRuleControl::pin1);
        }
        // The edited output is left out of the count, so ten others already make it the eleventh.
        if (countOutputsWithSoftStartOrPwm(outputs, v.index) >= 10) {
            tell("The maximum number of PWM-modulated / Soft Started outputs is 10.", parent);
            return refused(eOutputRuleControl::pin1);
        }
    }
    const wxString size = sizeTexts[n - 1];
    // In tenths of an ampere, 120 A per pin: two pins allow 2400, which is 240 A.
    if (roundedUnits(v.inrushCurrent, 10) > n * 1200) {
        if (!offerChange(wxString::Format("Maximum allowed Inrush Current for %s is %i [A].", size, n * 120), parent))
            return refused(eOutputRuleControl::inrushCurrent);
        v.inrushCurrent = n * 120;
    }
    // Class 8 has no entry in pinRating; going on would compare against a rating of 0.
    if (mask & 8)
        return {};
    const int r = pinRating(mask);
    const int32_t rating10 = n * r * 10;
    // Two 25 A pins give 500 tenths. Only above this is the time limited, which also keeps the
    // divisor in outputInrushTmax positive.
    if (roundedUnits(v.inrushCurrent, 10) > rating10) {
        const double perPin = v.inrushCurrent / n;
        const double tmax = outputInrushTmax(r, perPin);
        if (roundedUnits(v.inrushTime, 100) > roundedUnits(tmax, 100)) {
            if (!offerChange(wxString::Format("Maximum allowed Inrush Time for %.1f [A] is %.2f [s].",
                                              v.inrushCurrent, tmax),
                             parent))
                return refused(eOutputRuleControl::inrushTime);
            v.inrushTime = tmax;
        }
    }
    if (roundedUnits(v.maxCurrent, 10) > rating10) {
        if (!offerChange(wxString::Format("Maximum allowed Max Current for %s is %i [A].", size, n * r), parent))
            return refused(eOutputRuleControl::maxCurrent);
        v.maxCurrent = n * r;
    }
    // Must follow the Max Current check: the value copied is then within the rating, so the inrush
    // time needs no second look.
    if (roundedUnits(v.inrushCurrent, 10) < roundedUnits(v.maxCurrent, 10)) {
        if (!offerChange("Inrush Current must be greater than or equal to Max Current.", parent))
            return refused(eOutputRuleControl::inrushCurrent);
        v.inrushCurrent = v.maxCurrent;
    }
    if (roundedUnits(v.minCurrent, 10) >= roundedUnits(v.maxCurrent, 10)) {
        tell("Min Current must be less than Max Current.", parent);
        return refused(eOutputRuleControl::minCurrent);
    }
    return {};
}
