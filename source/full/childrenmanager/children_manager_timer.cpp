// The children manager's start, end and refresh timer: at most one refresh event of the main frame queued.
#include "full/childrenmanager/children_manager.h"
#include "full/mdi/jqt_frame.h"
#include "full/mdi/status_bar.h"
#include "ui/tabs/tab_window.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

namespace {

class eChildrenManagerTimer : public wxTimer {
public:
    void Notify() override
    {
        JqtFrame* frame = mainFrame();
        if (!frame || frame->isClosing() || !wxEventLoopBase::GetActive())
            return;
        frame->postRefresh();
    }
};

} // namespace

void eChildrenManager::initialize(eTabWindow* tabs, eStatusBar* bar)
{
    // The keyboard moves work while the tab strip or the status bar has the focus, too.
    for (wxWindow* window : {static_cast<wxWindow*>(tabs), static_cast<wxWindow*>(bar)})
        if (window)
            window->Bind(wxEVT_CHAR_HOOK, &eChildrenManager::onPaneCharHook, this);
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
