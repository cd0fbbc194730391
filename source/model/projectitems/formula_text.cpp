/*
 * Turns operation rows into readable one-line formulas. formatFunctionRow prints a condition row
 * and formatNumberRow a numeric one; formatLogicFormula and formatArithmeticFormula fetch an
 * element's rows and have joinRows string them together, split into runs by the
 * rowStartsAlternative flag. Scaling comes from g_logMap, element offsets from g_operationTables,
 * and the definition version in g_memoryMap decides which options are printed, so those must be
 * loaded before a text is asked for.
 */
#include "model/projectitems/formula_text.h"

#include "model/logmap/channel_names.h"
#include "model/logmap/log_map.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/element_settings.h"
#include "foundation/build_settings.h"

#include <utility>

namespace {
const char* const notImplemented = "??? not-implemented ???";

uint16_t version() { return g_memoryMap.definitionVersion; }

wxString operandText(uint16_t code)
{
    return code == noOperand ? wxString("??") : formatOperand(eOperandCode(code), true);
}

// A stored multiplier of 0 counts as 1; without this a scaled constant would lose its value and
// show just the offset.
double multiplierOf(const eLogMapEntry& e) { return e.multiplier == 0 ? 1.0 : double(e.multiplier); }

bool plainScaling(const eLogMapEntry& e)
{
    return e.getDivider() == 1.0f && multiplierOf(e) == 1.0 && e.offsetValue == 0;
}

// A constant operand's sign-extended 15-bit value.
int constantValue(uint16_t code)
{
    // Bit 15 is masked off and bit 14 is the sign: 0x8005 gives 5, and 0xFFFE gives 0x7FFE =
    // 32766, less 32768 = -2.
    int value = code & 0x7FFF;
    if (value & 0x4000)
        value -= 0x8000;
    return value;
}

wxString edgeText(const eOperationRow& r) { return r.edgeFlags == 1 ? "rising" : "falling"; }

// A row of type 67 or 76 at the head of a run has no left operand, so a 1 stands there: "1 / (a)"
// at the head, " / (a)" further on.
wxString arithmeticPrefix(uint8_t type) { return type == 67 ? "1 / " : type == 76 ? "1 mod " : ""; }
wxString arithmeticJoin(uint8_t type) { return type == 67 ? " / " : type == 76 ? " mod " : " * "; }

bool anyLaterAlternative(const eArray<eOperationRow>& rows)
{
    // Starts at row 1: the first row opens a run anyway, so its flag changes nothing.
    for (int32_t i = 1; i < rows.getCount(); i++)
        if (rows[i].flags & rowStartsAlternative)
            return true;
    return false;
}
} // namespace

wxString compareOperatorText(uint8_t type)
{
    static const char* const texts[] = {"==", "!=", "<", "<=", ">", ">="};
    return type >= 3 && type <= 8 ? wxString(texts[type - 3]) : wxString("???");
}

wxString logicOperatorText(uint8_t type)
{
    static const char* const texts[] = {"and", "or", "xor"};
    return type >= 9 && type <= 11 ? wxString(texts[type - 9]) : wxString("???");
}

wxString formatTimePair(uint16_t a, uint16_t b) { return formatTime(a) + "|" + formatTime(b); }

bool supportsSetReset() { return (kvqFamilyBuild && version() >= 53) || (zdxFamilyBuild && version() >= 81); }

