/*
 * Runs the dashboard emulator's start, wait and stop against a clock that moves only when it is
 * slept on, so timeouts are tested without waiting for them. An idle thread body stands in for the
 * emulation, except in one test that starts the default one and waits for a drawn frame. The alarm
 * tests check the byte layout of the record, the definition version from which alarms are passed,
 * and the values that arrive for a project alarm. Readiness, preview state and the memory map are
 * globals shared by the tests, so they are reset or restored around them.
 */
#include "model/memorymap/memory_map.h"
#include "platform/clock.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/trace_capture.h"
#include "ui/emulator/dashboard_emulator.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace {
// Time passes only when startAndWait sleeps; the emulation reports ready at readyAt seconds.
class eSteppedClock : public eClock {
public:
    // Takes an absolute time on this clock, not a delay. As the clock begins at 100 s, a case that
    // is ready after 3.5 s passes 103.5.
    explicit eSteppedClock(double readyAtSeconds) : readyAt(uint64_t(readyAtSeconds * 1e9)) {}
    uint64_t nowNs() override { return now; }
    // Advances the time by exactly the requested amount and raises the ready flag once readyAt is
    // reached. Readiness therefore appears between two polls of startAndWait, and the number of
    // sleeps is exact.
    void sleepNs(uint64_t ns) override
    {
        sleeps++;
        now += ns;
        if (now >= readyAt)
            g_emulatorReady = 1;
    }
    uint64_t now = 100000000000ull;  // 100 s
    uint64_t readyAt;
    int sleeps = 0;
};

// An emulation that does nothing but wait to be stopped.
void idleBody(eDashboardEmulator& owner)
{
    // The body returns only when a stop is requested, so a test that starts it has to call stop().
    while (!owner.stopRequested())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class DashboardEmulator : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These flags are global and would otherwise carry over from the test before; a leftover
        // ready flag would end the wait at once.
        g_emulatorReady = 0;
        g_emulatorPreviewActive = 0;
        testPrompt().clear();
    }
    void TearDown() override { g_emulatorReady = 0; }
};

struct eWaitCase {
    const char* name;
    double readyAt;  // seconds after the start; < 0: already ready
    int timeoutMs;
    bool expectedResult;
    int expectedSleeps;
    const char* expectedTrace;  // part of the trace
};

TEST_F(DashboardEmulator, StartAndWait)
{
    const eWaitCase cases[] = {
        {"ready at once", -1, 20000, true, 0, "DashboardEmulator started OKAY in 0 ms"},
        {"ready after 3.5 s", 3.5, 20000, true, 350, "DashboardEmulator started OKAY in 3500 ms"},
        {"never ready", 1e6, 200, false, 20, "starting DashboardEmulator..."},
    };
    for (const eWaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_emulatorReady = c.readyAt < 0 ? 1 : 0;
        testPrompt().clear();
        // Only the timeout brings up a message box, so only that case queues an answer for it.
        if (!c.expectedResult)
            testPrompt().pushButton(wxOK);
        eDashboardEmulator emulator(idleBody);
        eSteppedClock clock(100.0 + c.readyAt);
        eTraceCapture trace;
        EXPECT_EQ(emulator.startAndWait(c.timeoutMs, &clock), c.expectedResult);
        // Each sleep is 10 ms long: 3500 ms take 350 of them, and the 200 ms timeout is used up
        // after 20.
        EXPECT_EQ(clock.sleeps, c.expectedSleeps);
        EXPECT_NE(trace.text().find(c.expectedTrace), std::string::npos) << trace.text();
        // Holds for the timeout case too: the preview counts as active even if the emulation did
        // not answer.
        EXPECT_EQ(g_emulatorPreviewActive.load(), 1);
        const std::vector<ePromptRecord> shown = testPrompt().records();
        ASSERT_EQ(shown.size(), c.expectedResult ? 0u : 1u);
        for (const ePromptRecord& r : shown)
            EXPECT_EQ(r.message, "Display emulation not responding.");
        emulator.stop();
        EXPECT_EQ(emulator.threadsStarted(), 1);
    }
}

TEST_F(DashboardEmulator, ASecondPaneStartsNoSecondThread)
{
    g_emulatorReady = 1;
    eDashboardEmulator emulator(idleBody);
    eSteppedClock clock(0);
    EXPECT_TRUE(emulator.startAndWait(200, &clock));
    EXPECT_TRUE(emulator.startAndWait(200, &clock));
    EXPECT_EQ(emulator.threadsStarted(), 1);
    EXPECT_EQ(clock.sleeps, 0);
    // Closing the preview only clears the active flag; ending the thread is left to stop().
    emulator.onPreviewClosed();
    EXPECT_EQ(g_emulatorPreviewActive.load(), 0);
    emulator.stop();
    // Stopped for good: a later start does not start it again.
    emulator.startAndWait(0, &clock);
    EXPECT_EQ(emulator.threadsStarted(), 1);
}

