/*
 * Turns raw output readings into the monitor's cell texts and status icons, and maps its columns
 * to headings, saved width keys and pixel widths. The functions work on their arguments and
 * constant tables and keep no state. Outside symbol mode the name and pin columns trade places, so
 * widths have an index of their own, which outputMonitorWidthOfColumn derives from column and
 * mode. outputMonitorDisplayWidth and outputMonitorStoredWidth convert between saved widths and
 * pixels in opposite directions, and both must treat column 0 alike.
 */
#include "model/logview/monitor_cells.h"

#include "foundation/dialog_sizing.h"

namespace {

const eMonitorColumn symbolColumns[outputMonitorColumns] = {
    {"Name", "Name", false},       {"Pin", "Pin", false},       {"Status", "Status", false},
    {"Active", "A", true},         {"Value", "V", true},        {"Retries", "R", true},
    {"Load", "Load", true},        {"Current", "Curr", true},   {"Peak current", "Peak", true},
    {"Heating energy", "Heating energy", true}, {"Voltage", "Vltg", true}, {"Trip", "Trip", true}};
const eMonitorColumn pinFirst = {"Pin", "Pin", false};
const eMonitorColumn pinSecond = {"Name", "Name", false};

// Indexed by width, not by column: thirteen entries serve twelve columns, because the pin column
// has a separate width for each mode. The order must match widthDefaults and the width constants.
const char* const widthKeys[outputMonitorWidthCount] = {
    "cw.name",  "cw.pinPinMode", "cw.pinsSymbolMode", "cw.status",      "cw.active",  "cw.value", "cw.retries",
    "cw.load",  "cw.current",    "cw.peakCurrent",    "cw.heatEnergy",  "cw.voltage", "cw.trip"};
const int widthDefaults[outputMonitorWidthCount] = {120, 28, 75, 90, 0, 20, 0, 40, 42, 42, 0, 42, 40};

// Room for the state icon left of column 0's text.
constexpr int iconRoom = 20;

} // namespace

eMaskBit maskBit(int32_t raw, bool valid, int bit)
{
    eMaskBit b;
    b.valid = valid;
    // Sign-propagating shift, lowest bit kept; an invalid mask reads 0.
    b.set = valid && bit >= 0 && bit < 32 && ((raw >> bit) & 1) != 0;
    return b;
}

eMonitorStatus decodePinStatus(eMaskBit active, eMaskBit fault, eMaskBit over, eMaskBit shut)
{
    // The shutdown mask is not required here: without it, a pin with fault and over set reads
    // "Over current" and not "Shutdown/overheat".
    if (!fault.valid || !over.valid || !active.valid)
        return {"?", monitorNoIcon};
    // The tests run from the most specific combination to the least, so their order matters. The
    // over bit counts only together with the fault bit; alone it leaves the pin "Active" or "Off".
    if (fault.set && over.set && shut.valid && shut.set)
        return {"Shutdown/overheat", monitorRedIcon};
    if (fault.set && over.set)
        return {"Over current", monitorRedIcon};
    if (fault.set)
        return {"Under current", monitorBrokenIcon};
    if (active.set)
        return {"Active", monitorGreenIcon};
    return {"Off", monitorNoIcon};
}

eMonitorStatus decodeOutputStatus(int32_t raw, bool valid)
{
    if (!valid)
        return {"?", monitorNoIcon};
    switch (raw) {
        case 0: return {"Off", monitorNoIcon};
        case 1: return {"Active", monitorGreenIcon};
        case 2: return {"Under current", monitorBrokenIcon};
        case 3: return {"Over current", monitorRedIcon};
        // Takes any other code, negative ones included, so an unknown state shows as a red fault.
        default: return {"Shutdown/overheat", monitorRedIcon};
    }
}

wxString formatCountCell(int32_t raw, bool valid)
{
    return valid ? wxString::Format("%i", int(raw)) : wxString("?");
}

wxString formatLoadCell(int32_t raw, bool valid)
{
    if (!valid)
        return "?";
    // 250 itself still prints as "250%"; the capped text starts at 251.
    if (raw > 250)
        return "250+";
    return wxString::Format("%i%%", int(raw));
}

wxString formatAmpereCell(double value, bool valid, bool compact)
{
    if (!valid)
        return "?";
    return wxString::Format("%.2f", value) + (compact ? "" : " A");
}

wxString formatVoltCell(double value, bool valid, bool compact)
{
    if (!valid)
        return "?";
    return wxString::Format("%.2f", value) + (compact ? "" : " V");
}

wxString formatHeatingCell(float milliwatts)
{
    return wxString::Format("%.0f mW", double(milliwatts));
}

wxString formatPowerTotal(double milliwatts, bool complete)
{
    return complete ? wxString::Format("%.2f W", milliwatts / 1000.0) : wxString("?");
}

