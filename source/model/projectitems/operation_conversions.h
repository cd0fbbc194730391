#pragma once
// What the one-operation dialogs of functions and numbers show and store: the working values
// of their rows loaded from an operation record and written back, which rows an operation
// shows under which labels, the operations a configuration offers, and the checks on OK. The
// dialogs bind their rows to these values and do nothing else with the record.
#include "model/projectitems/operation_list_model.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

class eLogMapEntry;

// What the conversions need of the loaded configuration and the build.
struct eOperationContext {
    int32_t version = 0;  // firmware configuration version of the memory map
    bool toggleSetReset = false;
    bool zdxFamily = false;
    uint16_t cameraEnd = 512;  // first channel number past the camera block
};
// The context of the loaded memory map and log map, and of this build.
eOperationContext currentOperationContext();

struct eOperationChoice {
    wxString label;
    int32_t code = 0;
};

// A channel's scaling as the Constant row uses it: shown = m x raw / d + o.
struct eConstantScaling {
    double divider = 1;
    double multiplier = 1;
    double offset = 0;
    bool repaired = false;  // a multiplier or divider of 0 taken as 1
};
eConstantScaling constantScalingOf(const eLogMapEntry& channel);
// The log map's channel of the operand code (1024 and above: the fallback channel 1).
const eLogMapEntry& scalingChannelOf(uint16_t code);

// Functions.

enum eFunctionOperator : int32_t {
    fnIsTrue = 1,
    fnIsFalse,
    fnEqual,
    fnNotEqual,
    fnLess,
    fnLessOrEqual,
    fnGreater,
    fnGreaterOrEqual,
    fnAnd,
    fnOr,
    fnXor,
    fnFlash,
    fnToggle,
    fnPulse,
    fnLatch,
    fnHysteresis,
    fnChanged,
};

enum eFunctionRowId : int {
    fnRowOperation,
    fnRowEdge,
    fnRowChannel,
    fnRowPolarity,
    fnRowChannel2,
    fnRowChannel3,
    fnRowConstant,
    fnRowUpper,
    fnRowLower,
    fnRowCount,
    fnRowDefaultState,
    fnRowTimeOn,
    fnRowTimeOff,
    fnRowRetrigger,
    fnRowTrueDelay,
    fnRowFalseDelay,
    fnRowTotal
};

// Real rows are float, as the dialog rows edit them.
struct eFunctionOperationValues {
    int32_t op = fnIsTrue;
    int32_t edge = 1;
    uint16_t channel = 2;
    int32_t polarity = 1;
    uint16_t channel2 = 2;
    uint16_t channel3 = 2;
    float constant = 0;
    float upper = 100;
    float lower = 80;
    int32_t count = 1;
    bool defaultState = true;
    float timeOn = 1;
    float timeOff = 1;
    bool retrigger = false;
    float trueDelay = 0;
    float falseDelay = 0;
};

struct eRowLayout {
    bool shown = false;
    wxString label;
};

struct eFunctionRowsLayout {
    eRowLayout rows[fnRowTotal];
    uint8_t constantDecimals = 2;
    double constantMinimum = -999999;
};

std::vector<eOperationChoice> functionOperatorChoices(const eOperationContext& context);
const std::vector<eOperationChoice>& functionEdgeChoices();      // Rising 1, Falling 0
const std::vector<eOperationChoice>& functionPolarityChoices();  // Above 1, Below 0
wxString defaultFunctionRowLabel(int row);

// channelsNotConstant: a Hysteresis record held channel operands (the dialog says so).
eFunctionOperationValues loadFunctionOperation(const eOperationRecord& record, bool& channelsNotConstant,
                                               bool& scalingRepaired);
eFunctionRowsLayout functionRowsLayout(const eFunctionOperationValues& values, const eOperationContext& context);
// flags and multipliers stay as the record had them.
void saveFunctionOperation(const eFunctionOperationValues& values, const eOperationContext& context,
                           eOperationRecord& record, bool& scalingRepaired);

enum class eFunctionCheck { ok, sameChannels, lowerAboveUpper, thresholdNotPositive };
eFunctionCheck checkFunctionOperation(const eFunctionOperationValues& values);

// Hundredths of a second, rounded, 0..65535.
uint16_t hundredthsOf(double seconds);

// Numbers.

enum eNumberOperation : int32_t {
    nbConstant = 64,
    nbChannel = 65,
    nbChoose = 66,
    nbDivide = 67,
    nbAddition = 68,
    nbSubtraction = 69,
    nbMin = 70,
    nbMax = 71,
    nbClamp = 72,
    nbLookup2 = 73,
    nbLookup3 = 74,
    nbLookup4 = 75,
    nbModulo = 76,
    nbTemperatureElement = 77,
};

enum eNumberRowId : int {
    nbRowOperation,
    nbRowChannel,
    nbRowChannel2,
    nbRowChannel3,
    nbRowConstant,
    nbRowElementIndex,
    nbRowLookup1,
    nbRowLookup2,
    nbRowLookup3,
    nbRowLookup4,
    nbRowTotal
};

struct eNumberOperationValues {
    int32_t op = nbChannel;
    uint16_t channel[3] = {2, 2, 2};
    uint8_t multiplier[3] = {0, 0, 0};
    int32_t constant = 0;
    int32_t elementIndex = 1;
    int32_t lookup[4] = {0, 0, 0, 0};
};

struct eNumberRowsLayout {
    eRowLayout rows[nbRowTotal];
};

// storedCode: the loaded record's operation, offered even where the configuration would not.
std::vector<eOperationChoice> numberOperationChoices(const eOperationContext& context, int32_t storedCode);
wxString defaultNumberRowLabel(int row);
// The scaling selector choices exist from configuration version 31.
inline bool numberSelectorsEdited(const eOperationContext& c) { return c.version >= 31; }

eNumberOperationValues loadNumberOperation(const eOperationRecord& record);
eNumberRowsLayout numberRowsLayout(const eNumberOperationValues& values);
void saveNumberOperation(const eNumberOperationValues& values, eOperationRecord& record);
// A "Get temperature element" channel must be empty or a camera channel.
bool numberChannelAccepted(const eNumberOperationValues& values, const eOperationContext& context);

// The value of a constant operand: bits 0-14 as 15-bit two's complement.
int32_t constantOperandValue(uint16_t code);
uint16_t constantOperandCode(int32_t value);

// Room for the element's operations in the project's operation array: used rows, less the
// element's previous count, plus the new count (an empty list takes one row).
bool operationsFit(int64_t usedRows, int64_t previousCount, int64_t newCount, int64_t capacity);
