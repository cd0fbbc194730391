// The output monitor's refresh passes: the sources of the rows from the program's log map,
// sample store and project, and the rows written into the list, changed cells only.
#include "full/monitors/output_monitor_window.h"

#include "model/logmap/log_map.h"
#include "full/mdi/jqt_frame.h"
#include "full/mdi/status_bar.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/element_settings.h"
#include "model/projectitems/operation_tables.h"
#include "core/communication.h"
#include "core/log/log_store.h"
#include "foundation/configuration.h"

#include <wx/listctrl.h>

namespace {

// The project's power outputs.
class eProjectOutputs : public eOutputSettingsAccess {
public:
    int32_t getOutputCount() const override { return std::max<int32_t>(g_operationTables.outputCount, 0); }
    // The leading :: is needed: without it the call would find this member again and recurse
    // without end.
    wxString getOutputName(int32_t i) const override { return ::getOutputName(i); }
    eOutputSettings getOutputSettings(int32_t i) const override { return ::getOutputSettings(i); }
    // Does nothing, as the monitor only reads outputs through this interface.
    void setOutputSettings(int32_t, const eOutputSettings&) override {}
};
// sources() hands out this object's address, so it has to outlive the passes that use it.
const eProjectOutputs projectOutputs;

// The status bar pane of the power total.
constexpr int powerTotalPane = 11;

} // namespace

// Gathered anew on each call, so a changed channel table, definition version, size or device
// variant takes effect at the next pass without any notice.
eOutputMonitorSources eOutputMonitorWindow::sources() const
{
    eOutputMonitorSources s;
    s.deviceChannel = [](const wxString& name) { return g_logMap.findDeviceChannel(name); };
    s.lastRaw = liveRaw;
    s.lastValue = liveValue;
    s.outputs = &projectOutputs;
    for (int f = 0; f < ofCount; ++f)
        s.families[size_t(f)] = g_operationTables.outputChannels[f];
    s.definitionVersion = g_memoryMap.definitionVersion;
    s.compact = compactSize;
    // The hardware variant with the low-side pins.
    s.lowSide = (theCommunication.variant & 0x01) != 0;
    return s;
}

void eOutputMonitorWindow::refreshPinView()
{
    // The pass works on a copy, so shown still tells what is in the list when showRows compares
    // the two.
    std::vector<eMonitorRow> rows = shown;
    showTotal(refreshPinViewRows(sources(), rows));
    showRows(rows, true);
}

void eOutputMonitorWindow::refreshPinOutputs()
{
    std::vector<eMonitorRow> rows = shown;
    showTotal(refreshPinOutputRows(sources(), rows));
    showRows(rows, true);
}

void eOutputMonitorWindow::refreshSymbolView()
{
    std::vector<eMonitorRow> rows = shown;
    showTotal(refreshSymbolViewRows(sources(), rows));
    // False leaves item data and row colour as insertRows set them; in this view elementOfRow
    // takes the row itself.
    showRows(rows, false);
}

// Each write to the list is paired with the same change in shown. Without that, later passes would
// compare against something the list does not show and could skip a needed write. Rows beyond the
// shorter vector are left out, so nothing is written once forgetShownRows has emptied shown.
void eOutputMonitorWindow::showRows(const std::vector<eMonitorRow>& rows, bool withItemData)
{
    const size_t count = std::min(rows.size(), shown.size());
    for (size_t r = 0; r < count; ++r) {
        const eMonitorRow& next = rows[r];
        eMonitorRow& now = shown[r];
        const long item = long(r);
        for (size_t c = 0; c < next.cells.size(); ++c) {
            if (now.cells[c] == next.cells[c])
                continue;
            list->SetItem(item, int(c), next.cells[c]);
            now.cells[c] = next.cells[c];
            ++writes;
        }
        if (now.icon != next.icon) {
            list->SetItemImage(item, next.icon);
            now.icon = next.icon;
            ++writes;
        }
        if (!withItemData)
            continue;
        // In the pin view elementOfRow reads the item data, so a pin that moved to another output
        // needs the new value here, or the row's actions would still go to the old one.
        if (now.item != next.item) {
            list->SetItemData(item, next.item);
            now.item = next.item;
        }
        if (now.colour != next.colour) {
            list->SetItemBackgroundColour(item, theConfiguration.getRowColour(next.colour));
            now.colour = next.colour;
        }
    }
}

void eOutputMonitorWindow::showTotal(const eMonitorTotal& total)
{
    JqtFrame* frame = mainFrame();
    eStatusBar* bar = frame ? frame->getStatusBar() : nullptr;
    // Index 11 needs at least 12 panes; without a frame, a bar or that pane the total is not
    // shown.
    if (bar && bar->paneCount() > powerTotalPane)
        bar->setPane(powerTotalPane, total.text(), wxColour(255, 255, 255), wxColour(0, 0, 0));
}
