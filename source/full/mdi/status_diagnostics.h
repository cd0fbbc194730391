#pragma once
// The status bar as a small dashboard while a device streams its log: bus and CAN2 states,
// output symbols, currents and temperatures, stack reserve, USB log memory, and up to eight
// blinking banners of the channels whose alarm limits are crossed. The contents come from
// headless functions; eStatusDiagnostics reads the newest samples and puts them on the bar.
#include <wx/colour.h>
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <vector>

class eLogMap;
class eLogStore;
class eStatusBar;
class wxStaticText;

struct ePaneContent {
    wxString text;
    wxColour textColour;
    wxColour background;
};

// Pane 2: the adapter's bus state text.
ePaneContent busStateContent(const wxString& text);
// Panes 3: a CAN state byte (bit 0 "busoff " .. bit 7 "embusoff").
ePaneContent canStateContent(int32_t raw, bool valid);
// Pane 4: "usbState".
ePaneContent usbStateContent(int32_t raw, bool valid);
// Pane 5: "usbMaxBufferUsage" (0-255) graded while the device saves.
ePaneContent usbBufferContent(int32_t usage, bool valid, bool saving);
// Panes 7-10 and 12: the physical value rounded, followed by its unit (" A").
ePaneContent roundedValueContent(double value, bool valid, const wxString& unit);
// Pane 19: the stack reserve, truncated, as "%i B".
ePaneContent stackContent(double value, bool valid);

struct eOutputMasks {
    uint32_t active = 0, fault = 0, overcurrent = 0, shutdown = 0;
    uint32_t lowSideActive = 0, lowSideShutdown = 0;
    bool highSideValid = false;  // all four high-side masks have a sample
    bool lowSideValid = false;
};
struct eOutputCells {
    wxChar cells[22] = {};
    uint8_t colours[22] = {};
    uint8_t count = 0;
    int width = 0;  // before the bar's own scaling
    wxColour palette[5];
};
// Pane 6: one symbol per output; 22 with the six low-side outputs, else 16.
eOutputCells outputStateCells(const eOutputMasks& masks, bool lowSide, float displayScale);

// Whether an alarm of that mode (1 above, 2 below) and limit is crossed.
bool alarmCrossed(int32_t mode, float limit, double value);

// The banners' timing: each active alarm keeps its banner, an ended one stays 30 more ticks.
class eAlarmBanners {
public:
    static constexpr int labelCount = 8;
    static constexpr int holdTicks = 30;
    struct eEntry {
        uint16_t channel;
        int countdown;
    };
    // One timer tick with the channels active now (each once); returns the shown channels,
    // at most eight, in order. yellow: the blink phase of this tick.
    std::vector<uint16_t> tick(const std::vector<uint16_t>& active, bool& yellow);
    const std::vector<eEntry>& entries() const { return display; }
    void clear() { display.clear(); }

private:
    std::vector<eEntry> display;
    uint32_t ticks = 0;
};

// The family flags that decide which panes show what.
struct eStatusFamilies {
    bool display = false;
    bool engineControl = false;
    bool powerDistribution = false;
    bool lowSideOutputs = false;
};

class eStatusDiagnostics {
public:
    eStatusDiagnostics(eStatusBar* bar, const eLogMap& map, const eLogStore& store);

    std::function<eStatusFamilies()> families;
    std::function<float()> displayScale;
    // Whether the last values are live (a device connected); unset: always. While not, the
    // panes of device values show them as unknown.
    std::function<bool()> live;

    // The timer tick: bus state text (null: adapter closed), CAN2, stack, USB; then the banners
    // when the log was processed in this tick.
    void onTimerTick(const wxString* busState, bool logProcessed);
    // After each stored log packet.
    void onPacketStored();

    void updateBusStatePanes(const wxString* busState);
    void updateDiagnosticPanes();
    void updateOutputStatePane();
    void updateDevicePanes();
    void updateAlarmBanners();

    void setAlarmChannels(std::vector<uint16_t> channels) { alarmChannels = std::move(channels); }
    void clearAlarmChannels() { std::vector<uint16_t>().swap(alarmChannels); }
    const std::vector<uint16_t>& watchedAlarmChannels() const { return alarmChannels; }
    const std::vector<wxStaticText*>& bannerLabels() const { return labels; }

private:
    void setPane(int index, const ePaneContent& content);
    int32_t raw(const char* name, bool& valid) const;
    double physical(const char* name, bool& valid) const;

    eStatusBar* bar;
    const eLogMap& logMap;
    const eLogStore& logStore;
    bool wasLive = true;
    std::vector<uint16_t> alarmChannels;
    eAlarmBanners banners;
    std::vector<wxStaticText*> labels;
};