// The raw value is a fixed-point number: 1234 gives "123.4" with one decimal and "12.34" with two.
// Any count other than 0 to 2 is shown with three.
wxString formatRawByDecimals(int32_t raw, int decimals)
{
    switch (decimals) {
        case 0: return wxString::Format("%i", int(raw));
        case 1: return wxString::Format("%.1f", raw / 10.0);
        case 2: return wxString::Format("%.2f", raw / 100.0);
        default: return wxString::Format("%.3f", raw / 1000.0);
    }
}

// pinIndex counts from 0, so 5 is pin 6. The loss is a part growing with the square of the current
// plus, under PWM, one linear in frequency and current. A current of 2 on pin index 0 gives 2 * 2
// * 3 = 12; PWM at 100 adds 100 * 12 * 2 / 25 = 96.
float estimatePinPowerLoss(const eOutputSettings& settings, float current, float pinIndex)
{
    // Pins 6 to 11 are the heavy pins with their own resistance and switching loss.
    const bool heavy = pinIndex >= 5 && pinIndex <= 10;
    const float resistance = heavy ? 7.0f : 3.0f;
    const float k = heavy ? 7.2f : 12.0f;
    const float d = heavy ? 15.0f : 25.0f;
    float p = current * current * resistance;
    if (settings.pwmEnabled)
        p += float(settings.pwmFrequency) * k * current / d;
    return p;
}

int monitorLogFrequencyKey(int keyCode, bool alt)
{
    // Delete works with or without Alt, so it is tested before the Alt check turns the other keys
    // away.
    if (keyCode == WXK_DELETE)
        return 7;
    if (!alt)
        return -1;
    // 55 is the character code of '7', so the digits run backwards: '1' gives 6 and '7' gives 0.
    // The backquote continues the row with 7, the same result as Delete.
    if (keyCode >= '1' && keyCode <= '7')
        return 55 - keyCode;
    if (keyCode == '`')
        return 7;
    return -1;
}

wxString formatOutputPins(const eOutputSettings& settings)
{
    wxString text;
    for (uint8_t pin : {settings.output1, settings.output2, settings.output3}) {
        // A zero marks an unused output and may stand anywhere among the three; the separator
        // depends on the text so far, so a gap leaves no stray comma.
        if (pin == 0)
            continue;
        if (!text.empty())
            text += ", ";
        text += formatOutputPinName(pin);
    }
    return text;
}

int countOutputPins(const eOutputSettings& settings)
{
    return int(settings.output1 != 0) + int(settings.output2 != 0) + int(settings.output3 != 0);
}

const eMonitorColumn& outputMonitorColumn(int column, bool symbolMode)
{
    // An invalid column becomes 0 before the mode is looked at, so it yields the first heading of
    // the current mode. The reference returned points to a constant table entry and stays valid.
    if (column < 0 || column >= outputMonitorColumns)
        column = 0;
    if (!symbolMode && column == 0)
        return pinFirst;
    if (!symbolMode && column == 1)
        return pinSecond;
    return symbolColumns[column];
}

const char* outputMonitorWidthKey(int width)
{
    return width >= 0 && width < outputMonitorWidthCount ? widthKeys[width] : "";
}

int outputMonitorDefaultWidth(int width)
{
    return width >= 0 && width < outputMonitorWidthCount ? widthDefaults[width] : 0;
}

int outputMonitorWidthOfColumn(int column, bool symbolMode)
{
    if (column == 0)
        return symbolMode ? owName : owPinPinMode;
    if (column == 1)
        return symbolMode ? owPinsSymbolMode : owName;
    if (column < 0 || column >= outputMonitorColumns)
        return owName;
    // The second pin width shifts the rest by one: column 2, the status, uses width 3,
    // "cw.status". The name keeps the same width in both modes although its column changes.
    return column + 1;
}

int outputMonitorDisplayWidth(int column, int stored, bool symbolMode, uint32_t definitionVersion)
{
    // A width of 0 hides the column whatever is stored: the voltage in symbol mode, and the trip
    // for definition versions below 30.
    if (column == omVoltage && symbolMode)
        return 0;
    if (column == omTrip && definitionVersion < 30)
        return 0;
    // The icon room is added after scaling, in plain pixels, so outputMonitorStoredWidth has to
    // subtract it before it unscales.
    const int scaled = scaleByDpi(stored);
    return column == 0 ? scaled + iconRoom : scaled;
}

int outputMonitorStoredWidth(int column, int pixels)
{
    if (column == 0)
        pixels -= iconRoom;
    // Column 0 can be narrower than the icon room: 12 pixels leave -8, which is stored as a width
    // of 0.
    return unscaleByDpi(pixels < 0 ? 0 : pixels);
}
