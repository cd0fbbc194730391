/*
 * Keeps a sorted property grid of log channels with a value each and passes them on as a
 * simulation. Adding, deleting or editing a row first updates the values stored in the children
 * manager, then calls sendSimulation, which rebuilds the forced channels and the device packet
 * from the whole list. The channels vector owns the descriptors that the grid edits in place, so a
 * row must leave the grid before it is freed. A global pointer lets other code have the list sent
 * again.
 */
#include "full/monitors/channel_simulator_window.h"

#include "full/childrenmanager/children_manager.h"
#include "model/logmap/channel_names.h"
#include "model/logmap/log_map.h"
#include "model/logview/channel_simulation.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/var_type.h"
#include "full/mdi/jqt_frame.h"
#include "core/communication.h"
#include "core/packet_buffer.h"
#include "core/transport.h"
#include "foundation/chm_help.h"
#include "foundation/icon_registry.h"
#include "foundation/number_functions.h"
#include "foundation/ui_utilities.h"
#include "ui/dialogs/choose_channel_dialog.h"
#include "ui/emulator/emulated_channels.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_grid.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include <cmath>

// One grid row and its value. The grid is given the address of the value field that suits the
// channel, so the object must not move; that is why the rows are held by unique_ptr and survive
// insertions into the vector.
struct eSimulatedChannel : ePropertyDescriptor {
    uint16_t channel = 0;
    int32_t intValue = 0;
    double realValue = 0;
    bool boolValue = false;
    wxString label;
};

eChannelSimulatorWindow* theChannelSimulatorWindow = nullptr;

// Does nothing while no simulator pane is open.
void resendChannelSimulation()
{
    if (theChannelSimulatorWindow)
        theChannelSimulatorWindow->sendSimulation();
}

namespace {

const eLogMapEntry& entryOf(uint16_t channel) { return g_logMap.channel(channel); }

} // namespace

eChannelSimulatorWindow::eChannelSimulatorWindow(wxWindow* parent) : eContainerPane(parent, "ChannelSimulator")
{
    theChannelSimulatorWindow = this;
    title = "Channel Simulator";
    icon = theIconRegistry.getIcon("listView");
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    createCaption(sizer);
    toolBar = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_FLAT | wxTB_HORIZONTAL, "toolbar");
    toolBar->AddTool(wxID_ADD, wxString(), theIconRegistry.getBitmap("vrn_add"), "Add (Insert)");
    toolBar->AddTool(wxID_DELETE, wxString(), theIconRegistry.getBitmap("vrn_delete"), "Delete (Delete)");
    toolBar->AddSeparator();
    toolBar->AddTool(wxID_HELP, wxString(), theIconRegistry.getBitmap("help"), "Help");
    toolBar->Realize();
    sizer->Add(toolBar, 0, wxEXPAND);
    simulationActive = new wxCheckBox(this, wxID_ANY, "Simulation active:", wxDefaultPosition, wxDefaultSize,
                                      wxALIGN_RIGHT, wxDefaultValidator, "check");
    sizer->Add(simulationActive, 0, wxALL, 5);
    grid = new ePropertyGrid(this, this, wxPG_SPLITTER_AUTO_CENTER);
    grid->SetExtraStyle(wxPG_EX_HELP_AS_TOOLTIPS);
    grid->AddActionTrigger(wxPG_ACTION_EDIT, WXK_RETURN);
    grid->SetMinSize(wxSize(1, 1));
    sizer->Add(grid, 100, wxEXPAND);
    SetSizer(sizer);
    setFocusTarget(grid);
    toolBar->Bind(wxEVT_TOOL, [this](wxCommandEvent&) { onAdd(); }, wxID_ADD);
    toolBar->Bind(wxEVT_TOOL, [this](wxCommandEvent&) { onDelete(); }, wxID_DELETE);
    toolBar->Bind(wxEVT_TOOL, [this](wxCommandEvent&) { showHelpTopic(title); }, wxID_HELP);
    simulationActive->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { sendSimulation(); });
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_F1)
            showHelpTopic(title);
        else
            e.Skip();
    });
    grid->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        const int k = e.GetKeyCode();
        if ((e.AltDown() && (k == 'A' || k == 'a')) || k == WXK_INSERT || k == WXK_NUMPAD_INSERT)
            onAdd();
        else if (k == WXK_DELETE || k == WXK_NUMPAD_DELETE)
            onDelete();
        else
            e.Skip();
    });
    // Kept from the program's beginnings: without an adapter the simulation starts ticked.
    simulationActive->SetValue(!theCommunication.isAdapterOpen());
    Layout();
    // The stored rows have to be in place before the first send, or it would go out with an empty
    // list.
    loadStoredChannels();
    if (simulationActive->GetValue())
        sendSimulation();
}

