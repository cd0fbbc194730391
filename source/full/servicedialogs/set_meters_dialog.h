#pragma once
// "Set ZDX meters": the display device's four meters with their live values; the ticked ones
// are written with their new values on "&Set".
#include "model/service/display_meters.h"
#include "ui/propertygrid/property_window.h"

#include <memory>

class JqtFrame;
class wxStaticText;
class ePropertyDescriptor;
class eSetMetersDialog;

// One meter: absent when the configuration has no channel of its name. Its limits are the
// channel's defined gauge range (the type's range unless the definition narrows it).
struct eMeterRow {
    void init(eSetMetersDialog& window, const char* channelName, uint8_t index);
    bool present() const { return channel != 0xC000; }

    bool set = false;
    uint16_t channel = 0xC000;
    wxString currentText;
    double newValue = 0;
    uint8_t meterIndex = 0;
    std::unique_ptr<ePropertyDescriptor> category, setRow, currentRow, newRow;
};

class eSetMetersDialog : public ePropertyWindow {
public:
    explicit eSetMetersDialog(wxWindow* parent);
    ~eSetMetersDialog() override;

    void onOk(wxCommandEvent& event) override;
    void onPropertyChanged(ePropertyDescriptor* descriptor) override;
    void onZeroAll(wxCommandEvent& event);
    int getPreferredHeight() override;
    // Sends the ticked meters and says how it went; nothing without a ticked meter.
    void applyMeters();
    // Rows whose channel the loaded log map has.
    int presentCount() const;

    // Shown instead of rows when the log map has none of the meters.
    static wxString noMetersText();

    static constexpr int zeroAllId = 5111;
    eMeterRow rows[10];
    uint8_t meterCount = 0;
    wxButton* zeroAllButton = nullptr;
    wxStaticText* noMetersLabel = nullptr;

private:
    void showRowValue(eMeterRow& row);
    void updateSetButton();
};

void runSetMetersDialog(JqtFrame& frame);
