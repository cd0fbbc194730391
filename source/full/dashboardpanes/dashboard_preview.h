#pragma once
// The pane "Dashboard Preview": the display's 800 x 480 screen as the emulation draws it,
// fitted into the pane, with red corner marks round the controls the open page editor has
// selected. A click selects, a drag moves the selection, Ctrl+K saves a screenshot.
#include "model/dashboard/page_preview.h"
#include "model/dashboard/preview_picture.h"
#include "full/mdi/container_pane.h"

#include <cstdint>

struct eDashboardControlNode;
class wxMouseEvent;
class wxPaintEvent;
class wxSizeEvent;

// What the preview asks of the open page editor.
class ePreviewEditor {
public:
    virtual ~ePreviewEditor() = default;
    virtual void selectControlAt(int32_t x, int32_t y, bool toggle) = 0;
    virtual void moveSelectionBy(int32_t dx, int32_t dy) = 0;
    // The current page's first top-level node (marks go round the selected ones), or null.
    virtual const eDashboardControlNode* firstTopLevelNode() = 0;
};
// The open page editor, null when none is open.
extern ePreviewEditor* g_previewEditor;

class eDashboardPreview : public eContainerPane, public eIPagePreview {
public:
    explicit eDashboardPreview(wxWindow* parent);
    ~eDashboardPreview() override;

    void setPage(const uint8_t* records, int32_t size, int32_t backgroundColorAddress,
                 int32_t backgroundStyle) override;
    void sendAlarms() override;
    void repaint() override;
    // Page i of the project as the preview shows it while no editor hands one over.
    void showProjectPage(int32_t i);

    void onRefreshTimer() override;
    void resetContents() override;
    bool isFastRefresh() override { return true; }
    static void onConfigurationVersionChanged() {}

    const eDisplayArea& displayArea() const { return area; }
    bool emulationRunning() const { return running; }

private:
    void computeArea();
    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onEnter(wxMouseEvent& event);
    void onMotion(wxMouseEvent& event);
    void onKey(wxKeyEvent& event);
    void takePosition(const wxPoint& p);

    bool dragging = false;
    int32_t lastX = 0, lastY = 0;
    int32_t lastDisplayX = 0, lastDisplayY = 0;
    eDisplayArea area;
    bool running = false;
};

// The open preview, null when none.
extern eDashboardPreview* g_dashboardPreview;