TEST_F(DashboardEmulator, TheEmulationIsReadyAndDrawsAFrame)
{
    eDashboardEmulator emulator;
    // No clock is passed and the default body runs, so this wait takes real time, up to five
    // seconds.
    EXPECT_TRUE(emulator.startAndWait(5000));
    emulator.setPage(nullptr, 0, -1, 0);
    // A frame of the (black) background once it was drawn.
    std::vector<uint8_t> frame(emulatorFrameBytes, 0x55);
    // 0x55 is neither the 0 nor the 255 expected below, so the first byte changes as soon as a
    // frame has been copied. The loop gives up after 500 rounds of at least 2 ms, about a second.
    for (int i = 0; i < 500 && frame[0] == 0x55; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Reading and clearing the flag in one step keeps a frame that is announced in between
        // from being lost.
        if (g_emulatorFrameReady.exchange(0))
            emulatorCopyFrame(frame.data());
    }
    EXPECT_EQ(frame[0], 0);
    EXPECT_EQ(frame[3], 255);
    EXPECT_EQ(frame[emulatorFrameBytes - 2], 0);
    emulator.stop();
}

// The emulation reads the alarms as raw bytes, so a moved or resized member must fail here. The
// text runs from 18 to 51, which is 33 bytes: 32 characters and the terminator.
TEST(EmulatorAlarm, RecordLayout)
{
    EXPECT_EQ(sizeof(eEmulatorAlarm), 60u);
    EXPECT_EQ(offsetof(eEmulatorAlarm, text), 18u);
    EXPECT_EQ(offsetof(eEmulatorAlarm, type), 51u);
    EXPECT_EQ(offsetof(eEmulatorAlarm, positionY), 52u);
    EXPECT_EQ(offsetof(eEmulatorAlarm, decimalPlaces), 53u);
    EXPECT_EQ(offsetof(eEmulatorAlarm, unitOverride), 54u);
    EXPECT_EQ(offsetof(eEmulatorAlarm, displayUnit), 55u);
}

TEST(EmulatorAlarm, VersionsBelow54PassNothing)
{
    const uint16_t saved = g_memoryMap.definitionVersion;
    eDashboardEmulator emulator(idleBody);
    g_memoryMap.definitionVersion = 53;
    // The call counter keeps running across tests, so only the difference is compared. Version 53
    // must add nothing, while 54 adds a call even with no alarms to pass.
    const int before = emulatorAlarmsSeen().calls;
    emulator.sendAlarms();
    EXPECT_EQ(emulatorAlarmsSeen().calls, before);
    g_memoryMap.definitionVersion = 54;
    emulator.sendAlarms();
    const eEmulatorAlarmsSeen seen = emulatorAlarmsSeen();
    EXPECT_EQ(seen.calls, before + 1);
    EXPECT_EQ(seen.count, 0);
    // No definition loaded: neither variable exists.
    EXPECT_EQ(seen.alarmHeightOffset, 0xFFFF);
    EXPECT_EQ(seen.alarmFontSizeOffset, 0xFFFF);
    // Later tests use the same memory map and must find its version unchanged.
    g_memoryMap.definitionVersion = saved;
}
}  // namespace

#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/dashboard_alarm_adapter.h"
#include "model/memorymap/entry_structure.h"
#include "support/shipped_definition.h"

namespace {
TEST(EmulatorAlarm, TheProjectsAlarmsAsTheEmulationReadsThem)
{
    const bool loaded = loadShippedDefinitionFrom(eTestEnv::sourceDir() + "/resources/Xml/KestrelDesk/");
    // Its loader mutes the trace the later tests read.
    setTraceMuted(false);
    // Checked only after the trace is back on, so that a failed load does not leave it muted for
    // the tests that follow.
    ASSERT_TRUE(loaded);
    auto* alarms = dynamic_cast<eDashboardAlarmAdapter*>(g_adapterManager.adapters[alarmKind]);
    ASSERT_NE(alarms, nullptr);
    ASSERT_TRUE(alarms->present);
    const int32_t i = alarms->appendItem("al_oil", 0);
    ASSERT_GE(i, 0);
    const int32_t d = alarms->getElementData(i);
    alarms->structure->findField("text")->setString(wxString("Oil pressure low, stop the engine now!!!"), d);
    alarms->structure->findField("type")->setRaw(1, d);
    // The record holds the position in a single byte, so -3 arrives as 256 - 3 = 253, which is
    // 0xFD.
    alarms->structure->findField("positionY")->setRaw(-3, d);
    alarms->structure->findField("unitOverride")->setRaw(2, d);
    eDashboardEmulator emulator(idleBody);
    emulator.sendAlarms();
    const eEmulatorAlarmsSeen seen = emulatorAlarmsSeen();
    ASSERT_EQ(seen.count, 1);
    const eEmulatorAlarm& a = seen.alarms[0];
    // At most 32 bytes of text and the terminator.
    EXPECT_EQ(std::string(a.text), "Oil pressure low, stop the engin");
    EXPECT_EQ(a.text[32], 0);
    // The shipped "displayUnit" is a text member: it reads as no display unit.
    EXPECT_EQ(a.displayUnit, 0);
    EXPECT_EQ(a.type, 1);
    EXPECT_EQ(a.positionY, 0xFD);
    EXPECT_EQ(a.unitOverride, 2);
    // The reserved bytes must be written as 0 and not carry over whatever was in memory.
    for (uint8_t b : a.reserved1)
        EXPECT_EQ(b, 0);
    // Both layout variables exist in the shipped definition: their offsets, not 0xFFFF.
    EXPECT_NE(seen.alarmHeightOffset, 0xFFFF);
    EXPECT_NE(seen.alarmFontSizeOffset, 0xFFFF);
    EXPECT_NE(seen.alarmHeightOffset, seen.alarmFontSizeOffset);
}
}  // namespace
