/*
 * Converts operation records to and from the values an editor shows, for functions and for
 * numbers, and decides which rows, labels and choices go with them. An edit runs from load to
 * layout, then to the checks and to save, which writes the record's fields back. Load and save
 * mirror each other, so a change in how one packs a field needs the same change in the other.
 * Physical constants are scaled with the channel they are compared to, read from the global log
 * map. Channel code 2 is what the saves put in a slot the operation does not use.
 */
#include "model/projectitems/operation_conversions.h"

#include "model/logmap/channel_names.h"
#include "model/logmap/log_map.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/formula_text.h"
#include "foundation/build_settings.h"

#include <algorithm>
#include <cmath>
#include <utility>

// Takes a copy of the global settings at the time of the call, so it has to be taken again once
// another definition is loaded. Layouts, choices and saves get these settings from the context,
// but channel scaling still comes straight from the log map.
eOperationContext currentOperationContext()
{
    eOperationContext c;
    c.version = g_memoryMap.definitionVersion;
    c.toggleSetReset = supportsSetReset();
    c.zdxFamily = zdxFamilyBuild != 0;
    c.cameraEnd = g_logMap.limit128End;
    return c;
}

// Codes from 1024 up, which include every constant operand (bit 0x8000 set), have no entry of
// their own to look up here and take the scaling of channel 1.
const eLogMapEntry& scalingChannelOf(uint16_t code) { return std::as_const(g_logMap).channel(code < 1024 ? code : 1); }

eConstantScaling constantScalingOf(const eLogMapEntry& channel)
{
    eConstantScaling s;
    s.divider = double(channel.getDivider());
    s.multiplier = double(channel.multiplier);
    s.offset = double(channel.offsetValue);
    // A definition's 0 would divide by zero: it counts as 1.
    if (s.divider == 0 || std::isnan(s.divider)) {
        s.divider = 1;
        s.repaired = true;
    }
    // The save divides by the multiplier, so a 0 counts as 1 here too. The repaired flag lets the
    // caller learn that the shown value does not follow the definition.
    if (s.multiplier == 0) {
        s.multiplier = 1;
        s.repaired = true;
    }
    return s;
}

namespace {
// This and the two tests below are range tests: they depend on the order of the operator values,
// so a new operator placed inside a range joins that group.
bool usesDelays(int32_t op) { return op >= fnIsTrue && op <= fnXor; }
bool isComparison(int32_t op) { return op >= fnEqual && op <= fnGreaterOrEqual; }
bool isLogic(int32_t op) { return op >= fnAnd && op <= fnXor; }
// The Constant row of these is a plain count or state, not a channel value.
bool unscaled(int32_t op) { return op == fnFlash || op == fnToggle || op == fnPulse || op == fnLatch; }

eConstantScaling scalingFor(int32_t op, uint16_t channel)
{
    if (unscaled(op))
        return {};
    return constantScalingOf(scalingChannelOf(channel));
}

int32_t clampTo(int64_t v, int32_t lo, int32_t hi) { return int32_t(std::clamp<int64_t>(v, lo, hi)); }

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. The limits keep the cast to an integer
// defined for huge or infinite values, and NaN becomes 0.
int64_t roundAway(double v)
{
    if (std::isnan(v))
        return 0;
    return int64_t(std::clamp(std::round(v), -1e15, 1e15));
}
} // namespace

// Adding a half before the cast cuts off the fraction rounds to the nearest hundredth: 0.29 s
// gives 29 even though the product lies just below 29. Negative times and NaN give 0, and anything
// longer than 655.35 s is held at 65535.
uint16_t hundredthsOf(double seconds)
{
    const double h = seconds * 100.0 + 0.5;
    if (std::isnan(h) || h <= 0)
        return 0;
    return uint16_t(std::min(h, 65535.0));
}

// A constant operand carries a signed 15-bit number below its marker bit 0x8000. Bit 0x4000 is the
// sign: 0x8064 reads as 100, while 0xFFFF leaves 0x7FFF and reads as -1. The marker itself is not
// tested, so callers look at it first.
int32_t constantOperandValue(uint16_t code)
{
    const int32_t v = code & 0x7FFF;
    return v >= 0x4000 ? v - 0x8000 : v;
}

