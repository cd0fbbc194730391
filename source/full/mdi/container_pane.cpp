/*
 * Gives a pane its common behaviour: an optional caption, focus on activation, placing, a least
 * size and an orderly end. Closing has two stages: onCloseWindow takes the pane out of the
 * children manager's lists and hides it, and the destructor, run later, reports to the manager
 * again. The caption is laid out by a sizer or, without one, by placePane. It is told to forget
 * the pane before the pane is gone.
 */
#include "full/mdi/container_pane.h"

#include "full/childrenmanager/children_manager.h"
#include "full/mdi/container_pane_caption.h"
#include "full/mdi/jqt_frame.h"
#include "foundation/dialog_sizing.h"
#include "foundation/window_metrics.h"

#include <wx/app.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <cstdint>

int captionHeight() { return paneCaptionMetric; }

// Captions already made in a sizer keep the minimum height set by createCaption; placePane reads
// the new height at its next call.
void updateCaptionHeight() { initPaneCaptionMetric(); }

// A marker distinct from both nullptr and any real pane. It may only be compared, never
// dereferenced.
eContainerPane* const eContainerPane::handled = reinterpret_cast<eContainerPane*>(UINTPTR_MAX);

eContainerPane::eContainerPane(wxWindow* parent, const wxString& kind, const wxString& itemPath)
    : wxPanel(parent, wxID_ANY, wxPoint(0, 0), wxDefaultSize,
              wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER | wxCLOSE_BOX | wxCLIP_CHILDREN, "panel"),
      kindName(kind), path(itemPath), focusTarget(this)
{
    Move(4, 0);
    SetBackgroundColour(wxColour(204, 204, 204));
    Bind(wxEVT_MENU, &eContainerPane::onCloseCommand, this, wxID_CLOSE);
    Bind(wxEVT_CLOSE_WINDOW, &eContainerPane::onCloseWindow, this);
    Bind(wxEVT_ACTIVATE, &eContainerPane::onActivateEvent, this);
}

// However the pane goes (its own close handling included), nothing keeps a reference to it.
// When the pane area itself is being deleted, its layout is gone already: only the live list.
eContainerPane::~eContainerPane()
{
    // Child windows are deleted by the base class destructor, after this body, so the caption
    // outlives the pane's own part for a moment.
    if (caption)
        caption->forgetPane();
    for (wxWindow* up = GetParent(); up; up = up->GetParent())
        if (up->IsBeingDeleted()) {
            theChildrenManager.removePane(this);
            return;
        }
    theChildrenManager.forgetPane(this);
}

eContainerPane* eContainerPane::findNeighbourPane(int) { return nullptr; }
void eContainerPane::onTabKey(wxKeyEvent&) {}
void eContainerPane::saveSettings(ePaneSettings&) {}
void eContainerPane::loadSettings(const ePaneSettings&) {}
int eContainerPane::getDefaultWidth() { return 99999; }
void eContainerPane::updateValues() {}
void eContainerPane::onRefreshTimer() {}
void eContainerPane::rebuild() {}
void eContainerPane::commitChanges() {}
void eContainerPane::resetContents() {}
void eContainerPane::onUndoRedo() {}
bool eContainerPane::isFastRefresh() { return false; }
void eContainerPane::userHook(int32_t) {}
void eContainerPane::setNeedsUpdate(bool flag) { needsUpdate = flag; }
void eContainerPane::fitToContents() {}

// active is stored before SetFocus, so a call that comes back with the same flag during the focus
// change returns at once. The early return also keeps a repeated activation from pulling the focus
// back to focusTarget.
void eContainerPane::setActive(bool flag)
{
    if (flag == active)
        return;
    active = flag;
    if (caption)
        caption->Refresh(true);
    if (flag && focusTarget)
        focusTarget->SetFocus();
}

void eContainerPane::onActivate(wxActivateEvent& event)
{
    setActive(event.GetActive());
    event.Skip();
}

