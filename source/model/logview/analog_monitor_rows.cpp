/*
 * Fills rows in place from the callbacks and input list of eAnalogMonitorSources; the caller sizes
 * the rows, as neither refresh adds or removes any. Pin voltages find their channel by name, input
 * values by counting up from a base channel. A missing callback or channel leaves valid false,
 * just as a missing sample does, so all of them end in the same placeholder text.
 */
#include "model/logview/analog_monitor_rows.h"

namespace {
constexpr uint16_t absent = 0xC000;

wxString inputValue(const eAnalogMonitorSources& s, int32_t i, int decimals)
{
    const uint16_t channel = analogInputChannel(s, i);
    bool valid = false;
    const int32_t raw = channel != absent && s.lastRaw ? s.lastRaw(channel, valid) : 0;
    return valid ? formatRawByDecimals(raw, decimals) : wxString("?");
}
} // namespace

wxString formatAnalogPinName(int pin) { return wxString::Format("A%i", pin + 1); }

wxString analogPinVoltage(const eAnalogMonitorSources& s, int pin)
{
    // By the pin's own name: the channel after the map's last pin belongs to something else.
    const uint16_t channel = s.deviceChannel ? s.deviceChannel(wxString::Format("a%i.voltage", pin + 1)) : absent;
    bool valid = false;
    const double v = channel != absent && s.lastValue ? s.lastValue(channel, valid) : 0;
    return formatVoltCell(v, valid, s.compact);
}

uint16_t analogInputChannel(const eAnalogMonitorSources& s, int32_t input)
{
    if (s.inputChannelBase == absent || input < 0)
        return absent;
    // Added in 64 bits so the sum cannot wrap round to a low channel number: base 0xBFFF with
    // input 1 gives 0xC000, which is not below absent and is returned as absent.
    const int64_t channel = int64_t(s.inputChannelBase) + input;
    return channel < absent ? uint16_t(channel) : absent;
}

void refreshAnalogPinRows(const eAnalogMonitorSources& s, std::vector<eAnalogRow>& rows)
{
    for (size_t p = 0; p < rows.size(); ++p) {
        rows[p].cells[amVoltage] = analogPinVoltage(s, int(p));
        rows[p].cells[amFirst] = formatAnalogPinName(int(p));
    }
    if (int(rows.size()) != s.pinCount)
        return;
    // Cleared before the inputs are placed, since an input may have moved or gone and its former
    // pin would keep showing it. Item -1 with colour 0 marks a pin without an input.
    for (eAnalogRow& row : rows) {
        row.cells[amSecond].clear();
        row.cells[amValue].clear();
        row.cells[amPull].clear();
        row.item = -1;
        row.colour = 0;
    }
    // When two inputs share a pin, the later one in the list replaces the earlier in the cells and
    // in item.
    for (size_t i = 0; i < s.inputs.size(); ++i) {
        const eAnalogInputRow& input = s.inputs[i];
        const wxString value = inputValue(s, int32_t(i), input.decimals);
        // A stored pin at or beyond the rows has no row.
        if (input.pin < 0 || size_t(input.pin) >= rows.size())
            continue;
        eAnalogRow& row = rows[size_t(input.pin)];
        row.cells[amSecond] = input.name;
        row.cells[amValue] = value;
        row.cells[amPull] = input.pull;
        row.item = int32_t(i);
        row.colour = 1;
    }
}

void refreshAnalogSymbolRows(const eAnalogMonitorSources& s, std::vector<eAnalogRow>& rows)
{
    // Rows past the last input keep their old cells; item and colour are not touched in this view.
    for (size_t i = 0; i < s.inputs.size() && i < rows.size(); ++i) {
        const eAnalogInputRow& input = s.inputs[i];
        eAnalogRow& row = rows[i];
        const bool hasPin = input.pin >= 0 && input.pin != 255;
        row.cells[amFirst] = input.name;
        // An input without a pin shows "-" for the pin and its voltage.
        row.cells[amSecond] = hasPin ? formatAnalogPinName(input.pin) : wxString("-");
        row.cells[amValue] = inputValue(s, int32_t(i), input.decimals);
        row.cells[amVoltage] = hasPin ? analogPinVoltage(s, input.pin) : wxString("-");
        row.cells[amPull] = input.pull;
    }
}
