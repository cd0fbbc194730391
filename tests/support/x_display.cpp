/*
 * Each X query or request opens its own connection to the default display and closes it again, so
 * no state is kept between calls. A failed connection comes back as false, an invalid image, 0, -1
 * or an empty list, depending on the function. Screenshots chain grab() and save(), and both
 * window listings share one helper.
 */
#include "support/x_display.h"

#include "support/test_env.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <filesystem>

namespace eXDisplay {

bool askToClose(unsigned long window)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client selected. The result true means the request was sent,
    // not that the window has closed.
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
    return true;
}

wxImage grab(unsigned long window)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return wxImage();
    XWindowAttributes a{};
    XGetWindowAttributes(display, window, &a);
    wxImage image;
    if (XImage* shot = XGetImage(display, window, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap)) {
        image.Create(a.width, a.height);
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                const unsigned long p = XGetPixel(shot, x, y);
                // Reads the pixel as 0xRRGGBB: 0x336699 gives red 0x33, green 0x66 and blue 0x99.
                // This fits a TrueColor visual with eight bits per channel in that order.
                image.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            }
        XDestroyImage(shot);
    }
    XCloseDisplay(display);
    return image;
}

bool resetInput()
{
    if (!std::getenv("DISPLAY"))
        return false;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const int screen = DefaultScreen(display);
    XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    // With the root as destination the coordinates are absolute: on a 1280 by 1024 screen the
    // pointer goes to 640, 512.
    XWarpPointer(display, None, RootWindow(display, screen), 0, 0, 0, 0, DisplayWidth(display, screen) / 2,
                 DisplayHeight(display, screen) / 2);
    // Waits until the server has handled both requests, so a program started after the return
    // finds them done.
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

unsigned long rootWindow()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    const unsigned long root = DefaultRootWindow(display);
    // The root window belongs to the server, so its id stays valid after this connection closes.
    XCloseDisplay(display);
    return root;
}

namespace {

bool listMappedTopWindows(std::vector<eTopWindow>& out)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a{};
            // Unmapped windows are passed over.
            if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable)
                out.push_back({children[i], a.x, a.y, a.width, a.height});
        }
        XFree(children);
    }
    XCloseDisplay(display);
    return true;
}

} // namespace

int mappedTopWindows()
{
    std::vector<eTopWindow> windows;
    // Here -1 means no display, while 0 is a display with no mapped window.
    return listMappedTopWindows(windows) ? int(windows.size()) : -1;
}

std::vector<eTopWindow> mappedTopWindowList()
{
    std::vector<eTopWindow> windows;
    listMappedTopWindows(windows);
    return windows;
}

bool save(const wxImage& image, const std::string& name)
{
    // A failed grab() arrives here as an invalid image, so screenshot() then returns false and
    // writes nothing.
    if (!image.IsOk())
        return false;
    const std::filesystem::path dir = std::filesystem::path(eTestEnv::buildDir()) / "screenshots";
    std::filesystem::create_directories(dir);
    // SaveFile needs the PNG handler registered.
    wxInitAllImageHandlers();
    return image.SaveFile((dir / (name + ".png")).string(), wxBITMAP_TYPE_PNG);
}

bool screenshot(unsigned long window, const std::string& name) { return save(grab(window), name); }

} // namespace eXDisplay
