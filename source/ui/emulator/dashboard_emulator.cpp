#include "ui/emulator/dashboard_emulator.h"

#include "model/dashboard/control_geometry.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/dashboard_alarm_adapter.h"
#include "model/projectitems/dashboard_page_adapter.h"
#include "ui/emulator/firmware_functions.h"
#include "ui/emulator/ft812_pc.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/thread_name.h"
#include "foundation/trace.h"
#include "platform/clock.h"

#include <wx/dc.h>
#include <wx/brush.h>
#include <wx/image.h>
#include <wx/pen.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <vector>

// Atomic because they are read and written without the emulation's lock: the thread raises the
// first two, while startAndWait polls the ready flag from the caller's thread.
std::atomic<uint8_t> g_emulatorReady{0};
std::atomic<uint8_t> g_emulatorFrameReady{0};
std::atomic<uint8_t> g_emulatorPreviewOpen{0};
std::atomic<uint8_t> g_emulatorPreviewActive{0};

namespace {
// What the emulation draws from: the page as handed over and the frame it made of it.
struct eEmulation {
    // Guards the fields below. The thread holds it while it works and gives it up only in its
    // timed wait, so setters and readers never see a half-drawn frame.
    std::mutex lock;
    std::condition_variable wake;
    bool dirty = true;
    uint8_t background[3] = {0, 0, 0};
    std::vector<eControlBox> boxes;
    std::vector<eControlBox> drawnBoxes;  // the boxes the frame shows
    eEmulatorAlarmsSeen alarms;
    // Grey until the first frame is drawn.
    std::vector<uint8_t> frame = std::vector<uint8_t>(emulatorFrameBytes, 128);
};

// Defined before the thread object: at exit the thread is joined before this goes.
eEmulation g_emulation;
eEmulation& emulation() { return g_emulation; }

// Null when the list is too short, the entry has another type or the adapter is not present, so
// callers need a single check.
eDashboardPageAdapter* pageAdapter()
{
    if (pageKind >= int(g_adapterManager.adapters.getCount()))
        return nullptr;
    auto* pages = dynamic_cast<eDashboardPageAdapter*>(g_adapterManager.adapters[pageKind]);
    return pages && pages->present ? pages : nullptr;
}

// The controls' boxes of the records handed over; records outside the page area give none.
std::vector<eControlBox> boxesOf(const uint8_t* records, int32_t length)
{
    std::vector<eControlBox> out;
    const eDashboardPageAdapter* pages = pageAdapter();
    const uint8_t* area = pages ? pages->area() : nullptr;
    // Sizes and types are looked up by offset in the page area, so the records must point into
    // that area; a copy held elsewhere yields no boxes.
    if (!records || length <= 0 || !area || records < area || records - area >= pages->areaCapacity)
        return out;
    int32_t o = int32_t(records - area);
    // The sum is formed in 64 bits so that a large length cannot overflow, then cut to the area's
    // capacity.
    const int64_t end = std::min<int64_t>(int64_t(o) + length, pages->areaCapacity);
    while (o < end) {
        const int32_t size = pages->getControlSize(o);
        // A size of zero or less would keep the offset in place or move it back, and the loop
        // would not end.
        if (size <= 0)
            break;
        // Records of type 0 give no box, but their size is still added to reach the next record.
        if (pages->getControlType(o) != 0) {
            const eControlBox b = getControlBounds({area + o, size});
            if (b.width > 0 && b.height > 0)
                out.push_back(b);
        }
        o += size;
    }
    return out;
}

// Fills columns x0 to x1 - 1 and rows y0 to y1 - 1, clipped to the display, so callers may pass
// boxes that stick out; an empty or reversed range draws nothing. A pixel takes four bytes in the
// order blue, green, red, alpha, while rgb comes red first: pixel x = 3, y = 0 starts at byte 12,
// with its red in byte 14.
void fillRect(std::vector<uint8_t>& frame, int x0, int y0, int x1, int y1, const uint8_t rgb[3])
{
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, emulatorWidth), y1 = std::min(y1, emulatorHeight);
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) {
            uint8_t* p = frame.data() + (size_t(y) * emulatorWidth + size_t(x)) * 4;
            p[0] = rgb[2], p[1] = rgb[1], p[2] = rgb[0], p[3] = 255;
        }
}

