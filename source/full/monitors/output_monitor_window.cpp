/*
 * Builds the output monitor's columns and rows and carries out the actions on a row. A rebuild
 * empties the list, inserts placeholder rows, records them in the shown copy and then runs a
 * refresh pass, which writes only what differs from that copy. The view mode decides the column
 * order, the row count and which pass runs, so a change of mode needs a rebuild. Row actions first
 * turn the row into an output, which in the pin view may not exist.
 */
#include "full/monitors/output_monitor_window.h"

#include "full/childrenmanager/children_manager.h"
#include "full/childrenmanager/window_type.h"
#include "model/logmap/log_map.h"
#include "model/memorymap/memory_map.h"
#include "full/pane_openers.h"
#include "model/projectitems/element_settings.h"
#include "model/projectitems/operation_tables.h"
#include "full/projecttree/project_tree_window.h"
#include "foundation/configuration.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "ui/docking/pane_settings.h"

#include <wx/imaglist.h>
#include <wx/listctrl.h>

const char* const eOutputMonitorWindow::emulatedMarker = "                  EMULATED";

eOutputMonitorWindow::eOutputMonitorWindow(wxWindow* parent)
    : eMonitorPane(parent, "OutputMonitor", "outputEmulatorEnabled", emulatedMarker)
{
    title = "Output Monitor";
    icon = theIconRegistry.getIcon("kvq_output");
    dataGroup = WT_OUTPUT_MONITOR;
    // The defaults must be in place before rebuildList reads them below; loadSettings may replace
    // them later.
    for (int w = 0; w < outputMonitorWidthCount; ++w)
        widths[size_t(w)] = outputMonitorDefaultWidth(w);
    // Creates the list, so the bindings and the image list have to come after it.
    buildPane();
    list->Bind(wxEVT_LIST_COL_DRAGGING, &eOutputMonitorWindow::onColumnDragging, this);
    list->Bind(wxEVT_LIST_COL_END_DRAG, &eOutputMonitorWindow::onColumnEndDrag, this);
    stateImages = new wxImageList(16, 16, true, 20);
    // The order fixes the icon numbers: 0 green, 1 red, 2 broken.
    for (const char* name : {"kvq_greenLight", "kvq_redLight", "kvq_brokenLight"})
        addStateIcon(name);
    list->SetImageList(stateImages, wxIMAGE_LIST_SMALL);

    rebuildList();
    SetClientSize(660, 370);
    Layout();
}

eOutputMonitorWindow::~eOutputMonitorWindow()
{
    // The list does not own the images; it goes first.
    if (list)
        list->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
    // The list is a child window and is destroyed only after this body, which is why it had to let
    // go of the images first.
    delete stateImages;
}

// The image list holds 16 x 16 pictures, so other sizes are rescaled. A missing icon is replaced
// by an empty picture and still added, since skipping it would shift the numbers of the icons
// after it.
void eOutputMonitorWindow::addStateIcon(const char* name)
{
    wxBitmap bitmap = theIconRegistry.getBitmap(name);
    if (!bitmap.IsOk() || bitmap.GetWidth() != 16 || bitmap.GetHeight() != 16) {
        wxImage image = bitmap.IsOk() ? bitmap.ConvertToImage() : wxImage(16, 16);
        bitmap = wxBitmap(image.Rescale(16, 16));
    }
    stateImages->Add(bitmap);
}

void eOutputMonitorWindow::saveSettings(ePaneSettings& settings)
{
    settings.setBool("isSymbolMode", symbolMode);
    settings.setBool("isCompactSize", compactSize);
    for (int w = 0; w < outputMonitorWidthCount; ++w)
        settings.setInt(outputMonitorWidthKey(w), widths[size_t(w)]);
}

// Keys that are missing give the pin view, the compact size and the default widths. The rebuild
// comes last because it reads all of these.
void eOutputMonitorWindow::loadSettings(const ePaneSettings& settings)
{
    symbolMode = settings.getBool("isSymbolMode", false);
    compactSize = settings.getBool("isCompactSize", true);
    for (int w = 0; w < outputMonitorWidthCount; ++w)
        widths[size_t(w)] = settings.getInt(outputMonitorWidthKey(w), outputMonitorDefaultWidth(w));
    setToolStates();
    rebuildList();
}