// Inverse of constantOperandValue for -16384 to 16383; a value outside that range loses its high
// bits and reads back as another number. -1 becomes 0xFFFF.
uint16_t constantOperandCode(int32_t value) { return uint16_t(0x8000 | (uint32_t(value) & 0x7FFF)); }

std::vector<eOperationChoice> functionOperatorChoices(const eOperationContext& c)
{
    std::vector<eOperationChoice> out = {
        {"Is True", fnIsTrue},     {"Is False", fnIsFalse},
        {"Equal", fnEqual},        {"Not Equal", fnNotEqual},
        {"Less", fnLess},          {"Less Or Equal", fnLessOrEqual},
        {"Greater", fnGreater},    {"Greater Or Equal", fnGreaterOrEqual},
        {"And", fnAnd},            {"Or", fnOr},
        {"Xor", fnXor},            {"Flash", fnFlash},
        {"Pulse", fnPulse},        {"Toggle", fnToggle},
        {"Set-Reset Latch", fnLatch}, {"Hysteresis", fnHysteresis},
    };
    if (c.version >= 49)
        out.push_back({"Changed", fnChanged});
    return out;
}

const std::vector<eOperationChoice>& functionEdgeChoices()
{
    static const std::vector<eOperationChoice> c = {{"Rising", 1}, {"Falling", 0}};
    return c;
}

const std::vector<eOperationChoice>& functionPolarityChoices()
{
    static const std::vector<eOperationChoice> c = {{"Above 'Upper value'", 1}, {"Below 'Lower value'", 0}};
    return c;
}

// The texts stand in the order of the row numbers, so a new row needs its text at the same
// position. A row outside the table gets an empty label.
wxString defaultFunctionRowLabel(int row)
{
    static const char* const labels[fnRowTotal] = {
        "Operation:",    "Edge:",         "Channel:",       "Polarity:",    "Channel2:",       "Channel3:",
        "Constant:",     "Upper value:",  "Lower value:",   "Count:",       "Default state:",  "Time on [s]:",
        "Time off [s]:", "Retrigger:",    "True delay [s]:", "False delay [s]:"};
    return row >= 0 && row < fnRowTotal ? wxString(labels[row]) : wxString();
}

// Unpacks a record by operator, because const1, channel2, channel3 and the edge flags mean
// different things for each. A record of type 0 loads as Is True. Both output flags are reset
// first, so they describe this record only.
eFunctionOperationValues loadFunctionOperation(const eOperationRecord& r, bool& channelsNotConstant,
                                               bool& scalingRepaired)
{
    eFunctionOperationValues v;
    channelsNotConstant = false;
    scalingRepaired = false;
    v.op = r.type == 0 ? int32_t(fnIsTrue) : int32_t(r.type);
    v.channel = r.channel1;
    v.channel2 = r.channel2;
    v.channel3 = r.channel3;
    // The record keeps the reset channel first; the dialog shows Set first.
    if (v.op == fnLatch)
        std::swap(v.channel, v.channel2);
    // One stored field serves both the edge and the polarity; the save picks the one that belongs
    // to the operator.
    v.edge = r.edgeFlags;
    v.polarity = r.edgeFlags;
    int32_t raw = r.const1;
    if (v.op == fnToggle || v.op == fnLatch) {
        v.defaultState = (raw & 1) != 0;
        raw = 0;
    } else if (v.op == fnPulse) {
        // The low byte is the count and bit 8 the retrigger flag: 0x0103 loads as count 3 with
        // retrigger on.
        v.count = raw & 0xFF;
        v.retrigger = (raw & 0x100) != 0;
        raw = 0;
    } else if (v.op == fnHysteresis) {
        // Hysteresis keeps its limits as constant operands in channels 2 and 3, in raw units of
        // the source channel. A limit that is a channel reference cannot be shown as a number, so
        // it is replaced by 100 or 80 and the caller is told through the flag.
        channelsNotConstant = !(r.channel2 & 0x8000) || !(r.channel3 & 0x8000);
        const eLogMapEntry& source = scalingChannelOf(r.channel1);
        v.upper = (r.channel2 & 0x8000) ? float(source.toPhysical(constantOperandValue(r.channel2))) : 100.0f;
        v.lower = (r.channel3 & 0x8000) ? float(source.toPhysical(constantOperandValue(r.channel3))) : 80.0f;
        v.channel2 = 2;
        v.channel3 = 2;
        raw = 0;
    }
    const eConstantScaling s = scalingFor(v.op, v.channel);
    scalingRepaired = s.repaired;
    // Raw to physical, undone by the save: with multiplier 1, divider 10 and offset 0, raw 250
    // shows as 25.0. Operators that used const1 for something else have set raw to 0 by now.
    v.constant = float(s.multiplier * raw / s.divider + s.offset);
    if (v.op == fnFlash || v.op == fnPulse || v.op == fnChanged) {
        v.timeOn = float(r.time1 / 100.0);
        v.timeOff = float(r.time2 / 100.0);
    } else if (usesDelays(v.op)) {
        v.trueDelay = float(r.time1 / 100.0);
        v.falseDelay = float(r.time2 / 100.0);
    }
    return v;
}

