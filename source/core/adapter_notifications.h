#pragma once
// Adapter arrival and removal, suspend and resume, and the adapter release between running
// copies of the program, wired to a communication object. Reactions always run on the GUI
// thread: the hot-plug thread and the instance socket's listener only post to it.
#include "platform/hotplug_monitor.h"
#include "platform/instance_socket.h"

#include <wx/string.h>

#include <memory>

class eCommunication;
class wxEvtHandler;
class wxWindow;

class eAdapterNotifications {
public:
    // The text every copy of the program sends and accepts.
    static const char* const releaseRequestText;
    // How long the listener waits for the GUI thread to release the adapters.
    static constexpr int releaseWaitMs = 1500;

    eAdapterNotifications() = default;
    ~eAdapterNotifications();
    eAdapterNotifications(const eAdapterNotifications&) = delete;
    eAdapterNotifications& operator=(const eAdapterNotifications&) = delete;

    // Starts watching for comm; window is the main window (may be null). The source of device
    // events and the suspended-time reader may be injected (tests); by default the udev
    // monitor and the system clocks.
    void start(eCommunication& comm, wxWindow* window, std::unique_ptr<eIHotplugSource> source,
               eHotplugMonitor::SuspendedTimeFunction suspendedTime = {});
    void stop();

    wxWindow* mainWindow() const { return window; }
    bool isListening() const { return instanceSocket.listening(); }

    // On the GUI thread: what a posted notice does.
    void handle(eHotplugNotice notice);

private:
    eCommunication* comm = nullptr;
    wxWindow* window = nullptr;
    eHotplugMonitor monitor;
    eInstanceSocket instanceSocket;
};

// The program's one set of notifications.
extern eAdapterNotifications theAdapterNotifications;

// Whether the registered main window (or one of its children) is the active window.
bool isMainWindowActive();
// Asks every other running copy of the program to release its CAN adapter.
void requestAdapterRelease();
