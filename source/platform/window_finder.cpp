#include "platform/window_finder.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>

namespace {

// Titles are read up to 255 characters, as a fixed title buffer would.
constexpr size_t maxTitle = 255;

std::string clipped(std::string title)
{
    if (title.size() > maxTitle)
        title.resize(maxTitle);
    return title;
}

class eXWindowFinder : public eIWindowFinder {
public:
    bool knowsEnabledState() const override { return false; }

    std::vector<eFoundWindow> topWindows() override
    {
        std::vector<eFoundWindow> found;
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return found;
        const Window root = DefaultRootWindow(display);
        std::vector<Window> windows = clientList(display, root);
        if (windows.empty())
            windows = children(display, root);
        for (Window w : windows)
            found.push_back({uint64_t(w), clipped(title(display, w)), false});
        XCloseDisplay(display);
        return found;
    }

    std::vector<eFoundWindow> childWindows(uint64_t parent) override
    {
        std::vector<eFoundWindow> found;
        if (!parent)
            return found;
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return found;
        // A bad handle must not end the program through the default error handler.
        XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        for (Window w : children(display, Window(parent)))
            found.push_back({uint64_t(w), clipped(title(display, w)), false});
        XSync(display, False);
        XSetErrorHandler(previous);
        XCloseDisplay(display);
        return found;
    }

private:
    static std::vector<Window> clientList(Display* display, Window root)
    {
        std::vector<Window> windows;
        const Atom list = XInternAtom(display, "_NET_CLIENT_LIST", True);
        if (list == None)
            return windows;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, root, list, 0, 1 << 16, False, XA_WINDOW, &type, &format, &count, &after,
                               &data) == Success && data) {
            if (type == XA_WINDOW && format == 32) {
                const auto* ids = reinterpret_cast<const unsigned long*>(data);
                windows.assign(ids, ids + count);
            }
            XFree(data);
        }
        return windows;
    }

    static std::vector<Window> children(Display* display, Window parent)
    {
        std::vector<Window> windows;
        Window root = 0, up = 0;
        Window* kids = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, parent, &root, &up, &kids, &count) && kids) {
            windows.assign(kids, kids + count);
            XFree(kids);
        }
        return windows;
    }

    static std::string title(Display* display, Window w)
    {
        std::string text;
        const Atom netName = XInternAtom(display, "_NET_WM_NAME", True);
        const Atom utf8 = XInternAtom(display, "UTF8_STRING", True);
        if (netName != None && utf8 != None) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                                   &data) == Success && data) {
                if (type == utf8 && format == 8)
                    text.assign(reinterpret_cast<const char*>(data), count);
                XFree(data);
            }
        }
        if (text.empty()) {
            char* name = nullptr;
            if (XFetchName(display, w, &name) && name) {
                text = name;
                XFree(name);
            }
        }
        return text;
    }
};

eIWindowFinder* installed = nullptr;

}  // namespace

const eFoundWindow* lastWindowContaining(const std::vector<eFoundWindow>& windows, const std::string& text)
{
    const eFoundWindow* match = nullptr;
    for (const eFoundWindow& w : windows)
        if (!w.title.empty() && w.title.find(text) != std::string::npos)
            match = &w;
    return match;
}

eIWindowFinder& theWindowFinder()
{
    static eXWindowFinder display;
    return installed ? *installed : display;
}

void installWindowFinder(eIWindowFinder* finder) { installed = finder; }