// Depends on the operator, the channel and the pulse count, so it has to be computed again when
// one of them changes. Hiding a row does not clear its value: delays hidden below version 42 are
// still written by the save.
eFunctionRowsLayout functionRowsLayout(const eFunctionOperationValues& v, const eOperationContext& c)
{
    eFunctionRowsLayout l;
    for (int k = 0; k < fnRowTotal; k++)
        l.rows[k].label = defaultFunctionRowLabel(k);
    auto show = [&](int row) { l.rows[row].shown = true; };
    show(fnRowOperation);
    show(fnRowChannel);
    const bool delays = c.version >= 42;
    if (usesDelays(v.op) && delays) {
        show(fnRowTrueDelay);
        show(fnRowFalseDelay);
    }
    if (isComparison(v.op))
        show(fnRowConstant);
    if (isLogic(v.op)) {
        show(fnRowChannel2);
        l.rows[fnRowChannel].label = "Channel #1:";
        l.rows[fnRowChannel2].label = "Channel #2:";
    }
    switch (v.op) {
    case fnFlash:
        show(fnRowTimeOn);
        show(fnRowTimeOff);
        break;
    case fnPulse:
        show(fnRowEdge);
        show(fnRowCount);
        show(fnRowTimeOn);
        // Only a count of exactly 1 hides this row; a count of 0 still shows it.
        if (v.count != 1)
            show(fnRowTimeOff);
        if (delays)
            show(fnRowRetrigger);
        break;
    case fnToggle:
        show(fnRowEdge);
        show(fnRowDefaultState);
        l.rows[fnRowChannel].label = "Toggle channel:";
        if (c.toggleSetReset) {
            show(fnRowChannel2);
            show(fnRowChannel3);
            l.rows[fnRowChannel2].label = "Set channel:";
            l.rows[fnRowChannel3].label = "Reset channel:";
        }
        break;
    case fnLatch:
        show(fnRowChannel2);
        show(fnRowDefaultState);
        l.rows[fnRowChannel].label = "Set channel:";
        l.rows[fnRowChannel2].label = "Reset channel:";
        break;
    case fnHysteresis:
        show(fnRowPolarity);
        show(fnRowUpper);
        show(fnRowLower);
        l.rows[fnRowChannel].label = "Source channel:";
        break;
    case fnChanged:
        show(fnRowConstant);
        show(fnRowTimeOn);
        l.rows[fnRowConstant].label = "Threshold:";
        break;
    default:
        break;
    }
    const eConstantScaling s = scalingFor(v.op, v.channel);
    // Whole numbers are enough when raw and shown steps match, that is with divider 1. Channel
    // code 2 gets two decimals regardless of its divider.
    const bool whole = s.divider == 1 && v.channel != 2;
    l.constantDecimals = whole ? 0 : 2;
    // The threshold of Changed must stay above zero, as checkFunctionOperation demands; the other
    // operators accept negative constants.
    l.constantMinimum = v.op == fnChanged ? (s.divider == 1 ? 1 : 0.01) : -999999;
    return l;
}

