#pragma once
// Texts that name windows for traces, and the export of a window's picture as PNG.
// GUI thread only.
#include <wx/datetime.h>
#include <wx/string.h>

class wxWindow;

// Class names of the window and all its parents, outermost first, joined with "."; the most
// derived class of each as the run-time type information names it. Empty for no window.
wxString windowClassPath(const wxWindow* window);

// windowClassPath of the window with the keyboard focus; empty when none has it.
wxString describeFocusedWindow();

// Asks for a file and saves the window's picture (its outer size) there as PNG. The working
// folder is not changed; a failed save is reported, a cancelled dialog does nothing.
void exportWindowToPng(wxWindow* parent, wxWindow* window);

// The file name the export offers: "%d%02d%02d_%02d%02d" of the local time.
wxString defaultPngFileName(const wxDateTime& when);
