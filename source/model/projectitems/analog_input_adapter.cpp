/*
 * Reads, writes and describes the stored settings of analog inputs, and works out the value range
 * of the channel each one owns. The constructor looks up one definition entry per setting, and the
 * getters and setters go through those entries by element index. The stored type decides how the
 * other settings are read, both for the formula text and for the range. Ranges are computed in raw
 * units first and scaled by the decimal places only when passed on to the channel. Changes that
 * can move an input to another pin are followed by notifyAnalogInputsChanged.
 */
#include "model/projectitems/analog_input_adapter.h"
#include "model/projectitems/emulator_hooks.h"

#include "model/logmap/log_map.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/table_entry.h"
#include "model/projectitems/element_settings.h"
#include "foundation/text_export.h"

#include <algorithm>
#include <utility>

namespace {
// Floor and ceiling of a / d for d > 0.
int64_t floorDiv(int64_t a, int64_t d) { return a >= 0 ? a / d : -((-a + d - 1) / d); }
// Rounding up is rounding down with both signs flipped: for 15 / 10, floorDiv(-15, 10) gives -2,
// so the result is 2.
int64_t ceilDiv(int64_t a, int64_t d) { return -floorDiv(-a, d); }

int32_t toInt32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// One dialog shared by all adapters of this kind; while it is empty, showItemDialog falls back to
// the generic one.
eAnalogInputDialogFn analogInputDialog;
} // namespace

eAnalogInputDialogFn installAnalogInputDialog(eAnalogInputDialogFn dialog)
{
    return std::exchange(analogInputDialog, std::move(dialog));
}

int eAnalogInputAdapter::showItemDialog(bool isNew, int32_t i, const wxString& title)
{
    // The installed dialog only sees an index within capacity of a kind the definition has.
    if (!analogInputDialog || !present || i < 0 || i >= int32_t(capacity))
        return eCustomAdapter::showItemDialog(isNew, i, title);
    return analogInputDialog(*this, isNew, i, title);
}

eAnalogInputAdapter::eAnalogInputAdapter(const wxString& prefix, const wxString& icon)
    : eCustomAdapter("&Analog Input", "analogInputs0", "functions.analogInputs0", "", prefix, icon, 0, 255, 48)
{
    // Without the kind in the definition the member pointers stay null and no channels are bound.
    if (!present || !structure)
        return;
    typeMember = member("type");
    pinMember = member("inputPin");
    pullMember = member("pullupdn");
    voltage1Member = member("voltage1");
    voltage2Member = member("voltage2");
    value1Member = member("value1");
    value2Member = member("value2");
    time1Member = member("time1");
    time2Member = member("time2");
    decimalPlacesMember = structure->findFieldOrConstant("decimalPlaces", 48, 0);
    // With older definitions no table is looked up here; getValueRange reads tables only when this
    // index is not negative.
    if (g_memoryMap.definitionVersion >= 48)
        firstTableIndex = g_memoryMap.findTableIndex("analogInputs");
    firstVoltageChannel = g_logMap.findDeviceChannel("a1.voltage");
    bindChannelOwners();
}

void eAnalogInputAdapter::bindChannelOwners() { bindOwnedChannels(&eLogMapEntry::setAnalogInputIndex); }

