/*
 * Draws red corner marks around the boxes of selected controls. drawSelectionMarks walks the
 * control tree and hands each box to drawCornerMarks, which scales it to DC pixels and clamps it
 * to the display.
 */
#include "ui/dashboard/control_marks.h"

#include <wx/dc.h>
#include <wx/pen.h>

#include <algorithm>
#include <cmath>

void drawCornerMarks(wxDC& dc, const eControlBox& b, const eDashboardControlNode& node, const eMarksPlacement& at)
{
    if (!node.selected)
        return;
    dc.SetPen(wxPen(wxColour(255, 0, 0, 255), 2, wxPENSTYLE_SOLID));
    const auto toX = [&](int64_t v) { return at.left + int32_t(std::lround(double(v) * at.scaleX)); };
    const auto toY = [&](int64_t v) { return at.top + int32_t(std::lround(double(v) * at.scaleY)); };
    // The display's last pixels that a line of width 2 covers whole.
    const int32_t minX = toX(0) + 1, maxX = toX(800) - 1, minY = toY(0) + 1, maxY = toY(480) - 1;
    // Also needed by std::clamp, whose lower bound may not exceed the upper. At scaleX 0.001, maxX
    // is 1 - 1 = 0 and minX is 1.
    if (maxX < minX || maxY < minY)
        return;
    // At scale 1, a box from 700 to 900 has its right edge drawn at 799.
    const int32_t x = std::clamp(toX(b.x), minX, maxX), r = std::clamp(toX(int64_t(b.x) + b.width), minX, maxX);
    const int32_t y = std::clamp(toY(b.y), minY, maxY), d = std::clamp(toY(int64_t(b.y) + b.height), minY, maxY);
    const int32_t armX = std::max<int32_t>(3, int32_t(std::lround(10 * at.scaleX)));
    const int32_t armY = std::max<int32_t>(3, int32_t(std::lround(10 * at.scaleY)));
    dc.DrawLine(x, y, x + armX, y);
    dc.DrawLine(x, y, x, y + armY);
    dc.DrawLine(r, y, r - armX, y);
    dc.DrawLine(r, y, r, y + armY);
    dc.DrawLine(x, d, x + armX, d);
    dc.DrawLine(x, d, x, d - armY);
    dc.DrawLine(r, d, r - armX, d);
    dc.DrawLine(r, d, r, d - armY);
}

void drawSelectionMarks(wxDC& dc, const eDashboardControlNode& node, const eMarksPlacement& at)
{
    const int32_t type = node.type();
    for (const eControlBox& b : getSelectionBoxes(node.record))
        drawCornerMarks(dc, b, node, at);
    // Children are visited even when the group itself is not selected.
    if (type == 1)
        for (const eDashboardControlNode* c = node.firstChild; c; c = c->next)
            drawSelectionMarks(dc, *c, at);
}