// The page's background, then a two-pixel outline round each control's box.
void render(eEmulation& e)
{
    fillRect(e.frame, 0, 0, emulatorWidth, emulatorHeight, e.background);
    const uint8_t outline[3] = {255, 255, 255};
    // Kept apart from boxes, which a setter may replace before the next redraw; this list matches
    // the frame as drawn.
    e.drawnBoxes = e.boxes;
    for (const eControlBox& b : e.boxes) {
        // The right and bottom ends are exclusive. A box with x = 10 and width 100 has its left
        // edge in columns 10 and 11 and its right edge in 108 and 109.
        const int x0 = b.x, y0 = b.y, x1 = b.x + b.width, y1 = b.y + b.height;
        fillRect(e.frame, x0, y0, x1, y0 + 2, outline);
        fillRect(e.frame, x0, y1 - 2, x1, y1, outline);
        fillRect(e.frame, x0, y0, x0 + 2, y1, outline);
        fillRect(e.frame, x1 - 2, y0, x1, y1, outline);
    }
}

wxImage frameImage()
{
    eEmulation& e = emulation();
    // False skips clearing the new image, as the loop below writes each pixel.
    wxImage image(emulatorWidth, emulatorHeight, false);
    unsigned char* rgb = image.GetData();
    std::lock_guard<std::mutex> guard(e.lock);
    // Turns four-byte blue-first pixels into the three-byte red-first ones wxImage uses, dropping
    // alpha.
    for (size_t i = 0; i < size_t(emulatorWidth) * emulatorHeight; i++) {
        rgb[3 * i] = e.frame[4 * i + 2];
        rgb[3 * i + 1] = e.frame[4 * i + 1];
        rgb[3 * i + 2] = e.frame[4 * i];
    }
    return image;
}
// The controller as the display start-up sees it: always idle (the co-processor has read all
// the FIFO was given), and ROM font metric blocks of our own (fonts 26 to 34: heights 13 to 37,
// every printable character a little over half as wide as the font is high).
class eEmulatedController : public eFT812Host {
public:
    uint16_t read16(uint32_t address) override
    {
        // Both pointers give the same value, which is how an empty command FIFO looks, so a wait
        // for the co-processor ends at once.
        return address == ft::REG_CMD_READ || address == ft::REG_CMD_WRITE ? readOffset : 0;
    }
    void writeFifo(const uint8_t* data, uint32_t length) override
    {
        (void)data;
        // Advances as if the data were consumed immediately. The mask wraps the offset correctly
        // only while ftFifoSize is a power of two.
        readOffset = uint16_t((readOffset + length) & (ftFifoSize - 1));
    }
    void resetFifo() override { readOffset = 0; }
    void readBlock(uint32_t address, uint8_t* out, uint32_t length) override
    {
        eFT812Host::readBlock(address, out, length);
        const uint32_t first = ft::ROM_FONT_METRICS;
        // Only a read of exactly one whole 148-byte block, starting on a block boundary within the
        // nine fonts, gets our metrics; any other read keeps the base class's answer.
        if (!out || length != 148 || address < first || (address - first) % 148 != 0 || (address - first) / 148 >= 9)
            return;
        const uint32_t font = (address - first) / 148;
        // Font index 0 gets height 13 and width (65 + 5) / 9 = 7; index 8 gets height 37 and width
        // (185 + 5) / 9 = 21.
        const uint8_t height = uint8_t(13 + 3 * font), width = uint8_t((height * 5 + 5) / 9);
        for (int c = 32; c < 127; c++)
            out[c] = width;
        out[128] = 1;                          // L1
        out[132] = uint8_t((width + 7) / 8);  // stride
        out[136] = width;
        out[140] = height;
        // The address is stored lowest byte first. Index 2 gives 0x110000, written as 00 00 11 00.
        const uint32_t source = 0x100000 + font * 0x8000;
        for (int k = 0; k < 4; k++)
            out[144 + k] = uint8_t(source >> (8 * k));
    }

private:
    uint16_t readOffset = 0;
};