wxString formatFunctionRow(const eOperationRow& r)
{
    const wxString x = operandText(r.channel1);
    const wxString y = operandText(r.channel2);
    const wxString z = operandText(r.channel3);
    // Constants and members compare in the scaling of channel 1.
    const eLogMapEntry& s = std::as_const(g_logMap).channel(r.channel1 < 1024 ? r.channel1 : 1);
    const bool plain = plainScaling(s);
    // With const1 25, multiplier 0, divider 10 and offset 0 this is 25 * 1 / 10 + 0 = 2.5, printed
    // as 2.50.
    const double v = double(r.const1) * multiplierOf(s) / double(s.getDivider()) + double(s.offsetValue);
    const wxString unit = s.getUnit();
    wxString text;
    switch (r.type) {
    case 1: text = x; break;
    case 2: text = "not " + x; break;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
        text = plain ? wxString::Format("%s %s %i%s", x, compareOperatorText(r.type), int(r.const1), unit)
                     : wxString::Format("%s %s %.2f%s", x, compareOperatorText(r.type), v, unit);
        break;
    case 9:
    case 10:
    case 11: text = wxString::Format("%s %s %s", x, logicOperatorText(r.type), y); break;
    case 12: text = wxString::Format("flash %s:%s", x, formatTimePair(r.time1, r.time2)); break;
    case 13:
        text = wxString::Format("toggle %s.%s; ", x, edgeText(r));
        // A toggle takes its set input from channel 2 and its reset input from channel 3; type 15
        // below also has set in channel 2, but reset in channel 1.
        if (supportsSetReset()) {
            if (r.channel2 != noOperand)
                text += wxString::Format("set if %s; ", y);
            if (r.channel3 != noOperand)
                text += wxString::Format("reset if %s; ", z);
        }
        text += wxString::Format("default: %i", int(r.const1));
        break;
    case 14: {
        // The low byte of const1 is the pulse count and bit 8 the retrigger flag: 0x103 prints
        // "(3x, retrigger)" from version 42 on and "(3x)" before.
        const int count = r.const1 & 0xFF;
        const bool retrigger = (r.const1 & 0x100) && version() >= 42;
        // One pulse without a time is printed as the bare edge, without the word pulse.
        if (count == 1 && r.time1 == 0) {
            text = wxString::Format("%s.%s", x, edgeText(r));
        } else if (count == 1) {
            text = wxString::Format("pulse %s.%s:%s", x, edgeText(r), formatTime(r.time1));
            if (retrigger)
                text += " (retrigger)";
        } else {
            text = wxString::Format("pulse %s.%s:%s", x, edgeText(r), formatTimePair(r.time1, r.time2));
            text += retrigger ? wxString::Format(" (%ix, retrigger)", count) : wxString::Format(" (%ix)", count);
        }
        break;
    }
    case 15:
        if (r.channel2 != noOperand)
            text += wxString::Format("set if %s; ", y);
        if (r.channel1 != noOperand)
            text += wxString::Format("reset if %s; ", x);
        text += wxString::Format("default: %i", int(r.const1));
        break;
    case 16: {
        // Bit 15 marks a limit stored in the row itself, which is shown in channel 1's scaling;
        // otherwise y or z already holds the operand's text.
        const wxString yy = r.channel2 & 0x8000 ? s.formatValue(s.toPhysical(constantValue(r.channel2))) : y;
        const wxString zz = r.channel3 & 0x8000 ? s.formatValue(s.toPhysical(constantValue(r.channel3))) : z;
        text = wxString::Format("hysteresis/%s(%s,%s,%s)", r.edgeFlags == 1 ? "above" : "below", x, yy, zz);
        break;
    }
    case 17:
        if (plain && r.const1 == 1)
            text = wxString::Format("changed %s:%s", x, formatTime(r.time1));
        else if (plain)
            text = wxString::Format("changed %s(threshold=%i):%s", x, int(r.const1), formatTime(r.time1));
        else
            text = wxString::Format("changed %s(threshold=%.2f):%s", x, v, formatTime(r.time1));
        break;
    default: text = notImplemented; break;
    }
    // Types from 12 up print the times within their own text or not at all, so delays are appended
    // only up to type 11.
    if (r.type <= 11 && version() >= 42) {
        if (r.time1 != 0)
            text += ", delay true for " + formatTime(r.time1);
        if (r.time2 != 0)
            text += ", delay false for " + formatTime(r.time2);
    }
    return text;
}

wxString formatFunctionRowAt(uint16_t row) { return formatFunctionRow(readOperationRow(row)); }