// Packs the values back into the record and fills the slots the operator does not use, so nothing
// of a previously chosen operator stays in them. scalingRepaired can become true only for
// operators whose constant is scaled.
void saveFunctionOperation(const eFunctionOperationValues& v, const eOperationContext& c, eOperationRecord& r,
                           bool& scalingRepaired)
{
    scalingRepaired = false;
    uint16_t ch1 = v.channel;
    uint16_t ch2 = v.channel2;
    uint16_t ch3 = v.channel3;
    uint16_t t1 = 0;
    uint16_t t2 = 0;
    if (v.op == fnFlash || v.op == fnPulse) {
        t1 = hundredthsOf(v.timeOn);
        t2 = hundredthsOf(v.timeOff);
    } else if (v.op == fnChanged) {
        // Changed keeps only its first time; the second is stored as 0.
        t1 = hundredthsOf(v.timeOn);
    } else if (usesDelays(v.op)) {
        t1 = hundredthsOf(v.trueDelay);
        t2 = hundredthsOf(v.falseDelay);
    }
    int32_t k = 0;
    switch (v.op) {
    case fnFlash:
        k = 0;
        break;
    case fnToggle:
    case fnLatch:
        k = v.defaultState ? 1 : 0;
        break;
    case fnPulse:
        // The clamp keeps the count inside its byte, since a larger one would spill into the
        // retrigger bit at 256. Count 3 with retrigger gives 259.
        k = std::clamp(v.count, 0, 255) + (v.retrigger ? 256 : 0);
        break;
    case fnHysteresis: {
        const eLogMapEntry& source = scalingChannelOf(v.channel);
        // The clamp keeps the raw limit within the 15 bits of a constant operand; without it a
        // large limit would come back with the wrong sign.
        ch2 = constantOperandCode(clampTo(source.toRaw(v.upper), -16383, 16383));
        ch3 = constantOperandCode(clampTo(source.toRaw(v.lower), -16383, 16383));
        k = 0;
        break;
    }
    default: {
        const eConstantScaling s = scalingFor(v.op, v.channel);
        scalingRepaired = s.repaired;
        // Physical to raw: 25.0 with offset 0, divider 10 and multiplier 1 gives 250. Clamping to
        // the 16-bit range makes an oversized constant stop at the end instead of wrapping when it
        // is stored in const1.
        k = clampTo(roundAway((double(v.constant) - s.offset) * s.divider / s.multiplier), -32768, 32767);
        break;
    }
    }
    // Back to the record's order, reset channel first. This comes before the unused slots are
    // filled, and a latch then loses only its third channel.
    if (v.op == fnLatch)
        std::swap(ch1, ch2);
    const bool keepsSecond = isLogic(v.op) || v.op == fnLatch;
    if (keepsSecond)
        ch3 = 2;
    else if (v.op != fnHysteresis && !(v.op == fnToggle && c.toggleSetReset)) {
        ch2 = 2;
        ch3 = 2;
    }
    r.type = uint8_t(v.op);
    r.channel1 = ch1;
    r.channel2 = ch2;
    r.channel3 = ch3;
    r.const1 = int16_t(k);
    r.time1 = t1;
    r.time2 = t2;
    r.edgeFlags = uint8_t(v.op == fnHysteresis ? v.polarity : v.edge);
}

// Returns the first problem found, working on the dialog's order of channels. Two latch channels
// that are both code 2 pass, and so do equal hysteresis limits. The negated comparison also turns
// down a NaN threshold.
eFunctionCheck checkFunctionOperation(const eFunctionOperationValues& v)
{
    if (v.op == fnLatch && v.channel2 != 2 && v.channel2 == v.channel)
        return eFunctionCheck::sameChannels;
    if (v.op == fnHysteresis && v.lower > v.upper)
        return eFunctionCheck::lowerAboveUpper;
    if (v.op == fnChanged && !(v.constant > 0))
        return eFunctionCheck::thresholdNotPositive;
    return eFunctionCheck::ok;
}

// Numbers.

namespace {
bool isLookup(int32_t op) { return op == nbLookup2 || op == nbLookup3 || op == nbLookup4; }
int lookupRows(int32_t op) { return op == nbLookup2 ? 2 : op == nbLookup3 ? 3 : op == nbLookup4 ? 4 : 0; }
bool knownNumberOperation(int32_t op) { return op >= nbConstant && op <= nbTemperatureElement; }
} // namespace

