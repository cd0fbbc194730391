#pragma once
// The "Channel Simulator" pane (kind "ChannelSimulator"): log channels with a value each; while
// "Simulation active:" is ticked the list goes to the device as the 0xB4 item and the values
// become the dashboard emulation's forced channel values. The values live in the children
// manager's simulator values (stored with the desktops) and outlive the pane.
#include "full/mdi/container_pane.h"
#include "ui/propertygrid/property_grid_listener.h"

#include <memory>
#include <vector>

class ePropertyGrid;
class wxCheckBox;
class wxToolBar;
struct eSimulatedChannel;

class eChannelSimulatorWindow : public eContainerPane, public eIPropertyGridListener {
public:
    explicit eChannelSimulatorWindow(wxWindow* parent);
    ~eChannelSimulatorWindow() override;

    bool addChannel(uint16_t channel, const wxString& valueText, bool select);
    void onAdd();
    void onDelete();
    void onPropertyChanged(ePropertyDescriptor* descriptor) override;
    void sendSimulation();

    ePropertyGrid* getGrid() const { return grid; }
    wxCheckBox* getActiveBox() const { return simulationActive; }
    wxToolBar* getToolBar() const { return toolBar; }
    // The rows' labels in grid order.
    std::vector<wxString> rowLabels() const;
    // The row's value text as stored.
    wxString valueTextOf(size_t row) const;
    void setRowValueText(size_t row, const wxString& text);

private:
    void loadStoredChannels();
    eSimulatedChannel* rowOf(ePropertyDescriptor* descriptor) const;

    std::vector<std::unique_ptr<eSimulatedChannel>> channels;
    ePropertyGrid* grid = nullptr;
    wxToolBar* toolBar = nullptr;
    wxCheckBox* simulationActive = nullptr;
};

extern eChannelSimulatorWindow* theChannelSimulatorWindow;
// Sends the open simulator's list again (a reconnected device gets it back).
void resendChannelSimulation();
