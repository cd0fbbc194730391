#pragma once
// "Conditional log": a switch and three pairs of limits (engine speed, throttle, manifold
// pressure). The values live in the dialog only; nothing of the program reads them yet.
#include "ui/propertygrid/property_window.h"

#include <cstdint>
#include <memory>

class ePropertyDescriptor;

class eConditionalLogWindow : public ePropertyWindow {
public:
    eConditionalLogWindow(wxWindow* parent, const wxString& title);
    ~eConditionalLogWindow() override;

    // Ends with 1, without committing an edit still open in the grid.
    void onOk(wxCommandEvent& event) override;

    int32_t minRpm = 0;
    int32_t maxRpm = 15000;
    int32_t minTps = 0;
    int32_t maxTps = 100;
    int32_t minMap = 0;
    int32_t maxMap = 600;
    bool loggingEnabled = false;
    std::unique_ptr<ePropertyDescriptor> rows[7];
};

// The graph log's command: the dialog over the parent, modal, 450 wide.
int showConditionalLog(wxWindow* parent);
