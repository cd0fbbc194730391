#pragma once
// The checks OK of the power output dialog runs over the output's pins and its entered
// currents: no pin twice, one current rating per output, a pin for one output only, PWM and
// soft start on the pins that carry them and on ten outputs at most, and current limits the
// pins can take. Four refusals offer to put the largest allowed value in instead ("Change").
#include "model/memorymap/output_settings.h"

#include <cstdint>

class wxWindow;

// The entered values the rules read; a "Change" writes the proposed value back here.
struct eOutputRuleValues {
    bool moduleMode = false;  // a module's output: other outputs' pins are not checked
    int32_t index = -1;       // the output edited, left out of the other outputs
    bool extendedPins = false;  // the AS variant's pins
    bool pwm = false;           // "&PWM configuration"
    bool softStart = false;
    bool dutyCycle = false;
    double inrushCurrent = 0;  // A
    double inrushTime = 0;     // s
    double maxCurrent = 0;     // A
    double minCurrent = 0;     // A
};

// The control a refusal points at.
enum class eOutputRuleControl { none, pin1, pin2, pin3, inrushCurrent, inrushTime, maxCurrent, minCurrent };

struct eOutputRuleResult {
    bool passed = true;
    eOutputRuleControl focus = eOutputRuleControl::none;
};

// pins: the scratch record with its pins compacted; outputs: the project's outputs. Messages
// and change prompts go through the prompt service with parent.
eOutputRuleResult checkOutputRules(const eOutputSettings& pins, eOutputRuleValues& values,
                                   const eOutputSettingsAccess& outputs, wxWindow* parent);

// The longest inrush time in seconds at currentPerPin (A) on pins of rating (A); only
// meaningful above the rating.
double outputInrushTmax(int rating, double currentPerPin);

// Rounded half away from zero, as the record stores it.
int32_t roundedUnits(double value, int scale);
