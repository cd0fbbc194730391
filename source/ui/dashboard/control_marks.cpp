#include "ui/dashboard/control_marks.h"

#include <wx/dc.h>
#include <wx/pen.h>

void drawCornerMarks(wxDC& dc, const eControlBox& b, const eDashboardControlNode& node)
{
    if (!node.selected)
        return;
    dc.SetPen(wxPen(wxColour(255, 0, 0, 255), 2, wxPENSTYLE_SOLID));
    const int32_t x = b.x, y = b.y, r = b.x + b.width, d = b.y + b.height;
    dc.DrawLine(x, y, x + 10, y);
    dc.DrawLine(x, y, x, y + 10);
    dc.DrawLine(r, y, r - 10, y);
    dc.DrawLine(r, y, r, y + 10);
    dc.DrawLine(x, d, x + 10, d);
    dc.DrawLine(x, d, x, d - 10);
    dc.DrawLine(r, d, r - 10, d);
    dc.DrawLine(r, d, r, d - 10);
}

void drawSelectionMarks(wxDC& dc, const eDashboardControlNode& node)
{
    const int32_t type = node.type();
    for (const eControlBox& b : getSelectionBoxes(node.record))
        drawCornerMarks(dc, b, node);
    if (type == 1)
        for (const eDashboardControlNode* c = node.firstChild; c; c = c->next)
            drawSelectionMarks(dc, *c);
}
