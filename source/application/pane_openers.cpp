#include "application/pane_openers.h"

// Panes come with the main frame's own issue.
wxWindow* openGraphLogPane() { return nullptr; }

wxWindow* openScopePane() { return nullptr; }