// The stored operation is offered even when the version would not allow it, so that opening an
// existing element does not lose its choice. Pass the type the element has now; for the others the
// version decides.
std::vector<eOperationChoice> numberOperationChoices(const eOperationContext& c, int32_t stored)
{
    const bool v31 = c.version >= 31;
    std::vector<eOperationChoice> out = {{"Constant", nbConstant}, {"Channel or constant", nbChannel},
                                         {"Choose", nbChoose},     {"Divide", nbDivide}};
    if (v31 || stored == nbModulo)
        out.push_back({"Modulo", nbModulo});
    for (const eOperationChoice& o : std::initializer_list<eOperationChoice>{
             {"Addition", nbAddition}, {"Subtraction", nbSubtraction}, {"Min", nbMin}, {"Max", nbMax}, {"Clamp", nbClamp}})
        out.push_back(o);
    if (v31 || stored == nbLookup2)
        out.push_back({"Lookup2", nbLookup2});
    if (v31 || stored == nbLookup3)
        out.push_back({"Lookup3", nbLookup3});
    if (v31 || stored == nbLookup4)
        out.push_back({"Lookup4", nbLookup4});
    // Offered to the display family's newer firmware; a stored one is shown and kept anywhere.
    if ((c.zdxFamily && c.version >= 81) || stored == nbTemperatureElement)
        out.push_back({"Get temperature element", nbTemperatureElement});
    return out;
}

wxString defaultNumberRowLabel(int row)
{
    static const char* const labels[nbRowTotal] = {"Operation:",  "Channel:",    "Channel2:",   "Channel3:",
                                                   "Constant:",   "Element index:", "Lookup [1]:", "Lookup [2]:",
                                                   "Lookup [3]:", "Lookup [4]:"};
    return row >= 0 && row < nbRowTotal ? wxString(labels[row]) : wxString();
}

// A record of type 0 loads as the plain channel operation. The element index is stored from 0 and
// shown from 1.
eNumberOperationValues loadNumberOperation(const eOperationRecord& r)
{
    eNumberOperationValues v;
    v.op = r.type == 0 ? int32_t(nbChannel) : int32_t(r.type);
    v.channel[0] = r.channel1;
    v.channel[1] = r.channel2;
    v.channel[2] = r.channel3;
    v.multiplier[0] = r.multiplier1;
    v.multiplier[1] = r.multiplier2;
    v.multiplier[2] = r.multiplier3;
    v.constant = r.const1;
    v.elementIndex = v.op == nbTemperatureElement ? r.const1 + 1 : 1;
    if (isLookup(v.op)) {
        // The four lookup values are spread over the record: two as constant operands in channels
        // 2 and 3, two as signed numbers in the time fields, where 0xFFFB means -5. A channel
        // reference in one of the first two slots loads as 0.
        v.lookup[0] = (r.channel2 & 0x8000) ? constantOperandValue(r.channel2) : 0;
        v.lookup[1] = (r.channel3 & 0x8000) ? constantOperandValue(r.channel3) : 0;
        v.lookup[2] = std::clamp<int32_t>(int16_t(r.time1), -16383, 16383);
        v.lookup[3] = std::clamp<int32_t>(int16_t(r.time2), -16383, 16383);
    }
    return v;
}

