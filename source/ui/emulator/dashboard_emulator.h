#pragma once
// The emulated display behind the dashboard preview: one worker thread that produces the
// 800 x 480 frames of the page handed over, the handshake by which the preview starts it and
// waits until it is ready, and the operations through which page, alarms and frames pass.
// Our emulation draws the page's background and the boxes of its controls.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class eClock;

class wxDC;
class wxString;

constexpr int emulatorWidth = 800;
constexpr int emulatorHeight = 480;
constexpr uint32_t emulatorFrameBytes = emulatorWidth * emulatorHeight * 4;
constexpr int emulatorAlarmCapacity = 20;
constexpr int emulatorDefaultTimeoutMs = 20000;

// Set by the emulation, cleared by the preview; plain set or clear on either side.
extern std::atomic<uint8_t> g_emulatorReady;
extern std::atomic<uint8_t> g_emulatorFrameReady;
extern std::atomic<uint8_t> g_emulatorPreviewOpen;
extern std::atomic<uint8_t> g_emulatorPreviewActive;

#pragma pack(push, 1)
struct eEmulatorAlarm {
    uint16_t channel = 0;
    uint8_t reserved1[16] = {};
    char text[33] = {};
    uint8_t type = 0;
    uint8_t positionY = 0;
    uint8_t decimalPlaces = 0;
    uint8_t unitOverride = 0;
    uint8_t displayUnit = 0;
    uint8_t reserved2[4] = {};
};
#pragma pack(pop)
static_assert(sizeof(eEmulatorAlarm) == 60, "the emulation reads 60-byte alarm records");

class eDashboardEmulator {
public:
    // body: what the thread runs (the emulation by default); it returns once stopRequested().
    explicit eDashboardEmulator(std::function<void(eDashboardEmulator&)> body = {});
    ~eDashboardEmulator();

    // Starts the thread the first time and waits for g_emulatorReady; false (after telling
    // the user) when it is not ready within timeoutMs. A failed start keeps the program running.
    // clock: the program's clock unless a test gives its own.
    bool startAndWait(int timeoutMs = emulatorDefaultTimeoutMs, eClock* clock = nullptr);
    void onPreviewClosed();
    // The dashboard alarms of the project, from configuration version 54 on.
    void sendAlarms();
    void setPage(const uint8_t* records, int32_t length, int32_t backgroundColorAddress, int32_t backgroundStyle);
    // Asks the thread to end and joins it (program exit).
    void stop();
    bool stopRequested() const { return stopping.load(); }
    bool isStarted() const { return started.load(); }
    int threadsStarted() const { return startCount.load(); }

    // The thread body.
    int Entry();

private:
    std::function<void(eDashboardEmulator&)> body;
    std::atomic<bool> started{false};
    std::atomic<bool> stopping{false};
    std::atomic<int> startCount{0};
    std::mutex threadLock;
    std::thread thread;
};

extern eDashboardEmulator g_dashboardEmulator;

// The emulation's operations.
void emulatorRun(eDashboardEmulator& owner);
void emulatorDrawFrame(wxDC& dc, int x, int y, int width, int height);
// frame: emulatorFrameBytes bytes, rows top to bottom, blue, green, red, 255 a pixel.
void emulatorCopyFrame(uint8_t* frame);
void emulatorTick();
bool emulatorSaveScreenshot(const wxString& path);
void emulatorSetAlarms(const eEmulatorAlarm* alarms, int count, uint16_t alarmHeightOffset,
                       uint16_t alarmFontSizeOffset);
void emulatorSetPage(const uint8_t* records, int32_t length, int32_t backgroundColorAddress, int32_t backgroundStyle);

// What the emulation holds of the last calls (tests and the frame).
struct eEmulatorAlarmsSeen {
    int calls = 0;
    int count = 0;
    uint16_t alarmHeightOffset = 0;
    uint16_t alarmFontSizeOffset = 0;
    eEmulatorAlarm alarms[emulatorAlarmCapacity];
};
eEmulatorAlarmsSeen emulatorAlarmsSeen();
