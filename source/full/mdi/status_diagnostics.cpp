/*
 * Turns the latest logged device values into texts, colours and cells for the status bar, and
 * shows alarm banners on top of it. The free functions only map a value to its look; the class
 * reads channels by name from the log store and hands the results to fixed pane indexes, which
 * must match the order in buildStatusPanes. Panes are refreshed from two sides: a timer tick for
 * bus state, diagnostics and alarms, and each stored packet for outputs and device values. While
 * the live callback reports false, the named channels count as unknown and their panes show "?".
 */
#include "full/mdi/status_diagnostics.h"

#include "model/logmap/log_map.h"
#include "full/mdi/status_bar.h"
#include "core/log/log_store.h"

#include <wx/stattext.h>

#include <algorithm>
#include <cmath>
#include <climits>

namespace {

const wxColour black(0, 0, 0);
const wxColour white(255, 255, 255);
const wxColour red(255, 0, 0);
const wxColour green(0, 204, 0);
const wxColour pinkRed(255, 51, 51);
const wxColour orange(255, 153, 0);
const wxColour blue(30, 144, 255);
const wxColour grey(128, 128, 128);

// Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3. NaN and infinities give 0, and
// values outside int are held at its limits, because converting them directly would be undefined.
int roundedInt(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double r = std::round(value);
    return r >= double(INT_MAX) ? INT_MAX : r <= double(INT_MIN) ? INT_MIN : int(r);
}

} // namespace

ePaneContent busStateContent(const wxString& text) { return {text, text == "OK" ? white : red, black}; }

// Only the low byte counts. 0 and 255 are whole states and are tested before the bits; otherwise
// 255 would list every error. A value of 6 has bits 1 and 2 set and gives "ack form ".
ePaneContent canStateContent(int32_t raw, bool valid)
{
    if (!valid)
        return {"?", white, black};
    const uint8_t b = uint8_t(raw);
    if (b == 0)
        return {"OK", white, black};
    if (b == 255)
        return {"inactive", red, black};
    static const char* const bits[] = {"busoff ", "ack ", "form ", "crc ", "stuff ", "bit ", "empassive ", "embusoff"};
    wxString text;
    for (int i = 0; i < 8; ++i)
        if (b & (1u << i))
            text += bits[i];
    return {text, red, black};
}

// The raw value is the index into the table, so the order of the entries is part of the meaning:
// updateDiagnosticPanes relies on 7 being "Saving". Values outside the table give "Unknown".
ePaneContent usbStateContent(int32_t raw, bool valid)
{
    if (!valid)
        return {"?", white, black};
    static const struct {
        const char* text;
        const wxColour* colour;
    } states[] = {
        {"Disconnected", &blue},       {"AccessingUSB", &orange},           {"TestingMemory", &orange},
        {"MemoryNotReady", &pinkRed},  {"MouningFileSystem", &orange},      {"UnrecognizedFileSystem", &pinkRed},
        {"Waiting", &white},           {"Saving", &green},                  {"MemoryIsFull", &pinkRed},
        {"MemoryTooSlow", &pinkRed},
    };
    if (raw < 0 || raw >= int32_t(sizeof states / sizeof states[0]))
        return {"Unknown", pinkRed, black};
    return {states[raw].text, *states[raw].colour, black};
}

// Usage is on a scale where 255 is 100 %, and the grade is chosen from the raw number, not from
// the percentage. 128 is above 127 and gives "E (50%)", as 12800 / 255 is cut to 50. The product
// is taken in 64 bits so that a large usage cannot overflow.
ePaneContent usbBufferContent(int32_t usage, bool valid, bool saving)
{
    if (!valid)
        return {"?", white, black};
    if (!saving)
        return {"-", grey, black};
    const char* grade;
    const wxColour* colour;
    if (usage < 51)
        grade = "A", colour = &green;
    else if (usage <= 75)
        grade = "B", colour = &green;
    else if (usage <= 101)
        grade = "C", colour = &green;
    else if (usage <= 127)
        grade = "D", colour = &orange;
    else if (usage <= 152)
        grade = "E", colour = &orange;
    else
        grade = "F", colour = &pinkRed;
    return {wxString::Format("%s (%i%%)", grade, int(int64_t(usage) * 100 / 255)), *colour, black};
}

