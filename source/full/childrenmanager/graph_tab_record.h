#pragma once
// What the children manager keeps for the graph log: one graph panel list per graph tab.
#include "model/logview/graph_panel_list.h"

using eGraphTabRecord = eGraphPanelList;
