// An AS-variant project's power outputs adapted to the standard device, and the text that
// lists what changed.
#include "model/memorymap/memory_map.h"
#include "model/memorymap/output_settings.h"

#include <vector>

namespace {
// Where no element kinds installed the project's outputs (the kind absent): nothing to adapt.
class eNoOutputs : public eOutputSettingsAccess {
public:
    // A count of 0 means the report loop never asks for a name or settings, so the other overrides
    // are just placeholders.
    int32_t getOutputCount() const override { return 0; }
    wxString getOutputName(int32_t) const override { return wxString(); }
    eOutputSettings getOutputSettings(int32_t) const override { return {}; }
    void setOutputSettings(int32_t, const eOutputSettings&) override {}
};

// Tenths of an ampere: "40" for 400, "35.5" for 355.
wxString formatTenths(uint16_t tenths)
{
    if (tenths % 10 == 0)
        return wxString::Format("%i", tenths / 10);
    return wxString::Format("%i.%i", tenths / 10, tenths % 10);
}

// Changes listed before the text is cut: 21 changes are shown in full, 22 show the first 21 and
// the "more" marker.
constexpr size_t maxReportLines = 21;
}  // namespace

wxString eMemoryMap::createConversionReport()
{
    if (eOutputSettingsAccess* outputs = installedProjectOutputs())
        return createConversionReport(*outputs);
    eNoOutputs none;
    return createConversionReport(none);
}

// This changes the project as well as describing it: each output is read into a local copy,
// adapted step by step and stored back. Returns an empty text when nothing had to change.
wxString eMemoryMap::createConversionReport(eOutputSettingsAccess& outputs)
{
    std::vector<wxString> lines;
    const int32_t count = outputs.getOutputCount();
    for (int32_t i = 0; i < count; i++) {
        eOutputSettings s = outputs.getOutputSettings(i);
        const wxString name = outputs.getOutputName(i);
        uint8_t* pins[] = {&s.output1, &s.output2, &s.output3};
        for (uint8_t* pin : pins) {
            // 0 means no pin, 1 to 16 are kept, and higher numbers are dropped. The message is
            // built before the pin is zeroed because it needs the pin's number.
            if (*pin > 16) {
                lines.push_back(wxString::Format("\t- output %s: low-side pin %s has been dropped", name,
                                                 formatOutputPinName(*pin)));
                *pin = 0;
            }
        }
        // From here on output1 alone decides whether the output has pins at all, and its class is
        // the one the other pins must match, so the gaps left by dropped pins have to be closed
        // first.
        compactOutputPins(s);
        // An output left without pins keeps its current limit and its PWM and soft start flags.
        if (s.output1 != 0) {
            // The standard device cannot combine pins of different ratings.
            const uint8_t pinClass = getOutputPinClass(s.output1, false);
            for (uint8_t* pin : {&s.output2, &s.output3}) {
                if (*pin != 0 && getOutputPinClass(*pin, false) != pinClass) {
                    lines.push_back(wxString::Format("\t- output %s: pin %s has dropped (different current rating)",
                                                     name, formatOutputPinName(*pin)));
                    *pin = 0;
                }
            }
            compactOutputPins(s);
            const bool fullRated = isFullRatedOutputPin(s.output1, false);
            const int pinCount = (s.output1 != 0) + (s.output2 != 0) + (s.output3 != 0);
            // In tenths of an ampere, counted after the mismatched pins are gone: two full-rated
            // pins allow 500 (50 A), two others 300 (30 A). A maxCurrent of 355 on one full-rated
            // pin becomes 250, reported as 35.5A lowered to 25A.
            const int limit = (fullRated ? 250 : 150) * pinCount;
            if (s.maxCurrent > limit) {
                lines.push_back(wxString::Format("\t- output %s: max current %sA has been lowered to %iA", name,
                                                 formatTenths(s.maxCurrent), limit / 10));
                s.maxCurrent = uint16_t(limit);
            }
            if (!fullRated) {
                // The branches only choose the message; both flags are cleared below in any case,
                // silently if neither was set.
                if (s.pwmEnabled && !s.softStartEnabled)
                    lines.push_back(wxString::Format("\t- output %s: PWM DC control has been deactivated", name));
                else if (s.pwmEnabled && s.softStartEnabled)
                    lines.push_back(
                        wxString::Format("\t- output %s: PWM DC control and soft start have been deactivated", name));
                else if (s.softStartEnabled)
                    lines.push_back(wxString::Format("\t- output %s: soft start has been deactivated", name));
                s.softStartEnabled = false;
                s.pwmEnabled = false;
            }
        }
        outputs.setOutputSettings(i, s);
    }
    if (lines.empty())
        return wxString();
    wxString text = "The features specific to KVQ-16 AS version have been modified:\n";
    for (size_t i = 0; i < lines.size() && i < maxReportLines; i++)
        text += "\n" + lines[i];
    if (lines.size() > maxReportLines)
        text += "\n---- more ----";
    return text;
}