eEmulatedController g_controller;

// Ends the program's emulation before the state it reads goes (tests end without OnExit).
void stopAtExit() { g_dashboardEmulator.stop(); }
} // namespace

eDashboardEmulator g_dashboardEmulator;

// An empty function selects emulatorRun. A body passed in instead has to raise g_emulatorReady
// itself, or startAndWait runs into its timeout if the flag is not yet set.
eDashboardEmulator::eDashboardEmulator(std::function<void(eDashboardEmulator&)> b) : body(std::move(b))
{
    if (!body)
        body = emulatorRun;
}

eDashboardEmulator::~eDashboardEmulator() { stop(); }

int eDashboardEmulator::Entry()
{
    setThreadName("emulator");
    body(*this);
    return 0;
}

// Starts the thread on the first call; later calls only wait for the ready flag. On timeout it
// shows an error and returns false but leaves the thread running, so a later call can still
// succeed. A null clock selects the program's own.
bool eDashboardEmulator::startAndWait(int timeoutMs, eClock* given)
{
    eClock& clock = given ? *given : theClock();
    {
        std::lock_guard<std::mutex> guard(threadLock);
        // Checked under the lock so that two callers cannot both start a thread. After stop no new
        // one is started, since stopping stays set.
        if (!started.load() && !stopping.load()) {
            started = true;
            startCount++;
            thread = std::thread([this] { Entry(); });
            if (this == &g_dashboardEmulator)
                std::atexit(stopAtExit);
        }
    }
    g_emulatorPreviewActive = 1;
    const uint64_t since = clock.nowNs();
    tracePrintf("starting DashboardEmulator...\n");
    // Time is counted in steps of 10 ms, not measured: with a timeout of 25 it sleeps three times
    // and gives up at 30. With 0 it fails at once unless the flag is already up.
    for (int waited = 0; !g_emulatorReady.load(); waited += 10) {
        if (waited >= timeoutMs) {
            thePrompt().messageBox("Display emulation not responding.", productTitle, wxOK | wxICON_ERROR, nullptr);
            return false;
        }
        clock.sleepNs(10000000);
    }
    tracePrintf("DashboardEmulator started OKAY in %i ms\n", int(std::lround(double(clock.nowNs() - since) / 1e6)));
    return true;
}

void eDashboardEmulator::onPreviewClosed() { g_emulatorPreviewActive = 0; }

// Can be called repeatedly, as only a joinable thread is joined; the destructor relies on this,
// because destroying a joinable std::thread ends the program. The lock is held during the join, so
// the body must not call stop or startAndWait on its owner. Should the wake-up fall outside the
// thread's wait, its 20 ms limit still lets it notice the request.
void eDashboardEmulator::stop()
{
    std::lock_guard<std::mutex> guard(threadLock);
    stopping = true;
    emulation().wake.notify_all();
    if (thread.joinable())
        thread.join();
}