// These getters return stored units: voltages in 1/204 V, times in hundredths of a second, pins
// counted from zero.
int32_t eAnalogInputAdapter::getType(int32_t i) const { return readMember(typeMember, i); }
int32_t eAnalogInputAdapter::getInputPin(int32_t i) const { return readMember(pinMember, i); }
int32_t eAnalogInputAdapter::getPullUpDown(int32_t i) const { return readMember(pullMember, i); }
int32_t eAnalogInputAdapter::getVoltage1(int32_t i) const { return readMember(voltage1Member, i); }
int32_t eAnalogInputAdapter::getVoltage2(int32_t i) const { return readMember(voltage2Member, i); }
int32_t eAnalogInputAdapter::getValue1(int32_t i) const { return readMember(value1Member, i); }
int32_t eAnalogInputAdapter::getValue2(int32_t i) const { return readMember(value2Member, i); }
int32_t eAnalogInputAdapter::getTime1(int32_t i) const { return readMember(time1Member, i); }
int32_t eAnalogInputAdapter::getTime2(int32_t i) const { return readMember(time2Member, i); }
// The limit of 3 also keeps the divisor in updateChannelInfo at 1000 or less.
int32_t eAnalogInputAdapter::getDecimalPlaces(int32_t i) const { return std::clamp(readMember(decimalPlacesMember, i), 0, 3); }
void eAnalogInputAdapter::setType(int32_t i, uint8_t value) { writeMember(typeMember, i, value); }
void eAnalogInputAdapter::setInputPin(int32_t i, uint8_t value)
{
    writeMember(pinMember, i, value);
    notifyAnalogInputsChanged();
}
void eAnalogInputAdapter::setPullUpDown(int32_t i, uint8_t value) { writeMember(pullMember, i, value); }
void eAnalogInputAdapter::setValue1(int32_t i, int16_t value) { writeMember(value1Member, i, value); }
void eAnalogInputAdapter::setValue2(int32_t i, int16_t value) { writeMember(value2Member, i, value); }

wxString eAnalogInputAdapter::getPullUpDownText(int32_t i) const
{
    // Only the low three bits select the resistor, so a stored 10 reads as 2, "pu 10K"; anything
    // but 1 and 2 shows as "pd 1M".
    switch (getPullUpDown(i) & 7) {
    case 2: return "pu 10K";
    case 1: return "pd 10K";
    default: return "pd 1M";
    }
}

wxString eAnalogInputAdapter::getDetailsText(int32_t i) const
{
    return wxString::Format("A%i, ", int(getInputPin(i)) + 1) + getPullUpDownText(i);
}

wxString eAnalogInputAdapter::getFormulaText(int32_t i) const
{
    const int32_t v1 = getVoltage1(i);
    const int32_t v2 = getVoltage2(i);
    // 204 counts make one volt, so 1020 is shown as 5.0V.
    const wxString voltage = wxString::Format(";  voltage: %.1f - %.1fV", v1 / 204.0, v2 / 204.0);
    switch (getType(i)) {
    case 0:
    case 1: {
        wxString text = wxString::Format("switch: active %s", getType(i) == 1 ? "high" : "low");
        // The voltages are left out when they are exactly 3.5 V (714) and 1.5 V (306).
        if (v1 != 714 || v2 != 306)
            text += voltage;
        const int32_t t1 = getTime1(i);
        const int32_t t2 = getTime2(i);
        // Both times appear as soon as one differs from 0.01 s.
        if (t1 != 1 || t2 != 1)
            text += wxString::Format(";  time: %.2fs, %.2fs", t1 / 100.0, t2 / 100.0);
        return text;
    }
    case 2: {
        wxString text = wxString::Format("rotary: states: %i - %i", int(getValue1(i)), int(getValue2(i)));
        // A rotary switch spanning the full 0 to 5 V needs no voltage text.
        if (v1 != 0 || v2 < 1020)
            text += voltage;
        return text;
    }
    case 3: {
        const uint8_t places = uint8_t(getDecimalPlaces(i));
        return "linear sensor: range: " + formatFixedPoint(getValue1(i), places) + " - " +
               formatFixedPoint(getValue2(i), places) + voltage;
    }
    case 4: return "calibrated sensor";
    default: return wxString();
    }
}

bool eAnalogInputAdapter::editItem(int32_t i)
{
    const bool changed = eCustomAdapter::editItem(i);
    // Sent whatever the result, so listeners are also told after an edit that changed nothing.
    notifyAnalogInputsChanged();
    return changed;
}

bool eAnalogInputAdapter::deleteItems(int32_t at, int32_t count, eCustomUndo* undo)
{
    const bool deleted = eCustomAdapter::deleteItems(at, count, undo);
    notifyAnalogInputsChanged();
    return deleted;
}

int32_t eAnalogInputAdapter::newItem(int32_t pin)
{
    // Turns the one-based pin into the stored zero-based form, with 255 for none: 1 becomes 0,
    // while 0 and 256 become 255. It must be set before the base call, which opens the dialog.
    preselectedPin = pin >= 1 && pin <= 255 ? uint8_t(pin - 1) : 255;
    const int32_t added = eCustomAdapter::newItem(pin);
    notifyAnalogInputsChanged();
    return added;
}

