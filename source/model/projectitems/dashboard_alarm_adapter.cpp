#include "model/projectitems/dashboard_alarm_adapter.h"

#include "model/logmap/channel_names.h"
#include "model/logmap/log_map.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "foundation/unit_table.h"

#include <utility>

namespace {
constexpr uint16_t never = 0xFFFF;
constexpr uint16_t activeChannelVersion = 54;

wxString channelText(int32_t code)
{
    return code == noOperand ? wxString("??") : formatOperand(eOperandCode(code), true);
}
} // namespace

eDashboardAlarmAdapter::eDashboardAlarmAdapter(const wxString& namePrefix, const wxString& iconName)
    : eCustomAdapter("A&larm", "dashboardAlarms0", "", "", namePrefix, iconName, 0, 4, never)
{
    if (!present)
        return;
    if (g_memoryMap.definitionVersion >= activeChannelVersion)
        addChannelGroupOf("functions.dashboardAlarms0", ".active");
    if (!structure)
        return;
    textMember = member("text");
    channelMember = member("channel");
    conditionMember = member("condition");
    valueMember = member("value");
    typeMember = structure->findFieldOrConstant("type", 45, 0);
    positionYMember = structure->findFieldOrConstant("positionY", 45, 2);
    decimalPlacesMember = structure->findFieldOrConstant("decimalPlaces", 49, 1);
    customChannelMember = structure->findFieldOrConstant("customChannel", 49, 2);
    unitOverrideMember = structure->findFieldOrConstant("unitOverride", 49, 255);
    displayUnitMember = structure->findFieldOrConstant("displayUnit", 49, 1);
}

int32_t eDashboardAlarmAdapter::raw(const eMemoryMapEntry* m, int32_t i, int32_t fallback) const
{
    return m ? m->getRaw(getElementData(i)) : fallback;
}

wxString eDashboardAlarmAdapter::getText(int32_t i) const
{
    return textMember ? textMember->getValueString(getElementData(i)) : wxString();
}
int32_t eDashboardAlarmAdapter::getChannel(int32_t i) const { return raw(channelMember, i, noOperand); }
int32_t eDashboardAlarmAdapter::getCondition(int32_t i) const { return raw(conditionMember, i, 0); }
int32_t eDashboardAlarmAdapter::getValue(int32_t i) const { return int16_t(raw(valueMember, i, 0)); }
int32_t eDashboardAlarmAdapter::getType(int32_t i) const { return raw(typeMember, i, 0); }
int32_t eDashboardAlarmAdapter::getPositionY(int32_t i) const { return raw(positionYMember, i, 2); }
int32_t eDashboardAlarmAdapter::getDecimalPlaces(int32_t i) const { return raw(decimalPlacesMember, i, 1); }
int32_t eDashboardAlarmAdapter::getCustomChannel(int32_t i) const { return raw(customChannelMember, i, noOperand); }
int32_t eDashboardAlarmAdapter::getUnitOverride(int32_t i) const { return raw(unitOverrideMember, i, 255); }
bool eDashboardAlarmAdapter::hasDisplayUnit(int32_t i) const { return raw(displayUnitMember, i, 1) != 0; }

wxString eDashboardAlarmAdapter::getDetailsText(int32_t i) const
{
    return wxString(getType(i) != 0 ? "Warning" : "Error") + ": \"" + getText(i) + "\"";
}

wxString eDashboardAlarmAdapter::getFormulaText(int32_t i) const
{
    const int32_t channel = getChannel(i);
    const wxString channelName = channelText(channel);
    const int32_t v = getValue(i);
    wxString value;
    switch (getDecimalPlaces(i)) {
    case 0: value = wxString::Format("%i", int(v)); break;
    case 1: value = wxString::Format("%.1f", v / 10.0); break;
    case 2: value = wxString::Format("%.2f", v / 100.0); break;
    default: value = wxString::Format("%.3f", v / 1000.0); break;
    }
    const int32_t unit = getUnitOverride(i);
    if (unit != 255) {
        const uint8_t quantity = channel == noOperand ? 0 : g_logMap.channel(uint32_t(channel) & 0x3FF).getQuantity();
        value += theUnitTable.getUnit({quantity, uint8_t(unit)});
    }
    static const char* const operators[] = {"==", "!=", "<", "<=", ">", ">="};
    const int32_t condition = getCondition(i);
    switch (condition) {
    case 1: return channelName;
    case 2: return "not " + channelName;
    case 9: return "custom " + channelText(getCustomChannel(i));
    default: break;
    }
    const wxString op = condition >= 3 && condition <= 8 ? wxString(operators[condition - 3]) : wxString("???");
    return channelName + " " + op + " " + value;
}

namespace {
eElementDialog alarmDialog;
} // namespace

eElementDialog installDashboardAlarmDialog(eElementDialog dialog) { return std::exchange(alarmDialog, std::move(dialog)); }

int eDashboardAlarmAdapter::showItemDialog(bool isNew, int32_t i, const wxString& title)
{
    if (!alarmDialog || !present || i < 0 || i >= int32_t(capacity))
        return itemDialogCancel;
    return alarmDialog(*this, isNew, i, title);
}