eChannelSimulatorWindow::~eChannelSimulatorWindow()
{
    // Clears the pointer only if it still names this pane, so a pane opened later keeps its
    // registration.
    if (theChannelSimulatorWindow == this)
        theChannelSimulatorWindow = nullptr;
    // Must happen in the destructor body: the descriptors in channels are destroyed right after
    // it, while the grid, a child window, lives until the base class is destroyed.
    grid->clearProperties();
}

void eChannelSimulatorWindow::loadStoredChannels()
{
    // addChannel does not touch the stored values, so it can be called while iterating over them.
    for (const auto& [name, value] : theChildrenManager.simulatorValues) {
        wxString error;
        const eOperandCode code = parseOperand(name, error);
        // Names of another configuration give no row and stay stored.
        if (uint16_t(code) < 1024)
            addChannel(uint16_t(code), value, false);
    }
    if (!channels.empty() && channels[0]->property)
        grid->SelectProperty(channels[0]->property);
}

// Adds a row at its sorted place and returns true, or returns false if the channel already has
// one. A duplicate keeps its value and is at most selected. Storing the value and sending the list
// are left to the caller.
bool eChannelSimulatorWindow::addChannel(uint16_t channel, const wxString& valueText, bool select)
{
    for (const auto& c : channels)
        if (c->channel == channel) {
            if (select && c->property) {
                grid->SelectProperty(c->property, true);
            }
            return false;
        }
    auto row = std::make_unique<eSimulatedChannel>();
    row->channel = channel;
    row->label = formatOperand(eOperandCode(channel), true);
    const eLogMapEntry& e = entryOf(channel);
    // The channel's kind decides which of the three value fields the grid edits; the others keep
    // their defaults. The same test on the log map entry must pick the field again when the value
    // is read.
    if (isBoolSimulation(e)) {
        row->boolValue = parseBoolOrDefault(valueText, false);
        row->initBool(row->label, &row->boolValue);
    } else {
        const eVarTypeInfo& info = varTypeInfo(e.type);
        // The limits are those of the raw type converted to physical units, so the permitted range
        // follows the channel's scaling.
        const double lo = e.toPhysical(info.minimum);
        const double hi = e.toPhysical(info.maximum);
        if (isScaledSimulation(e)) {
            row->realValue = parseDoubleOrDefault(valueText, 0);
            row->initDouble(row->label, &row->realValue, lo, hi, 1, uint8_t(e.getPrecision()), true);
        } else {
            row->intValue = parseIntOrDefault(valueText, 0);
            // Whole-number limits are cut towards zero, so -40.6 becomes -40 and 215.4 becomes
            // 215, both still inside the range. A multiplier below 1 is passed as 1.
            row->initInt(row->label, &row->intValue, int32_t(std::trunc(lo)), int32_t(std::trunc(hi)),
                         std::max<int32_t>(e.multiplier, 1), e.radix == 16);
        }
    }
    row->units = e.getUnit();
    std::vector<wxString> labels = rowLabels();
    // Position in the labels before insertion. Grid and vector both use it, which keeps their
    // orders equal.
    const size_t at = simulationInsertIndex(labels, row->label);
    grid->insertProperty(row.get(), unsigned(at), wxColour(255, 255, 255));
    eSimulatedChannel* added = row.get();
    channels.insert(channels.begin() + long(at), std::move(row));
    if (select && added->property)
        grid->SelectProperty(added->property, true);
    return true;
}

void eChannelSimulatorWindow::onAdd()
{
    JqtFrame* frame = mainFrame();
    const uint16_t chosen = chooseChannel(frame ? static_cast<wxWindow*>(frame) : this, 0xC000, wxString(), 0, 1023);
    if (chosen == 0xFFFF)
        return;
    // Keeps the low ten bits, the channel index from 0 to 1023; a choice of 0xC005 gives channel
    // 5.
    const uint16_t channel = uint16_t(chosen & 0x3FF);
    // The stored value is written only for a new row, so choosing a channel that is already listed
    // does not reset it to 0.
    if (addChannel(channel, "0", true))
        theChildrenManager.setSimulatorValue(formatOperand(eOperandCode(channel), true), "0");
    // Setting the box from code raises no checkbox event, hence the explicit send.
    simulationActive->SetValue(true);
    sendSimulation();
}

