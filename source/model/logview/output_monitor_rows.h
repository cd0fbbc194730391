#pragma once
// The rows of the output monitor as its three refresh passes compute them from the newest log
// samples: the pin view's pin states and readings, the outputs that drive the pins, and the
// symbol view's one row per output, each with the estimated power loss and its total. The
// sources come in through eOutputMonitorSources, so the passes run without a window.
#include "model/logview/monitor_cells.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// Output channel families in the bound tables' order.
enum eOutputFamily {
    ofValue, ofActive, ofFault, ofStatus, ofLoad, ofCurrent, ofPeakCurrent, ofNumRetries, ofDc, ofTrip, ofTimeAboveMax,
    ofCount
};
constexpr uint16_t absentMonitorChannel = 0xC000;

struct eOutputMonitorSources {
    // A device channel by bare name; absentMonitorChannel when the map has none.
    std::function<uint16_t(const wxString&)> deviceChannel;
    // The newest raw and physical sample; valid false for a channel without one.
    std::function<int32_t(uint16_t, bool&)> lastRaw;
    std::function<double(uint16_t, bool&)> lastValue;
    const eOutputSettingsAccess* outputs = nullptr;
    // Channel of output 0 per family; absentMonitorChannel where the family is not bound.
    std::array<uint16_t, ofCount> families{};
    uint32_t definitionVersion = 0;
    bool compact = true;
    bool lowSide = false;
};

struct eMonitorRow {
    std::array<wxString, outputMonitorColumns> cells;
    int icon = monitorNoIcon;
    int32_t item = -1;
    int colour = 1;
};

// The status bar's power total of a pass.
struct eMonitorTotal {
    double milliwatts = 0;
    bool complete = true;
    wxString text() const { return formatPowerTotal(milliwatts, complete); }
};

// 22 on the variant with low-side outputs, else 16.
int outputMonitorPinCount(bool lowSide);

// Channel (base + index) of a family, absent when the family is or the index overflows.
uint16_t outputFamilyChannel(const eOutputMonitorSources& s, int family, int32_t output);

// Pin view: the pin states and readings of every row (pin = row + 1), then the outputs.
eMonitorTotal refreshPinViewRows(const eOutputMonitorSources& s, std::vector<eMonitorRow>& rows);
// Pin view: the outputs that drive the pins; rows of another count are left alone (total 0).
eMonitorTotal refreshPinOutputRows(const eOutputMonitorSources& s, std::vector<eMonitorRow>& rows);
// Symbol view: one row per output (rows beyond the list are not written).
eMonitorTotal refreshSymbolViewRows(const eOutputMonitorSources& s, std::vector<eMonitorRow>& rows);
