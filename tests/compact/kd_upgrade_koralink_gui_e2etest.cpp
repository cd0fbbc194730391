// The window's firmware upgrade through the Koralink connector and the real libKORALINK.so to
// the simulated adapter (tests/peers/koralink_adapter.py) on a pseudo-terminal, with the
// bootloader device on the adapter's CAN side (a simulated bus whose clock follows real time).
// The adapter hangs up in the middle of the pages, as an adapter pulled from its USB port.
#include "can/koralink/koralink_connector.h"
#include "compact/kd_upgrade_wizard.h"
#include "compact/kestrel_desk_window.h"
#include "core/communication.h"
#include "foundation/icon_registry.h"
#include "support/compact/kd_descriptor_builder.h"
#include "support/compact/sim_upgradable_device.h"
#include "support/compact/kd_upgrade_helpers.h"
#include "support/core/firmware_file_builder.h"
#include "support/koralink_adapter_peer.h"
#include "support/koralink_can_bridge.h"
#include "support/prompt_records.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <wx/listctrl.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <unistd.h>

namespace {

class eUpgradeThroughKoralink : public ::testing::Test {
protected:
    void SetUp() override
    {
        theIconRegistry.registerAll();
        eKDUpgradeWizard::setRememberedWebSource(false);
        kdPrepareUpgrade(sim, file, 16 * 256);  // 16 pages
        file.writeTo(path);

        eKoralinkAdapterPeer::Options options;
        options.firmware = "15.1.0";  // the shipped firmware: no update offer
        options.canSocket = eTestEnv::freshFolder("koralink-can") + "/can";
        adapter = std::make_unique<eKoralinkAdapterPeer>(options);
        ASSERT_TRUE(adapter->running());
        setenv("KORALINK_PORT", adapter->link().c_str(), 1);
        socketFd = eKoralinkCanBridge::connectTo(options.canSocket);
        ASSERT_GE(socketFd, 0) << "the adapter's CAN side";
        bridge = std::make_unique<eKoralinkCanBridge>(socketFd);
        bus.attach(*bridge);
        bus.attach(sim);
        startBus();

        connector = std::make_unique<KoralinkConnector>();
        ASSERT_TRUE(connector->isBound());
        comm.addConnectorInFront(connector.get());
    }

    void TearDown() override
    {
        window.reset();
        eTestEnv::pumpEvents(10);
        stopBus();
        comm.clearConnectorsInFront();
        connector.reset();
        if (bridge)
            bus.detach(*bridge);
        if (socketFd >= 0)
            ::close(socketFd);
        bus.detach(sim);
        adapter.reset();
        unsetenv("KORALINK_PORT");
        eKDUpgradeWizard::setRememberedWebSource(true);
    }

    // The bus runs on a thread of its own while the window talks through the adapter.
    void startBus()
    {
        running = true;
        busThread = std::thread([this] {
            const auto started = std::chrono::steady_clock::now();
            const uint64_t startNs = busClock.nowNs();
            while (running && bridge->pump(busClock, started, startNs)) {
                // The adapter leaves once the device has taken some of the pages.
                if (hangUpAfterPages > 0 && !hungUp && sim.pageNumbers.size() >= size_t(hangUpAfterPages)) {
                    hangUpAnswer = adapter->command("hangup");
                    hungUp = true;
                }
            }
        });
    }
    void stopBus()
    {
        running = false;
        if (busThread.joinable())
            busThread.join();
    }

    eKestrelDeskWindow& onlineWindow()
    {
        window = std::make_unique<eKestrelDeskWindow>(nullptr, "2.5", comm);
        bool offline = false;
        window->build(false, offline, 1);
        testPrompt().clear();
        return *window;
    }

    eVirtualClock busClock;
    eSimulatedBus bus{busClock};
    eSimUpgradableDevice sim{"kd", 1};
    eFirmwareFileBuilder file;
    std::string path = eTestEnv::freshFolder("fw") + "/KESTREL_53_2.bin";
    std::unique_ptr<eKoralinkAdapterPeer> adapter;
    int socketFd = -1;
    std::unique_ptr<eKoralinkCanBridge> bridge;
    std::thread busThread;
    std::atomic<bool> running{false};
    std::atomic<int> hangUpAfterPages{0};
    bool hungUp = false;
    std::string hangUpAnswer;
    std::unique_ptr<KoralinkConnector> connector;
    eCommunication comm;
    std::unique_ptr<eKestrelDeskWindow> window;
};

} // namespace

TEST_F(eUpgradeThroughKoralink, anAdapterHangingUpMidPagesAbortsTheUpgradeAndASecondOneProgramsTheDevice)
{
    eKestrelDeskWindow& w = onlineWindow();
    ASSERT_EQ(comm.activeConnector(), connector.get());
    ASSERT_EQ(w.getDevices().size(), 1u) << "the device answers through the adapter";
    hangUpAfterPages = 3;
    answerUpgradeWizardWith(path);
    eTraceCapture trace;
    wxCommandEvent click(wxEVT_BUTTON, 8219);  // "&Upgrade"
    w.GetEventHandler()->ProcessEvent(click);
    stopBus();

    EXPECT_TRUE(hungUp);
    EXPECT_EQ(hangUpAnswer, "ok");
    // The page after the hang-up gets no acknowledgement, or (when the adapter is gone before
    // the page is written, as under load) cannot be sent at all: one message either way.
    const std::vector<wxString> messages = promptMessages();
    ASSERT_EQ(messages.size(), 1u);
    const std::vector<wxString> hangUpMessages = {"Failed to upgrade the device.\n(reply time out)",
                                                  "Failed to upgrade the device.\n(failed to send packet header)",
                                                  "Failed to upgrade the device.\n(failed to send packet body)"};
    EXPECT_NE(std::find(hangUpMessages.begin(), hangUpMessages.end(), messages[0]), hangUpMessages.end())
        << messages[0];
    EXPECT_NE(trace.text().find("Firmware upgrade ABORTED.\n"), std::string::npos);
    EXPECT_FALSE(sim.programmed);
    EXPECT_TRUE(sim.flash.empty());
    EXPECT_GE(sim.pageNumbers.size(), 3u);
    EXPECT_LT(sim.pageNumbers.size(), 16u);
    EXPECT_EQ(w.deviceList()->GetItemText(0, 6), "Upgrade failed");

    // The adapter comes back and is connected again (as "Restore" does). The device, left in
    // its bootloader, asks for its firmware when selected; the second upgrade programs it.
    ASSERT_EQ(adapter->command("reopen").rfind("ok ", 0), 0u);
    hangUpAfterPages = 0;
    startBus();
    comm.connectAdapter();
    ASSERT_TRUE(comm.isAdapterOpen());
    testPrompt().clear();
    testPrompt().pushButton(wxOK);
    answerUpgradeWizardWith(path);
    wxString status;
    EXPECT_TRUE(w.selectDevice(0, true, true, status, 50)) << status;
    stopBus();
    const std::vector<wxString> boxes = promptMessages();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0], "The device does not contain a firmware. Please install firmware.");
    EXPECT_TRUE(sim.programmed);
    EXPECT_EQ(sim.flash, file.image);  // 16 whole pages
    EXPECT_EQ(w.getDevices()[0]->state, 8);
}
