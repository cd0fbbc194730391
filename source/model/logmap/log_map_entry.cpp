/*
 * Converts one log channel's values between raw integers and physical numbers, formats them as
 * text, and resolves the channel's unit, name and settings. Scaling, precision and text all start
 * from getDivider, which, like the quantity and unit getters, first asks firstOwner whether a
 * project item owns the channel and then queries the host for that item's data. The channel's own
 * fields serve as the fallback. Names come from the global map for records stored in it, otherwise
 * from the linked symbol.
 */
#include "model/logmap/log_map_entry.h"

#include "model/logmap/channel_names.h"
#include "model/logmap/log_map.h"
#include "model/logmap/log_map_host.h"
#include "foundation/unit_table.h"

#include <climits>
#include <cmath>

bool eLogMapEntry::firstOwner(uint8_t& kind, uint8_t& index) const
{
    // The array order is the priority, and the position found is later cast to eChannelOwner, so
    // it has to stay in step with that enum. An index of 0xFF means no owner of that kind.
    const uint8_t owners[4] = {canbusInputIndex, numberIndex, tableIndex, analogInputIndex};
    for (uint8_t k = 0; k < 4; ++k)
        if (owners[k] != 0xFF) {
            kind = k;
            index = owners[k];
            return true;
        }
    return false;
}

// An owner's decimal places scale the divider up: divider 10 with 2 places gives 1000. Places
// outside 0 to 3 leave the divider as it is.
float eLogMapEntry::getDivider() const
{
    const float base = float(divider);
    uint8_t kind = 0, index = 0;
    if (!firstOwner(kind, index))
        return base;
    const int places = theLogMapHost().ownerDecimalPlaces(eChannelOwner(kind), index);
    static const float factors[4] = {1.0f, 10.0f, 100.0f, 1000.0f};
    if (places >= 0 && places < 4)
        return base * factors[places];
    return base;
}

namespace {

// Counts the decimals a divider can resolve, with a minimum of one: 1000 gives 3, 50 gives 1.
uint8_t decimalsFor(double d)
{
    if (d >= 1000000) return 6;
    if (d >= 100000) return 5;
    if (d >= 10000) return 4;
    if (d >= 1000) return 3;
    if (d >= 100) return 2;
    return 1;
}

// A divider of 0 (or not a number) divides as 1.
double usableDivider(float d) { return (d == 0.0f || std::isnan(d)) ? 1.0 : double(d); }

} // namespace

uint8_t eLogMapEntry::getPrecision() const
{
    // The field defaults to 2, so decimals are derived from the divider only when precision is
    // explicitly 0.
    if (precision != 0)
        return uint8_t(precision);
    return decimalsFor(getDivider());
}

// Only exact powers of ten up to 1000 have an exponent; a divider such as 50 yields 0xFF.
uint8_t eLogMapEntry::getDecimalExponent() const
{
    const float d = getDivider();
    if (d == 1000.0f) return 3;
    if (d == 100.0f) return 2;
    if (d == 10.0f) return 1;
    if (d == 1.0f) return 0;
    return 0xFF;
}

double eLogMapEntry::toPhysical(int raw) const
{
    // The product in 64 bits: a 32-bit product wraps for large raw values.
    const int64_t product = int64_t(raw) * int64_t(multiplier == 0 ? 1 : multiplier);
    // Raw 250 with multiplier 2, divider 10 and offset -40 gives 500 / 10 - 40 = 10.
    return double(product) / usableDivider(getDivider()) + double(offsetValue);
}

int eLogMapEntry::toRaw(double value) const
{
    // Inverts toPhysical: with the same scaling, 10 gives 10 * (10 + 40) / 2 = 250.
    const double raw = usableDivider(getDivider()) * (value - double(offsetValue)) / effectiveMultiplier();
    if (std::isnan(raw))
        return 0;
    const double rounded = std::round(raw);  // halves away from zero
    // Limits are tested before the cast because converting an out-of-range double to int is
    // undefined; infinities end here too.
    if (rounded >= double(INT_MAX))
        return INT_MAX;
    if (rounded <= double(INT_MIN))
        return INT_MIN;
    return int(rounded);
}