eNumberRowsLayout numberRowsLayout(const eNumberOperationValues& v)
{
    eNumberRowsLayout l;
    for (int k = 0; k < nbRowTotal; k++)
        l.rows[k].label = defaultNumberRowLabel(k);
    l.rows[nbRowOperation].shown = true;
    // A null label keeps the default text set above.
    auto show = [&](int row, const char* label) {
        l.rows[row].shown = true;
        if (label)
            l.rows[row].label = label;
    };
    switch (v.op) {
    case nbConstant:
        show(nbRowConstant, "Result:");
        break;
    case nbChannel:
        show(nbRowChannel, "Result:");
        break;
    case nbChoose:
        show(nbRowChannel, "Condition channel:");
        show(nbRowChannel2, "Result if true:");
        show(nbRowChannel3, "Result if false:");
        break;
    case nbDivide:
    case nbModulo:
        show(nbRowChannel, "Value:");
        break;
    case nbAddition:
    case nbSubtraction:
    case nbMin:
    case nbMax:
        show(nbRowChannel, "Value 1:");
        show(nbRowChannel2, "Value 2:");
        break;
    case nbClamp:
        show(nbRowChannel, "Input:");
        show(nbRowChannel2, "Min:");
        show(nbRowChannel3, "Max:");
        break;
    case nbLookup2:
    case nbLookup3:
    case nbLookup4:
        show(nbRowChannel, nullptr);
        show(nbRowConstant, "First index:");
        for (int k = 0; k < lookupRows(v.op); k++) {
            l.rows[nbRowLookup1 + k].shown = true;
            // The value rows are numbered from the first index, so Lookup3 with constant 5 shows
            // Value [5]: to Value [7]:. They must be laid out again when the constant changes. The
            // sum is made in 64 bits so that it cannot overflow.
            l.rows[nbRowLookup1 + k].label = wxString::Format("Value [%i]:", int(int64_t(v.constant) + k));
        }
        break;
    case nbTemperatureElement:
        show(nbRowChannel, "Temperature x16 channel:");
        show(nbRowElementIndex, nullptr);
        break;
    default:
        break;
    }
    return l;
}

// Each test below names the operations that keep a channel slot, and all others get code 2 there.
// An operation that needs a second or third channel has to be added to these lists, or its
// reference is dropped on saving.
void saveNumberOperation(const eNumberOperationValues& v, eOperationRecord& r)
{
    const int32_t op = v.op;
    uint16_t ch[3] = {v.channel[0], v.channel[1], v.channel[2]};
    if (op != nbChoose && op != nbClamp)
        ch[2] = 2;
    if (op != nbChoose && op != nbClamp && op != nbAddition && op != nbSubtraction && op != nbMin && op != nbMax)
        ch[1] = 2;
    if (op == nbConstant || !knownNumberOperation(op))
        ch[0] = 2;
    r.type = uint8_t(op);
    // Only the low 16 bits are kept, so -32768 to 32767 comes back unchanged.
    r.const1 = int16_t(uint16_t(uint32_t(v.constant) & 0xFFFF));
    if (op == nbTemperatureElement)
        r.const1 = int16_t(v.elementIndex - 1);
    r.multiplier1 = v.multiplier[0];
    r.multiplier2 = v.multiplier[1];
    r.multiplier3 = v.multiplier[2];
    r.time1 = 0;
    r.time2 = 0;
    // This must follow the clearing of the channels and times above, because lookup values are
    // stored in those very fields. The multipliers of the two slots become 1, as the slots now
    // hold table values.
    if (isLookup(op)) {
        ch[1] = constantOperandCode(v.lookup[0]);
        ch[2] = constantOperandCode(v.lookup[1]);
        r.time1 = uint16_t(int16_t(v.lookup[2]));
        r.time2 = uint16_t(int16_t(v.lookup[3]));
        r.multiplier2 = 1;
        r.multiplier3 = 1;
    }
    r.channel1 = ch[0];
    r.channel2 = ch[1];
    r.channel3 = ch[2];
    r.edgeFlags = 0;
}

// Only the temperature operation restricts its channel: code 2 passes, and otherwise the code must
// be at least 512 and below the context's cameraEnd, which is itself excluded.
bool numberChannelAccepted(const eNumberOperationValues& v, const eOperationContext& c)
{
    if (v.op != nbTemperatureElement)
        return true;
    const uint16_t ch = v.channel[0];
    return ch == 2 || (ch >= 512 && ch < c.cameraEnd);
}

// The element's old rows are given back before the new ones are counted, and an empty operation
// list still takes one row. With 98 rows used and a capacity of 100, replacing 3 rows by 5 just
// fits (98 - 3 + 5 = 100), and by 6 does not.
bool operationsFit(int64_t usedRows, int64_t previousCount, int64_t newCount, int64_t capacity)
{
    return usedRows - previousCount + std::max<int64_t>(newCount, 1) <= capacity;
}
