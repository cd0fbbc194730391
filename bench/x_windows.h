#pragma once
// Top-level windows of the X display the benchmarks' programs open, found by title.
#include <X11/Xlib.h>

#include <cstring>

// A top-level window whose title begins with the text (or is the text, when exact); 0 when none.
inline Window windowTitled(Display* display, const char* prefix, bool exact = false)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            const bool match =
                exact ? std::strcmp(name, prefix) == 0 : std::strncmp(name, prefix, std::strlen(prefix)) == 0;
            found = match ? children[i] : 0;
            XFree(name);
        }
    }
    XFree(children);
    return found;
}
