#pragma once
// The settings record of one power output, the pin rules of the two hardware variants, and the
// access to a project's outputs that the hardware-variant conversion works through.
#include <wx/string.h>

#include <cstdint>

// Pins: 0 none, 1..16 the power pins O1..O16, 17..22 the low-side pins L1..L6.
struct eOutputSettings {
    char name[33] = {};
    uint8_t nameLength = 0;
    uint8_t group = 0;
    uint16_t minCurrent = 0;     // 0.1 A
    uint16_t maxCurrent = 0;     // 0.1 A
    uint16_t inrushCurrent = 0;  // 0.1 A
    uint16_t inrushTime = 0;     // 10 ms
    uint16_t retryDelay = 0;     // 10 ms
    uint8_t retryCount = 0;      // 255: unlimited
    uint16_t channel = 0;        // operand code; 2: driven by the output's own operation rows
    uint8_t output1 = 0;
    uint8_t output2 = 0;
    uint8_t output3 = 0;
    bool softStartEnabled = false;
    uint16_t softStartDuration = 0;
    bool pwmEnabled = false;
    uint16_t pwmFrequency = 0;
    uint16_t pwmDCChannel = 0;
    uint16_t pwmDCRange = 0;
};

// Current classes: 1 = 15 A, 2 = 25 A, 4 = 40 A, 8 = 1 A low-side. variant false is the
// standard device (15 A pins O6..O11), true the AS device.
uint8_t getOutputPinClass(uint8_t pin, bool variant);
bool isFullRatedOutputPin(uint8_t pin, bool variant);
// The non-zero pins to the front, in their order.
void compactOutputPins(eOutputSettings& settings);
// "?", "O%i" or "L%i".
wxString formatOutputPinName(uint8_t pin);

// A project's power outputs, one record each.
class eOutputSettingsAccess {
public:
    virtual ~eOutputSettingsAccess() = default;
    virtual int32_t getOutputCount() const = 0;
    virtual wxString getOutputName(int32_t i) const = 0;
    virtual eOutputSettings getOutputSettings(int32_t i) const = 0;
    virtual void setOutputSettings(int32_t i, const eOutputSettings& settings) = 0;
};

// Outputs other than except with PWM or soft start on.
int32_t countOutputsWithSoftStartOrPwm(const eOutputSettingsAccess& outputs, int32_t except);

// The loaded project's outputs, installed by the element kinds above this library (not
// owned); none installed: a project without outputs.
void installProjectOutputs(eOutputSettingsAccess* outputs);
eOutputSettingsAccess* installedProjectOutputs();