ePaneContent roundedValueContent(double value, bool valid, const wxString& unit)
{
    if (!valid)
        return {"?", white, black};
    return {wxString::Format("%i", roundedInt(value)) + unit, white, black};
}

// Cuts the fraction instead of rounding: 1023.9 gives "1023 B". A value that is not finite counts
// as unknown here, while roundedValueContent shows it as 0.
ePaneContent stackContent(double value, bool valid)
{
    if (!valid || !std::isfinite(value))
        return {"?", white, black};
    const double t = std::trunc(value);
    const int n = t >= double(INT_MAX) ? INT_MAX : t <= double(INT_MIN) ? INT_MIN : int(t);
    return {wxString::Format("%i B", n), white, black};
}

// Bit i of the masks belongs to cell i, and bits 0 to 5 of the low-side masks to cells 16 to 21.
// Each side turns to grey "?" on its own when its masks are not valid. Without low-side outputs
// the count of 16 keeps the bar from drawing the last six cells.
eOutputCells outputStateCells(const eOutputMasks& m, bool lowSide, float displayScale)
{
    eOutputCells out;
    out.count = lowSide ? 22 : 16;
    for (int i = 0; i < 16; ++i) {
        const uint32_t bit = 1u << i;
        if (!m.highSideValid) {
            out.cells[i] = '?';
            out.colours[i] = 0;
            continue;
        }
        out.cells[i] = (m.active & bit) ? wxChar(0x25CF) : wxChar('o');
        // Shutdown outranks overcurrent, and both count only with the fault bit set. With active,
        // fault and overcurrent all 4 and shutdown 0, cell 2 is a filled circle in colour 3, red.
        if (m.fault & bit)
            out.colours[i] = (m.shutdown & bit) ? 4 : (m.overcurrent & bit) ? 3 : 2;
        else
            out.colours[i] = (m.active & bit) ? 1 : 0;
    }
    for (int j = 0; lowSide && j < 6; ++j) {
        const uint32_t bit = 1u << j;
        const int at = 16 + j;
        if (!m.lowSideValid) {
            out.cells[at] = '?';
            out.colours[at] = 0;
            continue;
        }
        out.cells[at] = (m.lowSideActive & bit) ? wxChar(0x25CF) : wxChar('o');
        // The low side has no fault mask, so the shutdown bit alone selects colour 4.
        out.colours[at] = (m.lowSideShutdown & bit) ? 4 : (m.lowSideActive & bit) ? 1 : 0;
    }
    // The bar scales widths by the display factor itself; above 1.0 the symbols need less.
    out.width = displayScale <= 1.0f ? (lowSide ? 250 : 195) : (lowSide ? 230 : 180);
    out.palette[0] = wxColour(128, 128, 128);
    out.palette[1] = wxColour(0, 255, 64);
    out.palette[2] = wxColour(224, 160, 0);
    out.palette[3] = wxColour(255, 0, 0);
    out.palette[4] = wxColour(255, 255, 0);
    return out;
}

// Both comparisons are strict, so a value equal to the limit is no alarm; neither is NaN, nor a
// mode other than 1 or 2.
bool alarmCrossed(int32_t mode, float limit, double value)
{
    if (mode == 1)
        return value > limit;
    if (mode == 2)
        return value < limit;
    return false;
}

// Keeps a banner up for a while after its alarm ends. An active channel gains one count and loses
// one below, so it stands still; once inactive it runs down and is erased at 0. An alarm seen in a
// single tick is thus shown for holdTicks ticks. A channel must appear only once in active, or it
// would gain more than it loses.
std::vector<uint16_t> eAlarmBanners::tick(const std::vector<uint16_t>& active, bool& yellow)
{
    for (uint16_t channel : active) {
        auto it = std::find_if(display.begin(), display.end(), [&](const eEntry& e) { return e.channel == channel; });
        if (it != display.end())
            ++it->countdown;
        else
            display.push_back({channel, holdTicks});
    }
    std::vector<uint16_t> shown;
    // Stops when all labels are taken. Entries further back are neither shown nor counted down
    // until a place frees up, and banners keep the order in which their alarms came.
    for (auto it = display.begin(); it != display.end() && shown.size() < size_t(labelCount);) {
        if (it->countdown == 0) {
            it = display.erase(it);
            continue;
        }
        --it->countdown;
        shown.push_back(it->channel);
        ++it;
    }
    // In each run of 25 ticks the first 15 are not yellow and the last 10 are.
    yellow = ticks % 25 > 14;
    ++ticks;
    return shown;
}

