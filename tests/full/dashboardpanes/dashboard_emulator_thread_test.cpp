// The emulator thread beside the GUI thread's calls: page, alarms, frames and the user bank
// pass between them while it draws (run under ThreadSanitizer by the tsan preset).
#include "ui/emulator/dashboard_emulator.h"
#include "ui/emulator/ft812_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
TEST(DashboardEmulatorThread, PagesFramesAndTheBankPassWhileItDraws)
{
    g_emulatorReady = 0;
    eDashboardEmulator emulator;
    ASSERT_TRUE(emulator.startAndWait(5000));
    std::vector<uint8_t> frame(emulatorFrameBytes);
    std::vector<uint8_t> bank(376, 0);
    eEmulatorAlarm alarms[2];
    int frames = 0;
    for (int i = 0; i < 200; i++) {
        emulator.setPage(nullptr, 0, -1, i & 1);
        emulatorSetAlarms(alarms, 2, 10, 12);
        emulatorTick();
        if (g_emulatorFrameReady.exchange(0)) {
            frames++;
            emulatorCopyFrame(frame.data());
        }
        bank[1] = uint8_t(i % 3);
        copyUserBank(bank.data(), uint32_t(bank.size()));
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    g_emulatorPreviewOpen = 1;
    g_emulatorPreviewOpen = 0;
    emulator.onPreviewClosed();
    emulator.stop();
    EXPECT_GT(frames, 0);
    EXPECT_EQ(emulatorAlarmsSeen().count, 2);
    EXPECT_EQ(emulator.threadsStarted(), 1);
}
}  // namespace
