// The production fixture on the communication object's PEAK connector while its thread polls
// the device's log stream: every exchange of the fixture takes the object's adapter lock.
#include "model/production/production_fixture.h"
#include "can/pcan/peak_connector.h"
#include "core/comm_thread.h"
#include "platform/window_finder.h"
#include "support/core/full_device_rig.h"
#include "support/fake_adapter_libraries.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

// Finds no window at all, so the fixture works without anything open on the desktop and the test
// depends only on the CAN traffic.
class eNoWindows : public eIWindowFinder {
public:
    bool knowsEnabledState() const override { return false; }
    std::vector<eFoundWindow> topWindows() override { return {}; }
    std::vector<eFoundWindow> childWindows(uint64_t) override { return {}; }
};

TEST(ProductionBesideTheThread, FixtureOutputsWhileTheThreadPolls)
{
    // Declared before the rig and so destroyed after it: the fake library outlives the
    // communication object that loaded it.
    eFakePcanBasic fake;
    ASSERT_TRUE(fake.loaded());
    fake.addChannel(0x51);
    eFullDeviceRig rig;
    rig.comm.initialize(&rig.view);
    ASSERT_EQ(rig.comm.peakConnector().loadDLL(), loadOpened);
    ASSERT_TRUE(rig.connect());
    rig.comm.afterConnect(nullptr, true);
    ASSERT_TRUE(rig.comm.startCommThread());
    eCommThread* thread = rig.comm.commThread();
    eNoWindows windows;
    eProductionFixture fixture(nullptr, &windows, &rig.comm);
    fixture.enabled = true;
    // Calls made while connecting and starting the thread lie before this index and are not
    // counted.
    const size_t before = fake.calls().size();
    for (int round = 0; round < 20; ++round) {
        fixture.prepare("NT Control - [Test Panel");
        fixture.setOutput(1);
        fixture.clearOutput(1);
        // Rounds 0, 5, 10 and 15 wait up to five seconds for a log record; running out of time
        // does not fail the test by itself.
        if (round % 5 == 0) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (thread->recordCount() == 0 && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
            rig.comm.drainLogRecords();
        }
    }
    // The thread ends before the calls are copied, so none of its traffic is added during the
    // count.
    rig.comm.stopCommThread();
    rig.comm.drainLogRecords();
    size_t writes = 0;
    const auto calls = fake.calls();
    // rfind with position 0 matches only at the start of the text, and each match adds 1. Twenty
    // rounds with one set and one clear give 40.
    for (size_t i = before; i < calls.size(); ++i)
        writes += calls[i].rfind("CAN_Write(0x51, id=0x643", 0) == 0;
    EXPECT_EQ(writes, 40u) << "each output change on 0x643";
    rig.comm.close();
}

} // namespace
