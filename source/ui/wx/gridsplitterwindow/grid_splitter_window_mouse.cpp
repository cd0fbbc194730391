// The splitter's mouse states: hovering, sash drags, pane drags by their captions.
#include "ui/wx/gridsplitterwindow/grid_splitter_window.h"

#include <wx/dcclient.h>
#include <wx/renderer.h>
#include <wx/stattext.h>

namespace {
// A window style bit: when set, onMouse() passes every event on and no sash can be dragged. The
// default style 0x300 does not contain it.
constexpr long passMouseOn = 0x10;
// In pixels from the caption's left edge: a press at x = 20 starts no drag, one at x = 21 does.
constexpr int captionDeadZone = 20;
} // namespace

void eGridSplitterWindow::bindCaptionEvents(eDockPane* pane)
{
    wxWindow* caption = pane->captionWindow();
    if (!caption)
        return;
    // Each binding gets its own reference object because wxWidgets deletes the user data with the
    // binding; a shared one would be deleted twice.
    caption->Bind(wxEVT_MOTION, &eGridSplitterWindow::onCaptionMouse, this, wxID_ANY, wxID_ANY,
                  new wxWindowRef2(pane));
    caption->Bind(wxEVT_LEFT_DOWN, &eGridSplitterWindow::onCaptionMouse, this, wxID_ANY, wxID_ANY,
                  new wxWindowRef2(pane));
}

int eGridSplitterWindow::proposedLength(int x, int y) const
{
    // Adds the distance moved since the press to the offset at the press. With an offset of 200, a
    // press at x = 205 and the mouse now at 235, the proposal is 230.
    const long long moved = model.dragRecord.kind == hitSashX ? (long long)x - pressX : (long long)y - pressY;
    return int(std::clamp<long long>((long long)pressOffset + moved, INT32_MIN, INT32_MAX));
}

// A press on a sash starts a drag here, and a press on a caption starts one in onCaptionMouse().
// Both capture the mouse to this panel, so the later moves and the release arrive here in the
// panel's coordinates, whichever pane lies under the pointer.
void eGridSplitterWindow::onMouse(wxMouseEvent& event)
{
    if (GetWindowStyleFlag() & passMouseOn) {
        event.Skip();
        return;
    }
    const int x = event.GetX(), y = event.GetY();
    if (event.LeftDown()) {
        if (model.hitTest(model.dragRecord, x, y) &&
            (model.dragRecord.kind == hitSashY || model.dragRecord.kind == hitSashX)) {
            dragging = 1;
            // Without the capture, moves over a pane's own window would not reach this handler.
            CaptureMouse();
            setCursorForKind(model.dragRecord.kind);
            pressX = x;
            pressY = y;
            pressOffset = model.dragRecord.offset;
        }
    } else if (event.LeftUp() && dragging) {
        // Reset before the capture is released, so a capture-lost event arriving from then on
        // finds no drag to cancel.
        dragging = 0;
        if (HasCapture())
            ReleaseMouse();
        SetCursor(*wxSTANDARD_CURSOR);
        if (model.dragRecord.kind == hitCaption) {
            // A release over the dragged pane's own leaf changes nothing.
            if (dropRecord.zone != dropNone && dropRecord.target != model.dragRecord.node)
                movePane(model.dragRecord.node, dropRecord.target, dropRecord.zone);
            destroyDropIndicator();
        } else {
            const int length = model.clampSashSize(proposedLength(x, y));
            // A result of -1 means that no usable length exists, so the sizes stay as they are.
            if (length != -1) {
                model.applySashDrag(length);
                relayout();
            }
        }
    } else if ((event.Moving() || event.Entering()) && !dragging) {
        eGridSplitterHit scratch;
        if (model.hitTest(scratch, x, y)) {
            setCursorForKind(scratch.kind);
            redrawIfHot(true);
        } else {
            resetCursor();
        }
    } else if (event.Leaving() && !dragging) {
        resetCursor();
    } else if (event.Dragging() && dragging) {
        if (model.dragRecord.kind == hitCaption) {
            model.startDropHitTest(dropRecord, x, y);
            moveDropIndicator(dropRecord);
        } else {
            const int length = model.clampSashSize(proposedLength(x, y));
            // Moves that do not change the length are dropped. The new size is applied at once,
            // but the layout waits for idle time so that it does not run for each mouse event.
            if (length != -1 && length != model.dragRecord.offset) {
                model.applySashDrag(length);
                needsRelayout = true;
            }
        }
    } else if (!event.LeftDClick()) {
        event.Skip();
    }
    if ((event.LeftDown() || event.RightDown()) && FindFocus() != this)
        SetFocus();
}

