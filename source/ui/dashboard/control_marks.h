#pragma once
// The selection marks the dashboard preview draws over the selected controls' boxes.
#include "model/dashboard/control_geometry.h"

class wxDC;

// Eight red lines of width 2, ten pixels from each corner along its edges, when the node is
// selected.
void drawCornerMarks(wxDC& dc, const eControlBox& box, const eDashboardControlNode& node);
// The node's marks and, through groups, its descendants'.
void drawSelectionMarks(wxDC& dc, const eDashboardControlNode& node);
