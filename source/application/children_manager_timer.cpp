// The children manager's refresh timer: at most one refresh event of the main frame queued.
#include "application/children_manager.h"
#include "application/mdi/jqt_frame.h"
#include "application/mdi/main_menus.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

namespace {

class eChildrenManagerTimer : public wxTimer {
public:
    void Notify() override
    {
        JqtFrame* frame = mainFrame();
        if (!frame || frame->isClosing() || !wxEventLoopBase::GetActive() || frame->isRefreshPending())
            return;
        frame->setRefreshPending(true);
        wxQueueEvent(frame, new wxCommandEvent(wxEVT_MENU, cmdRefresh));
    }
};

} // namespace

void eChildrenManager::initialize(eTabWindow*, eStatusBar*)
{
    if (!timer)
        timer = new eChildrenManagerTimer;
    timer->Start(47, wxTIMER_CONTINUOUS);
}

void eChildrenManager::shutdown()
{
    closeAllDesktops();
    if (timer) {
        timer->Stop();
        delete timer;
        timer = nullptr;
    }
}
