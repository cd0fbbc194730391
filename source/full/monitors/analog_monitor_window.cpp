/*
 * Shows the analog inputs in a list whose rows are pins in pin view and inputs in symbol view. On
 * the refresh timer the pane gathers its data through sources(), lets the row functions fill a
 * copy of the shown rows, and showRows writes just the differences to the list. That works as long
 * as shown mirrors the list, so rebuildList resets both together. Row commands go back through
 * elementOfRow to the input and from there to its channel or to the project tree.
 */
#include "full/monitors/analog_monitor_window.h"

#include "full/childrenmanager/children_manager.h"
#include "full/childrenmanager/window_type.h"
#include "model/logmap/log_map.h"
#include "model/memorymap/memory_map.h"
#include "full/pane_openers.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/analog_input_adapter.h"
#include "full/projecttree/project_tree_window.h"
#include "core/log/log_store.h"
#include "foundation/configuration.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "ui/docking/pane_settings.h"

#include <wx/listctrl.h>

const char* const eAnalogMonitorWindow::emulatedMarker = "                EMULATED";

// Null when the adapter list is too short for this kind, or when the entry is null or of another
// type; callers have to test for it.
eAnalogInputAdapter* analogInputs()
{
    if (g_adapterManager.adapters.getCount() <= analogInputKind)
        return nullptr;
    return dynamic_cast<eAnalogInputAdapter*>(g_adapterManager.adapters[analogInputKind]);
}

namespace {
// Without an adapter the pin view has no rows.
int pinCapacity()
{
    const eAnalogInputAdapter* a = analogInputs();
    return a ? int(a->capacity) : 0;
}
} // namespace

eAnalogMonitorWindow::eAnalogMonitorWindow(wxWindow* parent)
    : eMonitorPane(parent, "AnalogMonitor", "analogEmulatorEnabled", emulatedMarker)
{
    title = "Analog Monitor";
    icon = theIconRegistry.getIcon("kvq_inputAnalog");
    dataGroup = WT_ANALOG_MONITOR;
    // Creates the list, so it has to run before the binding and the rebuildList call below.
    buildPane();
    list->Bind(wxEVT_LIST_COL_END_DRAG, [this](wxListEvent& e) {
        endColumnDrag(e.GetColumn());
        e.Skip();
    });
    rebuildList();
    const float s = dpiScaleX;
    // Height for one line more than there are pins, plus a fixed part. With 8 pins at scale 1 this
    // is 19 * 9 + 35 = 206 pixels.
    SetClientSize(340, int(s * 19 * float(pinCapacity() + 1) + s * 35));
    Layout();
}

// Built afresh for each use, so changes to the inputs or the log map show up at the next refresh.
// The live readers report invalid values while no device is connected.
eAnalogMonitorSources eAnalogMonitorWindow::sources() const
{
    eAnalogMonitorSources s;
    s.deviceChannel = [](const wxString& name) { return g_logMap.findDeviceChannel(name); };
    s.lastRaw = liveRaw;
    s.lastValue = liveValue;
    s.inputChannelBase = g_logMap.findChannelBySource("functions.analogInputs0", wxString());
    s.pinCount = pinCapacity();
    s.compact = compactSize;
    if (const eAnalogInputAdapter* a = analogInputs()) {
        const int32_t count = int32_t(a->getCount());
        for (int32_t i = 0; i < count; ++i)
            s.inputs.push_back({a->getName(i), int(a->getInputPin(i)), int(a->getDecimalPlaces(i)),
                                a->getPullUpDownText(i)});
    }
    return s;
}

void eAnalogMonitorWindow::saveSettings(ePaneSettings& settings)
{
    settings.setBool("isSymbolMode", symbolMode);
    settings.setBool("isCompactSize", compactSize);
    settings.setInt("cw.name", nameWidth);
    settings.setInt("cw.pin", pinWidth);
    settings.setInt("cw.value", valueWidth);
    settings.setInt("cw.voltage", voltageWidth);
    settings.setInt("cw.pullupdn", pullWidth);
}

// The tool buttons and the list are brought into line last, since both depend on the modes and
// widths read above.
void eAnalogMonitorWindow::loadSettings(const ePaneSettings& settings)
{
    symbolMode = settings.getBool("isSymbolMode", false);
    compactSize = settings.getBool("isCompactSize", true);
    nameWidth = settings.getInt("cw.name", 120);
    pinWidth = settings.getInt("cw.pin", 32);
    valueWidth = settings.getInt("cw.value", 45);
    voltageWidth = settings.getInt("cw.voltage", 40);
    pullWidth = settings.getInt("cw.pullupdn", 48);
    setToolStates();
    rebuildList();
}

