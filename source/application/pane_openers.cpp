#include "application/pane_openers.h"

// The graph-log and scope panes: not built yet; no pane is opened.
wxWindow* openGraphLogPane() { return nullptr; }

wxWindow* openScopePane() { return nullptr; }
