#pragma once
// The selection marks the dashboard preview draws over the selected controls' boxes.
#include "model/dashboard/control_geometry.h"

class wxDC;

// Where the 800 x 480 display lies on a DC and how large it is drawn there. Marks are drawn in
// the DC's own pixels, so that they stay whole lines in a small preview, and kept inside the
// display where a box reaches past it.
struct eMarksPlacement {
    int left = 0;
    int top = 0;
    double scaleX = 1;
    double scaleY = 1;
};
// Eight red lines of width 2, ten pixels (scaled, at least 3) from each corner along its
// edges, when the node is selected.
void drawCornerMarks(wxDC& dc, const eControlBox& box, const eDashboardControlNode& node,
                     const eMarksPlacement& at = eMarksPlacement());
// The node's marks and, through groups, its descendants'.
void drawSelectionMarks(wxDC& dc, const eDashboardControlNode& node, const eMarksPlacement& at = eMarksPlacement());
