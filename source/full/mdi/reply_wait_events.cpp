/*
 * Lets the GUI thread run one pass of the event loop inside a device exchange while the user's
 * commands are held back. The pump installs a filter that passes an event on, leaves it to the
 * toolkit, restarts its timer or clones it into a shared queue. A one-shot timer later replays
 * that queue in order of arrival and puts itself off while an exchange still runs. The shared
 * pumping flag stops the pump from nesting and also holds the replay back.
 */
#include "full/mdi/reply_wait_events.h"

#include "core/comm_thread.h"
#include "core/communication.h"
#include "core/reply_wait.h"
#include "foundation/trace.h"

#include <wx/app.h>
#include <wx/event.h>
#include <wx/evtloop.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <memory>
#include <vector>

namespace {

struct eDeferredEvent {
    wxWeakRef<wxEvtHandler> object;
    std::unique_ptr<wxEvent> event;
};

std::vector<eDeferredEvent> deferred;
bool pumping = false;

// Handlers of these types run at once, in the middle of the exchange, so a type belongs here only
// if its handlers start no exchange themselves.
bool passesDuringTheWait(wxEventType type)
{
    static const wxEventType passing[] = {
        wxEVT_PAINT,        wxEVT_ERASE_BACKGROUND, wxEVT_NC_PAINT,     wxEVT_SIZE,          wxEVT_MOVE,
        wxEVT_SHOW,         wxEVT_SET_CURSOR,       wxEVT_MOTION,       wxEVT_ENTER_WINDOW,  wxEVT_LEAVE_WINDOW,
        wxEVT_MENU_OPEN,    wxEVT_MENU_CLOSE,       wxEVT_MENU_HIGHLIGHT, wxEVT_UPDATE_UI,   wxEVT_SET_FOCUS,
        wxEVT_KILL_FOCUS,   wxEVT_ACTIVATE,         wxEVT_ACTIVATE_APP, wxEVT_SYS_COLOUR_CHANGED,
        wxEVT_DPI_CHANGED,  wxEVT_CHILD_FOCUS,      wxEVT_MOUSE_CAPTURE_LOST, wxEVT_MOUSE_CAPTURE_CHANGED,
        wxEVT_CREATE,       wxEVT_DESTROY,
    };
    for (const wxEventType t : passing)
        if (t == type)
            return true;
    return false;
}

// Keys and mouse buttons: left to the toolkit (menu mnemonics, accelerators, the open menu).
bool toolkitOnly(const wxEvent& event)
{
    return event.IsKindOf(wxCLASSINFO(wxKeyEvent)) || event.IsKindOf(wxCLASSINFO(wxMouseEvent));
}

class eReplayTimer : public wxTimer {
public:
    void Notify() override;
};
eReplayTimer* replayTimer = nullptr;

// The flag covers the loop pass itself, the adapter lock held by this thread covers an exchange
// between two passes.
bool exchangeRunning()
{
    const eCommThread* thread = theCommunication.commThread();
    return pumping || (thread && thread->adapterLock.heldByMe());
}

void scheduleReplay()
{
    if (!replayTimer)
        replayTimer = new eReplayTimer;
    if (!replayTimer->IsRunning())
        replayTimer->StartOnce(replyWaitSliceMs);
}

// wxTimer's own Notify would send a wxEVT_TIMER for the filter to catch. This override is called
// directly, even during a pump, so it has to test for a running exchange first.
void eReplayTimer::Notify()
{
    if (exchangeRunning()) {
        scheduleReplay();
        return;
    }
    // Swapped out before the loop, because a replayed handler may start an exchange whose pump
    // appends to deferred.
    std::vector<eDeferredEvent> due;
    due.swap(deferred);
    for (eDeferredEvent& d : due) {
        wxEvtHandler* object = d.object.get();
        if (!object)
            continue;
        if (auto* menu = dynamic_cast<wxMenu*>(object)) {
            const wxMenuItem* item = menu->FindItem(d.event->GetId());
            const auto* command = dynamic_cast<const wxCommandEvent*>(d.event.get());
            // A menu sends its command itself, with the check state for a checkable item and -1
            // for a plain one.
            menu->SendEvent(d.event->GetId(), item && item->IsCheckable() && command ? command->GetInt() : -1);
        } else if (auto* window = dynamic_cast<wxWindow*>(object)) {
            window->GetEventHandler()->ProcessEvent(*d.event);
        } else {
            object->ProcessEvent(*d.event);
        }
    }
}

class eReplyWaitFilter : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        if (passesDuringTheWait(type))
            return Event_Skip;
        if (type == wxEVT_TIMER) {
            // A tick of a running timer comes again; a one-shot timer is put off.
            wxTimer& timer = static_cast<wxTimerEvent&>(event).GetTimer();
            if (!timer.IsRunning())
                timer.StartOnce(replyWaitSliceMs);
            return Event_Processed;
        }
        if (toolkitOnly(event))
            return Event_Ignore;
        auto* object = dynamic_cast<wxEvtHandler*>(event.GetEventObject());
        if (!object) {
            tracePrintf("reply wait: event %i without an object dropped\n", int(type));
            return Event_Processed;
        }
        // The event belongs to its sender and may be gone after this call, so a clone is queued.
        // The weak reference turns null if the object is destroyed before the replay.
        deferred.push_back({wxWeakRef<wxEvtHandler>(object), std::unique_ptr<wxEvent>(event.Clone())});
        return Event_Processed;
    }
};

} // namespace

// Only once the program's own loop runs (its dialogs' loops inside it): before, at start-up
// and where a loop is only made active, nobody expects events meanwhile.
bool replyWaitEventsReady()
{
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    return !pumping && loop && !loop->IsYielding() && wxTheApp && wxTheApp->GetMainLoop();
}

void pumpReplyWaitEvents()
{
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!replyWaitEventsReady())
        return;
    pumping = true;
    eReplyWaitFilter filter;
    // The filter lives on this stack frame, so it must be unregistered before the function
    // returns.
    wxEvtHandler::AddFilter(&filter);
    loop->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
    wxEvtHandler::RemoveFilter(&filter);
    pumping = false;
    if (!deferred.empty())
        scheduleReplay();
}

void installReplyWaitEvents() { setReplyWaitPump(&pumpReplyWaitEvents, &replyWaitEventsReady); }

// Events still queued are dropped here, not replayed.
void removeReplyWaitEvents()
{
    setReplyWaitPump(nullptr, nullptr);
    deferred.clear();
    delete replayTimer;
    replayTimer = nullptr;
}

size_t deferredReplyWaitEvents() { return deferred.size(); }