void eContainerPane::onActivateEvent(wxActivateEvent& event) { onActivate(event); }

void eContainerPane::createCaption(wxSizer* sizer)
{
    wxBitmap bitmap;
    if (icon.IsOk())
        bitmap.CopyFromIcon(icon);
    caption = new eContainerPaneCaption(this, wxID_ANY, title, bitmap, wxDefaultPosition, wxDefaultSize, 0, "panel");
    caption->SetMinSize(wxSize(100, captionHeight()));
    if (sizer)
        sizer->Insert(0, caption, 0, wxEXPAND, 0);
}

void eContainerPane::createCaptionWithSizer()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    createCaption(sizer);
    SetSizer(sizer);
}

wxWindow* eContainerPane::captionWindow() { return caption; }

// Keeps setActive from focusing a window that is going away. The focus falls back to that window's
// parent, or to the pane itself when there is no parent or it is being deleted as well.
void eContainerPane::forgetFocusTarget(wxWindow* window)
{
    if (!window || window != focusTarget)
        return;
    wxWindow* parent = window->GetParent();
    focusTarget = parent && !parent->IsBeingDeleted() ? parent : this;
}

void eContainerPane::placePane(int x, int y, int width, int height)
{
    SetSize(x, y, width, height, wxSIZE_AUTO);
    if (GetSizer())
        Layout();
    else if (caption)
        caption->SetSize(0, 0, width, captionHeight());
}

namespace {
// The tool bars shown below window: horizontal ones add their heights, every one needs its width.
void addToolBars(const wxWindow* window, int& width, int& height)
{
    // Shown horizontal bars of 200 x 30 and 300 x 28 give width 300 and height 58; a vertical bar
    // can only widen the result. A hidden child is skipped with all that lies below it.
    for (const wxWindow* child : window->GetChildren()) {
        if (!child->IsShown())
            continue;
        if (auto* bar = dynamic_cast<const wxToolBar*>(child)) {
            const wxSize best = bar->GetBestSize();
            width = std::max(width, best.x);
            if (!bar->IsVertical())
                height += best.y;
            continue;
        }
        // Another pane is never nested in a pane, but its windows are not this pane's.
        if (!dynamic_cast<const eContainerPane*>(child))
            addToolBars(child, width, height);
    }
}
} // namespace

// Counts the caption height in any case, while minimumPaneSize counts it only when a caption
// exists.
wxSize eContainerPane::leastPlainPaneSize()
{
    return wxSize(scaleByDpi(leastContentWidth), captionHeight() + scaleByDpi(leastContentHeight));
}

wxSize eContainerPane::minimumPaneSize() const
{
    // The caption shortens its title: only its height counts.
    int width = scaleByDpi(leastContentWidth);
    int height = caption ? captionHeight() : 0;
    addToolBars(this, width, height);
    height += scaleByDpi(leastContentHeight);
    return wxSize(width, height);
}

void eContainerPane::onCloseCommand(wxCommandEvent& event)
{
    // Runs onCloseWindow before it returns, so the lines below use no member of the pane.
    Close(true);
    JqtFrame* frame = mainFrame();
    if (frame && frame->isClosing())
        event.Skip();
}

void eContainerPane::onCloseWindow(wxCloseEvent& event)
{
    JqtFrame* frame = mainFrame();
    if (frame && frame->isClosing())
        event.Skip();
    // Out of every list at once; deleted once this handler has returned, not inside it.
    theChildrenManager.forgetPane(this);
    // Deletion may still be pending, so the pane is taken off the screen now. The destructor will
    // call the manager for this pane once more, which therefore has to accept a pane it has
    // already forgotten.
    Hide();
    // The pending deletion is carried out by the application object; without one the window is
    // destroyed directly.
    if (wxTheApp)
        wxTheApp->ScheduleForDestruction(this);
    else
        Destroy();
}
