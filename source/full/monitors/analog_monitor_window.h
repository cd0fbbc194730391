#pragma once
// The "Analog Monitor" pane: the analog inputs of the project live, one row per input pin of
// the device (pin view) or per analog input (symbol view), with value, pin voltage and pull
// resistor; the row keys and menu set the log frequency of the input's channel. GUI thread only.
#include "model/logview/analog_monitor_rows.h"
#include "full/monitors/monitor_pane.h"

#include <vector>

class wxListEvent;
class eAnalogInputAdapter;

class eAnalogMonitorWindow : public eMonitorPane {
public:
    static const char* const emulatedMarker;

    explicit eAnalogMonitorWindow(wxWindow* parent);

    void saveSettings(ePaneSettings& settings) override;
    void loadSettings(const ePaneSettings& settings) override;
    int getDefaultWidth() override { return 290; }
    void updateValues() override;
    void onRefreshTimer() override;

    void rebuildList() override;
    void setLogFrequency(int row, int code) override;
    uint16_t graphChannelOfRow(int row) const override;
    void activateRow(int row) override;
    void endColumnDrag(int column);

    void refreshPinVoltages();
    void refreshSymbolRows();

    int nameWidth = 120, pinWidth = 32, valueWidth = 45, voltageWidth = 40, pullWidth = 48;

private:
    eAnalogMonitorSources sources() const;
    void forgetShownRows() override { shown.clear(); }
    void showRows(const std::vector<eAnalogRow>& rows, bool withItemData);

    std::vector<eAnalogRow> shown;
};

// The project's analog input adapter; null while the kind is absent.
eAnalogInputAdapter* analogInputs();
