// The GUI thread waiting for a device that does not answer: a buffer request ends after its
// time-out as before, while the frame's menu opens at once; the command chosen in it runs
// only after the request is over, and a click meanwhile starts nothing.
#include "core/communication.h"
#include "core/transport.h"
#include "full/mdi/reply_wait_events.h"
#include "support/program_windows.h"
#include "support/simulated_bus.h"
#include "support/test_env.h"
#include "support/virtual_clock.h"
#include "support/x_display.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using steady = std::chrono::steady_clock;

long long msSince(steady::time_point t)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(steady::now() - t).count();
}

// An adapter on a bus where nobody answers; its reads take their time-out in real time.
class eSilentBusAdapter : public eSimulatedBusAdapter {
public:
    using eSimulatedBusAdapter::eSimulatedBusAdapter;
    bool read(uint8_t* data, int maxFrames, bool acceptAnyLength, int timeoutMs, int* framesRead,
              uint32_t* identifiers, eCanFrameInfo* infos, int16_t* errorFlag) override
    {
        ++reads;
        const bool ok =
            eSimulatedBusAdapter::read(data, maxFrames, acceptAnyLength, 0, framesRead, identifiers, infos, errorFlag);
        if (framesRead && *framesRead == 0 && timeoutMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return ok;
    }
    std::atomic<int> reads{0};
};

constexpr int reconnectId = 7301;

TEST(ReplyWaitEvents, aMenuOpensAtOnceAndItsCommandWaitsWhileARequestGoesUnanswered)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under Xvfb";
    eVirtualClock busClock;
    eSimulatedBus bus(busClock);
    eSilentBusAdapter adapter(bus);
    eCommunication comm;
    comm.addConnectorInFront(&adapter);
    comm.connectAdapter();
    eTransport transport(comm);

    installReplyWaitEvents();

    auto* frame = new wxFrame(nullptr, wxID_ANY, "Reply wait check", wxPoint(100, 100), wxSize(420, 260));
    auto* bar = new wxMenuBar;
    auto* file = new wxMenu;
    file->Append(reconnectId, "&Reconnect");
    bar->Append(file, "&File");
    frame->SetMenuBar(bar);
    auto* button = new wxButton(frame, wxID_ANY, "Upload", wxPoint(20, 20), wxSize(160, 60));
    std::atomic<bool> requestOver{false};
    std::vector<bool> commandsAfterTheRequest, clicksAfterTheRequest;
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent&) { commandsAfterTheRequest.push_back(requestOver); }, reconnectId);
    button->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { clicksAfterTheRequest.push_back(requestOver); });
    frame->Show();
    ASSERT_TRUE(eTestEnv::activateWindow(frame));
    eTestEnv::pumpEvents(300);
    const unsigned long id = eProgramWindows::windowMatching("^Reply wait check$");
    ASSERT_NE(id, 0u);
    const std::string window = std::to_string(id);

    // While the request waits: the File menu by its key, timed until its window maps; its
    // item chosen with Return; later a click on the button.
    std::atomic<long long> menuMs{-1};
    std::atomic<bool> keysDone{false};
    std::thread user([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        const int before = eXDisplay::mappedTopWindows();
        const auto sent = steady::now();
        eTestEnv::run("xdotool key alt+f");
        while (eXDisplay::mappedTopWindows() <= before && msSince(sent) < 2000)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (eXDisplay::mappedTopWindows() > before)
            menuMs = msSince(sent);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        eTestEnv::run("xdotool key Return");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        eTestEnv::run("xdotool mousemove --window " + window + " 100 80 click 1");
        keysDone = true;
    });

    // The request from inside the application's running loop, as the program's commands run.
    uint8_t bank[512] = {};
    bool answered = true;
    long long waited = 0;
    wxTheApp->CallAfter([&] {
        const auto started = steady::now();
        answered = transport.requestBuffer(0x4C, bank, 0, 512, 512);
        waited = msSince(started);
        requestOver = true;
        wxTheApp->ExitMainLoop();
    });
    wxTheApp->MainLoop();
    user.join();
    eTestEnv::pumpEvents(600);

    EXPECT_FALSE(answered);
    // Five waits of 500 ms for the reply's header, as without events between them.
    EXPECT_GE(waited, 2400);
    EXPECT_LE(waited, 3300);
    EXPECT_EQ(transport.unanswered().rfind(
                  "The device did not answer the request for its texture bank (buffer 0x4C) within ", 0),
              0u)
        << transport.unanswered();
    EXPECT_GT(adapter.reads.load(), 30) << "the wait went in slices";
    ASSERT_TRUE(keysDone);
    EXPECT_GE(menuMs.load(), 0) << "the File menu did not open while the request waited";
    EXPECT_LT(menuMs.load(), 200);
    // The chosen command and the click came once each, after the request.
    EXPECT_EQ(commandsAfterTheRequest, std::vector<bool>{true});
    EXPECT_EQ(clicksAfterTheRequest, std::vector<bool>{true});
    EXPECT_EQ(deferredReplyWaitEvents(), 0u);

    removeReplyWaitEvents();
    frame->Destroy();
    eTestEnv::pumpEvents(50);
}

} // namespace