eStatusDiagnostics::eStatusDiagnostics(eStatusBar* statusBar, const eLogMap& map, const eLogStore& store)
    : bar(statusBar), logMap(map), logStore(store)
{
}

void eStatusDiagnostics::setPane(int index, const ePaneContent& content)
{
    bar->setPane(index, content.text, content.textColour, content.background);
}

// An unset live callback counts as live. When it reports false the store is not asked, since it
// may still hold the last values from before the disconnection.
int32_t eStatusDiagnostics::raw(const char* name, bool& valid) const
{
    if (live && !live()) {
        valid = false;
        return 0;
    }
    return logStore.getLastRawValue(logMap.findDeviceChannel(name), valid);
}

double eStatusDiagnostics::physical(const char* name, bool& valid) const
{
    if (live && !live()) {
        valid = false;
        return 0;
    }
    return logStore.getLastValue(logMap.findDeviceChannel(name), valid);
}

// A null busState leaves the CAN1 pane as it is. The alarm banners advance only on ticks with
// logProcessed set, so their hold time and blinking count those ticks alone.
void eStatusDiagnostics::onTimerTick(const wxString* busState, bool logProcessed)
{
    updateBusStatePanes(busState);
    updateDiagnosticPanes();
    // No packets come while disconnected: the panes they refresh turn unknown here, once.
    const bool isLive = !live || live();
    if (!isLive && wasLive) {
        if (families && families().powerDistribution)
            updateOutputStatePane();
        updateDevicePanes();
    }
    // Stored after the test above, which needs the previous tick's state to spot the change.
    wasLive = isLive;
    if (logProcessed)
        updateAlarmBanners();
}

void eStatusDiagnostics::onPacketStored()
{
    if (families && families().powerDistribution)
        updateOutputStatePane();
    updateDevicePanes();
}

void eStatusDiagnostics::updateBusStatePanes(const wxString* busState)
{
    if (!bar)
        return;
    // setPane does not test bar, so each update function returns early when there is none.
    if (busState)
        setPane(2, busStateContent(*busState));
    bool valid;
    const int32_t can2 = raw("diag.can2.state", valid);
    setPane(3, canStateContent(can2, valid));
    bar->Refresh();
}

void eStatusDiagnostics::updateDiagnosticPanes()
{
    if (!bar)
        return;
    bool valid;
    const double stack = physical("diag.stackSize8", valid);
    setPane(19, stackContent(stack, valid));
    // Without a families callback the default-constructed flags apply.
    const eStatusFamilies f = families ? families() : eStatusFamilies{};
    if (f.display || f.engineControl) {
        bool stateValid;
        const int32_t state = raw("usbState", stateValid);
        setPane(4, usbStateContent(state, stateValid));
        bool usageValid;
        const int32_t usage = raw("usbMaxBufferUsage", usageValid);
        // The grade is shown only while the state is valid and 7, "Saving"; otherwise the pane
        // shows "-", or "?" if the usage itself is unknown.
        setPane(5, usbBufferContent(usage, usageValid, stateValid && state == 7));
    }
    bar->Refresh();
}

