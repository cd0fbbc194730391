#pragma once
// Top-level and child windows of other programs on the display, found by their titles.
// Production stations run their own applications; the fixture looks for them by a part of
// the window title. Tests install their own finder.
#include <cstdint>
#include <string>
#include <vector>

struct eFoundWindow {
    uint64_t handle = 0;
    std::string title;     // UTF-8
    bool enabled = false;  // X11 does not say whether another program's control takes input
};

class eIWindowFinder {
public:
    virtual ~eIWindowFinder() = default;
    virtual std::vector<eFoundWindow> topWindows() = 0;
    virtual std::vector<eFoundWindow> childWindows(uint64_t parent) = 0;
    // False where eFoundWindow::enabled means nothing (X11): the operator confirms instead.
    virtual bool knowsEnabledState() const { return true; }
};

// The last window whose title holds text (case-sensitive); nullptr when none does. Empty
// titles never match.
const eFoundWindow* lastWindowContaining(const std::vector<eFoundWindow>& windows, const std::string& text);

// The display's finder (Xlib: _NET_CLIENT_LIST, else the root's children), unless a test
// installed another.
eIWindowFinder& theWindowFinder();
// Installs a finder (not owned); nullptr restores the display's.
void installWindowFinder(eIWindowFinder* finder);