wxString formatNumberRow(const eOperationRow& r)
{
    const wxString x = formatNumberOperand(eOperandCode(r.channel1), "??", r.multiplier1);
    const wxString y = formatNumberOperand(eOperandCode(r.channel2), "??", r.multiplier2);
    const wxString z = formatNumberOperand(eOperandCode(r.channel3), "??", r.multiplier3);
    switch (r.type) {
    case 64: return wxString::Format("%i", int(r.const1));
    case 65:
    case 67:
    // The operator of types 67 and 76 is not part of the row text; formatArithmeticFormula adds
    // it, so formatNumberRowAt shows the bare operand.
    case 76: return x;
    case 66: return wxString::Format("choose(%s,%s,%s)", x, y, z);
    case 68: return "(" + x + " + " + y + ")";
    case 69: return "(" + x + " - " + y + ")";
    case 70: return "min(" + x + ", " + y + ")";
    case 71: return "max(" + x + ", " + y + ")";
    case 72: return "clamp(" + x + ", " + y + ", " + z + ")";
    case 73: return wxString::Format("lookup2(%s-%i, [%s,%s])", x, int(r.const1), y, z);
    case 74: return wxString::Format("lookup3(%s-%i, [%s,%s,%i])", x, int(r.const1), y, z, int(r.time1));
    case 75:
        return wxString::Format("lookup4(%s-%i, [%s,%s,%i,%i])", x, int(r.const1), y, z, int(r.time1), int(r.time2));
    // A const1 of 0 is shown as element 1.
    case 77: return wxString::Format("getTemperatureElement(%s[%i])", x, int(r.const1) + 1);
    default: return notImplemented;
    }
}

wxString formatNumberRowAt(uint16_t row) { return formatNumberRow(readOperationRow(row)); }

namespace {
// Two or more rows: first(i) prints a row that opens a run, further(i) one that continues it.
// Without alternatives after the first row one run; otherwise the alternatives separated,
// each of several rows in braces.
template <typename First, typename Further>
wxString joinRows(const eArray<eOperationRow>& rows, const char* separator, First first, Further further)
{
    const int32_t n = rows.getCount();
    wxString text;
    if (!anyLaterAlternative(rows)) {
        text = first(0);
        for (int32_t i = 1; i < n; i++)
            text += further(i);
        return text;
    }
    // Each pass takes one run, from i up to but not including end. Rows A, B and C with the flag
    // on C give "{(A) and (B)}  or  (C)" in a logic formula. end starts at i + 1, so a run has at
    // least one row and the loop moves on.
    for (int32_t i = 0; i < n;) {
        int32_t end = i + 1;
        while (end < n && !(rows[end].flags & rowStartsAlternative))
            end++;
        if (i > 0)
            text += separator;
        if (end - i == 1) {
            text += first(i);
        } else {
            text += "{" + first(i);
            for (int32_t k = i + 1; k < end; k++)
                text += further(k);
            text += "}";
        }
        i = end;
    }
    return text;
}
} // namespace

wxString formatLogicFormula(int32_t element)
{
    const eArray<eOperationRow> rows = getOperationRows(element);
    // An element without rows reads as false, and a single row goes without parentheses.
    if (rows.getCount() == 0)
        return "false";
    if (rows.getCount() == 1)
        return formatFunctionRow(rows[0]);
    return joinRows(
        rows, "  or  ", [&](int32_t i) { return "(" + formatFunctionRow(rows[i]) + ")"; },
        [&](int32_t i) { return " and (" + formatFunctionRow(rows[i]) + ")"; });
}

wxString getFunctionFormula(int32_t i) { return formatLogicFormula(g_operationTables.numberCount + i); }

wxString getOutputFormula(int32_t i)
{
    // The element table holds the numbers first, then the functions, then the outputs: with 3
    // numbers and 5 functions, output 0 is element 8.
    return formatLogicFormula(g_operationTables.numberCount + g_operationTables.functionCount + i);
}

wxString formatArithmeticFormula(int32_t element)
{
    const eArray<eOperationRow> rows = getOperationRows(element);
    if (rows.getCount() == 0)
        return "0";
    if (rows.getCount() == 1)
        return arithmeticPrefix(rows[0].type) + formatNumberRow(rows[0]);
    // The joining operator comes from the row that follows it: row a of type 65 and row b of type
    // 67 give "(a) / (b)". Alternatives are added up.
    return joinRows(
        rows, "  +  ",
        [&](int32_t i) { return arithmeticPrefix(rows[i].type) + "(" + formatNumberRow(rows[i]) + ")"; },
        [&](int32_t i) { return arithmeticJoin(rows[i].type) + "(" + formatNumberRow(rows[i]) + ")"; });
}

wxString getNumberFormula(int32_t i) { return formatArithmeticFormula(i); }
