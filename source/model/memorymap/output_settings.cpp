/*
 * Holds the pin rules of the two hardware variants, small helpers on output records, and the one
 * slot through which a project's outputs are reached.
 */
#include "model/memorymap/output_settings.h"

// Pin 7 is class 1 on the standard device and class 2 on the variant. Pin 0 is not singled out and
// gives 2.
uint8_t getOutputPinClass(uint8_t pin, bool variant)
{
    if (!variant)
        return pin >= 6 && pin <= 11 ? 1 : 2;
    if (pin > 16)
        return 8;
    return pin == 4 || pin == 12 ? 4 : 2;
}

// False exactly where getOutputPinClass gives 1, so the two must change together.
bool isFullRatedOutputPin(uint8_t pin, bool variant) { return variant || pin < 6 || pin > 11; }

// Pins 0, 7, 3 become 7, 3, 0.
void compactOutputPins(eOutputSettings& settings)
{
    uint8_t* pins[] = {&settings.output1, &settings.output2, &settings.output3};
    uint8_t kept[3] = {};
    int n = 0;
    for (uint8_t* pin : pins)
        if (*pin)
            kept[n++] = *pin;
    for (int i = 0; i < 3; i++)
        *pins[i] = kept[i];
}

wxString formatOutputPinName(uint8_t pin)
{
    if (pin == 0)
        return "?";
    if (pin <= 16)
        return wxString::Format("O%i", int(pin));
    return wxString::Format("L%i", int(pin) - 16);
}

// An output with both settings counts once. An except of -1 leaves none out.
int32_t countOutputsWithSoftStartOrPwm(const eOutputSettingsAccess& outputs, int32_t except)
{
    int32_t n = 0;
    const int32_t count = outputs.getOutputCount();
    for (int32_t i = 0; i < count; i++) {
        if (i == except)
            continue;
        const eOutputSettings s = outputs.getOutputSettings(i);
        if (s.pwmEnabled || s.softStartEnabled)
            n++;
    }
    return n;
}

namespace {
eOutputSettingsAccess*& projectOutputsSlot()
{
    static eOutputSettingsAccess* outputs = nullptr;
    return outputs;
}
} // namespace

// Replaces the earlier pointer without deleting it; null uninstalls.
void installProjectOutputs(eOutputSettingsAccess* outputs) { projectOutputsSlot() = outputs; }

eOutputSettingsAccess* installedProjectOutputs() { return projectOutputsSlot(); }
