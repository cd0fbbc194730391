#pragma once
// "Channel Properties": the display and alarm settings of one log channel. Every edit acts on
// the channel at once; closing, by any way, keeps the edits and saves the settings file.
#include "ui/propertygrid/property_window.h"

#include <cstdint>
#include <memory>

class ePropertyDescriptor;

class eLogChannelWindow2 : public ePropertyWindow {
public:
    eLogChannelWindow2(wxWindow* parent, const wxString& title, uint16_t channelIndex);
    ~eLogChannelWindow2() override;

    void onOk(wxCommandEvent& event) override;
    void onCancel(wxCommandEvent& event) override;
    void onPropertyChanged(ePropertyDescriptor* descriptor) override;

    static void updateAlarmChannelsList();

    enum eRow { rowChannel, rowColour, rowAutoscale, rowMin, rowMax, rowFilter, rowAlarm, rowCondition,
                rowAlarmValue, rowRedline, rowCount };
    std::unique_ptr<ePropertyDescriptor> rows[rowCount];

    // The working copy of the channel's settings.
    uint16_t channel = 0;
    wxString channelText;
    int32_t alarmCondition = 1;
    float gaugeRedline = 0;
    float alarmValue = 0;
    float graphMin = 0;
    float graphMax = 0;
    bool alarmEnabled = false;
    int32_t graphColour = 0;
    bool autoscale = false;
    int32_t filterSamples = 0;

private:
    void apply();
    void refreshEnabled();
    void close(wxCommandEvent& event);
};

// The graph log's "Properties": the dialog over the parent, modal, 450 wide.
void showLogChannelProperties(wxWindow* parent, uint16_t channelIndex);
