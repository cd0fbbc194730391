#pragma once
// Bring up (or create) the named panes of the current desktop.
class wxWindow;

wxWindow* openGraphLogPane();  // "GraphLog"
wxWindow* openScopePane();     // "Scope2"
wxWindow* openProjectTree();   // "ProjectTree"
