#pragma once
// Windows of other processes on the test display, through Xlib: asking one to close as a
// window manager's close box does, and reading what it shows.
#include <wx/image.h>

#include <string>

namespace eXDisplay {

// Sends WM_DELETE_WINDOW; false without a display.
bool askToClose(unsigned long window);
// The window's pixels now; an invalid image when it cannot be read.
wxImage grab(unsigned long window);
// The root window of the display (the whole screen), 0 without a display.
unsigned long rootWindow();
// Mapped windows directly below the root (the toolkit's menus are among them); -1 without a display.
int mappedTopWindows();
// Saves the image as <build>/screenshots/<name>.png.
bool save(const wxImage& image, const std::string& name);
// The window's picture saved that way.
bool screenshot(unsigned long window, const std::string& name);

} // namespace eXDisplay