void eChannelSimulatorWindow::onDelete()
{
    wxPGProperty* selected = grid->GetSelection();
    size_t i = 0;
    while (i < channels.size() && channels[i]->property != selected)
        ++i;
    // With no selection the search could stop at a row whose property is null, so the selection is
    // tested as well as the index.
    if (!selected || i == channels.size())
        return;
    // The order matters: the grid lets go of the descriptor and the label is used for the stored
    // value before erase frees the row.
    grid->removeProperty(channels[i].get());
    theChildrenManager.removeSimulatorValue(channels[i]->label);
    channels.erase(channels.begin() + long(i));
    if (!channels.empty()) {
        // Selects the row that moved up, or the new last one. After deleting index 2 of three
        // rows, this is min(2, 1) = 1.
        const size_t next = std::min(i, channels.size() - 1);
        if (channels[next]->property)
            grid->SelectProperty(channels[next]->property, false);
    }
    sendSimulation();
}

// Finds the row by address, so a descriptor that is not in this pane gives null.
eSimulatedChannel* eChannelSimulatorWindow::rowOf(ePropertyDescriptor* descriptor) const
{
    for (const auto& c : channels)
        if (c.get() == descriptor)
            return c.get();
    return nullptr;
}

wxString eChannelSimulatorWindow::valueTextOf(size_t row) const
{
    // at() throws for a row outside the list instead of reading past it.
    const eSimulatedChannel& c = *channels.at(row);
    return simulationValueText(entryOf(c.channel), c.boolValue, c.realValue, c.intValue);
}

void eChannelSimulatorWindow::setRowValueText(size_t row, const wxString& text)
{
    eSimulatedChannel& c = *channels.at(row);
    // The text is parsed for all three kinds, with false or 0 where it does not fit; the channel's
    // log map entry later decides which result counts.
    c.boolValue = parseBoolOrDefault(text, false);
    c.realValue = parseDoubleOrDefault(text, 0);
    c.intValue = parseIntOrDefault(text, 0);
    grid->setPropertyText(&c);
    // Called directly so that the new value is stored and sent just as after an edit in the grid.
    onPropertyChanged(&c);
}

void eChannelSimulatorWindow::onPropertyChanged(ePropertyDescriptor* descriptor)
{
    eSimulatedChannel* c = rowOf(descriptor);
    if (!c)
        return;
    theChildrenManager.setSimulatorValue(c->label,
                                         simulationValueText(entryOf(c->channel), c->boolValue, c->realValue, c->intValue));
    sendSimulation();
}

std::vector<wxString> eChannelSimulatorWindow::rowLabels() const
{
    std::vector<wxString> labels;
    for (const auto& c : channels)
        labels.push_back(c->label);
    return labels;
}

// Sends the complete list each time rather than a change. The old forced channels are dropped
// first, so a deleted row or an unticked box leaves no value behind.
void eChannelSimulatorWindow::sendSimulation()
{
    const bool active = simulationActive->GetValue();
    clearForcedChannels();
    std::vector<eSimulatedValue> rows;
    if (active) {
        for (const auto& c : channels) {
            const eLogMapEntry& e = entryOf(c->channel);
            const int32_t raw = simulationRawValue(e, c->boolValue, c->realValue, c->intValue);
            rows.push_back({c->channel, e.type, raw});
        }
    }
    // Built even when the simulation is off: the list is then empty and the packet carries the
    // inactive state to the device.
    ePacketBuffer packet;
    size_t fitted = 0;
    const bool all = appendSimulationItem(packet, rows, active, fitted);
    // The emulation gets just the rows that fit into the packet, so that it and the device
    // simulate the same channels.
    for (size_t i = 0; i < fitted; ++i)
        setForcedChannelValue(rows[i].channel, rows[i].raw);
    if (!all)
        showMessageBox(wxString::Format("Only the first %u simulated channels fit into one simulation; the other %u "
                                        "are not sent.",
                                        unsigned(fitted), unsigned(rows.size() - fitted)),
                       wxOK | wxCENTRE);
    // Without a connection, or with a definition version below 53, the forced values above still
    // take effect locally.
    if (theCommunication.isConnected() && g_memoryMap.definitionVersion >= 53)
        theTransport.sendPacketLocked(packet, 1);
}
