/*
 * Shows the emulated display in a pane and turns mouse input on it into selections and moves for
 * the open page editor. The refresh timer drives the emulation and asks for a repaint when a new
 * frame is ready. The display area computed from the client size is shared by drawing and mouse
 * mapping, so both agree on where a control lies. If the emulation did not start, the pane only
 * paints its background and handles no mouse or key input.
 */
#include "full/dashboardpanes/dashboard_preview.h"
#include "ui/dashboard/control_marks.h"

#include "model/dashboard/control_geometry.h"
#include "model/dashboard/dashboard_control_node.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/dashboard_page_adapter.h"
#include "foundation/icon_registry.h"
#include "foundation/prompt.h"
#include "ui/emulator/dashboard_emulator.h"

#include <wx/dcbuffer.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>

ePreviewEditor* g_previewEditor = nullptr;
eDashboardPreview* g_dashboardPreview = nullptr;

eDashboardPreview::eDashboardPreview(wxWindow* parent) : eContainerPane(parent, "DashboardPreview", "")
{
    g_dashboardPreview = this;
    setKindName("DashboardPreview");
    title = "Dashboard Preview";
    icon.CopyFromBitmap(theIconRegistry.getBitmap("dash_page"));
    // wxAutoBufferedPaintDC, used in onPaint, requires this style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    createCaptionWithSizer();
    Layout();
    // Set only here, so the result holds for the pane's whole life.
    running = g_dashboardEmulator.startAndWait();
    // Painting and sizing are bound before the test below, so the pane still draws its grey ground
    // without an emulation.
    Bind(wxEVT_PAINT, &eDashboardPreview::onPaint, this);
    Bind(wxEVT_SIZE, &eDashboardPreview::onSize, this);
    computeArea();
    if (!running)
        return;  // the pane stays empty, the program runs on
    g_emulatorPreviewOpen = 1;
    Bind(wxEVT_LEFT_DOWN, &eDashboardPreview::onLeftDown, this);
    Bind(wxEVT_LEFT_UP, &eDashboardPreview::onLeftUp, this);
    Bind(wxEVT_ENTER_WINDOW, &eDashboardPreview::onEnter, this);
    Bind(wxEVT_MOTION, &eDashboardPreview::onMotion, this);
    Bind(wxEVT_KEY_DOWN, &eDashboardPreview::onKey, this);
    // An open editor hands over its own page; without one the first project page is shown.
    if (!g_previewEditor)
        showProjectPage(0);
}

eDashboardPreview::~eDashboardPreview()
{
    // Cleared only if it still points here, so that a preview created later keeps its
    // registration.
    if (g_dashboardPreview == this)
        g_dashboardPreview = nullptr;
    if (running) {
        g_emulatorPreviewOpen = 0;
        g_dashboardEmulator.onPreviewClosed();
    }
}

void eDashboardPreview::setPage(const uint8_t* records, int32_t size, int32_t backgroundColorAddress,
                                int32_t backgroundStyle)
{
    g_dashboardEmulator.setPage(records, size, backgroundColorAddress, backgroundStyle);
}

void eDashboardPreview::sendAlarms() { g_dashboardEmulator.sendAlarms(); }

void eDashboardPreview::repaint() { Refresh(false); }

void eDashboardPreview::showProjectPage(int32_t i)
{
    auto* pages = pageKind < int(g_adapterManager.adapters.getCount())
                      ? dynamic_cast<eDashboardPageAdapter*>(g_adapterManager.adapters[pageKind])
                      : nullptr;
    // A missing adapter, absent data or an index out of range ends in an empty page, so the
    // previous one does not stay on screen.
    if (!pages || !pages->present || !pages->area() || i < 0 || uint32_t(i) >= pages->getCount()) {
        setPage(nullptr, 0, -1, 0);
        return;
    }
    // Here getControlsSize gives the offset where the page's records start. With a start of 400
    // and a run end of 640, the emulator gets 240 bytes from area() + 400.
    const int32_t start = pages->getControlsSize(i);
    setPage(pages->area() + start, pages->getRunEnd(start) - start, pages->getBackgroundColorAddress(i),
            pages->getBackgroundStyle(i));
}

