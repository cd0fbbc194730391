#pragma once
// One log channel: what a device can log or report live, its type, scaling, unit, group,
// default settings and the project items that own it. The log map holds one per channel number.
#include "model/memorymap/memory_map_entry.h"

#include <wx/string.h>

#include <cstdint>


// The user-changeable settings of one channel; moved, swapped and undone with the items.
struct eLogChannelSettings {
    float graphMin = 0;
    float graphMax = 100;
    float lowerLimit = 0;
    float upperLimit = 0;
    float alarmValue = 0;
    float gaugeRedline = 0;
    int32_t alarmCondition = 1;
    uint8_t alarmEnabled = 0;
    uint32_t graphColour = 0;
    uint8_t autoscale = 0;
    uint16_t filterSamples = 0;
};

class eLogMapEntry : public eMemoryMapEntry {
public:
    eLogMapEntry() = default;
    eLogMapEntry(const eLogMapEntry&) = default;
    eLogMapEntry& operator=(const eLogMapEntry&) = default;

    float getDivider() const;
    uint8_t getPrecision() const;
    uint8_t getDecimalExponent() const;
    // Rounded half away from zero, saturated to the int range; NaN gives 0.
    int toRaw(double value) const;
    double toPhysical(int raw) const;
    wxString formatValue(double value) const;
    wxString formatRaw(int raw) const;
    uint8_t getQuantity() const;
    uint8_t getUnitIndex() const;
    const wxString& getUnit() const;
    wxString getDisplayName() const;
    bool isNamed() const;
    bool isPlaceholder() const;

    void setCanbusInputIndex(uint8_t index) { canbusInputIndex = index; }
    void setNumberIndex(uint8_t index) { numberIndex = index; }
    void setTableIndex(uint8_t index) { tableIndex = index; }
    void setAnalogInputIndex(uint8_t index) { analogInputIndex = index; }
    void setAutoscale(uint8_t value) { autoscale = value; }
    void setFilterSamples(uint16_t value) { filterSamples = value; }
    void setHotspotMin(float value) { hotspotMin = value; }
    void setHotspotMax(float value) { hotspotMax = value; }
    void setParamList(int index, const wxString& listName)
    {
        paramList = index;
        paramListName = listName;
    }
    void setDefinitionOrder(int order) { definitionNumber = order; }

    eLogChannelSettings getSettings() const;
    void setSettings(const eLogChannelSettings& settings);

    // Shown when the channel has no device-variable link (the full name unless given).
    wxString userName;
    wxString groupName;
    uint8_t gauge = 0;
    double graphMin = 0;
    double graphMax = 100;
    float lowerLimit = 0;
    float upperLimit = 0;
    double definedGraphMin = 0;
    double definedGraphMax = 100;
    float tick = 1.0f;
    int32_t gaugeDivisions = 1;
    int32_t precision = 2;
    uint8_t interpolate = 0;
    int32_t definitionNumber = 1;
    int16_t offsetValue = 0;
    uint16_t multiplier = 1;
    float gaugeRedline = 0;
    float alarmValue = 0;
    float definedLowerLimit = 0;
    float definedUpperLimit = 100;
    int32_t alarmCondition = 1;
    uint8_t alarmEnabled = 0;
    int32_t logFrequency = 7;
    int32_t groupLogFrequency = 7;
    int32_t groupFrequencyIndex = -1;
    int16_t elementIndex = 0;
    uint16_t linkedSymbol = 0xFFFF;
    wxString link;
    uint8_t autoscale = 0;
    float hotspotMin = 0;
    float hotspotMax = 0;
    uint16_t filterSamples = 0;
    uint8_t canbusInputIndex = 0xFF;
    uint8_t numberIndex = 0xFF;
    uint8_t tableIndex = 0xFF;
    uint8_t analogInputIndex = 0xFF;
    uint8_t quantity = 0;
    uint8_t unitIndex = 0;
    uint8_t clientFlag = 0;

    // The first owner set, in the order CAN input, number, table, analog input.
    bool firstOwner(uint8_t& kind, uint8_t& index) const;

private:
    double effectiveMultiplier() const { return multiplier == 0 ? 1.0 : double(multiplier); }
};
