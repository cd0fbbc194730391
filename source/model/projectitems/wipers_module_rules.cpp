#include "model/projectitems/wipers_module_rules.h"

#include "model/projectitems/element_settings.h"

wxString wipersDerivedName(const wxString& prefix, const wxString& moduleName, const wxString& suffix)
{
    return prefix + moduleName.Mid(2) + suffix;
}

wxString wipersProposalBase(const wxString& typedName)
{
    if (!typedName.StartsWith("w_") || typedName.length() < 3)
        return "w_wipers";
    return typedName;
}

eOutputSettings defaultWipersMotorOutput(uint16_t channel, uint8_t pin)
{
    eOutputSettings s;
    s.group = 0;
    s.minCurrent = 10;
    s.maxCurrent = 150;
    s.inrushCurrent = 200;
    s.inrushTime = 100;
    s.retryDelay = 50;
    s.retryCount = 3;
    s.channel = channel;
    s.output1 = pin;
    s.softStartDuration = 150;
    s.pwmFrequency = 100;
    s.pwmDCChannel = 2;
    s.pwmDCRange = 100;
    return s;
}

uint8_t defaultParkPullCode(eParkSwitchType type) { return type == parkActiveHigh ? 1 : 2; }

uint8_t parkPullCode(eParkSwitchType type, int selection)
{
    if (selection > 0 && selection <= 3)
        return uint8_t(selection - 1);
    return uint8_t(defaultParkPullCode(type) | 8);
}

int parkPullSelection(uint8_t code)
{
    if (code & 8)
        return 0;
    // Codes past the three resistors read as the default rather than a position that is not there.
    return code <= 2 ? code + 1 : 0;
}

eAnalogInputSettings wipersParkInput(const wxString& moduleName, eParkSwitchType type, uint8_t pin, uint8_t pullCode)
{
    const bool high = type == parkActiveHigh;
    eAnalogInputSettings s;
    s.name = wipersDerivedName("a_", moduleName, "_parkSw");
    s.type = high ? 1 : 0;
    s.group = 0;
    s.pullUpDown = pullCode;
    s.inputPin = pin;
    s.voltage1 = 714;
    s.voltage2 = 306;
    s.value1 = high ? 0 : 1;
    s.value2 = high ? 1 : 0;
    s.time1 = 1;
    s.time2 = 1;
    return s;
}

eRotaryPositions wipersRotaryPositions(bool hasRange, int32_t minimum, int32_t maximum)
{
    if (!hasRange || (minimum != 0 && minimum != 1) || maximum < minimum || int64_t(maximum) - minimum >= 8)
        return {};
    return {uint8_t(minimum), uint8_t(maximum - minimum + 1)};
}

wxString wipersMultiplePinsText(const eOutputSettings& r)
{
    if (r.output2 == 0)
        return wxString();
    if (r.output3 == 0)
        return wxString::Format("%s, %s", formatOutputPinName(r.output1), formatOutputPinName(r.output2));
    return wxString::Format("%s, %s, %s", formatOutputPinName(r.output1), formatOutputPinName(r.output2),
                            formatOutputPinName(r.output3));
}

bool usesPin(const eOutputSettings& r, uint8_t pin)
{
    return pin != 0 && (r.output1 == pin || r.output2 == pin || r.output3 == pin);
}

uint8_t sharedMotorPin(const eOutputSettings& slow, const eOutputSettings& fast)
{
    for (uint8_t pin : {slow.output1, slow.output2, slow.output3})
        if (usesPin(fast, pin))
            return pin;
    return 0;
}

std::vector<ePinClash> outputPinClashes(const eOutputSettings& record, const eOutputSettingsAccess& outputs,
                                        uint8_t ownSlow, uint8_t ownFast)
{
    std::vector<ePinClash> clashes;
    const int32_t count = outputs.getOutputCount();
    for (uint8_t pin : {record.output1, record.output2, record.output3}) {
        if (pin == 0)
            continue;
        for (int32_t i = 0; i < count; i++) {
            if (i == ownSlow || i == ownFast || !usesPin(outputs.getOutputSettings(i), pin))
                continue;
            const wxString owner = outputs.getOutputName(i);
            clashes.push_back({pin, owner,
                               wxString::Format("Pin %s already used by output '%s'.", formatOutputPinName(pin), owner)});
        }
    }
    return clashes;
}

std::vector<ePinClash> parkPinClashes(uint8_t pin, const eAnalogInputAdapter& inputs, uint8_t ownPark)
{
    std::vector<ePinClash> clashes;
    const int32_t count = int32_t(inputs.getCount());
    for (int32_t i = 0; i < count; i++) {
        if (i == ownPark || inputs.getInputPin(i) != pin)
            continue;
        const wxString owner = inputs.getName(i);
        clashes.push_back({pin, owner, wxString::Format("Pin A%i already used by analog input '%s'.", int(pin) + 1, owner)});
    }
    return clashes;
}