wxString eAnalogInputAdapter::makeDefaultName() const
{
    return makeDefaultElementName(namePrefix, firstVariableIndex, true);
}

eChannelRange eAnalogInputAdapter::getValueRange(int32_t i) const
{
    const int32_t type = getType(i);
    if (type == 4 && firstTableIndex >= 0) {
        // Starts inverted so that the first cell sets both ends. If no cell can be read, it is
        // returned this way, with minimum above maximum.
        eChannelRange range{INT32_MAX, INT32_MIN};
        // Input i uses the i-th table after the first one; 64 bits keep the sum from overflowing.
        const int64_t t = int64_t(firstTableIndex) + i;
        if (i < 0 || t >= g_memoryMap.tables.getCount())
            return range;
        const eMemoryMapTblEntry& table = g_memoryMap.tables[int32_t(t)];
        const int32_t columns = table.width();
        int32_t rows = table.height() < 2 ? 1 : table.height();
        // Only rows whose cells lie inside the table's block: a header from an image may
        // claim more than the block holds.
        const uint8_t* cells = table.dataPointer();
        if (!table.header || !cells || columns <= 0 || cells < table.header)
            return range;
        // The block size counts from the header, so a 64-byte block whose cells start 16 bytes in
        // has room for 48 bytes of cells.
        const int64_t room = int64_t(table.blockSize) - (cells - table.header);
        // Drops rows from the end until the rest fits; with none left the loops are skipped and
        // the range stays inverted.
        while (rows > 0 && tableDataSize(columns, rows, table.cellType()) > room)
            rows--;
        for (int32_t y = 0; y < rows; y++) {
            for (int32_t x = 0; x < columns; x++) {
                const int32_t v = table.getRawCell(x, y);
                range.minimum = std::min(range.minimum, v);
                range.maximum = std::max(range.maximum, v);
            }
        }
        return range;
    }
    // Switches give 0 or 1; a calibrated sensor gets here only when there is no table index.
    if (type == 0 || type == 1 || type == 4)
        return {0, 1};
    return {getValue1(i), getValue2(i)};
}

bool eAnalogInputAdapter::getItemRange(eChannelRange& range, int32_t i) const
{
    range = getValueRange(i);
    return true;
}

void eAnalogInputAdapter::updateChannelInfo(int32_t i)
{
    // Rounding outwards keeps the whole raw range inside the channel's: with one decimal place,
    // -15 to 1234 becomes -2 to 124.
    const eChannelRange r = getValueRange(i);
    int64_t d = 1;
    for (int32_t k = 0; k < getDecimalPlaces(i); k++)
        d *= 10;
    setChannelRangeOf(i, {toInt32(floorDiv(r.minimum, d)), toInt32(ceilDiv(r.maximum, d))});
}

int32_t eAnalogInputAdapter::addInput(const eAnalogInputSettings& s)
{
    // A full list is refused before anything is appended, so a failed call leaves the elements as
    // they were.
    if (getCount() >= capacity)
        return -1;
    const int32_t i = appendItem(s.name, s.group);
    // These writes go straight to the members, without the notification setInputPin sends. Decimal
    // places are not part of the settings and are not written here.
    writeMember(typeMember, i, s.type);
    writeMember(pinMember, i, s.inputPin);
    writeMember(pullMember, i, s.pullUpDown);
    writeMember(voltage1Member, i, s.voltage1);
    writeMember(voltage2Member, i, s.voltage2);
    writeMember(value1Member, i, s.value1);
    writeMember(value2Member, i, s.value2);
    writeMember(time1Member, i, s.time1);
    writeMember(time2Member, i, s.time2);
    return i;
}

int32_t eAnalogInputAdapter::findByInputPin(uint8_t pin) const
{
    // Pins are compared zero-based, as stored; when several inputs share a pin, the lowest index
    // wins.
    const uint32_t count = getCount();
    for (uint32_t k = 0; k < count; k++)
        if (uint8_t(getInputPin(int32_t(k))) == pin)
            return int32_t(k);
    return 255;
}