void eOutputMonitorWindow::rebuildList()
{
    list->ClearAll();
    shown.clear();
    // Name and pin swap places between the views; code that writes a name must go through
    // nameColumn.
    nameColumn = symbolMode ? 0 : 1;
    pinColumn = symbolMode ? 1 : 0;
    for (int c = 0; c < outputMonitorColumns; ++c) {
        const eMonitorColumn& column = outputMonitorColumn(c, symbolMode);
        // Widths are kept by slot and not by column position, as the same position holds different
        // contents in the two views.
        const int stored = widths[size_t(outputMonitorWidthOfColumn(c, symbolMode))];
        list->InsertColumn(c, compactSize ? column.compact : column.large,
                           column.right ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT,
                           outputMonitorDisplayWidth(c, stored, symbolMode, g_memoryMap.definitionVersion));
    }
    insertRows(symbolMode ? std::max<int32_t>(g_operationTables.outputCount, 0)
                          : outputMonitorPinCount(sources().lowSide),
               0);
    // What the list shows now: the placeholder label, icon 0, item data = row, colour 1.
    shown.assign(size_t(rowCount), eMonitorRow());
    // These values must equal what insertRows wrote, or the first pass would take a placeholder
    // for current text and leave it standing.
    for (int r = 0; r < rowCount; ++r) {
        shown[size_t(r)].cells[0] = "LABEL";
        shown[size_t(r)].icon = 0;
        shown[size_t(r)].item = r;
    }
    // Fills the rows at once, so the placeholders do not stay until the next timer tick.
    onRefreshTimer();
    Refresh(true);
}

// The symbol view rewrites only names that changed; it does not adjust the number of rows, which
// is left to rebuildList.
void eOutputMonitorWindow::updateValues()
{
    if (!symbolMode) {
        refreshPinOutputs();
        return;
    }
    for (int r = 0; r < rowCount; ++r) {
        const wxString name = getOutputName(r);
        if (shown[size_t(r)].cells[size_t(nameColumn)] != name) {
            list->SetItem(r, nameColumn, name);
            shown[size_t(r)].cells[size_t(nameColumn)] = name;
        }
    }
}

void eOutputMonitorWindow::onRefreshTimer()
{
    updateEmulatedMarker();
    if (symbolMode)
        refreshSymbolView();
    else
        refreshPinView();
}

void eOutputMonitorWindow::setLogFrequency(int row, int code)
{
    // Negative for a pin without an output, which has no channels to set.
    const int output = elementOfRow(row);
    if (output < 0)
        return;
    std::vector<uint16_t> channels;
    // ".dc" and ".timeAboveMax" keep their rates.
    for (int family : {ofValue, ofActive, ofFault, ofStatus, ofLoad, ofCurrent, ofPeakCurrent, ofNumRetries, ofTrip}) {
        const uint16_t channel = outputFamilyChannel(sources(), family, output);
        if (channel != absentMonitorChannel)
            channels.push_back(channel);
    }
    setChannelRates(channels, code);
}

uint16_t eOutputMonitorWindow::graphChannelOfRow(int row) const
{
    return outputFamilyChannel(sources(), ofCurrent, elementOfRow(row));
}

// An existing output is opened for editing in either view. On a free pin a new one is made, with
// pins counted from 1: row 0 asks for pin 1.
void eOutputMonitorWindow::activateRow(int row)
{
    if (row < 0 || row >= rowCount)
        return;
    eProjectTreeWindow* tree = openedProjectTree();
    if (!tree)
        return;
    const int output = elementOfRow(row);
    if (output >= 0)
        tree->editOutput(output);
    else if (!symbolMode)
        tree->newOutput(row + 1);
}

void eOutputMonitorWindow::onColumnDragging(wxListEvent& event)
{
    const int column = event.GetColumn();
    if (!allowColumnWidth(column, list->GetColumnWidth(column)))
        event.Veto();
}

void eOutputMonitorWindow::onColumnEndDrag(wxListEvent& event)
{
    endColumnDrag(event.GetColumn());
    event.Skip();
}

// The displayed width is converted before it is stored, because rebuildList passes stored widths
// through outputMonitorDisplayWidth. A column outside the list, such as -1, is ignored.
void eOutputMonitorWindow::endColumnDrag(int column)
{
    if (column < 0 || column >= outputMonitorColumns)
        return;
    widths[size_t(outputMonitorWidthOfColumn(column, symbolMode))] =
        outputMonitorStoredWidth(column, list->GetColumnWidth(column));
}
