#pragma once
// The bins wizard's rules without its dialog: how many bins a step gives, the breakpoint
// values of each creation type, the check that they can be stored rising, the checks of OK
// and the fit of the range into the channel's limits.
#include <wx/string.h>

#include <cstdint>
#include <vector>

class eTableAxis;

enum eBinCreation : int32_t { binsByStep = 0, binsLinear = 1, binsExponential1 = 2, binsExponential2 = 3 };
enum eAxisTableType : int32_t { axisTable2D = 0, axisTable3D = 1 };

// trunc((max - min) / step) + 1; step must be above 0.
int32_t stepBinCount(float minValue, float maxValue, float step);
std::vector<float> makeBinValues(int32_t creation, float minValue, float maxValue, float step, int32_t count);

// The raw breakpoints the values become on an axis bound to the channel; false when they do
// not rise strictly or leave the range of the 16-bit axis word.
bool binsStoreRising(uint16_t channel, const std::vector<float>& values, std::vector<int32_t>* raw = nullptr);
// Whether a raw breakpoint fits the axis word of the axis (signed or not).
bool rawBinFitsAxis(const eTableAxis& axis, int64_t raw);

struct eAxisWizardValues {
    int32_t tableType = axisTable3D;
    uint16_t channel = 2;
    float minValue = 0.0f;
    float maxValue = 100.0f;
    float step = 0.0f;
    int32_t creation = binsByStep;
    int32_t bins = 2;
};

enum eAxisWizardRow : int32_t { wizardRowNone = 0, wizardRowChannel = 1, wizardRowStep = 2 };
struct eAxisWizardRefusal {
    wxString message;  // empty: accepted
    eAxisWizardRow row = wizardRowNone;
};
// The checks of OK in their order (the table memory check is the dialog's).
eAxisWizardRefusal checkAxisWizard(const eAxisWizardValues& values, int32_t maximumBins, uint16_t configurationVersion);

// The range fitted to the channel's lower and upper limits.
void fitBinsRange(float& minValue, float& maxValue, float lower, float upper);

// The row colour rules: the bins row is red when a step gives more than the maximum; the
// min and max rows when they leave the limits or do not keep min below max.
bool binsRowTooMany(const eAxisWizardValues& values, int32_t maximumBins);
bool minRowValid(const eAxisWizardValues& values, float lower, float upper);
bool maxRowValid(const eAxisWizardValues& values, float lower, float upper);

extern const char* const binsWizardError;