void eDashboardPreview::onRefreshTimer()
{
    if (!running)
        return;
    emulatorTick();
    // The exchange reads and clears the flag in one step, so a frame announced just afterwards is
    // kept for the next tick.
    if (g_emulatorFrameReady.exchange(0))
        Refresh(true);
}

void eDashboardPreview::resetContents() { g_dashboardEmulator.setPage(nullptr, 0, -1, 0); }

void eDashboardPreview::computeArea()
{
    const wxSize client = GetClientSize();
    area = computeDisplayArea(client.GetWidth(), client.GetHeight(), captionHeight());
}

void eDashboardPreview::onPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(128, 128, 128)));
    dc.DrawRectangle(GetClientRect());
    if (!running)
        return;
    emulatorDrawFrame(dc, area.left, area.top, area.width, area.height);
    // An area 400 pixels wide gives a horizontal scale of 400 / 800.0 = 0.5, which keeps the marks
    // on their controls at any pane size.
    if (g_memoryMap.definitionVersion >= 50 && g_previewEditor) {
        // In the preview's own pixels: scaled down, a 2-pixel line breaks into fragments.
        const eMarksPlacement at{area.left, area.top, area.width / 800.0, area.height / 480.0};
        for (const eDashboardControlNode* n = g_previewEditor->firstTopLevelNode(); n; n = n->next)
            drawSelectionMarks(dc, *n, at);
    }
}

void eDashboardPreview::onSize(wxSizeEvent& event)
{
    // Before the repaint, which draws into the new area.
    computeArea();
    Refresh(true);
    event.Skip();
}

void eDashboardPreview::takePosition(const wxPoint& p)
{
    lastX = p.x;
    lastY = p.y;
    windowToDisplay(area, p.x, p.y, lastDisplayX, lastDisplayY);
}

void eDashboardPreview::onLeftDown(wxMouseEvent& event)
{
    dragging = true;
    // Has to precede the selection, which uses the display position stored here.
    takePosition(event.GetPosition());
    if (g_previewEditor)
        g_previewEditor->selectControlAt(lastDisplayX, lastDisplayY, event.ControlDown());
    SetFocus();
    event.Skip();
}

void eDashboardPreview::onLeftUp(wxMouseEvent& event)
{
    dragging = false;
    event.Skip();
}

void eDashboardPreview::onEnter(wxMouseEvent& event)
{
    // Taken again on entering: a drag that left and came back does not jump.
    dragging = true;
    takePosition(event.GetPosition());
}

void eDashboardPreview::onMotion(wxMouseEvent& event)
{
    // Entering the pane sets dragging even with no button pressed, so the button is tested as
    // well.
    if (!event.LeftIsDown() || !dragging)
        return;
    // Differences are taken between mapped display positions, so rounding does not add up over a
    // drag: positions 100, 103 and 104 give moves of 3 and 1, together the full 4.
    const int32_t previousX = lastDisplayX, previousY = lastDisplayY;
    takePosition(event.GetPosition());
    if (g_previewEditor)
        g_previewEditor->moveSelectionBy(lastDisplayX - previousX, lastDisplayY - previousY);
}

void eDashboardPreview::onKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (event.ControlDown() && (key == 'K' || key == 'k')) {
        const wxString path = thePrompt().fileDialog("Save screenshot to PNG", ".", "", "PNG files *.png|*.png",
                                                     wxFD_SAVE | wxFD_OVERWRITE_PROMPT, this);
        if (!path.empty())
            emulatorSaveScreenshot(path);
        return;
    }
    // Swallowed without Skip, so the arrow keys get no further handling from this event.
    if (key == WXK_LEFT || key == WXK_RIGHT || key == WXK_UP || key == WXK_DOWN)
        return;
    event.Skip();
}