void eAnalogMonitorWindow::rebuildList()
{
    list->ClearAll();
    // Name and pin swap places between the views, so the column indexes are variables. They must
    // be set before the columns are inserted and before any cell is written through them.
    nameColumn = symbolMode ? 0 : 1;
    pinColumn = symbolMode ? 1 : 0;
    const wxString voltage = compactSize ? "Vltg" : "Voltage";
    const wxString pull = compactSize ? "Pu/pd" : "Pullup/down";
    // A sample of the widest expected text, which keeps the columns from being narrower than their
    // values.
    const wxString volts = compactSize ? "88.88" : "88.88 V";
    list->InsertColumn(nameColumn, "Name", wxLIST_FORMAT_LEFT, scaleByDpi(nameWidth));
    list->InsertColumn(pinColumn, "Pin", wxLIST_FORMAT_LEFT, fittedColumnWidth(pinWidth, "Pin", "A88"));
    list->InsertColumn(amValue, "Value", wxLIST_FORMAT_RIGHT, fittedColumnWidth(valueWidth, "Value", volts));
    list->InsertColumn(amVoltage, voltage, wxLIST_FORMAT_RIGHT, fittedColumnWidth(voltageWidth, voltage, volts));
    list->InsertColumn(amPull, pull, wxLIST_FORMAT_RIGHT, fittedColumnWidth(pullWidth, pull, pull));
    const eAnalogInputAdapter* a = analogInputs();
    // Symbol view has a row per input, pin view a row per pin whether or not an input uses it.
    insertRows(symbolMode ? (a ? int(a->getCount()) : 0) : pinCapacity(), -1);
    // The mirror starts with the same placeholder text and item data that insertRows gave the
    // list. If they differed, showRows could take a stale cell for current and leave it unwritten.
    shown.assign(size_t(rowCount), eAnalogRow());
    for (int r = 0; r < rowCount; ++r) {
        shown[size_t(r)].cells[0] = "LABEL";
        shown[size_t(r)].item = r;
    }
    // Fills the new rows at once instead of leaving the placeholders until the next tick.
    onRefreshTimer();
    Refresh(true);
}

// Pin view recomputes its rows in full, because an edit can move an input to another pin. Symbol
// view updates just the names here; its live cells follow with the timer.
void eAnalogMonitorWindow::updateValues()
{
    if (!symbolMode) {
        std::vector<eAnalogRow> rows = shown;
        refreshAnalogPinRows(sources(), rows);
        showRows(rows, true);
        return;
    }
    const eAnalogInputAdapter* a = analogInputs();
    // Bounded by both counts, as the project may have gained or lost inputs since the rows were
    // inserted.
    for (int r = 0; r < rowCount && a && r < int(a->getCount()); ++r) {
        const wxString name = a->getName(r);
        if (shown[size_t(r)].cells[size_t(nameColumn)] != name) {
            list->SetItem(r, nameColumn, name);
            shown[size_t(r)].cells[size_t(nameColumn)] = name;
        }
    }
}

void eAnalogMonitorWindow::onRefreshTimer()
{
    updateEmulatedMarker();
    if (symbolMode)
        refreshSymbolRows();
    else
        refreshPinVoltages();
}

void eAnalogMonitorWindow::refreshPinVoltages()
{
    std::vector<eAnalogRow> rows = shown;
    refreshAnalogPinRows(sources(), rows);
    showRows(rows, true);
}

void eAnalogMonitorWindow::refreshSymbolRows()
{
    std::vector<eAnalogRow> rows = shown;
    refreshAnalogSymbolRows(sources(), rows);
    // Item data is left alone here: in symbol view the row number itself is the input's index.
    showRows(rows, false);
}

// Writes a cell to the list only if its text differs from the mirror, which spares needless
// repaints on each timer tick. List and mirror must be changed as a pair; the shorter of the two
// row sets limits the loop.
void eAnalogMonitorWindow::showRows(const std::vector<eAnalogRow>& rows, bool withItemData)
{
    const size_t count = std::min(rows.size(), shown.size());
    for (size_t r = 0; r < count; ++r) {
        eAnalogRow& now = shown[r];
        for (size_t c = 0; c < now.cells.size(); ++c) {
            if (now.cells[c] == rows[r].cells[c])
                continue;
            list->SetItem(long(r), int(c), rows[r].cells[c]);
            now.cells[c] = rows[r].cells[c];
        }
        if (!withItemData)
            continue;
        // In pin view elementOfRow reads this item data, so it has to follow an input that changes
        // pins.
        if (now.item != rows[r].item) {
            list->SetItemData(long(r), rows[r].item);
            now.item = rows[r].item;
        }
        if (now.colour != rows[r].colour) {
            list->SetItemBackgroundColour(long(r), theConfiguration.getRowColour(rows[r].colour));
            now.colour = rows[r].colour;
        }
    }
}

uint16_t eAnalogMonitorWindow::graphChannelOfRow(int row) const
{
    return analogInputChannel(sources(), elementOfRow(row));
}

void eAnalogMonitorWindow::setLogFrequency(int row, int code)
{
    const uint16_t channel = graphChannelOfRow(row);
    // A row without a channel, such as a pin with no input, is passed over.
    if (channel != noChannel)
        setChannelRates({channel}, code);
}

void eAnalogMonitorWindow::activateRow(int row)
{
    if (row < 0 || row >= rowCount)
        return;
    eProjectTreeWindow* tree = openedProjectTree();
    if (!tree)
        return;
    // A negative element means that no input belongs to the row, so a new one is started with the
    // row number.
    const int input = elementOfRow(row);
    if (input >= 0)
        tree->editAnalogInput(input);
    else
        tree->newAnalogInput(row);
}

// Keeps the dragged width free of the display scale, since rebuildList scales it again. At a scale
// of 1.5, a column 180 pixels wide is kept as 120.
void eAnalogMonitorWindow::endColumnDrag(int column)
{
    if (column < 0 || column >= analogMonitorColumns)
        return;
    const int w = unscaleByDpi(list->GetColumnWidth(column));
    if (column == nameColumn)
        nameWidth = w;
    else if (column == pinColumn)
        pinWidth = w;
    else if (column == amValue)
        valueWidth = w;
    else if (column == amVoltage)
        voltageWidth = w;
    else
        pullWidth = w;
}
