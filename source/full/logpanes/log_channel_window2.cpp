/*
 * Edits the graph range, colour, sample filter and alarm of one log channel in a property grid.
 * The constructor copies the channel's log map entry into members, and the rows are bound to those
 * members. Each change then runs apply, which writes the members back to the entry, and refreshes
 * the list of alarm channels. As the log map already holds the edits, OK and Cancel share one path
 * that saves and closes.
 */
#include "full/logpanes/log_channel_window2.h"

#include "model/logmap/channel_names.h"
#include "model/logmap/log_map.h"
#include "model/logview/log_channels_xml.h"
#include "foundation/configuration.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_grid.h"

namespace {

const wxColour white(255, 255, 255);
const wxColour greyed(238, 238, 238);

} // namespace

eLogChannelWindow2::eLogChannelWindow2(wxWindow* parent, const wxString& title, uint16_t channelIndex)
    : ePropertyWindow(parent, title, 2), channel(channelIndex)
{
    const eLogMapEntry& e = g_logMap.channel(channel);
    channelText = formatOperand(channel, true);
    alarmCondition = e.alarmCondition;
    gaugeRedline = e.gaugeRedline;
    alarmValue = e.alarmValue;
    graphMin = float(e.graphMin);
    graphMax = float(e.graphMax);
    alarmEnabled = e.alarmEnabled != 0;
    graphColour = int32_t(e.color);
    autoscale = e.autoscale != 0;
    filterSamples = e.filterSamples;

    // The step is one raw unit, 1 / divider, but never finer than 0.001: a divider of 10 steps by
    // 0.1, one of 10000 by 0.001. The finer step also gives the range rows a third decimal; alarm
    // value and redline keep two.
    const float divider = e.getDivider();
    const bool fine = divider >= 1000.0f;
    const double step = fine ? 0.001 : 1.0 / double(divider);
    const uint8_t rangeDecimals = fine ? 3 : 2;
    const double low = e.definedLowerLimit;
    const double high = e.definedUpperLimit;

    for (auto& row : rows)
        row = std::make_unique<ePropertyDescriptor>();
    rows[rowChannel]->initText(" Log channel", channelText, true, &channelText, -1);
    rows[rowColour]->initPaletteColour(" Graph color", &graphColour);
    rows[rowAutoscale]->initBool(" Autoscale", &autoscale);
    rows[rowMin]->initFloat(" Min value", &graphMin, low, high, step, rangeDecimals, false);
    rows[rowMax]->initFloat(" Max value", &graphMax, low, high, step, rangeDecimals, false);
    rows[rowFilter]->initInt(" Filter samples [0=off]", &filterSamples, 0, 1000, 10, false);
    rows[rowAlarm]->initBool(" Enable alarm", &alarmEnabled);
    ePropertyChoiceList conditions;
    appendPropertyChoice(conditions, {"Greater", 1});
    appendPropertyChoice(conditions, {"Lower", 2});
    rows[rowCondition]->initEnum(" Condition", conditions, &alarmCondition);
    rows[rowAlarmValue]->initFloat(" Alarm value", &alarmValue, low, high, step, 2, false);
    rows[rowRedline]->initFloat(" Gauge redline", &gaugeRedline, low, high, step, 2, false);

    addCategory("General:");
    addProperty(rows[rowChannel].get(), white);
    addProperty(rows[rowColour].get(), white);
    addCategory("Range:");
    addProperty(rows[rowAutoscale].get(), white);
    addProperty(rows[rowMin].get(), white);
    addProperty(rows[rowMax].get(), white);
    addCategory("Display filter:");
    addProperty(rows[rowFilter].get(), white);
    addCategory("Alarm:");
    addProperty(rows[rowAlarm].get(), white);
    addProperty(rows[rowCondition].get(), white);
    addProperty(rows[rowAlarmValue].get(), white);
    addProperty(rows[rowRedline].get(), white);
    enableProperty(rows[rowChannel].get(), false);
    // The redline row is shown just for channels whose gauge field is set. refreshEnabled follows
    // once the rows are in the grid, since it colours the grid property of each row.
    showProperty(rows[rowRedline].get(), e.gauge != 0);
    refreshEnabled();
}

// Members of this class are destroyed before the base class part, so without this call the base
// would still hold pointers to deleted rows.
eLogChannelWindow2::~eLogChannelWindow2()
{
    // The grid goes before the rows it points at.
    clearProperties();
}

void eLogChannelWindow2::refreshEnabled()
{
    // The condition and alarm value need the alarm on, the manual limits need autoscale off. The
    // redline is not listed and stays editable with the alarm off.
    const struct {
        eRow row;
        bool enabled;
    } states[] = {{rowCondition, alarmEnabled}, {rowAlarmValue, alarmEnabled}, {rowMin, !autoscale}, {rowMax, !autoscale}};
    for (const auto& s : states) {
        ePropertyDescriptor* d = rows[s.row].get();
        enableProperty(d, s.enabled);
        if (d->property)
            grid->SetPropertyBackgroundColour(d->property, s.enabled ? theConfiguration.getCellColour(0) : greyed,
                                              wxPG_RECURSE);
    }
}

// Writes all members, not just the edited one, so they must mirror the entry from construction on.
// The narrowing of filterSamples loses nothing, as its row is limited to 0 to 1000. The final call
// is needed because the alarm or autoscale switch may have changed.
void eLogChannelWindow2::apply()
{
    eLogMapEntry& e = g_logMap.channel(channel);
    e.graphMin = graphMin;
    e.graphMax = graphMax;
    e.alarmValue = alarmValue;
    e.gaugeRedline = gaugeRedline;
    e.alarmCondition = alarmCondition;
    e.alarmEnabled = alarmEnabled ? 1 : 0;
    e.color = uint32_t(graphColour);
    e.autoscale = autoscale ? 1 : 0;
    e.filterSamples = uint16_t(filterSamples);
    refreshEnabled();
}

void eLogChannelWindow2::onPropertyChanged(ePropertyDescriptor*)
{
    // The entry has to be written first, because the alarm list is built from the log map and not
    // from the members.
    apply();
    updateAlarmChannelsList();
}

// The leading :: picks the free function; without it the name would find this member, which takes
// no argument.
void eLogChannelWindow2::updateAlarmChannelsList() { ::updateAlarmChannelsList(g_logMap); }

void eLogChannelWindow2::close(wxCommandEvent& event)
{
    saveLogChannels();
    ePropertyWindow::onOk(event);
}

void eLogChannelWindow2::onOk(wxCommandEvent& event) { close(event); }

void eLogChannelWindow2::onCancel(wxCommandEvent& event) { close(event); }

void showLogChannelProperties(wxWindow* parent, uint16_t channelIndex)
{
    eLogChannelWindow2 window(parent, "Channel Properties", channelIndex);
    window.runModal(450, -1);
}