void eGridSplitterWindow::onCaptionMouse(wxMouseEvent& event)
{
    // Skipped first, so the caption's own handling goes on whatever happens below.
    event.Skip();
    if (dragging)
        return;
    auto* ref = dynamic_cast<wxWindowRef2*>(event.GetEventUserData());
    if (!ref)
        return;
    if (event.LeftDown()) {
        if (event.GetX() > captionDeadZone) {
            // Only the active desktop is searched: a pane without a leaf there cannot be dragged.
            eGridSplitterNode* leaf = findNodeIn(model.activeRoot, ref->pane);
            if (!leaf)
                return;
            model.dragRecord = eGridSplitterHit();
            model.dragRecord.kind = hitCaption;
            model.dragRecord.node = leaf;
            // The drop starts out on the pane's own leaf, so a plain click without movement does
            // not move it.
            dropRecord = eGridSplitterLayout::dropOnItself(leaf);
            dragging = 1;
            CaptureMouse();
            createDropIndicator(ref->pane->paneRect());
            SetCursor(moveCursor);
            pressX = pressY = 0;
            pressOffset = 0;
        } else {
            SetCursor(*wxSTANDARD_CURSOR);
        }
    } else if (event.Moving() || event.Dragging()) {
        // Same border as for the press: up to x = 20 the standard cursor, from 21 on the move
        // cursor.
        SetCursor(event.GetX() < captionDeadZone + 1 ? *wxSTANDARD_CURSOR : moveCursor);
    }
}

void eGridSplitterWindow::onCaptureLost(wxMouseCaptureLostEvent&)
{
    // A lost capture cancels a caption drag without a drop. Sash sizes applied so far are kept.
    if (!dragging)
        return;
    destroyDropIndicator();
    dragging = 0;
    SetCursor(*wxSTANDARD_CURSOR);
}

void eGridSplitterWindow::onSetCursor(wxSetCursorEvent& event)
{
    eGridSplitterHit hit;
    if (model.activeRoot && model.hitTest(hit, event.GetX(), event.GetY()))
        event.Skip();
}

void eGridSplitterWindow::setCursorForKind(int kind)
{
    switch (kind) {
    case hitSashY: SetCursor(sashCursorNS); break;
    case hitSashX: SetCursor(sashCursorWE); break;
    case hitCaption: SetCursor(moveCursor); break;
    default: SetCursor(*wxSTANDARD_CURSOR); break;
    }
}

void eGridSplitterWindow::resetCursor()
{
    SetCursor(*wxSTANDARD_CURSOR);
    redrawIfHot(false);
}

void eGridSplitterWindow::redrawIfHot(bool)
{
    // Only platforms whose sashes look different under the mouse need the repaint.
    if (wxRendererNative::Get().GetSplitterParams(this).isHotSensitive && IsShownOnScreen()) {
        wxClientDC dc(this);
        paintLayout(dc);
    }
}

void eGridSplitterWindow::createDropIndicator(const wxRect& rect)
{
    // Removes any earlier indicator, so there is at most one.
    destroyDropIndicator();
    dropIndicator = new wxStaticText(this, wxID_ANY, wxString(), rect.GetPosition(), rect.GetSize(), 0, "staticText");
    dropIndicator->SetBackgroundColour(wxColour(255, 244, 103));
    // Raised above the panes, which are children of the same panel and would otherwise cover it.
    dropIndicator->Raise();
}

void eGridSplitterWindow::moveDropIndicator(const eGridSplitterDrop& drop)
{
    if (dropIndicator)
        dropIndicator->SetSize(drop.x, drop.y, drop.width, drop.height, wxSIZE_AUTO);
}

void eGridSplitterWindow::destroyDropIndicator()
{
    if (dropIndicator)
        dropIndicator->Destroy();
    dropIndicator = nullptr;
}
