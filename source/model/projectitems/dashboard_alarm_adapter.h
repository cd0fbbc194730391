#pragma once
// The dashboard alarms of the display device: a text shown as a warning or an error while a
// channel meets a condition. From configuration version 54 each alarm owns a channel, its
// ".active" state.
#include "model/projectitems/custom_adapter.h"

// The alarm's own dialog, installed above this library; without one the dialog answers Cancel.
eElementDialog installDashboardAlarmDialog(eElementDialog dialog);

class eDashboardAlarmAdapter : public eCustomAdapter {
public:
    eDashboardAlarmAdapter(const wxString& namePrefix, const wxString& iconName);

    // The condition as a formula: "x > 12.34", "not x", "custom y".
    wxString getFormulaText(int32_t i) const override;
    // "Error: \"text\"" or "Warning: \"text\"".
    wxString getDetailsText(int32_t i) const override;
    int showItemDialog(bool isNew, int32_t i, const wxString& title) override;

    wxString getText(int32_t i) const;
    int32_t getChannel(int32_t i) const;
    int32_t getCondition(int32_t i) const;
    int32_t getValue(int32_t i) const;
    int32_t getType(int32_t i) const;
    int32_t getPositionY(int32_t i) const;
    int32_t getDecimalPlaces(int32_t i) const;
    int32_t getCustomChannel(int32_t i) const;
    int32_t getUnitOverride(int32_t i) const;
    bool hasDisplayUnit(int32_t i) const;

private:
    int32_t raw(const eMemoryMapEntry* m, int32_t i, int32_t fallback) const;

    eMemoryMapEntry* textMember = nullptr;
    eMemoryMapEntry* channelMember = nullptr;
    eMemoryMapEntry* conditionMember = nullptr;
    eMemoryMapEntry* valueMember = nullptr;
    eMemoryMapEntry* typeMember = nullptr;
    eMemoryMapEntry* positionYMember = nullptr;
    eMemoryMapEntry* decimalPlacesMember = nullptr;
    eMemoryMapEntry* customChannelMember = nullptr;
    eMemoryMapEntry* unitOverrideMember = nullptr;
    eMemoryMapEntry* displayUnitMember = nullptr;
};
