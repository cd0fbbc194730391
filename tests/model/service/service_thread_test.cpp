// The service exchanges of the GUI thread while the communication thread polls the device's log
// stream: the calibration read and restore and the meters packet each take the adapter lock.
#include "model/memorymap/image_test_support.h"
#include "model/memorymap/polled_device.h"
#include "model/service/display_meters.h"
#include "full/servicedialogs/output_calibration_commands.h"
#include "core/comm_thread.h"
#include "support/core/bench_full_device.h"
#include "support/core/full_device_rig.h"
#include "support/core/sim_device_image.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/msgdlg.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// Runs calibration reads, meter writes and restores from this thread while the communication
// thread keeps polling the same device. Each of five rounds waits for log records first, so the
// exchanges really meet a busy link. The bench service's final state is compared only after that
// thread has stopped, and the environment variable and the global memory map are put back at the
// end.
TEST(ServiceBesideTheThread, CalibrationAndMetersWhileTheThreadPolls)
{
    const std::string documents = eTestEnv::freshFolder("service-thread");
    const char* before = getenv("KESTREL_DOCUMENTS_DIR");
    const std::string previous = before ? before : "";
    setenv("KESTREL_DOCUMENTS_DIR", documents.c_str(), 1);
    eFullDeviceRig rig;
    eSimDeviceImage device{rig.device};
    auto service = keepBenchService(rig.device);
    rig.comm.initialize(&rig.view);
    eTestDefinition d(84);
    d.scope("a");
    d.variable("speed", varTypeU16, 7);
    d.load();
    ASSERT_TRUE(connectSendAndPoll(rig));
    eCommThread* thread = rig.comm.commThread();
    testPrompt().clear();
    for (int round = 0; round < 5; round++) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Waits for proof that the thread is polling, but at most 5 seconds, so a stalled thread
        // cannot hang the test here.
        while (thread->recordCount() == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        rig.comm.drainLogRecords();
        testPrompt().pushButton(wxOK);
        readOutputCalibration(rig.comm, rig.transport);
        // Only the start is compared, because the error count changes: the first round reads the
        // bench's own records, later rounds the ones erased by the restore below.
        EXPECT_TRUE(testPrompt().last().message.StartsWith("Device calibration retrieved (HW1)")) << round;
        // The round number is the value, 0 to 4, so the last write leaves 4 in meter 2.
        std::vector<eMeterSetting> meters{{2, double(round), 1, 1, 0, 100}};
        EXPECT_EQ(sendMeters(rig.transport, meters), eMetersResult::sent) << round;
        testPrompt().pushButton(wxYES);
        testPrompt().pushButton(wxOK);
        restoreOutputCalibration(rig.comm, rig.transport);
        EXPECT_EQ(testPrompt().last().message, "Calibration Changed.") << round;
    }
    // Stopping comes first: after it no new records arrive during the drain, and the thread
    // pointer taken above is not used again.
    rig.comm.stopCommThread();
    rig.comm.drainLogRecords();
    EXPECT_EQ(service->meters[2], 4u);
    // One write per round. A higher count would mean a packet was applied twice, a lower one that
    // it was lost.
    EXPECT_EQ(service->meterWrites, 5u);
    EXPECT_EQ(service->calibration[0], 0xFF);
    testPrompt().clear();
    rig.comm.close();
    // The memory map is global, so definitions left in it would reach later tests in the same
    // process.
    g_memoryMap.resetDefinitions(0);
    if (before)
        setenv("KESTREL_DOCUMENTS_DIR", previous.c_str(), 1);
    else
        unsetenv("KESTREL_DOCUMENTS_DIR");
}

} // namespace