wxString eLogMapEntry::formatValue(double value) const
{
    const float d = getDivider();
    // A divider of 1 marks an integer channel: precision is ignored and the fraction is cut off,
    // so 3.9 shows as 3.
    if (d == 1.0f) {
        const double truncated = std::trunc(value);
        int v = 0;
        if (std::isnan(truncated))
            v = 0;
        else if (truncated >= double(INT_MAX))
            v = INT_MAX;
        else if (truncated <= double(INT_MIN))
            v = INT_MIN;
        else
            v = int(truncated);
        if (radix == 16)
            return wxString::Format((type == varTypeU8 || type == varTypeS8) ? "0x%02X" : "0x%04X", unsigned(v));
        return wxString::Format("%d", v);
    }
    int decimals = 0;
    // Stored precision is clamped to 1 to 6 decimals, negative values giving 1.
    if (precision != 0) {
        const int p = precision;
        if (p >= 6)
            decimals = 6;
        else if (p >= 2 && p <= 5)
            decimals = p;
        else
            decimals = 1;
    } else {
        decimals = decimalsFor(d);
    }
    return wxString::Format("%.*f", decimals, value);
}

wxString eLogMapEntry::formatRaw(int raw) const { return formatValue(toPhysical(raw)); }

uint8_t eLogMapEntry::getQuantity() const
{
    uint8_t kind = 0, index = 0, q = 0, u = 0;
    // The channel's own quantity is used when there is no owner or the host reports none.
    // getUnitIndex follows the same path, so that both halves of the unit pair come from one
    // source.
    if (firstOwner(kind, index) && theLogMapHost().ownerQuantityUnit(eChannelOwner(kind), index, q, u))
        return q;
    return quantity;
}

uint8_t eLogMapEntry::getUnitIndex() const
{
    uint8_t kind = 0, index = 0, q = 0, u = 0;
    if (firstOwner(kind, index) && theLogMapHost().ownerQuantityUnit(eChannelOwner(kind), index, q, u))
        return u;
    return unitIndex;
}

const wxString& eLogMapEntry::getUnit() const { return theUnitTable.getUnit({getQuantity(), getUnitIndex()}); }

wxString eLogMapEntry::getDisplayName() const
{
    const eLogMapEntry* first = g_logMap.entries.begin();
    // A record's position in the map's array is its channel number, so this path works only for
    // records stored there.
    if (first && this >= first && this < g_logMap.entries.end())
        return getChannelDisplayName(uint16_t(this - first), true);
    // A record outside the map (a copy, or the placeholder of an unknown number).
    if (linkedSymbol == 0xFFFF)
        return userName;
    const wxString symbol = theLogMapHost().getSymbolName(linkedSymbol);
    if (!symbol.empty())
        return symbol + suffix;
    // elementIndex counts from 0 but is shown from 1.
    return wxString::Format("unnamed%i", int(elementIndex) + 1) + suffix;
}

bool eLogMapEntry::isNamed() const
{
    // A channel without a link shows its userName and so counts as named; a linked one needs a
    // symbol name other than empty or ".".
    if (linkedSymbol == 0xFFFF)
        return true;
    const wxString symbol = theLogMapHost().getSymbolName(linkedSymbol);
    return !symbol.empty() && symbol != ".";
}

bool eLogMapEntry::isPlaceholder() const { return groupName.StartsWith("placeholder"); }

// Must cover the same fields as setSettings, or a setting is lost when channels are moved or
// swapped. The graph limits narrow from double to float here.
eLogChannelSettings eLogMapEntry::getSettings() const
{
    eLogChannelSettings s;
    s.graphMin = float(graphMin);
    s.graphMax = float(graphMax);
    s.lowerLimit = lowerLimit;
    s.upperLimit = upperLimit;
    s.alarmValue = alarmValue;
    s.gaugeRedline = gaugeRedline;
    s.alarmCondition = alarmCondition;
    s.alarmEnabled = alarmEnabled;
    s.graphColour = color;
    s.autoscale = autoscale;
    s.filterSamples = filterSamples;
    return s;
}

void eLogMapEntry::setSettings(const eLogChannelSettings& s)
{
    graphMin = s.graphMin;
    graphMax = s.graphMax;
    lowerLimit = s.lowerLimit;
    upperLimit = s.upperLimit;
    alarmValue = s.alarmValue;
    gaugeRedline = s.gaugeRedline;
    alarmCondition = s.alarmCondition;
    alarmEnabled = s.alarmEnabled;
    color = s.graphColour;
    autoscale = s.autoscale;
    filterSamples = s.filterSamples;
}