// Below definition version 54 it returns without touching the alarms stored earlier. With no alarm
// adapter present it still sends a count of 0, which empties the list. Alarms beyond
// emulatorAlarmCapacity are dropped.
void eDashboardEmulator::sendAlarms()
{
    if (g_memoryMap.definitionVersion < 54)
        return;
    eEmulatorAlarm list[emulatorAlarmCapacity];
    int count = 0;
    if (alarmKind < int(g_adapterManager.adapters.getCount())) {
        const auto* alarms = dynamic_cast<const eDashboardAlarmAdapter*>(g_adapterManager.adapters[alarmKind]);
        const int32_t n = alarms && alarms->present ? int32_t(alarms->getCount()) : 0;
        const wxCSConv deviceText(wxFONTENCODING_ISO8859_1);
        for (int32_t i = 0; i < n && count < emulatorAlarmCapacity; i++) {
            eEmulatorAlarm& a = list[count++];
            // Zeroing first matters for the text: strncpy copies at most one byte less than the
            // buffer holds, so the last byte stays 0 and long texts are cut but terminated.
            a = eEmulatorAlarm{};
            a.channel = uint16_t(alarms->getChannel(i));
            const wxCharBuffer text = alarms->getText(i).mb_str(deviceText);
            if (text.data())
                std::strncpy(a.text, text.data(), sizeof a.text - 1);
            a.type = uint8_t(alarms->getType(i));
            a.positionY = uint8_t(alarms->getPositionY(i));
            a.decimalPlaces = uint8_t(alarms->getDecimalPlaces(i));
            a.unitOverride = uint8_t(alarms->getUnitOverride(i));
            a.displayUnit = alarms->hasDisplayUnit(i) ? 1 : 0;
        }
    }
    // 0xFFFF stands for a variable the memory map does not have.
    auto offsetOf = [](const char* name) -> uint16_t {
        const eMemoryMapVarEntry* v = g_memoryMap.getVar("zdx", name);
        return v ? uint16_t(v->offset) : uint16_t(0xFFFF);
    };
    emulatorSetAlarms(list, count, offsetOf("alarmHeight"), offsetOf("alarmFontSize"));
}

void eDashboardEmulator::setPage(const uint8_t* records, int32_t length, int32_t backgroundColorAddress,
                                 int32_t backgroundStyle)
{
    emulatorSetPage(records, length, backgroundColorAddress, backgroundStyle);
}

void emulatorRun(eDashboardEmulator& owner)
{
    // The display start-up against our controller: the font metrics are there before the
    // ready flag lets anyone measure.
    installFT812Host(&g_controller);
    initDisplay();
    eEmulation& e = emulation();
    // Taken before the loop and released only inside wait_for, so setters wait while banks are
    // uploaded or a frame is drawn.
    std::unique_lock<std::mutex> guard(e.lock);
    while (!owner.stopRequested()) {
        uploadBanks();
        if (e.dirty) {
            render(e);
            e.dirty = false;
            g_emulatorFrameReady = 1;
        }
        // Ready at once: the first frame is there before anyone waits.
        g_emulatorReady = 1;
        // Wakes on a new page, a tick or a stop, and after 20 ms at the latest. An early wake is
        // harmless, since the loop checks the stop request and the dirty flag again.
        e.wake.wait_for(guard, std::chrono::milliseconds(20));
    }
    guard.unlock();
    installFT812Host(nullptr);
}

// Draws at equal size directly, enlarges with the bilinear scaler if either side is larger than
// the display, and otherwise shrinks and redraws the outlines. An empty target or a failed scaling
// draws nothing.
void emulatorDrawFrame(wxDC& dc, int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    const wxImage frame = frameImage();
    if (width == emulatorWidth && height == emulatorHeight) {
        dc.DrawBitmap(wxBitmap(frame), x, y, false);
        return;
    }
    if (width > emulatorWidth || height > emulatorHeight) {
        wxImage scaled(width, height, false);
        if (scaleImageBilinear(scaled, frame))
            dc.DrawBitmap(wxBitmap(scaled), x, y, true);
        return;
    }
    // Drawn smaller, every pixel of the frame counts: a sampling scaler steps over thin lines,
    // and the controls' outlines would break into fragments.
    const wxImage scaled = frame.Scale(width, height, wxIMAGE_QUALITY_BOX_AVERAGE);
    if (!scaled.IsOk())
        return;
    dc.DrawBitmap(wxBitmap(scaled), x, y, false);
    // The outlines again as whole lines of the target's own pixels, inside the display.
    std::vector<eControlBox> boxes;
    {
        eEmulation& e = emulation();
        std::lock_guard<std::mutex> guard(e.lock);
        // Copied so that the slower drawing below runs without holding up the emulation thread.
        boxes = e.drawnBoxes;
    }
    const double sx = double(width) / emulatorWidth, sy = double(height) / emulatorHeight;
    dc.SetPen(wxPen(wxColour(255, 255, 255), 1));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    for (const eControlBox& b : boxes) {
        // Wholly off the display: the frame shows nothing of it either.
        if (b.x >= emulatorWidth || b.y >= emulatorHeight || int64_t(b.x) + b.width <= 0 || int64_t(b.y) + b.height <= 0)
            continue;
        // Scales a display coordinate and holds it inside the target. This clamp is why boxes
        // wholly outside are skipped first: they would otherwise show up as lines along the
        // border.
        const auto toX = [&](int64_t v) { return int(std::clamp<int64_t>(std::llround(double(v) * sx), 0, width - 1)); };
        const auto toY = [&](int64_t v) { return int(std::clamp<int64_t>(std::llround(double(v) * sy), 0, height - 1)); };
        const int x0 = toX(b.x), y0 = toY(b.y);
        // Maps the last covered pixel, not the one after it. At half size a box with x = 10 and
        // width 100 runs from 5 to 55 (54.5 rounds up), so the rectangle is 51 wide.
        const int x1 = toX(int64_t(b.x) + b.width - 1), y1 = toY(int64_t(b.y) + b.height - 1);
        if (x1 >= x0 && y1 >= y0)
            dc.DrawRectangle(x + x0, y + y0, x1 - x0 + 1, y1 - y0 + 1);
    }
}