void eStatusDiagnostics::updateOutputStatePane()
{
    if (!bar)
        return;
    eOutputMasks m;
    bool a, f, o, s;
    m.active = uint32_t(raw("outActiveMask", a));
    m.fault = uint32_t(raw("outFaultMask", f));
    m.overcurrent = uint32_t(raw("outOvercurrentMask", o));
    m.shutdown = uint32_t(raw("outShutdownMask", s));
    // One missing mask makes the whole high side unknown, since a cell's colour may depend on all
    // four.
    m.highSideValid = a && f && o && s;
    bool la, ls;
    m.lowSideActive = uint32_t(raw("lsoutActiveMask", la));
    m.lowSideShutdown = uint32_t(raw("lsoutShutdownMask", ls));
    m.lowSideValid = la && ls;
    const bool lowSide = families && families().lowSideOutputs;
    const eOutputCells cells = outputStateCells(m, lowSide, displayScale ? displayScale() : 1.0f);
    // Empties the value so that the cells follow directly after the label, and resets the pane's
    // colours.
    setPane(6, {wxString(), white, black});
    // The width setter asks for no repaint; the setPaneCells call after it does.
    bar->setPaneWidth(6, cells.width);
    bar->setPaneCells(6, cells.cells, cells.count, cells.colours, cells.palette);
    bar->Refresh();
}

void eStatusDiagnostics::updateDevicePanes()
{
    if (!bar)
        return;
    const bool powerDistribution = families && families().powerDistribution;
    bool valid;
    if (powerDistribution) {
        // The channel numbers run against the pane order: pane 8, the left temperature, reads
        // boardTemperature2 and pane 9 boardTemperature1. The units are wide strings so that the
        // degree sign does not depend on the locale's narrow encoding.
        static const struct {
            int pane;
            const char* channel;
            const wchar_t* unit;
        } panes[] = {{7, "totalCurrent", L" A"},
                     {8, "boardTemperature2", L" \u00B0C"},
                     {9, "boardTemperature1", L" \u00B0C"},
                     {10, "flashTemperature", L" \u00B0C"}};
        for (const auto& p : panes) {
            const double v = physical(p.channel, valid);
            setPane(p.pane, roundedValueContent(v, valid, p.unit));
        }
    } else {
        const double v = physical("boardTemperature", valid);
        setPane(12, roundedValueContent(v, valid, L" \u00B0C"));
    }
    bar->Refresh();
}

void eStatusDiagnostics::updateAlarmBanners()
{
    if (!bar)
        return;
    // The labels are made on the first call and then reused. They are children of the bar, which
    // destroys them with itself.
    if (labels.empty())
        for (int i = 0; i < eAlarmBanners::labelCount; ++i) {
            auto* label = new wxStaticText(bar, wxID_ANY, wxString(), wxPoint(200, 1), wxDefaultSize, 0, "staticText");
            label->SetFont(bar->GetFont());
            label->SetForegroundColour(white);
            label->SetBackgroundColour(red);
            label->Hide();
            labels.push_back(label);
        }
    std::vector<uint16_t> active;
    for (uint16_t channel : alarmChannels) {
        // A channel the loaded map does not hold has no alarm settings to read.
        if (channel >= uint16_t(logMap.getChannelCount()))
            continue;
        // Skips a channel listed twice, as banners.tick needs each one once.
        if (std::find(active.begin(), active.end(), channel) != active.end())
            continue;
        const eLogMapEntry& entry = logMap.channel(channel);
        if (!entry.alarmEnabled)
            continue;
        bool valid;
        const double value = logStore.getLastValue(channel, valid);
        if (valid && alarmCrossed(entry.alarmCondition, entry.alarmValue, value))
            active.push_back(channel);
    }
    bool yellow = false;
    const std::vector<uint16_t> shown = banners.tick(active, yellow);
    int x = 200;
    for (size_t i = 0; i < labels.size(); ++i) {
        wxStaticText* label = labels[i];
        if (i >= shown.size()) {
            label->Hide();
            continue;
        }
        const wxString text = " " + logMap.channel(shown[i]).getDisplayName() + " ";
        label->SetLabel(text);
        // The best size depends on the text, so it is read after SetLabel.
        const wxSize size = label->GetBestSize();
        label->SetSize(x, 1, size.x, size.y);
        // The next banner starts 16 pixels after this text: with a text 60 wide at 200, it starts
        // at 276.
        x += label->GetTextExtent(text).x + 16;
        label->SetForegroundColour(yellow ? black : white);
        label->SetBackgroundColour(yellow ? wxColour(255, 255, 0) : red);
        label->Show();
        label->Refresh();
    }
}
