#include "core/adapter_notifications.h"

#include "core/communication.h"
#include "core/communication_lifecycle.h"
#include "foundation/trace.h"
#include "platform/debug_output.h"

#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <condition_variable>
#include <mutex>

eAdapterNotifications theAdapterNotifications;

const char* const eAdapterNotifications::releaseRequestText = "com.zentravol:detachCanbusAdapter";

namespace {

// Runs work on the GUI thread through the application's event queue.
void postToGui(std::function<void()> work)
{
    // The console base: the same queue in the program and in headless tests.
    if (wxAppConsole* app = wxAppConsole::GetInstance())
        app->CallAfter(std::move(work));
}

} // namespace

eAdapterNotifications::~eAdapterNotifications() { stop(); }

void eAdapterNotifications::start(eCommunication& communication, wxWindow* mainWindow,
                                  std::unique_ptr<eIHotplugSource> source,
                                  eHotplugMonitor::SuspendedTimeFunction suspendedTime)
{
    stop();
    comm = &communication;
    window = mainWindow;
    if (!source) {
        debugOutput("RegisterDeviceNotification\n");
        tracePrintf("DoRegisterDeviceInterfaceToHwnd\n");
    }
    monitor.start(std::move(source), [this](eHotplugNotice notice) { postToGui([this, notice] { handle(notice); }); },
                  std::move(suspendedTime));

    eCommunication* target = comm;
    const bool listening = instanceSocket.listen(releaseRequestText, [target] {
        // The GUI thread releases the adapters; the peer gets its answer once that is done,
        // or after the wait, whichever comes first.
        struct eDone {
            std::mutex mutex;
            std::condition_variable condition;
            bool done = false;
        };
        auto state = std::make_shared<eDone>();
        postToGui([target, state] {
            target->releaseAdapters();
            std::lock_guard<std::mutex> lock(state->mutex);
            state->done = true;
            state->condition.notify_all();
        });
        std::unique_lock<std::mutex> lock(state->mutex);
        state->condition.wait_for(lock, std::chrono::milliseconds(releaseWaitMs), [&] { return state->done; });
    });
    if (!listening)
        tracePrintf("instance socket: cannot listen\n");
}

void eAdapterNotifications::stop()
{
    monitor.stop();
    instanceSocket.stop();
    window = nullptr;
}

void eAdapterNotifications::handle(eHotplugNotice notice)
{
    if (!comm)
        return;
    switch (notice) {
    case eHotplugNotice::adapterArrived:
    case eHotplugNotice::resumed: comm->reopenKoralinkAdapter(); break;
    case eHotplugNotice::adapterRemoved:
    case eHotplugNotice::suspended: comm->closeKoralinkAdapter(); break;
    }
}

bool isMainWindowActive()
{
    wxWindow* window = theAdapterNotifications.mainWindow();
    if (!window)
        return false;
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(window))
        return top->IsActive();
    wxWindow* focus = wxWindow::FindFocus();
    for (; focus; focus = focus->GetParent())
        if (focus == window)
            return true;
    return false;
}

void requestAdapterRelease()
{
    tracePrintf("findAllWindows\n");
    const int answered = eInstanceSocket::sendToOthers(eAdapterNotifications::releaseRequestText);
    tracePrintf("requestAdapterRelease: %i answered\n", answered);
}

void DoRegisterDeviceInterfaceToHwnd(wxEvtHandler* handler)
{
    auto* window = dynamic_cast<wxWindow*>(handler);
    theCommunication.setAdapterReleaseRequest(&requestAdapterRelease);
    theAdapterNotifications.start(theCommunication, window, makeUdevHotplugSource());
    if (window)
        window->Bind(wxEVT_DESTROY, [window](wxWindowDestroyEvent& event) {
            if (event.GetEventObject() == window)
                theAdapterNotifications.stop();
            event.Skip();
        });
}