// The caller's buffer must hold emulatorFrameBytes; a null pointer is ignored.
void emulatorCopyFrame(uint8_t* frame)
{
    if (!frame)
        return;
    eEmulation& e = emulation();
    std::lock_guard<std::mutex> guard(e.lock);
    std::memcpy(frame, e.frame.data(), emulatorFrameBytes);
}

// Only shortens the thread's wait: banks are uploaded sooner, but the frame is redrawn only if a
// page was set.
void emulatorTick() { emulation().wake.notify_all(); }

bool emulatorSaveScreenshot(const wxString& path)
{
    // Silences wxWidgets' own error messages while saving, so a failure shows only in the return
    // value.
    wxLogNull quiet;
    return frameImage().SaveFile(path, wxBITMAP_TYPE_PNG);
}

void emulatorSetAlarms(const eEmulatorAlarm* alarms, int count, uint16_t alarmHeightOffset,
                       uint16_t alarmFontSizeOffset)
{
    eEmulation& e = emulation();
    std::lock_guard<std::mutex> guard(e.lock);
    e.alarms.calls++;
    // Clamped before it sizes the copy below, so a negative or too large count cannot run past the
    // fixed array.
    e.alarms.count = std::clamp(count, 0, emulatorAlarmCapacity);
    e.alarms.alarmHeightOffset = alarmHeightOffset;
    e.alarms.alarmFontSizeOffset = alarmFontSizeOffset;
    if (alarms)
        std::memcpy(e.alarms.alarms, alarms, sizeof(eEmulatorAlarm) * size_t(e.alarms.count));
}

void emulatorSetPage(const uint8_t* records, int32_t length, int32_t backgroundColorAddress, int32_t backgroundStyle)
{
    (void)backgroundStyle;
    // Boxes and colour are worked out before the lock is taken, which keeps the thread's wait
    // short. Nothing keeps the records pointer afterwards.
    std::vector<eControlBox> boxes = boxesOf(records, length);
    uint8_t background[3] = {0, 0, 0};
    const eConfigImage& image = g_memoryMap.working();
    // The colour stays black without records or when the address is negative or its four bytes do
    // not fit in the image. Only the first three are copied, red first, as fillRect expects.
    if (records && backgroundColorAddress >= 0 && size_t(backgroundColorAddress) + 4 <= sizeof image.bytes)
        std::memcpy(background, image.bytes + backgroundColorAddress, 3);
    eEmulation& e = emulation();
    std::lock_guard<std::mutex> guard(e.lock);
    e.boxes = std::move(boxes);
    std::memcpy(e.background, background, 3);
    e.dirty = true;
    e.wake.notify_all();
}

eEmulatorAlarmsSeen emulatorAlarmsSeen()
{
    eEmulation& e = emulation();
    std::lock_guard<std::mutex> guard(e.lock);
    // The copy is made while the guard still holds the lock, so the caller gets a consistent set
    // that later calls do not change.
    return e.alarms;
}
