#pragma once
// Windows of other processes on the test display, through Xlib: asking one to close as a
// window manager's close box does, and reading what it shows.
#include <wx/image.h>

#include <string>
#include <vector>

namespace eXDisplay {

// Sends WM_DELETE_WINDOW; false without a display.
bool askToClose(unsigned long window);
// The window's pixels now; an invalid image when it cannot be read.
wxImage grab(unsigned long window);
// The root window of the display (the whole screen), 0 without a display.
unsigned long rootWindow();
// Mapped windows directly below the root (the toolkit's menus are among them); -1 without a display.
int mappedTopWindows();
// The same windows with their places, bottom to top; empty without a display.
struct eTopWindow {
    unsigned long id = 0;
    int x = 0, y = 0, width = 0, height = 0;
};
std::vector<eTopWindow> mappedTopWindowList();
// Saves the image as <build>/screenshots/<name>.png.
bool save(const wxImage& image, const std::string& name);
// The window's picture saved that way.
bool screenshot(unsigned long window, const std::string& name);
// Puts the display's input as a fresh server has it: the focus following the pointer, the
// pointer in the middle of the screen. The test display does not reset between clients, so
// a program must not start with the focus or pointer where an earlier one left them.
// False without a display.
bool resetInput();

} // namespace eXDisplay
